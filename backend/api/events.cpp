// The global event, its leaderboard and the rank reward of the last finished event.
#include "backend/api/answer.h"
#include "backend/api/event_calendar.h"
#include "backend/api/services.h"

namespace backend::api {
namespace {

ordered_json score_row(const store::ScoreRow& r) {
  ordered_json j;
  j["username"] = r.username;
  j["score"] = r.score;
  j["rank"] = r.rank;
  return j;
}

// The event whose board is shown: the running one.
std::optional<EventWindow> shown_event(Services& s) { return current_event(s.config.events, s.now()); }

http::Response get_event(Services& s) {
  ordered_json data;
  auto e = shown_event(s);
  // With no running event every field is still sent, empty or zero, so the answer keeps one shape.
  data["id"] = e ? e->kind->id : "";
  data["name"] = e ? e->kind->name : "";
  data["counter"] = e ? s.store.event_counter(e->key) : 0;
  data["goal"] = e ? e->kind->goal : 0;
  data["finished_at"] = e ? format_finished_at(e->finished_at, s.config.events.utc_offset_minutes) : "";
  return answer(wrapped(std::move(data)));
}

// {"<field>": n} with 1 <= n <= the per-report bound.
std::variant<int64_t, http::Response> read_progress(Services& s, const http::Request& req, const char* field) {
  auto body = read_json_object(req);
  if (auto* err = std::get_if<http::Response>(&body)) return *err;
  const auto& j = std::get<nlohmann::json>(body);
  auto it = j.find(field);
  // The type is tested before the value is read, so "5" in quotes and 5.0 are both refused rather
  // than converted.
  if (it == j.end() || !it->is_number_integer())
    return http::error_response(400, std::string(field) + " must be a whole number");
  // An integer from 2^63 to 2^64 - 1 is held as unsigned and turns negative in this conversion, so
  // the lower bound below refuses it.
  const int64_t amount = it->get<int64_t>();
  if (amount < 1 || amount > s.config.max_event_amount)
    return http::error_response(400, std::string(field) + " is out of range");
  return amount;
}

// Points beyond what the account's play could have gathered since its last reports.
http::Response too_many_points() { return http::error_response(429, "more event points than play can have earned"); }

http::Response put_event(Services& s, const http::Request& req, int64_t account) {
  auto amount = read_progress(s, req, "amount");
  if (auto* err = std::get_if<http::Response>(&amount)) return *err;
  auto e = shown_event(s);
  if (!e) return http::error_response(409, "no event is running");
  // Points are taken only once an event is known to run, so a report answered with 409 costs
  // nothing, and before the counter is touched, so a refused report adds nothing.
  if (!s.event_points->take(account, std::get<int64_t>(amount), s.now())) return too_many_points();
  s.store.add_event_counter(e->key, std::get<int64_t>(amount));
  return done("progress added");
}

http::Response put_score(Services& s, const http::Request& req, int64_t account) {
  auto amount = read_progress(s, req, "score");
  if (auto* err = std::get_if<http::Response>(&amount)) return *err;
  auto e = shown_event(s);
  if (!e) return http::error_response(409, "no event is running");
  // The negated account id selects a second bucket, apart from the one put_event draws on, so
  // reporting the same play as score and as counter progress does not charge one budget twice.
  // This relies on account ids being positive.
  if (!s.event_points->take(-account, std::get<int64_t>(amount), s.now())) return too_many_points();
  s.store.add_score(e->key, account, std::get<int64_t>(amount), s.now());
  return done("score added");
}

http::Response leaderboard(Services& s) {
  ordered_json rows = ordered_json::array();
  // With no running event the loop is skipped and the leaderboard is sent as an empty array.
  if (auto e = shown_event(s))
    for (const auto& r : s.store.leaderboard(e->key, s.config.leaderboard_size)) rows.push_back(score_row(r));
  ordered_json data;
  data["leaderboard"] = std::move(rows);
  return answer(wrapped(std::move(data)));
}

http::Response user_score(Services& s, int64_t account) {
  ordered_json rows = ordered_json::array();
  auto e = shown_event(s);
  // The answer holds exactly one row, also when no event runs; that default row carries no name,
  // so the next line fills it in from the account, or leaves it empty when the account is not
  // found.
  rows.push_back(score_row(e ? s.store.user_score(e->key, account) : store::ScoreRow{}));
  if (!e) rows.back()["username"] = s.store.account(account).value_or(store::Account{}).username;
  ordered_json data;
  data["user_leaderboard"] = std::move(rows);
  return answer(wrapped(std::move(data)));
}

// One code per run of the event. get_reward counts claims under it and post_reward claims it, so
// both must build it here to agree on what is already claimed.
std::string reward_code(const EventWindow& e) { return "event_reward:" + e.key; }

http::Response get_reward(Services& s, int64_t account) {
  ordered_json data;
  auto place = final_place(s, account);
  // The place must be tested first, because building the code reads the event inside it. An
  // account without a rank in the last finished event gets claimable false and zeros.
  const bool claimable = place && s.store.claim_count(account, reward_code(place->event), 0) == 0;
  data["claimable"] = claimable;
  data["last_score"] = place ? place->row.score : 0;
  data["rank"] = place ? place->row.rank : 0;
  return answer(wrapped(std::move(data)));
}

http::Response post_reward(Services& s, const http::Request& req, int64_t account) {
  // The body only has to be a JSON object; none of its fields is used, since the event and the
  // rank come from the server's own records.
  auto body = read_json_object(req);
  if (auto* err = std::get_if<http::Response>(&body)) return *err;
  auto place = final_place(s, account);
  if (!place) return http::error_response(409, "no finished event has a reward for this account");
  // The limit of 1 in period 0 lets the claim succeed once per run, and its result alone decides
  // the answer. Nothing is paid here: currency.cpp grants the tier's Rupy and bottles under
  // separate codes, "event_rupy:" and "event_bottles:" followed by the event key.
  if (!s.store.claim(account, {reward_code(place->event), 0, 1}, s.now()))
    return http::error_response(409, "the event reward is already claimed");
  return done("event reward claimed");
}

}  // namespace

// The handlers keep a reference to the services, which must therefore outlive the router.
void add_event_routes(http::Router& r, Services& s) {
  r.add("GET", "/api/events", true, [&s](const http::Request&, const http::Caller&) { return get_event(s); });
  r.add("PUT", "/api/events", true,
        [&s](const http::Request& req, const http::Caller& c) { return put_event(s, req, c.account); });
  r.add("GET", "/api/leaderboard", true, [&s](const http::Request&, const http::Caller&) { return leaderboard(s); });
  r.add("GET", "/api/leaderboard/user", true,
        [&s](const http::Request&, const http::Caller& c) { return user_score(s, c.account); });
  r.add("PUT", "/api/leaderboard/", true,
        [&s](const http::Request& req, const http::Caller& c) { return put_score(s, req, c.account); });
  r.add("GET", "/api/events/reward", true,
        [&s](const http::Request&, const http::Caller& c) { return get_reward(s, c.account); });
  r.add("POST", "/api/events/reward", true,
        [&s](const http::Request& req, const http::Caller& c) { return post_reward(s, req, c.account); });
}

}  // namespace backend::api
