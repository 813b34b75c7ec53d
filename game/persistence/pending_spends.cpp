#include "game/persistence/pending_spends.h"

#include <nlohmann/json.hpp>

#include <random>

#include "engine/log/log.h"
#include "game/persistence/encryption_manager.h"
#include "game/persistence/local_file_writer.h"

namespace game {

using Module::Encryption::Encryption_Manager;

PendingSpends::PendingSpends(const std::filesystem::path& folder, LocalFileWriter& writer) : writer_(writer) {
  if (folder.empty()) return;
  path_ = folder / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  auto text = Encryption_Manager::f_ReadFile(path_);
  if (!text) return;  // logged by the reader
  try {
    const auto kept = nlohmann::json::parse(*text);
    for (const auto& [account, purchases] : kept.items())
      for (const auto& [purchase, e] : purchases.items())
        accounts_[account][purchase] = {e.at("request_id").get<std::string>(), e.at("rupy").get<int>(),
                                        e.at("ananas").get<int>()};
  } catch (const std::exception& e) {
    accounts_.clear();
    engine::log::error(std::string("the payments kept for the server do not read (") + e.what() + ")");
  }
}

void PendingSpends::put(const std::string& p_Purchase, PendingSpend p_Spend) {
  accounts_[account_][p_Purchase] = std::move(p_Spend);
  write();
  writer_.flush();
}

void PendingSpends::drop(const std::string& p_Purchase) {
  auto it = accounts_.find(account_);
  if (it == accounts_.end() || !it->second.erase(p_Purchase)) return;
  if (it->second.empty()) accounts_.erase(it);
  write();
}

const PendingSpend* PendingSpends::find(const std::string& p_Purchase) const {
  auto it = accounts_.find(account_);
  if (it == accounts_.end()) return nullptr;
  auto e = it->second.find(p_Purchase);
  return e == it->second.end() ? nullptr : &e->second;
}

std::vector<std::string> PendingSpends::purchases(const std::string& p_Prefix) const {
  std::vector<std::string> names;
  auto it = accounts_.find(account_);
  if (it == accounts_.end()) return names;
  for (const auto& [name, spend] : it->second)
    if (name.rfind(p_Prefix, 0) == 0) names.push_back(name);
  return names;
}

std::string PendingSpends::new_request_id() {
  std::random_device device;
  std::uniform_int_distribution<int> hex(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(device)];
  return id;
}

void PendingSpends::write() {
  if (path_.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [account, purchases] : accounts_)
    for (const auto& [purchase, e] : purchases)
      j[account][purchase] = {{"request_id", e.request_id}, {"rupy", e.rupy}, {"ananas", e.ananas}};
  writer_.submit(path_, j.dump());
}

}  // namespace game
