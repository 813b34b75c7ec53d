// The identity token and store receipt verifiers. The first byte picks the check: a raw
// token, or header and claims (split at the first newline) signed with the right key so that
// the verifier reads them; the same for purchase tokens. A verifier returns "refused" and
// never throws; what it accepts signs again to a token it accepts with the same claims.
// The keys are made at start: a signed input is accepted or refused whatever the key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "wire/identity_token.h"
#include "wire/store_receipt.h"

namespace {

constexpr int64_t kNow = 1766400000;

const wire::KeyPair& keys() {
  static const wire::KeyPair k = [] {
    auto made = wire::generate_key_pair();
    if (!made) fuzz::finding("no key pair");
    return *made;
  }();
  return k;
}

std::string sign(std::string_view input) { return std::string(input) + "." + wire::detail::ed25519_sign(keys().private_key, input); }

std::string signed_token(std::string_view header, std::string_view claims) {
  return sign(wire::detail::base64url_encode(header) + "." + wire::detail::base64url_encode(claims));
}

void identity(std::string_view token) {
  const auto claims = wire::verify_identity_token(token, keys().public_key, kNow);
  if (!claims) return;
  const auto again =
      wire::verify_identity_token(wire::sign_identity_token(*claims, keys().private_key), keys().public_key, kNow);
  if (!again || again->sub != claims->sub || again->provider != claims->provider || again->exp != claims->exp)
    fuzz::finding("accepted identity claims do not survive signing again", token);
}

void purchase(std::string_view token) {
  const auto r = wire::verify_purchase_token(token, keys().public_key);
  if (!r) return;
  const auto again = wire::verify_purchase_token(wire::make_purchase_token(*r, keys().private_key), keys().public_key);
  if (!again || again->purchase_id != r->purchase_id || again->product_id != r->product_id ||
      again->purchase_time != r->purchase_time || again->environment != r->environment)
    fuzz::finding("an accepted receipt does not survive signing again", token);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto rest = fuzz::text(data + 1, size - 1);
  const auto newline = rest.find('\n');
  const auto header = rest.substr(0, newline);
  const auto claims = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
  switch (data[0] % 4) {
    case 0: identity(rest); break;
    case 1: identity(signed_token(header, claims)); break;
    case 2: purchase(rest); break;
    default: purchase(sign(wire::detail::base64url_encode(rest))); break;
  }
  return 0;
}
