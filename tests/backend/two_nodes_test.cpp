// Two servers on one PostgreSQL database: what one node answers holds on the other, and the
// rules that guard money hold across both.
#include "tests/backend/harness.h"

#include "backend/http/tokens.h"
#include "backend/store/db.h"

#include <atomic>
#include <thread>
#include <vector>

namespace backend_test {
namespace {

// Adds a second server and a client for it to the signed-in fixture. The same token_ is used
// against both nodes.
class TwoNodesTest : public SignedInTest {
 protected:
  void SetUp() override {
    SignedInTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before a second server is started.
    if (IsSkipped()) return;
    // Built from the same options_ as the fixture holds; its port is asked for once it has
    // started.
    second_ = std::make_unique<backend::Server>(options_);
    std::string error;
    ASSERT_TRUE(second_->start(&error)) << error;
    other_ = std::make_unique<Http>(second_->port());
  }
  void TearDown() override {
    // TearDown runs after a skip too, and then second_ is null.
    if (second_) second_->stop();
    second_.reset();
    SignedInTest::TearDown();
  }
  // Even numbers go to the first node, odd ones to the second, so 100 requests make 50 for each.
  const Http& node(int i) const { return i % 2 == 0 ? *http_ : *other_; }

  // `n` requests at once, spread over both nodes; how many the rule let through.
  int concurrently(int n, const std::string& path, const std::string& body) {
    // A request turned down by a rule is still answered with 200, so `answered` must reach n
    // whatever `granted` is. Both are atomic because the threads raise them together.
    std::atomic<int> granted{0}, answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
      threads.emplace_back([&, i] {
        Reply r = node(i).post_form(path, body, token_);
        if (r.status == 200) ++answered;
        // Success reads as 1 from subtractcurrency but as 0 from addcurrency.
        if (r.status == 200 && r.json()["data"]["status"] == (path.ends_with("subtractcurrency") ? 1 : 0)) ++granted;
      });
    // The threads hold references to these locals, so they must end before the function returns.
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered, n);
    return granted;
  }
  int64_t rupy(int i) { return node(i).get("/api/users/validatecurrency", token_).json()["data"]["rupy_count"]; }

  std::unique_ptr<backend::Server> second_;
  std::unique_ptr<Http> other_;
};

TEST_P(TwoNodesTest, ATokenFromOneNodeWorksOnTheOtherUntilItIsDeleted) {
  Reply here = http_->get("/api/users/id", token_), there = other_->get("/api/users/id", token_);
  ASSERT_EQ(there.status, 200);
  EXPECT_EQ(there.json()["data"]["id"], here.json()["data"]["id"]);
  const std::string second = other_->post_form("/api/users/guest", form({{"guestid", "device-A"}})).json()["token"];
  EXPECT_EQ(http_->get("/api/users/id", second).json()["data"]["id"], here.json()["data"]["id"]);

  // both nodes have the token confirmed; deleted from the database, both refuse it after the recheck
  auto c = backend::store::open_postgres(db_->url());
  // The row is found by the token's hash. It is deleted over a separate connection, so neither
  // node takes part in the deletion.
  const backend::store::Value hash[] = {backend::http::token_hash(token_)};
  ASSERT_EQ(c->run("DELETE FROM tokens WHERE hash = ?", hash).changes, 1);
  advance(2);
  EXPECT_EQ(http_->get("/api/users/id", token_).status, 401);
  EXPECT_EQ(other_->get("/api/users/id", token_).status, 401);
  // The account's other token still works: one token was removed, not the account's access.
  EXPECT_EQ(other_->get("/api/users/id", second).status, 200);
}

TEST_P(TwoNodesTest, ConcurrentSubtractionsOverBothNodesSpendExactlyTheBalance) {
  ASSERT_EQ(http_->post_form("/api/users/addcurrency", form({{"add_item", "tutorial2"}}), token_).json()["data"]["status"], 0);
  // The balance is 10 and each request takes 1, so ten of the hundred may pass and both nodes must
  // then read 0.
  EXPECT_EQ(concurrently(100, "/api/users/subtractcurrency", form({{"type", "rupy"}, {"amount", "1"}})), 10);
  EXPECT_EQ(rupy(0), 0);
  EXPECT_EQ(rupy(1), 0);
}

TEST_P(TwoNodesTest, ADailyGrantIsGrantedOnceAcrossBothNodes) {
  // daily2 is the seventh login day's reward: log in on six more days first
  auto seventh_login_day = [&] {
    for (int day = 0; day < 6; ++day) {
      advance(86400);
      http_->get("/api/users", token_);
    }
  };
  seventh_login_day();
  EXPECT_EQ(concurrently(20, "/api/users/addcurrency", form({{"add_item", "daily2"}})), 1);
  EXPECT_EQ(rupy(0), 3);
  EXPECT_EQ(rupy(1), 3);
  // One day opens the next round and six more reach its seventh day, so the same item is granted
  // again and the balance goes from 3 to 6.
  advance(86400);
  http_->get("/api/users", token_);
  seventh_login_day();
  EXPECT_EQ(concurrently(20, "/api/users/addcurrency", form({{"add_item", "daily2"}})), 1);
  EXPECT_EQ(rupy(1), 6);
}

TEST_P(TwoNodesTest, ABottleOfferPaidOnOneNodeIsGrantedOnceOverBoth) {
  ASSERT_EQ(http_->post_form("/api/users/addcurrency", form({{"add_item", "tutorial2"}}), token_).json()["data"]["status"], 0);
  ASSERT_EQ(http_->post_form("/api/users/subtractcurrency", form({{"type", "rupy"}, {"amount", "5"}}), token_)
                .json()["data"]["status"], 1);
  // The 5 rupy were spent once, on the first node; of ten claims, five to each node, one may pass.
  EXPECT_EQ(concurrently(10, "/api/users/addcurrency", form({{"add_item", "minute10"}, {"amount", "1"}, {"from", "IAP10"}})), 1);
}

TEST_P(TwoNodesTest, NoNodeSharesThePortOfAnother) {
  backend::ServerOptions same = options_;
  same.listen = "127.0.0.1:" + std::to_string(second_->port());
  backend::Server third(same);
  std::string error;
  EXPECT_FALSE(third.start(&error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Db, TwoNodesTest, ::testing::Values(Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
