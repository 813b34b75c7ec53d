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
    for (const auto& [type, e] : kept.items())
      entries_[type] = {e.at("text").get<std::string>(), e.at("saved_at").get<int64_t>(), e.at("base").get<int64_t>()};
  } catch (const std::exception& e) {
    entries_.clear();
    engine::log::error(std::string("the uploads kept for the server do not read (") + e.what() + ")");
  }
}

void PendingUploads::put(const std::string& p_Type, PendingUpload p_Upload) {
  entries_[p_Type] = std::move(p_Upload);
  write();
}

void PendingUploads::stored(const std::string& p_Type, const std::string& p_Text) {
  auto it = entries_.find(p_Type);
  if (it == entries_.end() || it->second.text != p_Text) return;
  entries_.erase(it);
  write();
}

void PendingUploads::drop(const std::string& p_Type) {
  if (entries_.erase(p_Type)) write();
}

const PendingUpload* PendingUploads::find(const std::string& p_Type) const {
  auto it = entries_.find(p_Type);
  return it == entries_.end() ? nullptr : &it->second;
}

void PendingUploads::write() {
  if (path_.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [type, e] : entries_) j[type] = {{"text", e.text}, {"saved_at", e.saved_at}, {"base", e.base}};
  writer_.submit(path_, j.dump());
}

}  // namespace game
