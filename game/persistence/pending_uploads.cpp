#include "game/persistence/pending_uploads.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "game/persistence/encryption_manager.h"
#include "game/persistence/local_file_writer.h"

namespace game {

using Module::Encryption::Encryption_Manager;

PendingUploads::PendingUploads(const std::filesystem::path& folder, LocalFileWriter& writer) : writer_(writer) {
  if (folder.empty()) return;
  path_ = folder / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  auto text = Encryption_Manager::f_ReadFile(path_);
  if (!text) return;  // logged by the reader
  try {
    const auto kept = nlohmann::json::parse(*text);
    for (const auto& [account, types] : kept.items())
      for (const auto& [type, e] : types.items())
        accounts_[account][type] = {e.at("text").get<std::string>(), e.at("saved_at").get<int64_t>(),
                                    e.at("base").get<int64_t>()};
  } catch (const std::exception& e) {
    accounts_.clear();
    engine::log::error(std::string("the uploads kept for the server do not read (") + e.what() + ")");
  }
}

void PendingUploads::put(const std::string& p_Type, PendingUpload p_Upload) {
  accounts_[account_][p_Type] = std::move(p_Upload);
  write();
}

void PendingUploads::stored(const std::string& p_Type, const std::string& p_Text) {
  const PendingUpload* kept = find(p_Type);
  if (kept && kept->text == p_Text) drop(p_Type);
}

void PendingUploads::drop(const std::string& p_Type) {
  auto it = accounts_.find(account_);
  if (it == accounts_.end() || !it->second.erase(p_Type)) return;
  if (it->second.empty()) accounts_.erase(it);
  write();
}

const PendingUpload* PendingUploads::find(const std::string& p_Type) const {
  auto it = accounts_.find(account_);
  if (it == accounts_.end()) return nullptr;
  auto e = it->second.find(p_Type);
  return e == it->second.end() ? nullptr : &e->second;
}

size_t PendingUploads::size() const {
  auto it = accounts_.find(account_);
  return it == accounts_.end() ? 0 : it->second.size();
}

void PendingUploads::write() {
  if (path_.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [account, types] : accounts_)
    for (const auto& [type, e] : types)
      j[account][type] = {{"text", e.text}, {"saved_at", e.saved_at}, {"base", e.base}};
  writer_.submit(path_, j.dump());
}

}  // namespace game
