/*
 * Holds the unconfirmed uploads in memory and queues a rewrite of the whole file after each
 * change. Unlike the payments, put does not wait for the writer.
 */
#include "game/persistence/pending_uploads.h"

#include <nlohmann/json.hpp>

#include "game/persistence/local_file_writer.h"

namespace game {

PendingUploads::PendingUploads(const std::filesystem::path& folder, LocalFileWriter& writer) : writer_(writer) {
  path_ = read_kept(
      folder, kFileName, "uploads",
      [this](const std::string& account, const std::string& type, const nlohmann::json& e) {
        kept_.all()[account][type] = {e.at("text").get<std::string>(), e.at("saved_at").get<int64_t>(),
                                      e.at("base").get<int64_t>()};
      },
      [this] { kept_.all().clear(); });
}

void PendingUploads::put(const std::string& p_Type, PendingUpload p_Upload) {
  kept_.put(p_Type, std::move(p_Upload));
  write();
}

// Comparing the text protects a newer save: if A is sent, put replaces it with B, and the server
// then confirms A, the entry holds B and stays.
void PendingUploads::stored(const std::string& p_Type, const std::string& p_Text) {
  const PendingUpload* kept = find(p_Type);
  if (kept && kept->text == p_Text) drop(p_Type);
}

void PendingUploads::drop(const std::string& p_Type) {
  if (kept_.erase(p_Type)) write();
}

// mine() is null for an account without entries, which counts as zero.
size_t PendingUploads::size() const {
  const auto* mine = kept_.mine();
  return mine ? mine->size() : 0;
}

// Starts from an explicit object so that the file holds {} and not null once the last entry is
// gone.
void PendingUploads::write() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [account, types] : kept_.all())
    for (const auto& [type, e] : types) j[account][type] = {{"text", e.text}, {"saved_at", e.saved_at}, {"base", e.base}};
  write_kept(path_, writer_, j);
}

}  // namespace game
