// Identity tokens issued by the local sign-in stand-ins and verified by the game server.
//
// A token is a compact JWT signed with HS256:
//   base64url({"alg":"HS256","typ":"JWT"}) "." base64url(claims) "." base64url(HMAC-SHA256)
// with no padding. Claims, in this order:
//   iss      "pantry-identity"
//   aud      "pantry"
//   sub      the account name (non-empty)
//   provider "account" (account sign-in, form field google_token)
//            or "social" (social login, form field fb_token)
//   iat, exp seconds since 1970-01-01 UTC
//
// Usage (client stand-in):
//   std::string t = wire::sign_identity_token({.sub = "ann", .provider = wire::kProviderAccount,
//                                              .iat = now, .exp = now + 3600}, secret);
// Usage (server):
//   std::string why;
//   auto claims = wire::verify_identity_token(t, secret, now, &why);  // nullopt when refused
//
// The secret is a setting on both sides (server: --identity-secret, config key
// "identity_secret", environment PANTRY_IDENTITY_SECRET); kDefaultIdentitySecret is the shared
// development value. Header-only; it pulls in nlohmann/json and OpenSSL, so include it only
// from .cpp files.
#pragma once

#include "wire/detail_hmac.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::string_view kDefaultIdentitySecret = "pantry-local-identity-secret";
inline constexpr std::string_view kIdentityIssuer = "pantry-identity";
inline constexpr std::string_view kIdentityAudience = "pantry";
inline constexpr std::string_view kProviderAccount = "account";
inline constexpr std::string_view kProviderSocial = "social";

struct IdentityClaims {
  std::string sub;       // account name
  std::string provider;  // kProviderAccount or kProviderSocial
  int64_t iat = 0;
  int64_t exp = 0;
};

// Signs the claims (iss and aud are added). Never fails.
inline std::string sign_identity_token(const IdentityClaims& claims, std::string_view secret) {
  const std::string header = R"({"alg":"HS256","typ":"JWT"})";
  nlohmann::ordered_json body;
  body["iss"] = kIdentityIssuer;
  body["aud"] = kIdentityAudience;
  body["sub"] = claims.sub;
  body["provider"] = claims.provider;
  body["iat"] = claims.iat;
  body["exp"] = claims.exp;
  std::string input = detail::base64url_encode(header) + "." + detail::base64url_encode(body.dump());
  std::string sig = detail::sign_segment(input, secret);
  return input + "." + sig;
}

// Verifies signature (constant time), header, issuer, audience, subject, provider and expiry
// against `now` (seconds since the epoch; a token issued more than 60 s in the future is
// refused too). Returns the claims, or nullopt with a short reason in *error.
inline std::optional<IdentityClaims> verify_identity_token(std::string_view token, std::string_view secret,
                                                           int64_t now, std::string* error = nullptr) {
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
  const auto given_sig = detail::base64url_decode(token.substr(dot2 + 1));
  if (!given_sig) return fail("malformed signature");
  if (!detail::constant_time_equal(*given_sig, detail::hmac_sha256(secret, signing_input)))
    return fail("bad signature");

  const auto header_text = detail::base64url_decode(token.substr(0, dot1));
  const auto body_text = detail::base64url_decode(token.substr(dot1 + 1, dot2 - dot1 - 1));
  if (!header_text || !body_text) return fail("malformed token");
  const auto header = nlohmann::json::parse(*header_text, nullptr, false);
  const auto body = nlohmann::json::parse(*body_text, nullptr, false);
  if (!header.is_object() || !body.is_object()) return fail("malformed token");
  const auto alg = header.find("alg");
  if (alg == header.end() || !alg->is_string() || *alg != "HS256") return fail("unsupported algorithm");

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
  if (claims.provider != kProviderAccount && claims.provider != kProviderSocial) return fail("unknown provider");
  if (!iat || !exp) return fail("no issue or expiry time");
  if (*exp <= now) return fail("token expired");
  if (*iat > now + 60) return fail("token issued in the future");
  claims.iat = *iat;
  claims.exp = *exp;
  return claims;
}

}  // namespace wire
