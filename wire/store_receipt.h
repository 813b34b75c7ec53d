// Store receipts issued by the store (here its sandbox stand-in) and checked by the game server.
//
// The purchase token that the client sends to "api/validateiap" (form field `token`) is itself
// the signed receipt:
//   base64url(receipt JSON) "." base64url(Ed25519 signature of the first part)
// with no padding. The receipt JSON has, in this order:
//   orderId, packageName, productId, purchaseId (unique per purchase), purchaseTime
//   (milliseconds since 1970-01-01 UTC), environment ("Sandbox" or "Production").
// The server checks the signature with the store's public key from its configuration, that
// packageName and productId equal the form's package_name and product_id, that a sandbox
// receipt is allowed by its configuration, and that the purchaseId has not been credited
// before.
//
// Usage (store, which alone holds the private key):
//   wire::StoreReceipt r{.order_id = "GPA.1", .package_name = std::string(wire::kDefaultPackageName),
//                        .product_id = "rupy_pack_1", .purchase_id = random_hex, .purchase_time = ms,
//                        .environment = std::string(wire::kSandbox)};
//   std::string token = wire::make_purchase_token(r, keys.private_key);
//   std::string receipt_text = wire::make_store_receipt_text(r, token);  // what the store hands over
// Usage (server):
//   auto r = wire::verify_purchase_token(token, public_key);  // nullopt when forged or malformed
//
// Header-only; it pulls in nlohmann/json and OpenSSL, so include it only from .cpp files.
#pragma once

#include "wire/detail_ed25519.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::string_view kDefaultPackageName = "dev.pantry.game";
inline constexpr std::string_view kSandbox = "Sandbox";
inline constexpr std::string_view kProduction = "Production";

struct StoreReceipt {
  std::string order_id;
  std::string package_name;
  std::string product_id;
  std::string purchase_id;  // unique per purchase; the server credits each one once
  int64_t purchase_time = 0;  // ms since the epoch
  std::string environment = std::string(kSandbox);  // kSandbox or kProduction
};

inline nlohmann::ordered_json receipt_to_json(const StoreReceipt& r) {
  nlohmann::ordered_json j;
  j["orderId"] = r.order_id;
  j["packageName"] = r.package_name;
  j["productId"] = r.product_id;
  j["purchaseId"] = r.purchase_id;
  j["purchaseTime"] = r.purchase_time;
  j["environment"] = r.environment;
  return j;
}

// The purchase token: the signed receipt; empty when the key is unusable.
inline std::string make_purchase_token(const StoreReceipt& r, std::string_view private_key) {
  std::string payload = detail::base64url_encode(
      receipt_to_json(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  std::string sig = detail::ed25519_sign(private_key, payload);
  return sig.empty() ? std::string() : payload + "." + sig;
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
  receipt["Payload"] = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return receipt.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace detail {
inline std::optional<StoreReceipt> verify_purchase_token(std::string_view token, std::string_view public_key) {
  if (token.size() > 8192) return std::nullopt;
  const auto dot = token.find('.');
  if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view payload = token.substr(0, dot);
  if (!ed25519_verify(public_key, payload, token.substr(dot + 1))) return std::nullopt;
  const auto text = base64url_decode(payload);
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
      !str("purchaseId", r.purchase_id) || r.purchase_id.empty() || t == j.end() || !t->is_number_integer() ||
      !str("environment", r.environment) || (r.environment != kSandbox && r.environment != kProduction))
    return std::nullopt;
  r.purchase_time = t->get<int64_t>();
  return r;
}
}  // namespace detail

// Checks the signature with the store's public key and reads the receipt back; nullopt when
// the token is malformed, forged or lacks a field. Never throws.
inline std::optional<StoreReceipt> verify_purchase_token(std::string_view token, std::string_view public_key) {
  try {
    return detail::verify_purchase_token(token, public_key);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace wire
