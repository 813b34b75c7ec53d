// The server's game rules, read from its configuration file (content/server/config.json by
// default): reward codes and their limits, the sources that may add currency by amount, the
// global-event rotation, campaigns, store products and request limits.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// How often a claim may be made: per account ("account") or per server day ("day").
enum class Per { Account, Day, EventReward, CampaignMilestone };

struct RupyCode {
  int64_t amount = 0;
  Per per = Per::Account;
  int64_t limit = 1;
};

struct AmountSource {
  std::vector<std::string> currencies;  // "ananas", "minute10", "minute30", "minute60"
  int64_t max_amount = 0;
  Per per = Per::Day;
  int64_t limit = 1;
};

struct RankReward {
  int64_t max_rank = 0;  // 0: every rank beyond the previous tiers
  int64_t rupy = 0;
  int64_t bottles = 0;
  std::string bottle_currency;  // "minute10", "minute30" or "minute60"
};

struct EventKind {
  std::string id;  // "1" .. "5": which gathering counts
  std::string name;
  int64_t goal = 0;
};

struct EventSchedule {
  int64_t first_start = 0;  // seconds since the epoch
  int64_t duration_seconds = 7 * 86400;
  int utc_offset_minutes = 0;  // zone in which finished_at is written
  std::vector<EventKind> rotation;
};

struct Milestone {
  int64_t requirement = 0;
  std::string currency;  // "rupy", "ananas", "minute10", "minute30", "minute60" or "bait" (granted on the device)
  int64_t amount = 0;
};

struct Campaign {
  std::string id;  // "dl", "fb", "ig" or "twt"
  std::string name;
  int64_t counter = 0;
  std::vector<Milestone> milestones;
};

struct Product {
  std::map<std::string, int64_t> credits;  // currency name -> amount
  std::string once_claim;  // a RupyClaim field set by the purchase; the product sells once
  int64_t price_micros = 0;
  std::string currency_code = "USD";
};

// A shop offer of energy bottles paid with Rupy: `source` is the addition's `from`.
struct BottleOffer {
  std::string source;  // "IAP10", "IAP30" or "IAP60"
  int64_t count = 0;
  int64_t price = 0;   // Rupy
};

// What a quest's levels are worth: one Ananas token and one ten-minute bottle per level.
struct QuestLevels {
  int64_t id = 0;
  int64_t max_level = 0;
};

struct GameConfig {
  std::string package_name;
  int day_utc_offset_minutes = 0;
  int64_t token_ttl_seconds = 30 * 86400;
  int64_t max_body_bytes = 1 << 20;
  int64_t max_balance = 2'000'000'000;
  int64_t max_amount = 1'000'000;  // bound of any amount field
  int64_t max_event_amount = 100'000;
  int64_t leaderboard_size = 100;
  int64_t max_log_length = 256;
  int64_t max_tokens_per_account = 10;
  int64_t new_guests_per_address_per_hour = 30;
  // event points (scores and counter contributions) an account may report: a bucket that fills
  // at this rate up to the burst, bounded by what gathering with the energy economy yields
  int64_t event_points_per_second = 5;
  int64_t event_points_burst = 3000;
  std::vector<BottleOffer> bottle_offers;
  // daily-login rewards (Rupy codes and bottle sources) -> the login_count day that grants them
  std::map<std::string, int64_t> daily_reward_days;
  std::map<std::string, QuestLevels> quests;  // by title (the planner reward's source)
  size_t username_min = 6, username_max = 20;
  std::map<std::string, RupyCode> rupy_codes;
  std::map<std::string, AmountSource> amount_sources;
  std::map<std::string, int64_t> social_claim_bonus;  // RupyClaim field -> Rupy added on claiming it
  AmountSource planner_ananas;  // Ananas whose source is a planner reward's title
  std::vector<RankReward> rank_rewards;
  EventSchedule events;
  std::vector<Campaign> campaigns;
  std::map<std::string, Product> products;
  // settings that the file may carry; flags override them
  std::string identity_public_key;
  std::string store_public_key;
  std::optional<bool> accept_sandbox_receipts;
  std::optional<bool> accept_plain_guest_ids;
};

// Reads and checks the file; on failure returns nullopt with a message naming the entry.
std::optional<GameConfig> load_game_config(const std::string& path, std::string* error);
// Reads the quest catalogue (content/quests/quests.json) into config.quests.
bool load_quest_levels(const std::string& path, GameConfig& config, std::string* error);

// Parses "2026-01-05T00:00:00Z" (UTC only).
std::optional<int64_t> parse_utc_time(const std::string& text);

}  // namespace backend
