/*
 * Moves a two-level JSON object, account then name, between a file and its owner's callbacks. The
 * path that reading returns is the one the owner later passes to write_kept, so an owner without a
 * folder writes nothing.
 */
#include "game/persistence/kept_entries.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "game/persistence/encryption_manager.h"
#include "game/persistence/local_file_writer.h"

namespace game {

using Module::Encryption::Encryption_Manager;

std::filesystem::path read_kept(const std::filesystem::path& folder, const char* file, const char* p_What,
                                const std::function<void(const std::string& account, const std::string& name,
                                                         const nlohmann::json& entry)>& p_Read,
                                const std::function<void()>& p_Unread) {
  if (folder.empty()) return {};
  const std::filesystem::path path = folder / file;
  std::error_code ec;
  // A missing file is no failure: p_Unread does not run, and the path still comes back so that a
  // first write can create it.
  if (!std::filesystem::exists(path, ec)) return path;
  auto text = Encryption_Manager::f_ReadFile(path);
  if (!text) return path;  // logged by the reader
  try {
    const auto kept = nlohmann::json::parse(*text);
    for (const auto& [account, entries] : kept.items())
      for (const auto& [name, e] : entries.items()) p_Read(account, name, e);
  } catch (const std::exception& e) {
    // Entries ahead of the bad one have already gone to p_Read, so the owner is told to discard
    // that half-read set.
    p_Unread();
    engine::log::error(std::string("the ") + p_What + " kept for the server do not read (" + e.what() + ")");
  }
  return path;
}

void write_kept(const std::filesystem::path& path, LocalFileWriter& writer, const nlohmann::json& p_Kept) {
  if (!path.empty()) writer.submit(path, p_Kept.dump());
}

}  // namespace game
