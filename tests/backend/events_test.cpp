/*
 * Follows one event over HTTP from scoring, through its end, to the rank rewards paid for it.
 * Players sign in as guests with a name and a score, in an order that decides ties, and the tests
 * then read the counter, the board and the claim back as JSON. The event ends because the test
 * moves the clock a week on, so rewards are tried once before that step and again after it. Date
 * formatting is checked apart, without a server.
 */
#include "tests/backend/harness.h"

#include "backend/api/event_calendar.h"

#include <regex>

namespace backend_test {
namespace {

class EventsTest : public ServerTest {
 protected:
  // A skip in the base SetUp returns only from that function, so it is checked here; otherwise
  // start() would run without a database URL.
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    start();
  }
  // A score of 0 sends nothing to the leaderboard, which gives a named account that has no entry
  // there.
  std::string player(const std::string& name, int score) {
    const std::string t = guest_login(name);
    http_->put("/api/users/username", nlohmann::json({{"username", name}}).dump(), t);
    if (score > 0) {
      EXPECT_EQ(http_->put("/api/leaderboard/", nlohmann::json({{"score", score}}).dump(), t).status, 200);
    }
    return t;
  }
};

// The second argument is the offset in minutes: 420 is +07:00, so 12:30 UTC becomes 19:30, written
// 07:30 PM.
TEST(EventCalendar, FinishedAtUsesTheTwelveHourPatternWithOffset) {
  // 2023-05-01 12:30 UTC
  EXPECT_EQ(backend::api::format_finished_at(1682944200, 420), "2023-05-01 07:30:00 PM +07:00");
  // Noon keeps the hour 12 and takes PM; it is not written as 00.
  EXPECT_EQ(backend::api::format_finished_at(1682944200, 0), "2023-05-01 12:30:00 PM +00:00");
  // 330 minutes before midnight UTC is 18:30 on the day before, so the date moves back too.
  EXPECT_EQ(backend::api::format_finished_at(1682899200, -330), "2023-04-30 06:30:00 PM -05:30");
  EXPECT_EQ(backend::api::format_finished_at(1682899200, 0), "2023-05-01 12:00:00 AM +00:00");
}

TEST_P(EventsTest, ProgressCountsTowardsTheRunningEventAndItsBoard) {
  // The players are created left to right, so annie_1 reaches 30 before catty_3 does and takes
  // rank 2, leaving rank 3 for the equal score.
  const std::string ann = player("annie_1", 30), bob = player("bobby_2", 50), cat = player("catty_3", 30);
  // Two players add 40 each and one of them reads 80: the counter is shared, not kept per player.
  for (const auto& t : {ann, bob}) EXPECT_EQ(http_->put("/api/events", R"({"amount": 40})", t).status, 200);
  auto event = http_->get("/api/events", ann).json()["data"];
  EXPECT_EQ(event["counter"], 80);
  EXPECT_EQ(event["id"], "4");  // the ninth event since 5 January 2026: the fourth kind of the rotation
  EXPECT_TRUE(std::regex_match(event["finished_at"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\d (0[1-9]|1[0-2]):\d\d:\d\d (AM|PM) [+-]\d\d:\d\d)")));
  auto board = http_->get("/api/leaderboard", ann).json()["data"]["leaderboard"];
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0], nlohmann::json({{"username", "bobby_2"}, {"score", 50}, {"rank", 1}}));
  EXPECT_EQ(board[1]["username"], "annie_1");  // the first to reach a score ranks first
  EXPECT_EQ(http_->get("/api/leaderboard/user", cat).json()["data"]["user_leaderboard"][0],
            nlohmann::json({{"username", "catty_3"}, {"score", 30}, {"rank", 3}}));
  // A player without a score still gets a row, with rank 0 in place of a position.
  const std::string nobody = player("nobody_4", 0);
  EXPECT_EQ(http_->get("/api/leaderboard/user", nobody).json()["data"]["user_leaderboard"][0]["rank"], 0);
  for (const char* bad : {R"({"amount": "5"})", R"({"amount": -1})", R"({"amount": 100000000})", R"({})", "nope"})
    EXPECT_EQ(http_->put("/api/events", bad, ann).status, 400) << bad;
  // Still 80, so none of the refused bodies was counted in part.
  EXPECT_EQ(http_->get("/api/events", ann).json()["data"]["counter"], 80);
}

TEST_P(EventsTest, AFinishedEventsRankRewardIsClaimableOnce) {
  const std::string first = player("annie_1", 90), second = player("bobby_2", 50);
  const std::string idle = player("nobody_4", 0);
  // Returns the data object of the answer, where status 0 means granted and 1 refused.
  auto add = [&](const std::string& t, std::initializer_list<std::pair<std::string, std::string>> f) {
    return http_->post_form("/api/users/addcurrency", form(f), t).json()["data"];
  };
  EXPECT_EQ(add(second, {{"add_item", "event2st"}})["status"], 1) << "nothing is claimable while it runs";
  advance(7 * 86400);
  auto claim = http_->get("/api/events/reward", second).json()["data"];
  EXPECT_EQ(claim, nlohmann::json({{"claimable", true}, {"last_score", 50}, {"rank", 2}}));
  EXPECT_FALSE(http_->get("/api/events/reward", idle).json()["data"]["claimable"].get<bool>());

  EXPECT_EQ(add(second, {{"add_item", "event1st"}})["status"], 1) << "another rank's code";
  // These accounts were given no Rupy before, so current_rupy is the reward itself: 13 for rank 2
  // and, below, 15 for rank 1.
  EXPECT_EQ(add(second, {{"add_item", "event2st"}}), nlohmann::json({{"current_rupy", 13}, {"status", 0}}));
  EXPECT_EQ(add(second, {{"add_item", "event2st"}})["status"], 1);
  EXPECT_EQ(add(second, {{"add_item", "minute60"}, {"amount", "4"}, {"from", "RewardGlobal"}})["status"], 1);
  // Asking for 4 bottles was refused without using up the claim, so the right amount, 3, is still
  // paid, but just once.
  EXPECT_EQ(add(second, {{"add_item", "minute60"}, {"amount", "3"}, {"from", "RewardGlobal"}})["current_minute60"], 3);
  EXPECT_EQ(add(second, {{"add_item", "minute60"}, {"amount", "3"}, {"from", "RewardGlobal"}})["status"], 1);
  EXPECT_EQ(add(first, {{"add_item", "event1st"}})["current_rupy"], 15);

  // Closing the claim is a step of its own after the grants. A second close gets 409, as does a
  // player who had nothing to claim.
  EXPECT_EQ(http_->post_json("/api/events/reward", "{}", second).status, 200);
  EXPECT_EQ(http_->post_json("/api/events/reward", "{}", second).status, 409);
  EXPECT_EQ(http_->post_json("/api/events/reward", "{}", idle).status, 409);
  EXPECT_FALSE(http_->get("/api/events/reward", second).json()["data"]["claimable"].get<bool>());
  // the new event starts from zero
  EXPECT_EQ(http_->get("/api/leaderboard", first).json()["data"]["leaderboard"].size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Db, EventsTest, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
