// Store receipts issued by the local store stand-in and checked by the game server.
//
// The purchase token that the client sends to "api/validateiap" (form field `token`) is itself
// the signed receipt:
//   base64url(receipt JSON) "." base64url(HMAC-SHA256(store secret, first part))
// with no padding. The receipt JSON has, in this order:
//   orderId, packageName, productId, purchaseId (unique per purchase), purchaseTime
//   (milliseconds since 1970-01-01 UTC).
// The server checks the signature, that packageName and productId equal the form's
// package_name and product_id, and that the purchaseId has not been credited before.
//
// Usage (store stand-in):
//   wire::StoreReceipt r{.order_id = "GPA.1", .package_name = std::string(wire::kDefaultPackageName),
//                        .product_id = "rupy_pack_1", .purchase_id = random_hex, .purchase_time = ms};
//   std::string token = wire::make_purchase_token(r, secret);
//   std::string receipt_text = wire::make_store_receipt_text(r, token);  // what the store hands over
// Usage (server):
//   auto r = wire::verify_purchase_token(token, secret);  // nullopt when forged or malformed
//
// The secret is a setting on both sides (server: --store-secret, config key "store_secret",
// environment PANTRY_STORE_SECRET); kDefaultStoreSecret is the shared development value.
// Header-only; it pulls in nlohmann/json and OpenSSL, so include it only from .cpp files.
#pragma once

#include "wire/detail_hmac.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::string_view kDefaultStoreSecret = "pantry-local-store-secret";
inline constexpr std::string_view kDefaultPackageName = "dev.pantry.game";

struct StoreReceipt {
  std::string order_id;
  std::string package_name;
  std::string product_id;
  std::string purchase_id;  // unique per purchase; the server credits each one once
  int64_t purchase_time = 0;  // ms since the epoch
};

inline nlohmann::ordered_json receipt_to_json(const StoreReceipt& r) {
  nlohmann::ordered_json j;
  j["orderId"] = r.order_id;
  j["packageName"] = r.package_name;
  j["productId"] = r.product_id;
  j["purchaseId"] = r.purchase_id;
  j["purchaseTime"] = r.purchase_time;
  return j;
}

// The purchase token: the signed receipt. Never fails.
inline std::string make_purchase_token(const StoreReceipt& r, std::string_view secret) {
  std::string payload = detail::base64url_encode(receipt_to_json(r).dump());
  return payload + "." + detail::sign_segment(payload, secret);
}

// The receipt text a store hands to the game: {"Payload": "<json text>"} whose "json" field is
// the purchase data {"orderId","packageName","productId","purchaseTime","purchaseToken"}.
inline std::string make_store_receipt_text(const StoreReceipt& r, std::string_view purchase_token) {
  nlohmann::ordered_json data;
  data["orderId"] = r.order_id;
  data["packageName"] = r.package_name;
  data["productId"] = r.product_id;
  data["purchaseTime"] = r.purchase_time;
  data["purchaseToken"] = purchase_token;
  nlohmann::ordered_json payload;
  payload["json"] = data;
  nlohmann::ordered_json receipt;
  receipt["Payload"] = payload.dump();
  return receipt.dump();
}

// Checks the signature in constant time and reads the receipt back; nullopt when the token is
// malformed, forged or lacks a field.
inline std::optional<StoreReceipt> verify_purchase_token(std::string_view token, std::string_view secret) {
  if (token.size() > 8192) return std::nullopt;
  const auto dot = token.find('.');
  if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view payload = token.substr(0, dot);
  const auto sig = detail::base64url_decode(token.substr(dot + 1));
  if (!sig || !detail::constant_time_equal(*sig, detail::hmac_sha256(secret, payload))) return std::nullopt;
  const auto text = detail::base64url_decode(payload);
  if (!text) return std::nullopt;
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto str = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  StoreReceipt r;
  auto t = j.find("purchaseTime");
  if (!str("orderId", r.order_id) || !str("packageName", r.package_name) || !str("productId", r.product_id) ||
      !str("purchaseId", r.purchase_id) || r.purchase_id.empty() || t == j.end() || !t->is_number_integer())
    return std::nullopt;
  r.purchase_time = t->get<int64_t>();
  return r;
}

}  // namespace wire
