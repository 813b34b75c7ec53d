/*
 * Logs in to a running test server, as a guest by device id or with a signed identity token, and
 * checks which session tokens open the API afterwards. The id read back from /api/users/id tells
 * whether two tokens belong to one account. Time is moved with advance(), not waited for, so that
 * expiry and the brief trust in a confirmed token can be checked to the second.
 */
#include "tests/backend/harness.h"

#include "backend/http/tokens.h"
#include "backend/store/db.h"
#include "wire/identity_token.h"

namespace backend_test {
namespace {

class LoginTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp() returns from that function only, so it is asked for here before a
    // server is started.
    if (!IsSkipped()) start();
  }
  // The token is valid for 600 s from now; another `key` gives one with the same claims and the
  // wrong signer.
  std::string identity(const std::string& sub, std::string_view provider, const std::string& key = identity_keys().private_key) {
    return wire::sign_identity_token({sub, std::string(provider), now(), now() + 600}, key);
  }
};

TEST_P(LoginTest, GuestAccountsAreKeyedByTheirDeviceId) {
  Reply first = http_->post_form("/api/users/guest", form({{"guestid", "device-A"}}));
  ASSERT_EQ(first.status, 200);
  auto j = first.json();
  EXPECT_TRUE(j["data"]["new_user"].get<bool>());
  EXPECT_EQ(j["data"]["username"], "");
  EXPECT_EQ(j["data"]["energy_count"]["minute60"], 0);
  const std::string token = j["token"];
  EXPECT_GE(token.size(), 22u);  // at least 128 random bits

  auto again = http_->post_form("/api/users/guest", form({{"guestid", "device-A"}})).json();
  EXPECT_FALSE(again["data"]["new_user"].get<bool>());
  // A login adds a token and leaves the earlier one in force.
  EXPECT_NE(again["token"], token);
  // both tokens of the account work; a second device is another account
  const std::string other = guest_login("device-B");
  const std::string id_a = http_->get("/api/users/id", token).json()["data"]["id"];
  EXPECT_EQ(http_->get("/api/users/id", again["token"]).json()["data"]["id"], id_a);
  EXPECT_NE(http_->get("/api/users/id", other).json()["data"]["id"], id_a);
}

TEST_P(LoginTest, SignedTokensLogInAndForgedOnesAreRefused) {
  Reply ok = http_->post_form("/api/users/login", form({{"google_token", identity("ann", wire::kProviderAccount)}}));
  ASSERT_EQ(ok.status, 200) << ok.body;
  Reply fb = http_->post_form("/api/users/loginfb", form({{"fb_token", identity("ann", wire::kProviderSocial)}}));
  ASSERT_EQ(fb.status, 200);
  // the same name at two providers is two accounts
  EXPECT_NE(http_->get("/api/users/id", ok.json()["token"]).body, http_->get("/api/users/id", fb.json()["token"]).body);

  // A field whose token fails is 401; a field that is missing, empty or cannot be decoded is 400.
  // So an fb_token sent to /login is 400, while a social token under google_token is 401. The
  // expired token runs from 700 s to 100 s ago, the same 600 s that identity() gives.
  struct Case { const char* path; std::string body; long status; };
  const Case cases[] = {
      {"/api/users/login", form({{"google_token", identity("ann", wire::kProviderAccount, stranger_keys().private_key)}}), 401},
      {"/api/users/login", form({{"google_token", identity("ann", wire::kProviderSocial)}}), 401},
      {"/api/users/loginfb", form({{"fb_token", identity("ann", wire::kProviderAccount)}}), 401},
      {"/api/users/login", form({{"google_token", "not-a-token"}}), 401},
      {"/api/users/login", form({{"google_token", wire::sign_identity_token({"ann", "account", now() - 700, now() - 100},
                                                                           identity_keys().private_key)}}), 401},
      {"/api/users/login", form({{"fb_token", identity("ann", wire::kProviderAccount)}}), 400},
      {"/api/users/guest", form({{"guestid", ""}}), 400},
      {"/api/users/guest", "guestid=%zz", 400},
      {"/api/users/guest", "", 400},
  };
  for (const auto& c : cases) {
    Reply r = http_->post_form(c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_TRUE(r.json().is_object()) << r.body;
  }
}

TEST_P(LoginTest, EveryEndpointButTheLoginsNeedsAValidToken) {
  const std::string token = guest_login("device-A");
  const std::pair<const char*, const char*> endpoints[] = {
      {"GET", "/api/masterdata"}, {"GET", "/api/events"}, {"PUT", "/api/events"}, {"GET", "/api/leaderboard"},
      {"GET", "/api/leaderboard/user"}, {"PUT", "/api/leaderboard/"}, {"GET", "/api/events/reward"},
      {"POST", "/api/events/reward"}, {"GET", "/api/users"}, {"POST", "/api/users"}, {"GET", "/api/campaign"},
      {"POST", "/api/campaign"}, {"GET", "/api/users/id"}, {"PUT", "/api/users/username"},
      {"GET", "/api/users/save"}, {"GET", "/api/users/save/farming"}, {"GET", "/api/users/save/breeding"},
      {"GET", "/api/users/save/progress"}, {"GET", "/api/users/save/market"}, {"GET", "/api/users/save/extra"},
      {"POST", "/api/users/save"}, {"POST", "/api/users/update"}, {"GET", "/api/items"},
      {"POST", "/api/items/claim"}, {"POST", "/api/users/subtractcurrency"}, {"POST", "/api/users/addcurrency"},
      {"GET", "/api/users/validatecurrency"}, {"POST", "/api/users/secretmission"}, {"POST", "/api/users/tutorial"},
      {"POST", "/api/validateiap"}, {"POST", "/api/logger/iap"}, {"POST", "/api/logger/house"},
      {"POST", "/api/shop/offer"},
  };
  for (const auto& [method, path] : endpoints) {
    // No token, one never issued, and a real one with a letter added, which would pass if only its
    // start were compared.
    for (const std::string& bad : {std::string(), std::string("forged"), token + "x"}) {
      Reply r = http_->request(method, path, "", bad, "application/x-www-form-urlencoded");
      EXPECT_EQ(r.status, 401) << method << " " << path;
    }
    // The body is empty, so an endpoint may still refuse the request for another reason; anything
    // but 401 shows the token was accepted.
    EXPECT_NE(http_->request(method, path, "", token, "application/x-www-form-urlencoded").status, 401) << path;
  }
  // tokens expire
  advance(31 * 86400);
  EXPECT_EQ(http_->get("/api/users/id", token).status, 401);
}

// Confirmed tokens are taken on trust for two seconds of the server's clock; expiry always holds.
TEST_P(LoginTest, DeletedAndExpiredTokensStopWorkingDespiteTheTokenCache) {
  const std::string kept = guest_login("device-A"), deleted = guest_login("device-B");
  // This use confirms the token, so that the deletion below meets one the server already trusts.
  ASSERT_EQ(http_->get("/api/users/id", deleted).status, 200);
  {
    // The row is removed over a connection of the test's own, so the server is not told of it.
    auto c = GetParam() == Db::Sqlite
                 ? backend::store::open_sqlite({db_->url().substr(std::string("sqlite:").size())})
                 : backend::store::open_postgres(db_->url());
    const backend::store::Value hash[] = {backend::http::token_hash(deleted)};
    ASSERT_EQ(c->run("DELETE FROM tokens WHERE hash = ?", hash).changes, 1);
  }
  advance(2);
  EXPECT_EQ(http_->get("/api/users/id", deleted).status, 401);
  EXPECT_EQ(http_->get("/api/users/id", kept).status, 200);
  // confirmed one second before it expires, refused the second it does
  advance(30 * 86400 - 3);
  // The clock has moved 2 + (2592000 - 3) = 2591999 s since the login, one short of 30 days.
  EXPECT_EQ(http_->get("/api/users/id", kept).status, 200);
  advance(1);
  // At 2592000 s the last confirmation is one second old, still inside the two seconds of trust,
  // yet the token is refused.
  EXPECT_EQ(http_->get("/api/users/id", kept).status, 401);
}

TEST_P(LoginTest, UnknownPathsAndMethodsAnswerJsonErrors) {
  const std::string token = guest_login("device-A");
  Reply missing = http_->get("/api/nothing", token);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.json()["status"], 404);
  // The path exists for GET and POST, so it is the method that is refused: 405, not 404.
  EXPECT_EQ(http_->request("DELETE", "/api/users", "", token, "text/plain").status, 405);
}

INSTANTIATE_TEST_SUITE_P(Db, LoginTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
