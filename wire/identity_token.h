// Identity tokens issued by the identity provider and verified by the game server.
//
// A token is a compact JWT signed with Ed25519 (EdDSA):
//   base64url({"alg":"EdDSA","typ":"JWT"}) "." base64url(claims) "." base64url(signature)
// with no padding. Claims, in this order:
//   iss      "pantry-identity"
//   aud      "pantry"
//   sub      the account name (non-empty)
//   provider "account" (account sign-in, form field google_token),
//            "social" (social login, form field fb_token)
//            or "guest" (a device by its own key pair, form field guestid; sub is its public key)
//   iat, exp seconds since 1970-01-01 UTC; exp - iat at most kMaxIdentityLifetime
//
// Usage (identity provider, which alone holds the private key):
//   std::string t = wire::sign_identity_token({.sub = "ann", .provider = wire::kProviderAccount,
//                                              .iat = now, .exp = now + 3600}, keys.private_key);
// Usage (server, with the provider's public key from its configuration):
//   std::string why;
//   auto claims = wire::verify_identity_token(t, public_key, now, &why);  // nullopt when refused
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

inline constexpr std::string_view kIdentityIssuer = "pantry-identity";
inline constexpr std::string_view kIdentityAudience = "pantry";
inline constexpr std::string_view kProviderAccount = "account";
inline constexpr std::string_view kProviderSocial = "social";
// A guest's device, by its own key pair; sub is the device's public key (form field guestid).
inline constexpr std::string_view kProviderGuest = "guest";
// Tokens meant to live longer are refused: a stolen one must stop working soon.
inline constexpr int64_t kMaxIdentityLifetime = 86400;

struct IdentityClaims {
  std::string sub;       // account name
  std::string provider;  // kProviderAccount or kProviderSocial
  int64_t iat = 0;
  int64_t exp = 0;
};

// Signs the claims (iss and aud are added); empty when the key is unusable.
inline std::string sign_identity_token(const IdentityClaims& claims, std::string_view private_key) {
  const std::string header = R"({"alg":"EdDSA","typ":"JWT"})";
  nlohmann::ordered_json body;
  body["iss"] = kIdentityIssuer;
  body["aud"] = kIdentityAudience;
  body["sub"] = claims.sub;
  body["provider"] = claims.provider;
  body["iat"] = claims.iat;
  body["exp"] = claims.exp;
  std::string input = detail::base64url_encode(header) + "." + detail::base64url_encode(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  std::string sig = detail::ed25519_sign(private_key, input);
  return sig.empty() ? std::string() : input + "." + sig;
}

namespace detail {
inline std::optional<IdentityClaims> verify_identity_token(std::string_view token, std::string_view public_key,
                                                           int64_t now, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<IdentityClaims> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (token.size() > 8192) return fail("token too long");
  const auto dot1 = token.find('.');
  if (dot1 == std::string_view::npos) return fail("malformed token");
  const auto dot2 = token.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos)
    return fail("malformed token");
  const std::string_view signing_input = token.substr(0, dot2);
  if (!ed25519_verify(public_key, signing_input, token.substr(dot2 + 1))) return fail("bad signature");

  const auto header_text = base64url_decode(token.substr(0, dot1));
  const auto body_text = base64url_decode(token.substr(dot1 + 1, dot2 - dot1 - 1));
  if (!header_text || !body_text) return fail("malformed token");
  const auto header = nlohmann::json::parse(*header_text, nullptr, false);
  const auto body = nlohmann::json::parse(*body_text, nullptr, false);
  if (!header.is_object() || !body.is_object()) return fail("malformed token");
  const auto alg = header.find("alg");
  if (alg == header.end() || !alg->is_string() || *alg != "EdDSA") return fail("unsupported algorithm");

  auto text = [&](const char* key) -> std::string {
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto number = [&](const char* key) -> std::optional<int64_t> {
    auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
  };
  IdentityClaims claims;
  claims.sub = text("sub");
  claims.provider = text("provider");
  const auto iat = number("iat");
  const auto exp = number("exp");
  if (text("iss") != kIdentityIssuer) return fail("wrong issuer");
  if (text("aud") != kIdentityAudience) return fail("wrong audience");
  if (claims.sub.empty()) return fail("no subject");
  if (claims.provider != kProviderAccount && claims.provider != kProviderSocial && claims.provider != kProviderGuest)
    return fail("unknown provider");
  if (!iat || !exp) return fail("no issue or expiry time");
  if (*exp <= now) return fail("token expired");
  if (*iat > now + 60) return fail("token issued in the future");
  // exp is above now here, so exp - kMaxIdentityLifetime cannot overflow (exp - iat could).
  if (*iat < *exp - kMaxIdentityLifetime || *exp > now + kMaxIdentityLifetime) return fail("lifetime too long");
  claims.iat = *iat;
  claims.exp = *exp;
  return claims;
}
}  // namespace detail

// Verifies the signature with the provider's public key, then header, issuer, audience,
// subject, provider and lifetime against `now` (seconds since the epoch; a token issued more
// than 60 s in the future, or living longer than kMaxIdentityLifetime, is refused too).
// Returns the claims, or nullopt with a short reason in *error. Never throws.
inline std::optional<IdentityClaims> verify_identity_token(std::string_view token, std::string_view public_key,
                                                           int64_t now, std::string* error = nullptr) {
  try {
    return detail::verify_identity_token(token, public_key, now, error);
  } catch (...) {
    if (error) *error = "malformed token";
    return std::nullopt;
  }
}

}  // namespace wire
