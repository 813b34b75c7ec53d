// The first-login tutorial against the real game server: a run interrupted at any point
// (the game quit, started again, or the account signed in on another device) goes on from
// the last step whose task was done, in the area it was done in, with what the player had
// then; the server grants each tutorial reward once per account; the end is told to the
// server, so the next device starts past the tutorial.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backend/http/tokens.h"
#include "backend/store/store.h"
#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/economy/market.h"
#include "game/economy/upgrade_home.h"
#include "game/persistence/pending_spends.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "game/core/player_data.h"
#include "game/economy/upgrade_tool.h"
#include "game/progression/dialogue_manager.h"
#include "game/progression/quest_manager.h"
#include "game/progression/tutorial_manager.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;
using game::e_Activities;
using game::e_Goaltype;

game::Tutorial_Manager& tutorial() { return *game::Tutorial_Manager::m_Instance; }
game::Game_Manager& session() { return *game::Game_Manager::m_Instance; }
game::Quest_Manager& quests() { return *game::Quest_Manager::m_Instance; }

class TutorialEndToEnd : public ServerFixture {
 protected:
  // Signs in and waits for the pier's arrival and the home's opening scene.
  void arrive(Client& c, const std::string& name) {
    sign_in(c, "google", name);
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == e_Activities::Home && tutorial().m_Tutorial; }));
  }
  // Goes to `area` with the tutorial at `step`, which holds for its task.
  void hold_at(Client& c, e_Activities area, int step) {
    session().f_Load(std::string(game::activity_scene_name(area)), static_cast<int>(area));
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == area && !session().f_Loading(); }));
    c.engine.run_for(1);
    session().m_IndexTutorial = step;
    tutorial().m_Tutorial = false;
    if (const auto* s = tutorial().f_Content().f_Step(step); s && s->quest) quests().f_ActiveQuest(*s->quest);
  }
  static void settle(Client& c) { ASSERT_TRUE(testing_support::settle_requests(c.engine)); }
};

void report(e_Goaltype g) { quests().f_CheckQuestIsDone(g, 1, "", game::Quest_Manager::kPlannerList); }

TEST_F(TutorialEndToEnd, AnInterruptedTutorialGoesOnFromTheLastTaskDone) {
  struct Row {
    const char* account;
    int step;  // the step whose task is done
    e_Activities area;
    std::function<void(Client&)> task;
    int interrupted_at;  // where the player was when the game went away
    bool other_device;
    bool shows_again = true;  // false: the step still waits (a pop-up to close) when the game goes
  };
  const Row rows[] = {
      {"rock", 11, e_Activities::Mining, [](Client&) { report(e_Goaltype::Stone); }, 16, false},
      {"fish", 43, e_Activities::Fishing, [](Client&) { report(e_Goaltype::Fish); }, 50, true},
      {"crop", 60, e_Activities::Farming, [](Client&) { report(e_Goaltype::Crops); }, 62, false},
      {"pick", 83, e_Activities::Market, [](Client&) {  // paid with the step's Rupy, pop-up still open
         tutorial().m_PopupIndex = 1;
         game::UpgradeToolManager::m_Instance->tool_upgraded.emit(0, 1);
       }, 83, true, false},
      {"rest", 97, e_Activities::Home, [](Client& c) {
         c.player().m_IsSleep = true;
         c.player().m_CurrEnergy = c.player().m_MaxEnergy - 0.01f;
       }, 99, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.account);
    int receh = 0;
    {
      Client c(dir / r.account, settings(r.account, r.account));
      arrive(c, std::string("Learner") + r.account);
      if (HasFatalFailure()) return;
      hold_at(c, r.area, r.step);
      c.player().m_RecehCurrency(1234);
      r.task(c);
      c.engine.run_for(1.5);
      ASSERT_EQ(tutorial().m_Tutorial, r.shows_again);
      settle(c);
      receh = c.player().m_RecehCurrency();
      session().m_IndexTutorial = r.interrupted_at;  // on, but nothing saved since
      c.player().m_RecehCurrency(99);
      c.world.shutdown();  // the game quits
    }
    const std::string device = r.other_device ? std::string(r.account) + "-tablet" : r.account;
    Client c(dir / device, settings(device, r.account));
    sign_in(c, "google", "unused");
    if (HasFatalFailure()) return;
    EXPECT_EQ(session().m_IndexTutorial, r.step);
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == r.area && tutorial().m_Tutorial; }));
    EXPECT_TRUE(c.player().m_FirstLogin);
    EXPECT_EQ(c.player().m_RecehCurrency(), receh);
    c.engine.run_for(3);
    if (r.area != e_Activities::Home) {
      EXPECT_FALSE(c.engine.scenes().loaded("Home")) << "the home the run went through is left";
    }
    const engine::Text* speaker = tutorial().f_Dialogue().m_NameText;
    ASSERT_NE(speaker, nullptr);
    EXPECT_NE(speaker->text, "") << "the line shown again names its speaker";
    EXPECT_NE(speaker->text, "???") << "the guide introduced herself long before";
    ASSERT_TRUE(c.verb("next", {}).ok);
    EXPECT_EQ(session().m_IndexTutorial, r.step + 1) << "the player goes on";
    c.world.shutdown();
  }
}

TEST_F(TutorialEndToEnd, EachRewardIsGrantedOncePerAccountAndTheEndIsTold) {
  int rupy = 0;
  {
    Client c(dir / "phone", settings("phone", "once"));
    arrive(c, "Маргарита7");
    if (HasFatalFailure()) return;
    hold_at(c, e_Activities::Market, 82);
    tutorial().m_Tutorial = true;
    c.engine.run_for(3);
    ASSERT_TRUE(c.verb("next", {}).ok);  // step 83: 10 Rupy and an Ananas token
    settle(c);
    rupy = c.player().m_RupyCurrency;
    EXPECT_EQ(rupy, 10);
    c.world.shutdown();
  }
  {
    Client c(dir / "phone", settings("phone", "once"));
    arrive(c, "unused");
    if (HasFatalFailure()) return;
    hold_at(c, e_Activities::Market, 82);
    tutorial().m_Tutorial = true;
    c.engine.run_for(3);
    ASSERT_TRUE(c.verb("next", {}).ok);  // step 83 played again
    settle(c);
    EXPECT_EQ(c.player().m_RupyCurrency, rupy) << "granted once per account";
    session().m_IndexTutorial = 103;
    tutorial().m_Tutorial = true;
    c.engine.run_for(3);
    ASSERT_TRUE(c.verb("next", {}).ok);  // the end
    EXPECT_FALSE(c.player().m_FirstLogin);
    settle(c);
    c.world.shutdown();  // the game quits
  }

  Client other(dir / "tablet", settings("tablet", "once"));
  sign_in(other, "google", "unused");
  if (HasFatalFailure()) return;
  EXPECT_EQ(other.area(), e_Activities::Home);
  EXPECT_FALSE(other.player().m_FirstLogin);
}

// The house build of the tutorial paid with the step's Rupy, and the game gone before the
// answer: the run goes on from an earlier step, the step's Rupy are not granted twice, and the
// build asked again is the payment made, which the server does not take again.
TEST_F(TutorialEndToEnd, ABuildPaidAsTheGameWentIsFinishedWhenTheTutorialAsksForItAgain) {
  auto at_the_build = [&](Client& c) {
    hold_at(c, e_Activities::Market, 91);
    tutorial().m_Tutorial = true;
    c.engine.run_for(3);
    ASSERT_TRUE(c.verb("next", {}).ok);  // step 92: the Rupy and the token of the build
    settle(c);
  };
  const std::string purchase = game::UpgradeHome::f_Purchase(0);
  int rupy = 0, ananas = 0;
  {
    Client c(dir / "phone", settings("phone", "house"));
    arrive(c, "Builder");
    if (HasFatalFailure()) return;
    at_the_build(c);
    if (HasFatalFailure()) return;
    rupy = c.player().m_RupyCurrency;
    ananas = c.player().m_AnanasToken;
    EXPECT_FALSE(c.verb("build", {}).ok);  // the Rupy prompt
    game::Market::m_Instance->f_YessUseRupy();
    const game::PendingSpend* kept = game::SaveManager::m_Instance->f_Spends().find(purchase);
    ASSERT_TRUE(kept);
    // The server takes the Rupy; the game is gone before it reads the answer.
    std::string error;
    auto store = backend::store::Store::open(server_options.db, {}, &error);
    ASSERT_TRUE(store) << error;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const auto account =
        store->account_for_token(backend::http::token_hash(game::API_Manager::m_Instance->m_UserData.token), now);
    ASSERT_TRUE(account);
    ASSERT_TRUE(store->subtract_once(*account, backend::store::Currency::Rupy, kept->rupy, kept->request_id + "-rupy",
                                     "spend", now).balance.ok);
  }
  Client c(dir / "phone", settings("phone", "house"));
  arrive(c, "unused");
  if (HasFatalFailure()) return;
  EXPECT_EQ(c.player().m_Homelevel, 0) << "the tutorial leads back to its build";
  at_the_build(c);
  if (HasFatalFailure()) return;
  auto r = c.verb("build", {});
  EXPECT_TRUE(r.ok) << r.message;
  settle(c);
  EXPECT_EQ(c.player().m_Homelevel, 1);
  EXPECT_EQ(c.player().m_RupyCurrency, rupy - game::UpgradeHome::m_Instance->m_Home.m_Upgrades[0].m_Rupy);
  EXPECT_EQ(c.player().m_AnanasToken, ananas - game::UpgradeHome::m_Instance->m_Home.m_Upgrades[0].m_AnanasRequired);
  EXPECT_EQ(game::SaveManager::m_Instance->f_Spends().find(purchase), nullptr);
  c.world.shutdown();
}

}  // namespace
