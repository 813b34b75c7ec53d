// The account's own endpoints: daily login, the outside id, the user name, the tutorial flag,
// the secret mission and the balance query.
#include "backend/api/answer.h"
#include "backend/api/services.h"
#include "backend/api/user_record.h"
#include "backend/http/form.h"

namespace backend::api {
namespace {

// Runs the action only after the body has parsed as a JSON object, so a malformed request changes
// nothing. The members of the object are not looked at.
http::Response with_empty_body(const http::Request& req, const std::function<http::Response()>& then) {
  auto body = read_json_object(req);
  if (auto* err = std::get_if<http::Response>(&body)) return *err;
  return then();
}

// The server day, not the client's, decides which login this is. amount and reward are fixed at 0;
// the count and the claimed flag carry the information.
http::Response daily_login(Services& s, int64_t account) {
  const store::DailyLogin d = s.store.daily_login(account, s.today());
  ordered_json data;
  data["login_count"] = d.login_count;
  data["reward_claimed"] = d.reward_claimed;
  data["amount"] = 0;
  data["reward"] = 0;
  return answer(wrapped(std::move(data)));
}

// User name errors have a numeric code in the body next to the HTTP status: set_username uses 1
// for a body or name it cannot accept and 3 for a name already taken.
http::Response name_error(int status, int code, std::string_view message) {
  ordered_json j;
  j["error_code"] = code;
  j["message"] = message;
  return answer(j, status);
}

// Letters of any script: ASCII letters, digits and '_', and every other well-formed character
// but the C1 controls and the no-break space. The length counts characters, not bytes.
bool legal_name(const GameConfig& cfg, const std::string& name) {
  // Must come first: the loop relies on well-formed UTF-8, both to count characters and to read
  // the byte after a lead byte.
  if (!http::is_text(name)) return false;
  size_t chars = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = name[i];
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the 5 bytes of
    // "añ_1" count as 4 characters.
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    ++chars;
    if (c < 0x80 && !std::isalnum(c) && c != '_') return false;
    // U+0080 to U+00A0 are encoded as C2 80 to C2 A0, so this one comparison covers the C1
    // controls and the no-break space. U+00A1, encoded as C2 A1, passes.
    if (c == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0xA0) return false;
  }
  return chars >= cfg.username_min && chars <= cfg.username_max;
}

http::Response set_username(Services& s, const http::Request& req, int64_t account) {
  auto body = read_json_object(req);
  // The response that read_json_object prepared is dropped, because this endpoint answers errors
  // with an error_code.
  if (std::holds_alternative<http::Response>(body)) return name_error(400, 1, "the body is not a JSON object");
  const auto& j = std::get<nlohmann::json>(body);
  auto it = j.find("username");
  if (it == j.end() || !it->is_string()) return name_error(400, 1, "username must be a text");
  const std::string name = it->get<std::string>();
  if (!legal_name(s.config, name)) return name_error(400, 1, "illegal user name");
  // Whether the name is free is left to the store's own write instead of a lookup beforehand,
  // which another request could overtake.
  if (!s.store.set_username(account, name)) return name_error(409, 3, "user name already taken");
  return done("user name set");
}

}  // namespace

// Stands outside the unnamed namespaces because the shop offer answer in purchases.cpp calls it
// too. It reads the account afresh on each call, so call it after a change to show the new
// balances.
std::optional<ordered_json> balances_data(Services& s, int64_t account) {
  auto a = s.store.account(account);
  if (!a) return std::nullopt;
  ordered_json energy;
  energy["minute10"] = a->minute10;
  energy["minute30"] = a->minute30;
  energy["minute60"] = a->minute60;
  ordered_json data;
  data["ananas_count"] = a->ananas;
  data["energy_count"] = energy;
  data["rupy_count"] = a->rupy;
  return data;
}

namespace {

// Wraps the shared balances in "data"; unlike the shop offer it adds no status.
http::Response balances(Services& s, int64_t account) {
  auto data = balances_data(s, account);
  if (!data) return http::error_response(404, "no such account");
  ordered_json j;
  j["data"] = std::move(*data);
  return answer(j);
}

// Claims first and reads the account afterwards, so the record reflects the state after the claim.
// A repeated claim is no error: it gets the same record with is_valid 0 and another message, while
// status is 0 either way.
http::Response secret_mission(Services& s, int64_t account) {
  const bool first = s.store.claim(account, {"secretmission", 0, 1}, s.now());
  auto a = s.store.account(account);
  if (!a) return http::error_response(404, "no such account");
  ordered_json j;
  j["data"] = user_record(*a, first ? 1 : 0);
  j["message"] = first ? "secret mission accepted" : "secret mission already claimed";
  j["status"] = 0;
  j["token"] = "";
  return answer(j);
}

}  // namespace

// The id and balance queries are marked as reads. The daily login is a GET too but has no such
// mark, so do not infer the kind of work from the HTTP method.
void add_user_routes(http::Router& r, Services& s) {
  r.add("GET", "/api/users", true, [&s](const http::Request&, const http::Caller& c) { return daily_login(s, c.account); });
  r.add("POST", "/api/users", true, [&s](const http::Request& req, const http::Caller& c) {
    return with_empty_body(req, [&] {
      // The claim is tied to the server day, so a second one on the same day gets 409 and the next
      // day's can succeed.
      return s.store.claim_daily(c.account, s.today()) ? done("daily reward claimed")
                                                        : http::error_response(409, "today's reward is already claimed");
    });
  });
  r.add("GET", "/api/users/id", true, [&s](const http::Request&, const http::Caller& c) {
    auto a = s.store.account(c.account);
    if (!a) return http::error_response(404, "no such account");
    ordered_json data;
    data["id"] = a->public_id;
    return answer(wrapped(std::move(data)));
  }, http::Router::Work::Read);
  r.add("PUT", "/api/users/username", true,
        [&s](const http::Request& req, const http::Caller& c) { return set_username(s, req, c.account); });
  r.add("POST", "/api/users/tutorial", true, [&s](const http::Request& req, const http::Caller& c) {
    return with_empty_body(req, [&] {
      s.store.set_flag(c.account, store::Flag::TutorialDone);
      return done("tutorial done");
    });
  });
  r.add("POST", "/api/users/secretmission", true, [&s](const http::Request& req, const http::Caller& c) {
    return with_empty_body(req, [&] { return secret_mission(s, c.account); });
  });
  r.add(
      "GET", "/api/users/validatecurrency", true,
      [&s](const http::Request&, const http::Caller& c) { return balances(s, c.account); }, http::Router::Work::Read);
}

}  // namespace backend::api
