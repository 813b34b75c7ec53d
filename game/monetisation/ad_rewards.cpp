/*
 * Loads the advertisement reward amounts from JSON into a plain struct. Each reward kind has its
 * own object in the file, fetched through a shared check, and a missing section or required field
 * stops the load with an error, so a caller never receives a half-filled set.
 */
#include "game/monetisation/ad_rewards.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"

namespace game {

namespace {

constexpr const char* kFile = "ads/rewards.json";

// Returns a reference into root, which must therefore outlive it. The key is tested before
// indexing because operator[] on a const json object requires the key to exist.
const nlohmann::json& section(const nlohmann::json& root, const char* key) {
  if (!root.is_object() || !root.contains(key) || !root[key].is_object())
    throw engine::ContentError(kFile, key, "missing or not an object");
  return root[key];
}

}  // namespace

AdRewards AdRewards::load(const engine::Content& content) {
  const nlohmann::json root = content.load(kFile);
  AdRewards r;
  r.energy_bottles = engine::require<int>(section(root, "energy"), "bottles10", kFile, "energy");
  r.rupy_kind_bait = engine::require<int>(section(root, "rupy"), "bait", kFile, "rupy");
  r.luck_rupy = engine::require<int>(section(root, "luck"), "rupy", kFile, "luck");
  const auto& everywhere = section(root, "everywhere");
  r.everywhere_bait = engine::require<int>(everywhere, "bait", kFile, "everywhere");
  r.everywhere_rupy = engine::require<int>(everywhere, "rupy", kFile, "everywhere");
  r.everywhere_receh = engine::require<int>(everywhere, "receh", kFile, "everywhere");
  const auto& out = section(root, "energy_out");
  r.energy_out_energy = engine::require<int>(out, "energy", kFile, "energy_out");
  r.energy_out_skill_cooldown = engine::require<float>(out, "skill_cooldown_seconds", kFile, "energy_out");
  r.sleep_energy = engine::require<int>(section(root, "sleep"), "energy", kFile, "sleep");
  const auto& shop = section(root, "shop_receh");
  r.shop_receh.percent = engine::require<int>(shop, "percent_of_next_house", kFile, "shop_receh");
  r.shop_receh.top = engine::require<int32_t>(shop, "top_house", kFile, "shop_receh");
  // The one optional entry here: without it the minimum is 0.
  r.shop_receh.minimum = engine::optional_field<int32_t>(shop, "minimum", 0, kFile, "shop_receh");
  // Zero is accepted for all three; a negative value rejects the whole file.
  if (r.shop_receh.percent < 0 || r.shop_receh.top < 0 || r.shop_receh.minimum < 0)
    throw engine::ContentError(kFile, "shop_receh", "amounts must not be negative");
  return r;
}

}  // namespace game
