// The community event's window against the real server: scores reported by the activities,
// two players on one board, pooled leaderboard rows.
#include <gtest/gtest.h>

#include "engine/ui/widget.h"
#include "game/core/player_data.h"
#include "game/progression/campaign_ui_manager.h"
#include "game/progression/global_events_manager.h"
#include "game/ui/ui_manager.h"
#include "game/server/api_manager.h"
#include "tests/e2e/actions.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;

class EventEndToEnd : public ServerFixture {
 protected:
  // Brings a new client from sign-in to Home with `score` reported. The account name plus "farmer"
  // is the name the board shows. Requests are settled before the report, so the answers from
  // sign-in are in, and again after it, so the server has the score when this returns.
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

// Each activity gathers once while the event of its own kind runs on the client: farming and
// breeding report what they gathered (the score rises by exactly that), mining, carpentry
// and fishing report nothing; a harvest during another kind's event reports nothing either.
TEST_F(EventEndToEnd, ScoresAreReportedByTheActivitiesWhoseEventRuns) {
  auto c = player("device-a", "ann", 0);
  auto strike_in = [](const char* area) {
    // `area` is captured by value: the lambda outlives the call that made it.
    return [area](Client& k) {
      enter(k, area);
      const int items = held_items(k.state());
      // Stops at the first item, or after 200 strikes of 0.4 seconds.
      for (int i = 0; i < 200 && held_items(k.state()) == items; ++i) {
        k.verb("strike", {});
        k.engine.run_for(0.4);
      }
      ASSERT_GT(held_items(k.state()), items);
    };
  };
  auto harvest = [](Client& k) {
    own_lot_with_seeds(k);
    ok(k, "plant", {"1", "1"});
    k.engine.run_for(65);
    ok(k, "harvest", {"1"});
  };
  auto pen_drop = [](Client& k) {
    own_pen_with_hens(k);
    ok(k, "parent", {"1", "1"});
    k.engine.run_for(40);
    // The verb that bought the pen gathers from it once it is owned.
    ok(k, "pen", {"1"});
  };
  auto fish = [](Client& k) {
    buy_side(k, "2", "1", "3");
    enter(k, "Fishing");
    ok(k, "bait", {"1"});
    ok(k, "fish", {});
    for (int i = 0; i < 60 * 30 && !k.state()["fishing"]["bite"].get<bool>(); ++i) k.engine.frame(1.0f / 60);
    ok(k, "fish", {});
    // Gives the catch time to reach the inventory before it is counted.
    k.engine.run_for(2);
  };
  struct Case {
    const char* what;
    const char* event;  // the event kind running on the client
    std::function<void(Client&)> gather;
    bool reports;
  };
  const Case cases[] = {
      {"harvest", "1", harvest, true},       {"pen drop", "5", pen_drop, true},
      {"mining", "2", strike_in("Mining"), false}, {"carpentry", "3", strike_in("Carpentry"), false},
      {"fishing", "4", fish, false},         {"harvest in another event", "2", harvest, false},
  };
  auto& api = *game::API_Manager::m_Instance;
  // One client goes through all the cases, so its items and score pile up and only differences are
  // compared.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // No answer still on its way may change the state between the snapshot and the gathering.
    ASSERT_TRUE(testing_support::settle_requests(c->engine));
    const int score = c->state()["event"]["score"];
    const int items = held_items(c->state());
    // Only the client's copy of the event changes; the server is not told.
    api.m_EventDatas.data.id = k.event;
    k.gather(*c);
    // A failed assertion inside gather ends just that helper, so the loop has to stop here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testing_support::settle_requests(c->engine));
    // Seeds, hens and bait bought on the way sit in side_inventory and do not distort this count.
    const int gathered = held_items(c->state()) - items;
    EXPECT_GT(gathered, 0);
    EXPECT_EQ(c->state()["event"]["score"].get<int>() - score, k.reports ? gathered : 0);
  }
}

TEST_F(EventEndToEnd, TwoPlayersOnOneServerSeeEachOtherOnTheBoard) {
  // The managers are reached through static m_Instance pointers, so ann's client is destroyed
  // before bob's is made. Her score stays on the server.
  player("device-a", "ann", 30).reset();
  auto bob = player("device-b", "bob", 50);
  auto r = bob->verb("board", {});
  // Gives the last row a line end too. The search for ann's row includes it, which also shows that
  // her row lacks the "*" that marks the player's own.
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
  // Fills the client's leaderboard data directly, without asking the server.
  rows.assign(10, game::UserLeaderboard_Base{"someone", 5, 0});
  events.m_Pool.f_SpawnObj();
  rows.resize(3);
  events.m_Pool.f_SpawnObj();
  int shown = 0;
  // active() adds 1 for a row that is shown and 0 for a hidden one, while the pool itself keeps
  // its ten rows.
  for (const auto& row : events.m_Pool.f_Pool()) shown += row->m_Root.active();
  EXPECT_EQ(events.m_Pool.f_Pool().size(), 10u);
  EXPECT_EQ(shown, 3);
  // Index 2 is the third place.
  EXPECT_EQ(events.m_Pool.f_Pool()[2]->m_Pos->text, "3rd");
}

TEST_F(EventEndToEnd, AMilestoneIsClaimedOnceAndGrantedOnTheServersWord) {
  auto c = player("device-a", "ann", 0);
  auto& campaigns = *game::CampaignUI_Manager::m_Instance;
  ASSERT_TRUE(c->verb("campaign", {}).ok);
  auto& download = *campaigns.m_Campaigns[0];
  auto* claim = static_cast<engine::Button*>(download.m_Milestone.m_ClaimBtn[0]);
  ASSERT_TRUE(claim->usable);
  const int before = c->player().m_EnergyBottle[0];
  claim->click();
  claim->click();  // a double tap while the answer is pending
  // The button is disabled while the request is still pending, which is what stops the second tap.
  EXPECT_FALSE(claim->usable);
  ASSERT_TRUE(testing_support::settle_requests(c->engine));
  // One claim is worth two bottles, so two granted taps would have given four.
  EXPECT_EQ(c->player().m_EnergyBottle[0], before + 2);
  EXPECT_TRUE(download.m_Milestone.m_Claimed[0]->active());
  // Claiming the same milestone through the verb is refused as well and adds nothing.
  EXPECT_FALSE(c->verb("campaign", {"1", "1"}).ok);
  EXPECT_EQ(c->player().m_EnergyBottle[0], before + 2);

  // Bar scales of the first campaign; a short status array claims nothing.
  EXPECT_EQ(game::CampaignUI_Manager::f_Scale(0, 25000), 33000);
  EXPECT_EQ(game::CampaignUI_Manager::f_Scale(0, 25001), 50000);
  EXPECT_EQ(game::CampaignUI_Manager::f_Scale(0, 50001), 0);
  game::Campaign_Base data{"dl", "Download", 30000};
  download.f_Update(data, 0, {});
  EXPECT_EQ(download.m_Bar->text, "0%");
  // With no statuses passed in, the second milestone has nothing to make it claimable.
  EXPECT_FALSE(static_cast<engine::Button*>(download.m_Milestone.m_ClaimBtn[1])->usable);
}

}  // namespace
