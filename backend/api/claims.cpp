// The one-time claims (RupyClaim): social follows, the review, and the two starter packs,
// which only a credited purchase marks.
#include "backend/api/answer.h"
#include "backend/api/services.h"

#include <array>

namespace backend::api {
namespace {

// Names double as form values, answer keys and, behind "item:", stored claim codes, so renaming
// one loses its claims. A name added here can be claimed by any signed-in client unless
// bought_with_a_purchase covers it too.
constexpr std::array<const char*, 7> kClaims = {"first_purchase", "second_purchase", "rate_us", "fb_rupy",
                                                "twitter_rupy",   "ig_rupy",         "discord_rupy"};

bool known(std::string_view item) {
  for (const char* c : kClaims)
    if (item == c) return true;
  return false;
}

bool bought_with_a_purchase(std::string_view item) { return item == "first_purchase" || item == "second_purchase"; }

// The sense is the reverse of the campaign states: here 1 means claimed and 0 still open.
http::Response list(Services& s, int64_t account) {
  ordered_json data;
  for (const char* c : kClaims) data[c] = s.store.claim_count(account, std::string("item:") + c, 0) > 0 ? 1 : 0;
  ordered_json j;
  j["data"] = std::move(data);
  return answer(j);
}

http::Response claim(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"item"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  // The find cannot miss, because read_form has already answered 400 for a form without the field.
  const std::string item = std::get<http::Form>(form).find("item")->second;
  if (!known(item)) return http::error_response(400, "unknown claim");
  const store::ClaimRule rule{"item:" + item, 0, 1};
  // This branch only reads the store. A client reporting first_purchase with no credited purchase
  // gets 409 and leaves no mark, while repeating a confirmed report succeeds each time.
  if (bought_with_a_purchase(item)) {
    // marked by the validated purchase; the client's report only confirms it
    return s.store.claim_count(account, rule.code, 0) > 0 ? done("claimed")
                                                           : http::error_response(409, "no such purchase was credited");
  }
  auto bonus = s.config.social_claim_bonus.find(item);
  // With no bonus configured, only the claim is recorded. Otherwise the rule travels with the
  // credit in a single call, so the bonus is tied to the claim; splitting them could pay twice or
  // mark a claim unpaid.
  const bool fresh = bonus == s.config.social_claim_bonus.end()
                         ? s.store.claim(account, rule, s.now())
                         : s.store.add(account, store::Currency::Rupy, bonus->second, "claim:" + item, s.now(), &rule).ok;
  return fresh ? done("claimed") : http::error_response(409, "already claimed");
}

}  // namespace

void add_claim_routes(http::Router& r, Services& s) {
  r.add("GET", "/api/items", true, [&s](const http::Request&, const http::Caller& c) { return list(s, c.account); });
  r.add("POST", "/api/items/claim", true,
        [&s](const http::Request& req, const http::Caller& c) { return claim(s, req, c.account); });
}

}  // namespace backend::api
