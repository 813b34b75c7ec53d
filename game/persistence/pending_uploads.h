#pragma once
// The section uploads the server has not confirmed yet, kept in the data folder so that
// neither a quit nor a crash loses them. One entry per account and save type: only the newest
// text of a section matters, and another account signed in on this device never sees them. The file is written through the writer of the local save file, whole
// and off the main loop.
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/persistence/kept_entries.h"

namespace game {

struct PendingUpload {
  std::string text;
  int64_t saved_at = 0;  // the section's own save time (ms since the epoch)
  // The save time of the server's copy this device knew when it made the text: a server
  // copy saved later was written by another device meanwhile.
  int64_t base = 0;
};

class PendingUploads {
 public:
  static constexpr const char* kFileName = "PendingUploads.JSON";

  // Reads the entries kept in `folder` (none without a folder or a file).
  PendingUploads(const std::filesystem::path& folder, LocalFileWriter& writer);

  // The account signed in (its user name): the entries below are that account's.
  void set_account(std::string p_Account) { kept_.set_account(std::move(p_Account)); }

  void put(const std::string& p_Type, PendingUpload p_Upload);
  // The server stored `p_Text` of that type: its entry goes, unless a newer text took its place.
  void stored(const std::string& p_Type, const std::string& p_Text);
  void drop(const std::string& p_Type);
  const PendingUpload* find(const std::string& p_Type) const { return kept_.find(p_Type); }
  bool empty() const { return size() == 0; }
  size_t size() const;

 private:
  void write();
  std::filesystem::path path_;
  LocalFileWriter& writer_;
  KeptEntries<PendingUpload> kept_;  // by save type
};

}  // namespace game
