#pragma once
// What the data folder keeps for the server, by account and then by name (a save type, a
// purchase): another account signed in on this device never sees the entries of the first. The
// file is one JSON object of that shape, encrypted, read whole at start and written whole
// through the writer of the local save file.
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace game {

class LocalFileWriter;

// The path of `file` in `folder` (empty without a folder). Reads it, when there, and hands
// each entry to `p_Read`; when one does not read (the reader throws) `p_Unread` runs and the
// failure is logged as the `p_What` kept.
std::filesystem::path read_kept(const std::filesystem::path& folder, const char* file, const char* p_What,
                                const std::function<void(const std::string& account, const std::string& name,
                                                         const nlohmann::json& entry)>& p_Read,
                                const std::function<void()>& p_Unread);
// Writes the object of accounts `p_Kept` to `path` (nothing for an empty path).
void write_kept(const std::filesystem::path& path, LocalFileWriter& writer, const nlohmann::json& p_Kept);

// The entries of each account, and the account signed in.
template <class Entry>
class KeptEntries {
 public:
  void set_account(std::string p_Account) { account_ = std::move(p_Account); }
  std::map<std::string, Entry>* mine() {
    auto it = accounts_.find(account_);
    return it == accounts_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Entry>* mine() const {
    auto it = accounts_.find(account_);
    return it == accounts_.end() ? nullptr : &it->second;
  }
  const Entry* find(const std::string& p_Name) const {
    const auto* entries = mine();
    if (!entries) return nullptr;
    auto e = entries->find(p_Name);
    return e == entries->end() ? nullptr : &e->second;
  }
  void put(const std::string& p_Name, Entry p_Entry) { accounts_[account_][p_Name] = std::move(p_Entry); }
  // False when there was no such entry.
  bool erase(const std::string& p_Name) {
    auto it = accounts_.find(account_);
    if (it == accounts_.end() || !it->second.erase(p_Name)) return false;
    if (it->second.empty()) accounts_.erase(it);
    return true;
  }
  std::map<std::string, std::map<std::string, Entry>>& all() { return accounts_; }
  const std::map<std::string, std::map<std::string, Entry>>& all() const { return accounts_; }

 private:
  std::map<std::string, std::map<std::string, Entry>> accounts_;
  std::string account_;
};

}  // namespace game
