// Store purchases checked against the store's signature and credited once; the two logs.
#include "backend/api/answer.h"
#include "backend/api/services.h"

#include "wire/store_receipt.h"

#include <ctime>

namespace backend::api {
namespace {

// Formats milliseconds since the epoch as UTC text; the fraction of a second is cut, so 1500 gives
// 1970-01-01T00:00:01Z. gmtime_r fills the caller's own tm, which keeps concurrent requests from
// sharing one buffer.
std::string iso_time_ms(int64_t ms) {
  const std::time_t t = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A refused purchase has the same shape as an accepted one and differs in is_valid, so the client
// reads the verdict from the body.
http::Response validation(int is_valid, const ordered_json& data) {
  ordered_json j;
  j["data"] = data;
  j["is_valid"] = is_valid;
  return answer(j);
}

// Either pointer may be null: its fields then stay in the answer as empty texts, or as 0 for the
// price. The token is echoed in both cases.
ordered_json receipt_data(const std::string& token, const wire::StoreReceipt* r, const Product* p) {
  ordered_json d;
  d["orderId"] = r ? r->order_id : "";
  d["packageName"] = r ? r->package_name : "";
  d["productId"] = r ? r->product_id : "";
  d["purchaseToken"] = token;
  d["priceAmountMicros"] = p ? p->price_micros : 0;
  d["priceCurrencyCode"] = p ? p->currency_code : "";
  d["orderDate"] = r ? iso_time_ms(r->purchase_time) : "";
  d["receipt"] = "";
  return d;
}

// Checks the signed receipt against the request and the configuration, then leaves crediting to
// the store. Form errors return early; any later refusal is an ordinary answer with is_valid 0.
http::Response validate(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"package_name", "product_id", "token"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  const std::string& package = f.find("package_name")->second;
  const std::string& product_id = f.find("product_id")->second;
  const std::string& token = f.find("token")->second;
  auto receipt = wire::verify_purchase_token(token, s.store_public_key.get());
  auto product = s.config.products.find(product_id);
  // Like a production store account, the server refuses sandbox purchases unless told otherwise.
  const bool sandbox_refused = receipt && receipt->environment == wire::kSandbox && !s.accept_sandbox_receipts;
  // The receipt test must come first, as the later ones dereference it. The package and product
  // the client names must equal the signed ones, so that a genuine receipt for one product cannot
  // credit another. A refusal passes null pointers, so nothing out of the receipt is echoed.
  if (!receipt || sandbox_refused || receipt->package_name != package || receipt->product_id != product_id ||
      package != s.config.package_name || product == s.config.products.end())
    return validation(0, receipt_data(token, nullptr, nullptr));
  const Product& p = product->second;
  std::vector<std::pair<store::Currency, int64_t>> credits;
  // Zero amounts are valid in the configuration but produce no credit here. The dereference needs
  // a name that currency_from_name knows; read_products rejects names outside the server
  // currencies before they get this far.
  for (const auto& [name, amount] : p.credits)
    if (amount > 0) credits.emplace_back(*store::currency_from_name(name), amount);
  const store::ClaimRule once{"item:" + p.once_claim, 0, 1};
  const store::Purchase purchase{receipt->purchase_id, receipt->order_id, receipt->package_name, receipt->product_id,
                                 receipt->purchase_time};
  // The purchase, its credits and the optional once rule go to the store in one call. The rule is
  // built even for a product without once_claim, but then a null pointer is passed in its place.
  const auto outcome =
      s.store.credit_purchase(account, purchase, credits, p.once_claim.empty() ? nullptr : &once, s.now());
  // A purchase this account was credited before answers valid again without a second credit,
  // so a client that lost the first answer can still finish the purchase at the store.
  const bool valid = outcome == store::PurchaseOutcome::Credited || outcome == store::PurchaseOutcome::Replayed;
  return validation(valid ? 1 : 0, receipt_data(token, &*receipt, &p));
}

// A bottle offer of the shop: its Rupy price taken and its bottles credited in one exchange.
// Answers the balances with "status" 1, or 0 (nothing changed) for a short balance or an
// offer the configuration does not list.
http::Response buy_offer(Services& s, const http::Request& req, int64_t account) {
  auto form = read_form(req, {"from", "amount"});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const auto& f = std::get<http::Form>(form);
  const std::string& from = f.find("from")->second;
  auto count = parse_amount(f.find("amount")->second, 1, s.config.max_amount);
  if (!count) return http::error_response(400, "amount must be a whole number from 1");
  const BottleOffer* offer = nullptr;
  // Both the source and the count have to match, since one source may have several offers. The
  // loop does not stop at a match, so of two equal entries the later one sets the price.
  for (const BottleOffer& o : s.config.bottle_offers)
    if (o.source == from && o.count == *count) offer = &o;
  auto source = s.config.amount_sources.find(from);
  bool done = false;
  // The bottle credited is the first currency listed for the source, so the order of that list
  // matters. An offer of 5 bottles at price 20 takes 20 Rupy and adds 5 of that currency. If any
  // part is missing, done stays false and nothing is exchanged.
  if (offer && source != s.config.amount_sources.end() && !source->second.currencies.empty()) {
    const auto bottle = store::currency_from_name(source->second.currencies.front());
    done = bottle && s.store.exchange(account, store::Currency::Rupy, offer->price, {{*bottle, offer->count}},
                                      "offer:" + from, s.now());
  }
  // Read after the exchange, so that the answer shows the new balances.
  auto data = balances_data(s, account);
  if (!data) return http::error_response(404, "no such account");
  (*data)["status"] = done ? 1 : 0;
  ordered_json j;
  j["data"] = std::move(*data);
  return answer(j);
}

// The given field is required in the form, and kind tells the two logs apart in the store. The
// length limit counts bytes, not characters.
http::Response log_line(Services& s, const http::Request& req, int64_t account, const char* field, const char* kind) {
  auto form = read_form(req, {field});
  if (auto* err = std::get_if<http::Response>(&form)) return *err;
  const std::string& value = std::get<http::Form>(form).find(field)->second;
  if (value.size() > std::size_t(s.config.max_log_length)) return http::error_response(400, "the text is too long");
  s.store.log(account, kind, value, s.now());
  return done("logged");
}

}  // namespace

// The handlers keep a reference to the services, which must therefore outlive the router.
void add_purchase_routes(http::Router& r, Services& s) {
  r.add("POST", "/api/validateiap", true,
        [&s](const http::Request& req, const http::Caller& c) { return validate(s, req, c.account); });
  r.add("POST", "/api/shop/offer", true,
        [&s](const http::Request& req, const http::Caller& c) { return buy_offer(s, req, c.account); });
  r.add("POST", "/api/logger/iap", true, [&s](const http::Request& req, const http::Caller& c) {
    return log_line(s, req, c.account, "type", "iap");
  });
  r.add("POST", "/api/logger/house", true, [&s](const http::Request& req, const http::Caller& c) {
    return log_line(s, req, c.account, "upgradeto", "house");
  });
}

}  // namespace backend::api
