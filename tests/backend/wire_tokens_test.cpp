#include "wire/identity_token.h"
#include "wire/store_receipt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kNow = 1'800'000'000;

TEST(IdentityToken, SignedTokenVerifiesAndCarriesClaims) {
  const std::string secret(wire::kDefaultIdentitySecret);
  auto token = wire::sign_identity_token({"ann", std::string(wire::kProviderSocial), kNow, kNow + 60}, secret);
  EXPECT_EQ(token.find('='), std::string::npos);
  auto claims = wire::verify_identity_token(token, secret, kNow);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->sub, "ann");
  EXPECT_EQ(claims->provider, "social");
  EXPECT_EQ(claims->exp, kNow + 60);
}

TEST(IdentityToken, RefusesForgedExpiredAndMalformedTokens) {
  const std::string secret = "s1";
  auto good = wire::sign_identity_token({"ann", "account", kNow, kNow + 60}, secret);
  std::string tampered = good;
  tampered[good.find('.') + 3] ^= 1;
  const auto unsigned_token = good.substr(0, good.rfind('.') + 1);
  // A correctly signed token whose header is not the one we issue.
  auto with_header = [&](const std::string& header) {
    const std::string input = wire::detail::base64url_encode(header) + good.substr(good.find('.'), good.rfind('.') - good.find('.'));
    return input + "." + wire::detail::sign_segment(input, secret);
  };
  struct Case { std::string token; std::string secret; int64_t now; };
  const Case cases[] = {
      {good, "other secret", kNow},
      {tampered, secret, kNow},
      {unsigned_token, secret, kNow},
      {good, secret, kNow + 60},  // expired
      {wire::sign_identity_token({"", "account", kNow, kNow + 60}, secret), secret, kNow},
      {wire::sign_identity_token({"ann", "guest", kNow, kNow + 60}, secret), secret, kNow},
      {wire::sign_identity_token({"ann", "account", kNow + 600, kNow + 900}, secret), secret, kNow},
      {"abc", secret, kNow},
      {"a.b.c.d", secret, kNow},
      {"", secret, kNow},
      {with_header(R"({"alg":"none","typ":"JWT"})"), secret, kNow},
      {with_header(R"({"alg":1,"typ":"JWT"})"), secret, kNow},
      {with_header(R"({"typ":"JWT"})"), secret, kNow},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(wire::verify_identity_token(c.token, c.secret, c.now, &why)) << c.token;
    EXPECT_FALSE(why.empty());
  }
}

TEST(StoreReceipt, TokenRoundTripsAndRefusesForgery) {
  wire::StoreReceipt r{"GPA.1", std::string(wire::kDefaultPackageName), "rupy_pack_2", "p-42", 1700000000123};
  auto token = wire::make_purchase_token(r, wire::kDefaultStoreSecret);
  auto back = wire::verify_purchase_token(token, wire::kDefaultStoreSecret);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->product_id, "rupy_pack_2");
  EXPECT_EQ(back->purchase_id, "p-42");
  EXPECT_EQ(back->purchase_time, 1700000000123);
  EXPECT_FALSE(wire::verify_purchase_token(token, "another secret"));
  EXPECT_FALSE(wire::verify_purchase_token(token.substr(0, token.find('.')), wire::kDefaultStoreSecret));
  // a receipt re-signed for another product with the wrong key does not pass
  r.product_id = "rupy_pack_5";
  EXPECT_FALSE(wire::verify_purchase_token(wire::make_purchase_token(r, "guess"), wire::kDefaultStoreSecret));

  auto text = wire::make_store_receipt_text(r, token);
  auto receipt = nlohmann::json::parse(text);
  auto data = nlohmann::json::parse(receipt["Payload"].get<std::string>())["json"];
  EXPECT_EQ(data["purchaseToken"], token);
  EXPECT_EQ(data["packageName"], wire::kDefaultPackageName);
}

TEST(Base64Url, DecodesWhatItEncodesAndRefusesNoise) {
  for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
    auto back = wire::detail::base64url_decode(wire::detail::base64url_encode(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
  }
  EXPECT_FALSE(wire::detail::base64url_decode("ab=="));
  EXPECT_FALSE(wire::detail::base64url_decode("a"));
  EXPECT_FALSE(wire::detail::base64url_decode("a+b/"));
}

}  // namespace
