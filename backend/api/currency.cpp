// Subtracting and adding the server-held currencies. A subtraction never goes below zero; an
// addition is accepted only from a known reward code or source, within its amount and limit,
// and only when what earns it is known here: the daily reward of the account's login day, a
// bottle offer paid by the Rupy just spent, the levels of a quest of the catalogue.
#include "backend/api/answer.h"
#include "backend/api/event_calendar.h"
#include "backend/api/milestones.h"
#include "backend/api/services.h"

#include <cctype>

namespace backend::api {
namespace {

using store::Currency;

constexpr int kSubtracted = 1, kSubtractRefused = 0;
constexpr int kAdded = 0, kAddRefused = 1;
// How long a Rupy subtraction waits for the shop offer it pays for.
constexpr int64_t kSpendPaysForSeconds = 300;

// The answer records: each wraps {current_x, status} in "data", in the records' field order.
http::Response currency_answer(Currency c, int64_t balance, int status) {
  ordered_json inner;
  const std::string field = "current_" + std::string(store::currency_name(c));
  if (c == Currency::Minute10 || c == Currency::Minute60) {
    inner["status"] = status;
    inner[field] = balance;
  } else {
    inner[field] = balance;
    inner["status"] = status;
  }
  ordered_json j;
  j["data"] = std::move(inner);
  return answer(j);
}

bool is_request_id(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (unsigned char ch : id)
    if (!std::isalnum(ch) && ch != '-' && ch != '_') return false;
  return true;
}

http::Response subtract(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"type", "amount"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  auto currency = store::currency_from_name(f.find("type")->second);
  if (!currency) return http::error_response(400, "unknown currency type");
  auto amount = parse_amount(f.find("amount")->second, 0, s.config.max_amount);
  if (!amount) return http::error_response(400, "amount must be a whole number from 0");
  // A client that names its request may send it again (it could not hear the answer): the
  // repeat answers the first outcome and spends nothing.
  store::Store::NamedSpend spend;
  auto id = f.find("request_id");
  if (id == f.end()) {
    spend.balance = s.store.subtract(account, *currency, *amount, "spend", s.now());
  } else if (!is_request_id(id->second)) {
    return http::error_response(400, "request_id must be 1 to 64 letters, digits, '-' or '_'");
  } else {
    spend = s.store.subtract_once(account, *currency, *amount, id->second, "spend", s.now());
  }
  const store::Balance& b = spend.balance;
  if (b.ok && !spend.repeated && *currency == Currency::Rupy && *amount > 0)
    s.store.record_spend(account, *amount, s.now());
  return currency_answer(*currency, b.value, b.ok ? kSubtracted : kSubtractRefused);
}

int64_t period_of(Per per, Services& s) { return per == Per::Day ? s.today() : 0; }

http::Response refuse(Services& s, int64_t account, Currency c) {
  return currency_answer(c, s.store.balance(account, c).value, kAddRefused);
}

http::Response add_with(Services& s, int64_t account, Currency c, int64_t amount, const std::string& source,
                        const store::ClaimRule& rule) {
  const store::Balance b = s.store.add(account, c, amount, source, s.now(), &rule);
  return currency_answer(c, b.value, b.ok ? kAdded : kAddRefused);
}

bool allows(const AmountSource& src, Currency c, int64_t amount) {
  if (amount > src.max_amount) return false;
  for (const auto& name : src.currencies)
    if (name == store::currency_name(c)) return true;
  return false;
}

// "event" + rank + "st": the Rupy of the caller's final rank in the last finished event, once.
http::Response add_event_rupy(Services& s, int64_t account, const std::string& code) {
  auto place = final_place(s, account);
  if (!place || code != "event" + std::to_string(place->row.rank) + "st") return refuse(s, account, Currency::Rupy);
  return add_with(s, account, Currency::Rupy, place->reward->rupy, "rupy:" + code,
                  {"event_rupy:" + place->event.key, 0, 1});
}

// Pays the first reached milestone whose reward is `amount` (any amount when 0) of `c` and
// that has not been paid yet.
http::Response add_milestone(Services& s, int64_t account, Currency c, int64_t amount, const std::string& source) {
  for (const MilestoneRef& m : all_milestones(s.config)) {
    if (!m.reached() || m.milestone->currency != store::currency_name(c)) continue;
    if (amount != 0 && m.milestone->amount != amount) continue;
    const std::string code = "milestone_paid:" + m.name();
    if (s.store.claim_count(account, code, 0) != 0) continue;
    return add_with(s, account, c, m.milestone->amount, source + ":" + m.name(), {code, 0, 1});
  }
  return refuse(s, account, c);
}

// A daily-login reward belongs to one day of the account's seven-day round (its own limit
// keeps it to once that day). The client marks the day claimed in a request sent alongside,
// which may arrive first, so the mark is not asked for.
bool is_todays_daily_reward(Services& s, int64_t account, const std::string& code) {
  auto day = s.config.daily_reward_days.find(code);
  if (day == s.config.daily_reward_days.end()) return true;  // not a daily reward
  return s.store.daily_login(account, s.today()).login_count == day->second;
}

// Grants `amount` units one by one, each counted against `rule` (whose limit is the most
// ever earned), so that a request can never take more than is left.
http::Response add_units(Services& s, int64_t account, Currency c, int64_t amount, const std::string& source,
                         const store::ClaimRule& rule) {
  if (s.store.claim_count(account, rule.code, rule.period) + amount > rule.limit) return refuse(s, account, c);
  store::Balance b{false, 0};
  for (int64_t i = 0; i < amount; ++i) {
    const store::Balance one = s.store.add(account, c, 1, source, s.now(), &rule);
    if (!one.ok) break;
    b = one;
  }
  return b.ok ? currency_answer(c, b.value, kAdded) : refuse(s, account, c);
}

// Ananas of a planner reward: one per level of the quest whose title is the source.
http::Response add_quest_ananas(Services& s, int64_t account, Currency c, int64_t amount, const std::string& title) {
  auto quest = s.config.quests.find(title);
  if (quest == s.config.quests.end() || !allows(s.config.planner_ananas, c, amount)) return refuse(s, account, c);
  return add_units(s, account, c, amount, "planner:" + title,
                   {"quest_ananas:" + std::to_string(quest->second.id), 0, quest->second.max_level});
}

// The ten-minute bottles of quest rewards: never more than the quest levels already paid.
http::Response add_quest_bottles(Services& s, int64_t account, Currency c, int64_t amount) {
  const int64_t levels_paid = s.store.claim_total(account, "quest_ananas:");
  return add_units(s, account, c, amount, "Quest", {"quest_bottles", 0, levels_paid});
}

// A bottle offer of the shop: paid by the account's Rupy subtraction of its price just before.
bool paid_offer(Services& s, int64_t account, const std::string& from, int64_t count) {
  for (const BottleOffer& o : s.config.bottle_offers)
    if (o.source == from && o.count == count)
      return s.store.consume_spend(account, o.price, s.now() - kSpendPaysForSeconds);
  return false;
}

bool is_offer_source(const GameConfig& cfg, const std::string& from) {
  for (const BottleOffer& o : cfg.bottle_offers)
    if (o.source == from) return true;
  return false;
}

http::Response add_rupy(Services& s, int64_t account, const std::string& code) {
  if (code.rfind("event", 0) == 0 && code.size() > 7 && code.ends_with("st")) return add_event_rupy(s, account, code);
  auto it = s.config.rupy_codes.find(code);
  if (it == s.config.rupy_codes.end() || it->second.per == Per::EventReward) return refuse(s, account, Currency::Rupy);
  const RupyCode& rule = it->second;
  if (!is_todays_daily_reward(s, account, code)) return refuse(s, account, Currency::Rupy);
  if (rule.per == Per::CampaignMilestone) return add_milestone(s, account, Currency::Rupy, 0, "rupy:" + code);
  return add_with(s, account, Currency::Rupy, rule.amount, "rupy:" + code,
                  {"rupy:" + code, period_of(rule.per, s), rule.limit});
}

http::Response add_by_amount(Services& s, int64_t account, Currency c, int64_t amount, const std::string& from) {
  auto it = s.config.amount_sources.find(from);
  if (it == s.config.amount_sources.end()) {
    // Ananas of a planner reward come with the reward's title as their source.
    return add_quest_ananas(s, account, c, amount, from);
  }
  const AmountSource& src = it->second;
  if (!allows(src, c, amount) || !is_todays_daily_reward(s, account, from)) return refuse(s, account, c);
  if (from == "Quest") return add_quest_bottles(s, account, c, amount);
  if (is_offer_source(s.config, from) && !paid_offer(s, account, from, amount)) return refuse(s, account, c);
  if (src.per == Per::CampaignMilestone) return add_milestone(s, account, c, amount, from);
  if (src.per == Per::EventReward) {
    auto place = final_place(s, account);
    if (!place || place->reward->bottle_currency != store::currency_name(c) || place->reward->bottles != amount)
      return refuse(s, account, c);
    return add_with(s, account, c, amount, from, {"event_bottles:" + place->event.key, 0, 1});
  }
  return add_with(s, account, c, amount, from, {"add:" + from, period_of(src.per, s), src.limit});
}

// The Rupy of a purchase the game could not finish after taking them (an upgrade whose later
// token deduction was refused): given back once, only for the account's last Rupy spend of
// exactly that amount, within the spend's validity.
http::Response refund_rupy(Services& s, const http::Form& f, int64_t account) {
  auto amount_field = f.find("amount");
  if (amount_field == f.end()) return http::error_response(400, "amount is required for a refund");
  auto amount = parse_amount(amount_field->second, 1, s.config.max_amount);
  if (!amount) return http::error_response(400, "amount must be a whole number from 1");
  if (!s.store.consume_spend(account, *amount, s.now() - kSpendPaysForSeconds)) return refuse(s, account, Currency::Rupy);
  const store::Balance b = s.store.add(account, Currency::Rupy, *amount, "refund", s.now());
  return currency_answer(Currency::Rupy, b.value, b.ok ? kAdded : kAddRefused);
}

http::Response add(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"add_item"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  const std::string& item = f.find("add_item")->second;
  if (item == "rupy_refund") return refund_rupy(s, f, account);
  auto currency = store::currency_from_name(item);
  if (!currency || *currency == Currency::Rupy) return add_rupy(s, account, item);
  auto amount_field = f.find("amount");
  auto from_field = f.find("from");
  if (amount_field == f.end() || from_field == f.end())
    return http::error_response(400, "amount and from are required for " + item);
  auto amount = parse_amount(amount_field->second, 1, s.config.max_amount);
  if (!amount) return http::error_response(400, "amount must be a whole number from 1");
  return add_by_amount(s, account, *currency, *amount, from_field->second);
}

}  // namespace

void add_currency_routes(http::Router& r, Services& s) {
  r.add("POST", "/api/users/subtractcurrency", true,
        [&s](const http::Request& req, const http::Caller& c) { return subtract(s, req, c.account); });
  r.add("POST", "/api/users/addcurrency", true,
        [&s](const http::Request& req, const http::Caller& c) { return add(s, req, c.account); });
}

}  // namespace backend::api
