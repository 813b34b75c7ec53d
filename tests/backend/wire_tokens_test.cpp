/*
 * Checks signed identity tokens, store purchase tokens and the base64url coding, calling the
 * library directly with no server. Both kinds of token are signed with the private half of a key
 * pair and verified with the public half. The refusal cases take a token that verifies and vary
 * its key, time, claims, header or signature, or replace it with junk.
 */
#include "wire/identity_token.h"
#include "wire/store_receipt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Seconds since the epoch. Identity tokens are verified against a time passed in, so their results
// do not depend on the machine's clock.
constexpr int64_t kNow = 1'800'000'000;

// Generated on first use and then shared by the tests of this run.
const wire::KeyPair& keys() {
  static const wire::KeyPair k = *wire::generate_key_pair();
  return k;
}
// A second valid pair, for signatures that are well formed but come from the wrong signer.
const wire::KeyPair& other_keys() {
  static const wire::KeyPair k = *wire::generate_key_pair();
  return k;
}

TEST(IdentityToken, SignedTokenVerifiesAndCarriesClaims) {
  auto token = wire::sign_identity_token({"ann", std::string(wire::kProviderSocial), kNow, kNow + 60}, keys().private_key);
  // The segments are base64url without padding, so no '=' may appear.
  EXPECT_EQ(token.find('='), std::string::npos);
  auto claims = wire::verify_identity_token(token, keys().public_key, kNow);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->sub, "ann");
  EXPECT_EQ(claims->provider, "social");
  // Signing reports an unusable key by returning an empty string.
  EXPECT_EQ(claims->exp, kNow + 60);
  // the public key alone signs nothing
  EXPECT_EQ(wire::sign_identity_token({"ann", "account", kNow, kNow + 60}, keys().public_key + "x"), "");
}

TEST(IdentityToken, RefusesForgedExpiredLongLivedAndMalformedTokens) {
  const std::string& key = keys().private_key;
  auto good = wire::sign_identity_token({"ann", "account", kNow, kNow + 60}, key);
  std::string tampered = good;
  // The third character after the first dot lies in the payload, so the signature no longer
  // matches what it covers.
  tampered[good.find('.') + 3] ^= 1;
  // Keeps the last dot, which leaves three segments with an empty signature.
  const auto unsigned_token = good.substr(0, good.rfind('.') + 1);
  // A correctly signed token whose header is not the one we issue.
  auto with_header = [&](const std::string& header) {
    // Takes the payload of `good` and signs with the real key, so the header is the only thing
    // left to refuse.
    const std::string input = wire::detail::base64url_encode(header) + good.substr(good.find('.'), good.rfind('.') - good.find('.'));
    return input + "." + wire::detail::ed25519_sign(key, input);
  };
  // The old shared-secret form, signed with a guessable secret.
  const std::string hs_input = wire::detail::base64url_encode(R"({"alg":"HS256","typ":"JWT"})") +
                               good.substr(good.find('.'), good.rfind('.') - good.find('.'));
  const std::string hs256 = hs_input + "." + wire::detail::sign_segment(hs_input, "pantry-local-identity-secret");
  struct Case { std::string token; std::string public_key; int64_t now; };
  // A token is already expired when now equals exp, as kNow + 60 shows. A lifetime from kNow -
  // 86400 to kNow + 60 is 86,460 seconds, just over the day allowed. With INT64_MIN + 1 as the
  // issue time, a plain exp minus issue time would overflow 64 bits.
  const Case cases[] = {
      {good, other_keys().public_key, kNow},
      {good, "", kNow},
      {good, "not a key", kNow},
      {tampered, keys().public_key, kNow},
      {unsigned_token, keys().public_key, kNow},
      {hs256, keys().public_key, kNow},
      {good, keys().public_key, kNow + 60},  // expired
      {wire::sign_identity_token({"", "account", kNow, kNow + 60}, key), keys().public_key, kNow},
      {wire::sign_identity_token({"ann", "robot", kNow, kNow + 60}, key), keys().public_key, kNow},
      {wire::sign_identity_token({"ann", "account", kNow + 600, kNow + 900}, key), keys().public_key, kNow},
      // lifetimes beyond a day: far in the future, or issued long ago and still valid
      {wire::sign_identity_token({"ann", "account", kNow, kNow + 100 * 365 * 86400LL}, key), keys().public_key, kNow},
      {wire::sign_identity_token({"ann", "account", kNow - 86400, kNow + 60}, key), keys().public_key, kNow},
      {wire::sign_identity_token({"ann", "account", INT64_MIN + 1, kNow + 60}, key), keys().public_key, kNow},
      {"abc", keys().public_key, kNow},
      {"a.b.c.d", keys().public_key, kNow},
      {"", keys().public_key, kNow},
      {with_header(R"({"alg":"none","typ":"JWT"})"), keys().public_key, kNow},
      {with_header(R"({"alg":1,"typ":"JWT"})"), keys().public_key, kNow},
      {with_header(R"({"alg":["EdDSA"]})"), keys().public_key, kNow},
      {with_header(R"({"typ":"JWT"})"), keys().public_key, kNow},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(wire::verify_identity_token(c.token, c.public_key, c.now, &why)) << c.token;
    // Each refusal must also give a reason.
    EXPECT_FALSE(why.empty());
  }
}

TEST(StoreReceipt, TokenRoundTripsAndRefusesForgery) {
  // The environment is left out here and defaults to the sandbox.
  wire::StoreReceipt r{"GPA.1", std::string(wire::kDefaultPackageName), "rupy_pack_2", "p-42", 1700000000123};
  EXPECT_EQ(r.environment, wire::kSandbox);
  auto token = wire::make_purchase_token(r, keys().private_key);
  auto back = wire::verify_purchase_token(token, keys().public_key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->product_id, "rupy_pack_2");
  EXPECT_EQ(back->purchase_id, "p-42");
  EXPECT_EQ(back->purchase_time, 1700000000123);
  EXPECT_EQ(back->environment, wire::kSandbox);
  EXPECT_FALSE(wire::verify_purchase_token(token, other_keys().public_key));
  EXPECT_FALSE(wire::verify_purchase_token(token, ""));
  EXPECT_FALSE(wire::verify_purchase_token(token.substr(0, token.find('.')), keys().public_key));
  // a receipt re-signed for another product with the wrong key does not pass
  r.product_id = "rupy_pack_5";
  EXPECT_FALSE(wire::verify_purchase_token(wire::make_purchase_token(r, other_keys().private_key), keys().public_key));
  r.environment = "Staging";
  // The right key is not enough: an unknown environment is refused even when correctly signed.
  EXPECT_FALSE(wire::verify_purchase_token(wire::make_purchase_token(r, keys().private_key), keys().public_key));

  auto text = wire::make_store_receipt_text(r, token);
  auto receipt = nlohmann::json::parse(text);
  // Payload is a string that itself holds JSON, hence the second parse.
  auto data = nlohmann::json::parse(receipt["Payload"].get<std::string>())["json"];
  EXPECT_EQ(data["purchaseToken"], token);
  EXPECT_EQ(data["packageName"], wire::kDefaultPackageName);
}

TEST(Base64Url, DecodesWhatItEncodesAndRefusesNoise) {
  // Lengths 0 to 4 cover every remainder of the three-byte groups. The last string needs its
  // explicit length, since it starts with a zero byte.
  for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
    auto back = wire::detail::base64url_decode(wire::detail::base64url_encode(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
  }
  EXPECT_FALSE(wire::detail::base64url_decode("ab=="));
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(wire::detail::base64url_decode("a"));
  // '+' and '/' belong to the standard base64 alphabet, not the URL one.
  EXPECT_FALSE(wire::detail::base64url_decode("a+b/"));
}

}  // namespace
