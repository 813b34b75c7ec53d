/*
 * Reads the game configuration and the quest catalogue from JSON and checks them before the server
 * uses them. Small helpers fetch one typed member each and throw with the member's path when it is
 * missing or out of range; the section readers build on them and fill a GameConfig.
 * load_game_config runs the readers in turn and is where their exceptions become an error text, so
 * no reader needs to report failure itself. The catalogue is loaded separately into a
 * configuration that already exists.
 */
#include "backend/config.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace backend {
namespace {

using nlohmann::json;

// Thrown by the helpers and readers below and caught as std::exception in load_game_config, which
// puts the file's path before the message.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reference points into j, so j must outlive its use. Calling find on a value that is not an
// object gives end(), so a section of the wrong type is reported as a missing member, such as
// "limits.max_amount: missing".
const json& member(const json& j, const std::string& key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) throw ConfigError(where + "." + key + ": missing");
  return *it;
}

// Neither 5.0 nor "5" passes as an integer. The minimum is inclusive and 0 by default, so a member
// that may be negative has to pass its own.
int64_t integer(const json& j, const std::string& key, const std::string& where, int64_t min = 0) {
  const json& v = member(j, key, where);
  if (!v.is_number_integer() || v.get<int64_t>() < min)
    throw ConfigError(where + "." + key + ": must be an integer of at least " + std::to_string(min));
  return v.get<int64_t>();
}

// The fallback applies only when the key is absent and is not checked against min. A key that is
// present with a wrong value still throws.
int64_t integer_or(const json& j, const std::string& key, const std::string& where, int64_t fallback,
                   int64_t min = 0) {
  return j.contains(key) ? integer(j, key, where, min) : fallback;
}

std::string text(const json& j, const std::string& key, const std::string& where) {
  const json& v = member(j, key, where);
  if (!v.is_string()) throw ConfigError(where + "." + key + ": must be a text");
  return v.get<std::string>();
}

// Keeps an absent flag apart from false, so whoever uses the configuration can tell whether the
// file decided the matter.
std::optional<bool> optional_flag(const json& j, const std::string& key) {
  if (!j.contains(key)) return std::nullopt;
  if (!j[key].is_boolean()) throw ConfigError("config." + key + ": must be true or false");
  return j[key].get<bool>();
}

// Bait is left out on purpose: currency accepts it only where the caller allows it.
const char* kServerCurrencies[] = {"rupy", "ananas", "minute10", "minute30", "minute60"};

// Returns the name unchanged once it is known. Throwing here stops a misspelt currency at load
// time instead of when a player is to be credited.
std::string currency(const json& j, const std::string& key, const std::string& where, bool allow_bait) {
  std::string c = text(j, key, where);
  for (const char* ok : kServerCurrencies)
    if (c == ok) return c;
  if (allow_bait && c == "bait") return c;
  throw ConfigError(where + "." + key + ": unknown currency '" + c + "'");
}

// There is no default: leaving out "per" is an error, as is any other word.
Per per(const json& j, const std::string& where) {
  const std::string p = text(j, "per", where);
  if (p == "account") return Per::Account;
  if (p == "day") return Per::Day;
  if (p == "event_reward") return Per::EventReward;
  if (p == "campaign_milestone") return Per::CampaignMilestone;
  throw ConfigError(where + ".per: must be account, day, event_reward or campaign_milestone");
}

// The currencies keep their order from the file, and a shop offer credits the first of them. The
// limit is 1 when absent.
AmountSource amount_source(const json& j, const std::string& where) {
  AmountSource s;
  const json& list = member(j, "currencies", where);
  if (!list.is_array() || list.empty()) throw ConfigError(where + ".currencies: must be a non-empty list");
  for (std::size_t i = 0; i < list.size(); ++i) {
    // currency looks up a member by key, so the bare list element is wrapped in an object with one
    // member. The index in the path tells which element is wrong.
    json wrapper = {{"c", list[i]}};
    s.currencies.push_back(currency(wrapper, "c", where + ".currencies[" + std::to_string(i) + "]", false));
  }
  s.max_amount = integer(j, "max_amount", where, 1);
  s.per = per(j, where);
  s.limit = integer_or(j, "limit", where, 1, 1);
  return s;
}

// The limits read with integer must be in the file. Those read with integer_or pass the field's
// current value as fallback, so the default set in GameConfig stays when the key is absent.
void read_limits(const json& root, GameConfig& c) {
  const std::string w = "limits";
  const json& l = member(root, "limits", "config");
  c.token_ttl_seconds = integer(l, "token_ttl_seconds", w, 60);
  c.max_body_bytes = integer(l, "max_body_bytes", w, 1024);
  c.max_balance = integer(l, "max_balance", w, 1);
  c.max_amount = integer(l, "max_amount", w, 1);
  c.max_event_amount = integer(l, "max_event_amount", w, 1);
  c.leaderboard_size = integer(l, "leaderboard_size", w, 1);
  c.max_log_length = integer(l, "max_log_length", w, 1);
  c.max_tokens_per_account = integer_or(l, "max_tokens_per_account", w, c.max_tokens_per_account, 1);
  c.new_guests_per_address_per_hour =
      integer_or(l, "new_guests_per_address_per_hour", w, c.new_guests_per_address_per_hour, 1);
  c.username_min = size_t(integer(l, "username_min_length", w, 1));
  // The minimum length, read just before, is the lower bound for the maximum, so these two lines
  // must keep their order. With a minimum of 3, a maximum of 2 is refused.
  c.username_max = size_t(integer(l, "username_max_length", w, int64_t(c.username_min)));
  c.event_points_per_second = integer_or(l, "event_points_per_second", w, c.event_points_per_second, 1);
  c.event_points_burst = integer_or(l, "event_points_burst", w, c.event_points_burst, 1);
}

// Both parts are optional, and a file without them loads with nothing added. Counts, prices and
// days must be at least 1.
void read_earned_rewards(const json& root, GameConfig& c) {
  if (root.contains("bottle_offers")) {
    const json& list = root["bottle_offers"];
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string w = "bottle_offers[" + std::to_string(i) + "]";
      BottleOffer o{text(list[i], "source", w), integer(list[i], "count", w, 1), integer(list[i], "price", w, 1)};
      // The source must be one of these three names here, but an offer can be bought only if
      // amount_sources lists the same name as well.
      if (o.source != "IAP10" && o.source != "IAP30" && o.source != "IAP60")
        throw ConfigError(w + ".source: must be IAP10, IAP30 or IAP60");
      c.bottle_offers.push_back(o);
    }
  }
  if (root.contains("daily_reward_days"))
    for (const auto& [code, day] : root["daily_reward_days"].items()) {
      // integer needs an object and a key, so the bare number is wrapped for it.
      json wrapper = {{"v", day}};
      c.daily_reward_days[code] = integer(wrapper, "v", "daily_reward_days." + code, 1);
    }
}

// Codes, sources, the planner's reward and the rank tiers are required sections; the social
// bonuses may be missing.
void read_rewards(const json& root, GameConfig& c) {
  for (const auto& [code, j] : member(root, "rupy_codes", "config").items()) {
    const std::string w = "rupy_codes." + code;
    RupyCode r;
    r.amount = integer_or(j, "amount", w, 0);
    r.per = per(j, w);
    r.limit = integer_or(j, "limit", w, 1, 1);
    // An amount of 0, which is also the default, is let through only for event rewards and
    // campaign milestones, as rank tiers and milestones have amounts of their own in this
    // configuration.
    if (r.amount == 0 && r.per != Per::EventReward && r.per != Per::CampaignMilestone)
      throw ConfigError(w + ".amount: must be at least 1");
    c.rupy_codes[code] = r;
  }
  for (const auto& [from, j] : member(root, "amount_sources", "config").items())
    c.amount_sources[from] = amount_source(j, "amount_sources." + from);
  if (root.contains("social_claim_bonus"))
    for (const auto& [claim, j] : root["social_claim_bonus"].items()) {
      json wrapper = {{"v", j}};
      c.social_claim_bonus[claim] = integer(wrapper, "v", "social_claim_bonus." + claim, 1);
    }
  c.planner_ananas = amount_source(member(root, "planner_ananas", "config"), "planner_ananas");
  const json& tiers = member(root, "event_rank_rewards", "config");
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    const std::string w = "event_rank_rewards[" + std::to_string(i) + "]";
    RankReward r;
    r.max_rank = integer(tiers[i], "max_rank", w);
    r.rupy = integer(tiers[i], "rupy", w);
    r.bottles = integer(tiers[i], "bottles", w);
    r.bottle_currency = currency(tiers[i], "bottle", w, false);
    c.rank_rewards.push_back(r);
  }
  // Tiers keep the order of the file, and the last one must be the catch-all so that no rank is
  // left without a tier. The empty test has to come first because back() on an empty list is
  // undefined.
  if (c.rank_rewards.empty() || c.rank_rewards.back().max_rank != 0)
    throw ConfigError("event_rank_rewards: the last tier must have max_rank 0 (every lower rank)");
}

// The start is given in UTC, and the duration is turned from days into seconds: 7 days become
// 604800.
void read_events(const json& root, GameConfig& c) {
  const std::string w = "events";
  const json& e = member(root, "events", "config");
  auto start = parse_utc_time(text(e, "first_start", w));
  if (!start) throw ConfigError("events.first_start: must look like 2026-01-05T00:00:00Z");
  c.events.first_start = *start;
  c.events.duration_seconds = integer(e, "duration_days", w, 1) * 86400;
  // The lower bound is -840 minutes, 14 hours, because the usual minimum of 0 would refuse zones
  // west of UTC.
  c.events.utc_offset_minutes = int(integer_or(e, "utc_offset_minutes", w, 0, -14 * 60));
  const json& rotation = member(e, "rotation", w);
  for (std::size_t i = 0; i < rotation.size(); ++i) {
    const std::string wi = "events.rotation[" + std::to_string(i) + "]";
    c.events.rotation.push_back({text(rotation[i], "id", wi), text(rotation[i], "name", wi),
                                 integer(rotation[i], "goal", wi, 1)});
  }
  // An empty list gets through the loop without an error, so it is refused here.
  if (c.events.rotation.empty()) throw ConfigError("events.rotation: must not be empty");
}

// Each campaign is built in full before it is moved into the list. A milestone is the one place
// where bait is an accepted currency; its requirement may be 0, but its amount must be at least 1.
void read_campaigns(const json& root, GameConfig& c) {
  const json& list = member(root, "campaigns", "config");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string w = "campaigns[" + std::to_string(i) + "]";
    Campaign camp;
    camp.id = text(list[i], "id", w);
    if (camp.id != "dl" && camp.id != "fb" && camp.id != "ig" && camp.id != "twt")
      throw ConfigError(w + ".id: must be dl, fb, ig or twt");
    camp.name = text(list[i], "name", w);
    camp.counter = integer(list[i], "counter", w);
    const json& ms = member(list[i], "milestones", w);
    for (std::size_t m = 0; m < ms.size(); ++m) {
      const std::string wm = w + ".milestones[" + std::to_string(m) + "]";
      camp.milestones.push_back({integer(ms[m], "requirement", wm), currency(ms[m], "currency", wm, true),
                                 integer(ms[m], "amount", wm, 1)});
    }
    c.campaigns.push_back(std::move(camp));
  }
}

// Products are kept by id, which is how a purchase finds them. A credit of 0 is accepted and
// skipped when the purchase is credited. Without once_claim the text stays empty, and the purchase
// then carries no once rule.
void read_products(const json& root, GameConfig& c) {
  for (const auto& [id, j] : member(root, "products", "config").items()) {
    const std::string w = "products." + id;
    Product p;
    for (const auto& [cur, amount] : member(j, "credits", w).items()) {
      json wrapper = {{"c", cur}};
      // Called only for its exception: the currency is the key of the entry, so it is wrapped to
      // be checked and the returned name is not needed.
      currency(wrapper, "c", w + ".credits", false);
      if (!amount.is_number_integer() || amount.get<int64_t>() < 0)
        throw ConfigError(w + ".credits." + cur + ": must be an integer of at least 0");
      p.credits[cur] = amount.get<int64_t>();
    }
    if (j.contains("once_claim")) p.once_claim = text(j, "once_claim", w);
    p.price_micros = integer(j, "price_micros", w);
    p.currency_code = text(j, "currency_code", w);
    c.products[id] = std::move(p);
  }
}

}  // namespace

std::optional<int64_t> parse_utc_time(const std::string& s) {
  int y, mo, d, h, mi, sec;
  char z = 0;
  // The length test rejects trailing text, which sscanf would ignore. All seven conversions must
  // succeed, the last one reading the Z. 2026-01-05T00:00:00Z has exactly 20 characters.
  if (s.size() != 20 || std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &z) != 7 ||
      z != 'Z')
    return std::nullopt;
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = sec;
  // timegm would not fail on month 13 but carry it into the next year, so the fields are tested
  // before the conversion. A second of 60 is let through for leap seconds.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  // timegm takes the fields as UTC, where mktime would apply the machine's own zone.
  return int64_t(timegm(&tm));
}

// Adds each usable quest to the configuration under its title. On failure it returns false and
// sets the error text if a pointer was given; quests read before a failing entry stay in the
// configuration.
bool load_quest_levels(const std::string& path, GameConfig& config, std::string* error) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // falls into the same error as an unreadable file.
  const json root = json::parse(buffer.str(), nullptr, false);
  if (!in || !root.is_object() || !root.contains("quests") || !root["quests"].is_array()) {
    if (error) *error = "cannot read the quest catalogue " + path;
    return false;
  }
  try {
    for (const json& q : root["quests"]) {
      // An entry without a text title or without goals is skipped, so it does not make the whole
      // catalogue fail.
      if (!q.is_object() || !q.contains("m_Title") || !q["m_Title"].is_string() || !q.contains("m_Goal")) continue;
      const json& goals = q["m_Goal"].value("m_RequiredGol", json::array());
      // The highest level is one less than the number of goals: 5 goals give 4. With one goal or
      // none the result is 0 or -1, and the quest is left out. If a title occurs twice, the later
      // entry replaces the earlier one.
      QuestLevels levels{q.value("m_IdLocal", int64_t(0)), int64_t(goals.size()) - 1};
      if (levels.max_level > 0) config.quests[q["m_Title"].get<std::string>()] = levels;
    }
  } catch (const json::exception& e) {
    if (error) *error = path + ": " + e.what();
    return false;
  }
  return true;
}

// Returns a complete configuration or none at all: the readers fill a local value, so a failure
// halfway hands nothing partial to the caller. The error pointer may be null.
std::optional<GameConfig> load_game_config(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read the configuration file " + path;
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // The third argument turns exceptions off, so a syntax error ends in the object test below. The
  // last one lets the file contain comments.
  json root = json::parse(buffer.str(), nullptr, false, true);
  if (!root.is_object()) {
    if (error) *error = path + ": not a JSON object";
    return std::nullopt;
  }
  try {
    GameConfig c;
    c.package_name = text(root, "package_name", "config");
    // The offset that places the start of the server day; it may be negative down to -840 minutes
    // and is 0 when absent.
    c.day_utc_offset_minutes = int(integer_or(root, "server_day_utc_offset_minutes", "config", 0, -14 * 60));
    if (root.contains("identity_public_key")) c.identity_public_key = text(root, "identity_public_key", "config");
    if (root.contains("store_public_key")) c.store_public_key = text(root, "store_public_key", "config");
    c.accept_sandbox_receipts = optional_flag(root, "accept_sandbox_receipts");
    c.accept_plain_guest_ids = optional_flag(root, "accept_plain_guest_ids");
    read_limits(root, c);
    read_rewards(root, c);
    read_events(root, c);
    read_campaigns(root, c);
    read_products(root, c);
    read_earned_rewards(root, c);
    return c;
  } catch (const std::exception& e) {
    // Catching std::exception covers the JSON library's own errors as well, for instance a list
    // element of an unexpected type, not just ConfigError.
    if (error) *error = path + ": " + e.what();
    return std::nullopt;
  }
}

}  // namespace backend
