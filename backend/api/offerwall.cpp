// The offerwall's credit callback: Rupy for a completed offer, credited once per transaction id
// to the account of the outside-service id, and only when the offerwall's signature holds.
#include "backend/api/answer.h"
#include "backend/api/services.h"
#include "wire/offerwall_callback.h"

namespace backend::api {
namespace {

constexpr int64_t kMaxOfferRupy = 100000;
constexpr std::size_t kMaxTransactionId = 128;

http::Response credit_offer(Services& s, const http::Request& req) {
  auto form = read_form(req, {"user_id", "transaction_id", "amount", "signature"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  const std::string& user = f.find("user_id")->second;
  const std::string& tx = f.find("transaction_id")->second;
  const std::string& amount_text = f.find("amount")->second;
  // The signature covers the amount as the text received, so it is computed before parsing; a
  // number formatted again could differ, as "007" would from "7".
  const std::string expected = wire::offerwall_signature(s.offerwall_secret, user, tx, amount_text);
  // An empty secret refuses every callback, so an unconfigured offerwall credits nothing. The
  // constant-time comparison keeps the response time from telling how much of a signature matched.
  if (s.offerwall_secret.empty() || !wire::detail::constant_time_equal(expected, f.find("signature")->second))
    return http::error_response(403, "the callback's signature does not hold");
  auto amount = parse_amount(amount_text, 1, kMaxOfferRupy);
  if (!amount) return http::error_response(400, "amount must be a whole number from 1");
  if (tx.empty() || tx.size() > kMaxTransactionId) return http::error_response(400, "transaction_id is missing or too long");
  auto account = s.store.account_by_public_id(user);
  if (!account) return http::error_response(404, "no such user");
  // The prefix keeps an offerwall transaction id from coinciding with the same id of another
  // purchase source.
  const store::Purchase offer{"offerwall:" + tx, tx, "offerwall", "offer", s.now()};
  const auto outcome =
      s.store.credit_purchase(account->id, offer, {{store::Currency::Rupy, *amount}}, nullptr, s.now());
  ordered_json body;
  // A replayed transaction also answers status 1, so a sender repeating its callback sees it as
  // settled, while "credited" is true only for the call that added the Rupy.
  body["status"] = outcome == store::PurchaseOutcome::Credited || outcome == store::PurchaseOutcome::Replayed ? 1 : 0;
  body["credited"] = outcome == store::PurchaseOutcome::Credited;
  body["message"] = outcome == store::PurchaseOutcome::Credited ? "credited" : "credited before";
  return answer(body);
}

}  // namespace

void add_offerwall_routes(http::Router& r, Services& s) {
  // The route asks for no bearer token, because the caller is the offerwall and not a player; the
  // signature check in credit_offer takes its place.
  r.add("POST", std::string("/") + wire::kOfferwallCallbackPath, false,
        [&s](const http::Request& req, const http::Caller&) { return credit_offer(s, req); });
}

}  // namespace backend::api
