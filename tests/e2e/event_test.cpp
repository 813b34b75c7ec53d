// The community event's window against the real server: scores reported, two players on one
// board, pooled leaderboard rows.
#include <gtest/gtest.h>

#include "game/progression/global_events_manager.h"
#include "game/server/api_manager.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;

class EventEndToEnd : public ServerFixture {
 protected:
  std::unique_ptr<Client> player(const std::string& device, const std::string& account, int score) {
    auto c = std::make_unique<Client>(dir / device, settings(device, account));
    sign_in(*c, "google", account + "farmer");
    game::UI_Manager::m_Instance->m_BtnSkipT->click();
    EXPECT_TRUE(pump_until(c->engine, [&] { return c->area() == game::e_Activities::Home; }));
    EXPECT_TRUE(testing_support::settle_requests(c->engine));
    game::API_Manager::m_Instance->f_UpdateUserScore(score);
    EXPECT_TRUE(testing_support::settle_requests(c->engine));
    return c;
  }
};

TEST_F(EventEndToEnd, TwoPlayersOnOneServerSeeEachOtherOnTheBoard) {
  player("device-a", "ann", 30).reset();
  auto bob = player("device-b", "bob", 50);
  auto r = bob->verb("board", {});
  r.message += "\n";
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_NE(r.message.find("1st  bobfarmer  50 Crops  *"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("2nd  annfarmer  30 Crops\n"), std::string::npos) << r.message;
  const auto state = bob->state();
  EXPECT_EQ(state["event"]["score"], 50);
  EXPECT_EQ(state["event"]["rank"], 1);
  EXPECT_FALSE(state["event"]["id"].get<std::string>().empty());

  // Rows are pooled: a shorter board reuses the first rows and hides the rest.
  auto& events = *game::GlobalEventsManager::m_Instance;
  auto& rows = game::API_Manager::m_Instance->m_LeaderboardData.data.leaderboard;
  rows.assign(10, game::UserLeaderboard_Base{"someone", 5, 0});
  events.m_Pool.f_SpawnObj();
  rows.resize(3);
  events.m_Pool.f_SpawnObj();
  int shown = 0;
  for (const auto& row : events.m_Pool.f_Pool()) shown += row->m_Root.active();
  EXPECT_EQ(events.m_Pool.f_Pool().size(), 10u);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(events.m_Pool.f_Pool()[2]->m_Pos->text, "3rd");
}

}  // namespace
