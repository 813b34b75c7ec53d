/*
 * Holds the payment entries in memory and mirrors them to one file. The constructor loads every
 * account, while put and drop change only the account signed in and then rewrite the file.
 * set_account therefore has to come before them.
 */
#include "game/persistence/pending_spends.h"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/crypto/aes.h"
#include "game/persistence/local_file_writer.h"

namespace game {

PendingSpends::PendingSpends(const std::filesystem::path& folder, LocalFileWriter& writer) : writer_(writer) {
  path_ = read_kept(
      folder, kFileName, "payments",
      [this](const std::string& account, const std::string& purchase, const nlohmann::json& e) {
        // at() and get() throw on a missing key or a wrong type; the second callback then clears
        // the entries, including those already read.
        kept_.all()[account][purchase] = {e.at("request_id").get<std::string>(), e.at("rupy").get<int>(),
                                          e.at("ananas").get<int>()};
      },
      [this] { kept_.all().clear(); });
}

void PendingSpends::put(const std::string& p_Purchase, PendingSpend p_Spend) {
  kept_.put(p_Purchase, std::move(p_Spend));
  write();
  // write() only queues the text, so this blocks until the writer is idle, which includes other
  // files it has waiting.
  writer_.flush();
}

void PendingSpends::drop(const std::string& p_Purchase) {
  if (kept_.erase(p_Purchase)) write();
}

std::vector<std::string> PendingSpends::purchases(const std::string& p_Prefix) const {
  std::vector<std::string> names;
  if (const auto* mine = kept_.mine())
    for (const auto& [name, spend] : *mine)
      if (name.rfind(p_Prefix, 0) == 0) names.push_back(name);
  return names;
}

// Draws 16 random bytes, which make 32 hex digits. The id is empty when the random source fails,
// so a caller has to check for that.
std::string PendingSpends::new_request_id() {
  uint8_t raw[16];
  if (!engine::crypto::random_bytes(raw, sizeof raw)) return {};
  return engine::crypto::to_hex(raw, sizeof raw);
}

// The file is replaced whole: accounts not signed in must be written too, or their entries would
// be lost.
void PendingSpends::write() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [account, purchases] : kept_.all())
    for (const auto& [purchase, e] : purchases)
      j[account][purchase] = {{"request_id", e.request_id}, {"rupy", e.rupy}, {"ananas", e.ananas}};
  write_kept(path_, writer_, j);
}

}  // namespace game
