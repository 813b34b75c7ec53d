// Grants the client asks for are paid only when the server knows what earned them, and an
// honest player's week is still granted everything.
#include "tests/backend/harness.h"

#include <iostream>

namespace backend_test {
namespace {

class EarnedRewardsTest : public SignedInTest {
 protected:
  // The status of an addition: 0 granted, 1 refused.
  int add(const std::string& item, const std::string& amount = "", const std::string& from = "") {
    std::string body = form({{"add_item", item}});
    if (!amount.empty()) body = form({{"add_item", item}, {"amount", amount}, {"from", from}});
    Reply r = http_->post_form("/api/users/addcurrency", body, token_);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["data"].value("status", -1);
  }
  bool spend_rupy(int amount) {
    Reply r = http_->post_form("/api/users/subtractcurrency", form({{"type", "rupy"}, {"amount", std::to_string(amount)}}), token_);
    return r.json()["data"].value("status", -1) == 1;
  }
  long put_points(const char* path, const char* field, int64_t amount) {
    return http_->put(path, nlohmann::json{{field, amount}}.dump(), token_).status;
  }
  nlohmann::json balances() { return http_->get("/api/users/validatecurrency", token_).json()["data"]; }
  int login_day() { return http_->get("/api/users", token_).json()["data"].value("login_count", 0); }
};

TEST_P(EarnedRewardsTest, GrantsOnTheClientsWordAreRefused) {
  ASSERT_EQ(add("tutorial2"), 0);  // 10 Rupy to spend
  struct Case {
    const char* what;
    std::function<int()> ask;
  };
  const Case cases[] = {
      {"bottles of an offer nobody paid for", [&] { return add("minute10", "1", "IAP10"); }},
      {"sixty-minute bottles by the dozen", [&] { return add("minute60", "20", "IAP60"); }},
      {"an offer dearer than the Rupy just spent", [&] { return spend_rupy(5) ? add("minute10", "5", "IAP10") : -1; }},
      {"the seventh day's Rupy on the first day", [&] { return add("daily2"); }},
      {"the sixth day's Rupy on the first day", [&] { return add("daily1"); }},
      {"the third day's bottles on the first day", [&] { return add("minute10", "2", "Daily3"); }},
      {"Ananas of a quest that does not exist", [&] { return add("ananas", "5", "Fish Master"); }},
      {"more Ananas than the quest has levels", [&] { return add("ananas", "4", "Ore for the smith"); }},
      {"quest bottles before any quest level was paid", [&] { return add("minute10", "1", "Quest"); }},
  };
  int refused = 0;
  for (const auto& c : cases) {
    const int status = c.ask();
    EXPECT_EQ(status, 1) << c.what;
    refused += status == 1;
  }
  // the offer paid by the 5 Rupy above is still there once, for the offer of that price
  EXPECT_EQ(add("minute10", "1", "IAP10"), 0);
  EXPECT_EQ(add("minute10", "1", "IAP10"), 1) << "a payment buys one offer";
  ++refused;
  EXPECT_EQ(balances()["energy_count"]["minute10"], 1);

  // a leaderboard score of millions in thirty requests, and the event counter likewise
  int points_refused = 0;
  for (int i = 0; i < 30; ++i) {
    points_refused += put_points("/api/leaderboard/", "score", 100000) == 429;
    points_refused += put_points("/api/events", "amount", 100000) == 429;
  }
  EXPECT_EQ(points_refused, 60);
  EXPECT_EQ(http_->get("/api/leaderboard/user", token_).json()["data"]["user_leaderboard"][0]["score"], 0);
  std::cout << "[figures] grants refused " << refused + points_refused << " of " << std::size(cases) + 1 + 60 << "\n";
}

TEST_P(EarnedRewardsTest, AnHonestPlayersWeekIsGrantedEverythingItEarned) {
  ASSERT_EQ(add("tutorial2"), 0);
  ASSERT_EQ(add("tutorial1"), 0);  // 15 Rupy
  // a shop offer bought with Rupy
  ASSERT_TRUE(spend_rupy(12));
  EXPECT_EQ(add("minute30", "1", "IAP30"), 0);
  // two levels of a quest: two Ananas, then two ten-minute bottles
  EXPECT_EQ(add("ananas", "2", "Fill the cart: ores"), 0);
  EXPECT_EQ(add("minute10", "2", "Quest"), 0);
  // an hour of play, reporting every two minutes what gathering earned
  for (int i = 0; i < 30; ++i) {
    advance(120);
    EXPECT_EQ(put_points("/api/leaderboard/", "score", 500), 200) << i;
    EXPECT_EQ(put_points("/api/events", "amount", 500), 200) << i;
  }
  EXPECT_EQ(http_->get("/api/leaderboard/user", token_).json()["data"]["user_leaderboard"][0]["score"], 15000);

  // seven days of daily rewards, each on its own login day
  const std::map<int, std::function<int()>> daily = {
      {1, [&] { return add("minute10", "1", "Daily1"); }},  {3, [&] { return add("minute10", "2", "Daily3"); }},
      {5, [&] { return add("minute30", "1", "Daily5"); }},  {6, [&] { return add("daily1"); }},
      {7, [&] { return add("daily2"); }},
  };
  for (int day = 1; day <= 7; ++day) {
    if (day > 1) advance(86400);
    ASSERT_EQ(login_day(), day);
    if (auto it = daily.find(day); it != daily.end()) EXPECT_EQ(it->second(), 0) << "day " << day;
    EXPECT_EQ(http_->post_json("/api/users", "{}", token_).status, 200) << "day " << day;
  }
  auto b = balances();
  EXPECT_EQ(b["rupy_count"], 15 - 12 + 1 + 3);
  EXPECT_EQ(b["ananas_count"], 2);
  EXPECT_EQ(b["energy_count"]["minute10"], 2 + 1 + 2);
  EXPECT_EQ(b["energy_count"]["minute30"], 1 + 1);
}

INSTANTIATE_TEST_SUITE_P(Db, EarnedRewardsTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
