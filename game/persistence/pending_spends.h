#pragma once
// The server-currency payments whose goods are not applied yet, kept in the data folder before
// each payment is sent, so that a run that ends between the server's spend and its answer
// neither loses what was paid nor pays twice: the next attempt sends the same request ids, and
// the server answers a repeat with its first outcome. One entry per account and purchase (a
// purchase is named by its owner, e.g. "house:3"); the file is written whole through the writer
// of the local save file and waited for before the payment goes out.
#include <filesystem>
#include <string>
#include <vector>

#include "game/persistence/kept_entries.h"

namespace game {

struct PendingSpend {
  std::string request_id;  // the server's name of the payment; each currency adds its suffix
  int rupy = 0;
  int ananas = 0;
};

class PendingSpends {
 public:
  static constexpr const char* kFileName = "PendingSpends.JSON";

  // Reads the entries kept in `folder` (none without a folder or a file).
  PendingSpends(const std::filesystem::path& folder, LocalFileWriter& writer);

  // The account signed in (its user name): the entries below are that account's.
  void set_account(std::string p_Account) { kept_.set_account(std::move(p_Account)); }

  // Records the payment of `p_Purchase` and waits until it is on disk.
  void put(const std::string& p_Purchase, PendingSpend p_Spend);
  void drop(const std::string& p_Purchase);
  const PendingSpend* find(const std::string& p_Purchase) const { return kept_.find(p_Purchase); }
  // The purchases kept whose name starts with `p_Prefix`.
  std::vector<std::string> purchases(const std::string& p_Prefix) const;
  // A new request id, unlike any other this device makes.
  static std::string new_request_id();

 private:
  void write();
  std::filesystem::path path_;
  LocalFileWriter& writer_;
  KeptEntries<PendingSpend> kept_;  // by purchase
};

}  // namespace game
