#pragma once
// The section uploads the server has not confirmed yet, kept in the data folder so that
// neither a quit nor a crash loses them. One entry per save type: only the newest text of a
// section matters. The file is written through the writer of the local save file, whole
// and off the main loop.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace game {

class LocalFileWriter;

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

  void put(const std::string& p_Type, PendingUpload p_Upload);
  // The server stored `p_Text` of that type: its entry goes, unless a newer text took its place.
  void stored(const std::string& p_Type, const std::string& p_Text);
  void drop(const std::string& p_Type);
  const PendingUpload* find(const std::string& p_Type) const;
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

 private:
  void write();
  std::filesystem::path path_;
  LocalFileWriter& writer_;
  std::map<std::string, PendingUpload> entries_;
};

}  // namespace game
