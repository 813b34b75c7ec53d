/*
 * Turns the JSON reward tables into a CurrencyRewards value and refuses data that breaks their
 * rules. load reads the root once, then passes each daily row to read_day and each rank row to
 * read_rank, which label a bad entry by its position counted from 1. A failed check throws, so a
 * caller gets a full set of tables or none.
 */
#include "game/core/currency_rewards.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"

namespace game {

namespace {

constexpr const char* kFile = "rewards/currency.json";

std::optional<CurrencyRewards::Grant> parse_grant(std::string_view s) {
  if (s == "bottle10") return CurrencyRewards::Grant::Bottle10;
  if (s == "bait") return CurrencyRewards::Grant::Bait;
  if (s == "bottle30") return CurrencyRewards::Grant::Bottle30;
  if (s == "rupy") return CurrencyRewards::Grant::Rupy;
  return std::nullopt;
}

std::optional<Enumerator::e_DailyRewardType> parse_shown_as(std::string_view s) {
  if (s == "Energy") return Enumerator::e_DailyRewardType::Energy;
  if (s == "Bait") return Enumerator::e_DailyRewardType::Bait;
  if (s == "Rupy") return Enumerator::e_DailyRewardType::Rupy;
  if (s == "Receh") return Enumerator::e_DailyRewardType::Receh;
  return std::nullopt;
}

CurrencyRewards::DailyDay read_day(const nlohmann::json& j, size_t index) {
  const std::string entry = "daily_login #" + std::to_string(index + 1);
  CurrencyRewards::DailyDay d;
  d.text = engine::require<std::string>(j, "text", kFile, entry);
  // Checked first because optional_name is given Bottle10 as its default: a row without a grant
  // must stop the load instead of quietly becoming a bottle.
  if (!engine::has_field(j, "grant")) throw engine::ContentError(kFile, entry, "\"grant\" is missing");
  d.grant = engine::optional_name(j, "grant", CurrencyRewards::Grant::Bottle10, parse_grant, kFile, entry);
  d.amount = engine::require<int>(j, "amount", kFile, entry);
  d.code = engine::optional_field<std::string>(j, "code", "", kFile, entry);
  d.shown_as = engine::optional_name(j, "shown_as", Enumerator::e_DailyRewardType::Energy, parse_shown_as, kFile, entry);
  return d;
}

// `after` is the `up_to` of the row before, or 0 for the first row, so the first row must reach at
// least rank 1. Rows with 1, 3 and no `up_to` cover rank 1, ranks 2 to 3, and rank 4 onward. No
// row can follow one without `up_to`, since nothing is greater than INT_MAX.
CurrencyRewards::RankReward read_rank(const nlohmann::json& j, size_t index, int after) {
  const std::string entry = "event_ranks #" + std::to_string(index + 1);
  CurrencyRewards::RankReward r;
  // The last row may leave `up_to` out: it holds every rank after the one before.
  r.up_to = engine::optional_field<int>(j, "up_to", INT_MAX, kFile, entry);
  if (r.up_to <= after) throw engine::ContentError(kFile, entry, "\"up_to\" must rise from row to row");
  r.rupy = engine::require<int>(j, "rupy", kFile, entry);
  r.bottles = engine::require<int>(j, "bottles", kFile, entry);
  r.minutes = engine::require<int>(j, "minutes", kFile, entry);
  // Currency_Manager has add calls for bottles of these three lengths only.
  if (r.minutes != 10 && r.minutes != 30 && r.minutes != 60)
    throw engine::ContentError(kFile, entry, "\"minutes\" must be 10, 30 or 60");
  r.bait = engine::require<int>(j, "bait", kFile, entry);
  return r;
}

}  // namespace

CurrencyRewards CurrencyRewards::load(const engine::Content& content) {
  const nlohmann::json root = content.load(kFile);
  CurrencyRewards r;
  const auto& days = engine::require_list(root, "daily_login", kFile, "root");
  for (size_t i = 0; i < days.size(); ++i) r.daily.push_back(read_day(days[i], i));
  const auto& ranks = engine::require_list(root, "event_ranks", kFile, "root");
  // Rows must be read in file order, as each is compared with the `up_to` of the row just stored.
  for (size_t i = 0; i < ranks.size(); ++i) r.ranks.push_back(read_rank(ranks[i], i, i ? r.ranks.back().up_to : 0));
  const auto& social = engine::require_list(root, "social_claims", kFile, "root");
  // one per claim button: Facebook, Twitter, Instagram, Discord
  if (social.size() != kSocialClaims)
    throw engine::ContentError(kFile, "social_claims", "there must be " + std::to_string(kSocialClaims) + " claims");
  for (size_t i = 0; i < social.size(); ++i) {
    const std::string entry = engine::entry_label(social[i], "name", i);
    r.social.push_back({engine::require<int>(social[i], "rupy", kFile, entry),
                        engine::require<std::string>(social[i], "name", kFile, entry)});
  }
  r.review_rupy = engine::require<int>(root, "review_rupy", kFile, "review_rupy");
  return r;
}

}  // namespace game
