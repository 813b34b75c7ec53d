// The three logins: guest (the device's identity token, or a plain device id where the
// configuration accepts those), account sign-in and social login (identity tokens signed by the
// identity provider, checked with its public key). Each answers UserResponse_Base with a fresh bearer token.
#include "backend/api/answer.h"
#include "backend/api/services.h"
#include "backend/api/user_record.h"
#include "backend/http/tokens.h"

#include "wire/identity_token.h"

namespace backend::api {
namespace {

constexpr std::size_t kMaxGuestId = 256;

http::Response login_answer(Services& s, std::string_view kind, std::string_view external_id,
                            bool* created = nullptr) {
  const std::string token = http::random_token();
  const int64_t now = s.now();
  store::Account a = s.store.login(kind, external_id, http::token_hash(token), now + s.config.token_ttl_seconds,
                                   http::random_hex(16), now, s.today());
  if (created) *created = a.new_user;
  ordered_json j;
  j["data"] = user_record(a, 0);
  j["message"] = a.new_user ? "account created" : "logged in";
  j["status"] = 0;
  j["token"] = token;
  return answer(j);
}

http::Response guest(Services& s, const http::Request& req) {
  auto form = read_form(req, {"guestid"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const std::string& given = std::get<http::Form>(form).find("guestid")->second;
  // A device proves its key pair to the identity provider, whose token names the device's key.
  std::string id;
  if (auto claims = wire::verify_identity_token(given, s.identity_public_key.get(), s.now());
      claims && claims->provider == wire::kProviderGuest) {
    id = "key:" + claims->sub;
  } else if (!s.accept_plain_guest_ids) {
    return http::error_response(401, "a guest signs in with its device's identity token");
  } else if (given.empty() || given.size() > kMaxGuestId || given.rfind("key:", 0) == 0) {
    return http::error_response(400, "guestid must be 1 to 256 characters, not starting with key:");
  } else {
    id = given;
  }
  // A returning guest always gets in; new guest accounts from one address are rationed.
  if (!s.new_guests->allows(req.remote_address, s.now()) && !s.store.account_exists("guest", id))
    return http::error_response(429, "too many new guest accounts from this address; try again later");
  bool created = false;
  http::Response out = login_answer(s, "guest", id, &created);
  if (created) s.new_guests->record(req.remote_address, s.now());
  return out;
}

http::Response signed_login(Services& s, const http::Request& req, const char* field, std::string_view provider) {
  auto form = read_form(req, {field});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const std::string& token = std::get<http::Form>(form).find(field)->second;
  auto claims = wire::verify_identity_token(token, s.identity_public_key.get(), s.now());
  if (!claims || claims->provider != provider) return http::error_response(401, "the sign-in token is not valid");
  return login_answer(s, provider, claims->sub);
}

}  // namespace

void add_login_routes(http::Router& r, Services& s) {
  r.add("POST", "/api/users/guest", false, [&s](const http::Request& req, const http::Caller&) { return guest(s, req); });
  r.add("POST", "/api/users/login", false, [&s](const http::Request& req, const http::Caller&) {
    return signed_login(s, req, "google_token", wire::kProviderAccount);
  });
  r.add("POST", "/api/users/loginfb", false, [&s](const http::Request& req, const http::Caller&) {
    return signed_login(s, req, "fb_token", wire::kProviderSocial);
  });
}

}  // namespace backend::api
