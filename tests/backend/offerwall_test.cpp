/*
 * Posts signed offerwall callbacks to a running server and reads the account's balance after them.
 * SetUp() starts the server with a shared secret and logs in a guest; callback() signs and sends
 * the form, and rupy() reads the balance through the API with that guest's token.
 */
#include <gtest/gtest.h>

#include "tests/backend/harness.h"
#include "wire/offerwall_callback.h"

using namespace backend_test;

namespace {

constexpr const char* kSecret = "offerwall-test-secret";

class OfferwallTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    // Set before start(), so that the server comes up with the key the callbacks are signed with.
    options_.offerwall_secret = kSecret;
    start();
    token_ = guest_login("device-A");
    user_ = http_->get("/api/users/id", token_).json()["data"]["id"];
  }
  // A callback signed over `signed_amount` (empty: the amount sent).
  Reply callback(const std::string& user, const std::string& tx, const std::string& amount, const std::string& secret,
                 std::string signed_amount = "") {
    // A separate signed amount lets a case send 9000 under a signature made for 9.
    if (signed_amount.empty()) signed_amount = amount;
    return http_->post_form("/api/offerwall/callback",
                            form({{"user_id", user}, {"transaction_id", tx}, {"amount", amount},
                                  {"signature", wire::offerwall_signature(secret, user, tx, signed_amount)}}));
  }
  int rupy() { return http_->get("/api/users/validatecurrency", token_).json()["data"]["rupy_count"]; }
  std::string token_, user_;
};

// Each callback of one table in order against one account: an offer is credited once by its
// transaction id, never without the shared key, never to nobody.
TEST_P(OfferwallTest, CreditsEachSignedTransactionOnce) {
  // The rows share one account, so their order matters: 25, still 25 after the repeat, then 25 + 5
  // = 30, which each refused row must leave as it is. The repeat is answered 200 though it credits
  // nothing.
  struct Case {
    const char* what;
    std::string user, tx, amount, secret, signed_amount;
    long status;
    int rupy_after;
  } cases[] = {
      {"signed", user_, "tx-1", "25", kSecret, "", 200, 25},
      {"the same transaction again", user_, "tx-1", "25", kSecret, "", 200, 25},
      {"another transaction", user_, "tx-2", "5", kSecret, "", 200, 30},
      {"signed with another key", user_, "tx-3", "500", "guessed", "", 403, 30},
      {"a signature over another amount", user_, "tx-4", "9000", kSecret, "9", 403, 30},
      {"an unknown user", "nobody", "tx-5", "5", kSecret, "", 404, 30},
      {"no amount", user_, "tx-6", "0", kSecret, "", 400, 30},
  };
  for (auto& c : cases) {
    Reply r = callback(c.user, c.tx, c.amount, c.secret, c.signed_amount);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(rupy(), c.rupy_after) << c.what;
  }
}

TEST_P(OfferwallTest, WithoutASecretEveryCallbackIsRefused) {
  options_.offerwall_secret.clear();
  // The option is changed on a server already started by SetUp(), hence the restart.
  restart();
  // A new token for rupy() to read with; user_ keeps the id found in SetUp().
  token_ = guest_login("device-A");
  EXPECT_EQ(callback(user_, "tx-1", "5", "").status, 403);
  EXPECT_EQ(rupy(), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, OfferwallTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
