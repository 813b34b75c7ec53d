// The home screen in a whole session: sleeping and the tap bonus by home level, the energy
// of the time away and the placeholder stack at home start, the daily counters; and the
// collection book after a first gathering.
#include <gtest/gtest.h>

#include "../activities/session_fixture.h"
#include "game/core/currency.h"
#include "game/economy/manage_home.h"
#include "game/economy/upgrade_home.h"
#include "game/items/cookalog.h"
#include "game/items/inventory.h"
#include "game/monetisation/ad_script.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "game/server/rest_api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/verbs.h"
#include "tests/game/server/recording_server.h"
#include "tests/game/server/server_test_util.h"
#include "tests/support/game_support.h"

namespace game {
namespace {

struct Home : testing::Session {
  using Session::Session;
  void go_home() { enter("Home", e_Activities::Home); }
  ManageHome& home() { return *ManageHome::m_Instance; }
  bool tap(engine::Widget* w) { return static_cast<bool>(verbs::tap(engine, w)); }
};

TEST(Home, SleepingAndTheTapBonusFollowTheHomeLevel) {
  struct Case {
    int level;
    const char* sleeping;  // empty: no sleeping scene
  } cases[] = {{0, "sleeping_0"}, {2, "sleeping_2"}, {4, "sleeping_1"}, {5, ""}, {14, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Home t;
    t.player().m_Homelevel = c.level;
    t.player().m_IsRecharge = false;
    t.player().m_CurrEnergy = 50;
    t.go_home();
    EXPECT_EQ(t.home().m_House->sprite, "house_" + std::to_string(c.level));
    ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));
    EXPECT_TRUE(t.player().m_IsSleep);
    EXPECT_EQ(t.player().m_Weather, Enumerator::e_Weather::night);
    EXPECT_EQ(t.home().m_Sleep->active(), *c.sleeping != '\0');
    EXPECT_EQ(t.home().m_Sleep->sprite, c.sleeping);
    const float before = t.player().m_CurrEnergy;
    ASSERT_TRUE(t.tap(t.home().m_AddEneryBonus));
    const float bonus = t.player().m_RegenEnergy[static_cast<size_t>(c.level)] * 0.5f;
    EXPECT_NEAR(t.player().m_CurrEnergy, before + bonus, 0.05f);
    EXPECT_FALSE(t.tap(t.home().m_AddEneryBonus));  // once per sleep
    ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));       // waking offers no bonus
    EXPECT_FALSE(t.player().m_IsSleep);
    EXPECT_FALSE(t.home().m_AddEneryBonus->active());
  }
}

// At night the advertisement button offers the sleep advertisement (50 energy); once it paid,
// the button leaves and comes back with the next advertisement. By day there is none.
TEST(Home, TheNightAdvertisementGivesFiftyEnergyOnce) {
  Home t;
  t.player().m_IsRecharge = false;
  t.player().m_CurrEnergy = 20;
  t.go_home();
  EXPECT_FALSE(t.home().m_BtnAds->active());  // day
  ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));
  ASSERT_TRUE(t.home().m_BtnAds->active());
  ASSERT_TRUE(t.tap(t.home().m_BtnAds));
  EXPECT_EQ(AdScript::m_Instance->f_Windows().f_OpenWindow(), ManageHome::kAdWindow);
  const float before = t.player().m_CurrEnergy;
  ASSERT_TRUE(t.world.verbs().run("ad", {}).ok);
  EXPECT_NEAR(t.player().m_CurrEnergy, std::min(100.0f, before + 50), 1.0f);
  EXPECT_EQ(AdScript::m_Instance->m_RewardsGranted, 1);
  t.engine.run_for(1.6);
  EXPECT_FALSE(t.home().m_BtnAds->active());
  t.engine.run_for(1.1);
  EXPECT_EQ(t.home().m_BtnAds->active(), t.player().m_Weather == Enumerator::e_Weather::night);
  EXPECT_EQ(AdScript::m_Instance->m_RewardsGranted, 1);
}

TEST(Home, TheBonusIsOfferedOnlyAsSleepStartsForAFewSecondsAndNeverPastTheMaximum) {
  Home t;
  t.player().m_IsRecharge = false;
  t.player().m_CurrEnergy = 100;
  t.go_home();
  ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));  // at full energy nobody sleeps
  EXPECT_FALSE(t.player().m_IsSleep);
  EXPECT_FALSE(t.home().m_AddEneryBonus->active());
  t.player().m_CurrEnergy = 99.99f;
  ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));
  EXPECT_TRUE(t.home().m_AddEneryBonus->active());
  ASSERT_TRUE(t.tap(t.home().m_AddEneryBonus));
  EXPECT_FLOAT_EQ(t.player().m_CurrEnergy, 100);
  t.engine.run_for(0.2);
  EXPECT_FALSE(t.player().m_IsSleep);  // full: awake again
  t.player().m_CurrEnergy = 30;
  ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));
  t.engine.run_for(ManageHome::kBonusSeconds + 0.2);
  EXPECT_FALSE(t.home().m_AddEneryBonus->active());
}

// Sleep that ends by itself (the energy is full again) turns the home to day as a tap on the
// button does: day sky, no sleeping scene or night advertisement, the button offers sleep.
TEST(Home, WakingAtFullEnergyShowsTheDayHome) {
  Home t;
  t.player().m_IsRecharge = false;
  t.player().m_CurrEnergy = 99.9f;
  t.go_home();
  ASSERT_TRUE(t.tap(t.home().m_SleepBtn1));
  ASSERT_TRUE(t.player().m_IsSleep);
  ASSERT_EQ(t.home().m_Sky->sprite, "sky_night");
  t.engine.run_for(ManageHome::kBonusSeconds + 3);
  ASSERT_FALSE(t.player().m_IsSleep);
  EXPECT_EQ(t.home().m_Sky->sprite, "sky_day");
  EXPECT_EQ(t.home().m_SleepBtn1->sprite, "sun");
  EXPECT_FALSE(t.home().m_Sleep->active());
  EXPECT_FALSE(t.home().m_BtnAds->active());
  EXPECT_EQ(t.home().m_SleepBtn1->label(), t.engine.strings().get("Home", "Sleep"));
}

// A start after a load: asleep at once with the time away's energy, one placeholder stack.
TEST(Home, HomeStartGivesTheTimeAwaysEnergyAndOnePlaceholderStack) {
  Home t;
  t.player().m_IsRecharge = true;
  t.player().m_CurrEnergy = 40;
  Game_Manager::m_Instance->m_LastTime = Game_Manager::m_Instance->f_CurrTime() - 100;
  t.go_home();
  EXPECT_TRUE(t.player().m_IsSleep);
  EXPECT_NEAR(t.player().m_CurrEnergy, 40 + 101.5f * t.player().m_RegenEnergy[0], 0.2f);
  const std::string bug = t.player().m_Bug1->m_LootName;
  EXPECT_EQ(test_support::held(bug), 1);
  t.enter("Market", e_Activities::Market);
  t.go_home();
  EXPECT_EQ(test_support::held(bug), 1);
}

// The two daily advertisement counters start again on a new login day only.
TEST(Home, TheDailyCountersAreResetOnANewDayOnly) {
  Home t;
  auto& day = API_Manager::m_Instance->m_DailyLoginData.data;
  day.reward_claimed = false;
  day.login_count = 3;
  t.player().m_DailyLoginIndex = 2;
  auto& ads = SaveManager::m_Instance->m_Values.m_adsIndex;
  ads.write({1, 2});
  t.go_home();
  EXPECT_EQ(ads.read(), (std::vector<int32_t>{0, 0}));
  EXPECT_TRUE(t.home().m_BtnDaily->active());
  ads.write({1, 1});
  t.enter("Market", e_Activities::Market);
  t.go_home();
  EXPECT_EQ(ads.read(), (std::vector<int32_t>{1, 1}));
}

// A home session whose server records every claim.
struct ServedHome : testing_support::RecordingServer, Home {
  ServedHome() : Home(7, served(*this)) { API_Manager::m_Instance->m_UserData.token = "tok-1"; }
  static Settings served(testing_support::RecordingServer& server) {
    server.set_handler([](const Request&) -> Reply { return {200, R"({"message":"ok","status":1})", {}}; });
    Settings s;
    s.api_base_url = server.base();
    return s;
  }
};

// The first home start with a reward waiting opens the daily panel; its claim is taken once.
TEST(Home, TheDailyPanelOpensOnceAndItsRewardIsClaimedOnce) {
  ServedHome t;
  auto& day = API_Manager::m_Instance->m_DailyLoginData.data;
  day.reward_claimed = false;
  day.login_count = 2;
  t.go_home();
  engine::Widget* panel = UI_Manager::m_Instance->m_Tabs[11];
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->active());
  auto* claim = panel->find_as<engine::Button>("Claim");
  ASSERT_TRUE(t.tap(claim));
  ASSERT_TRUE(testing_support::settle_requests(t.engine));
  EXPECT_FALSE(t.player().m_IsDailyReward);
  EXPECT_FALSE(t.home().m_BtnDaily->active());
  EXPECT_FALSE(panel->active());
  const auto sent = Game_Manager::m_Instance->AccommodationDailyReward;
  Game_Manager::m_Instance->AccommodationDailyReward = -1;
  t.home().f_DailyClaimBtn();  // claimed already: nothing more
  EXPECT_EQ(Game_Manager::m_Instance->AccommodationDailyReward, -1);
  EXPECT_EQ(sent, 10);  // day 2: ten Caviar
  t.enter("Market", e_Activities::Market);
  t.go_home();
  EXPECT_FALSE(panel->active());  // not again in this run
}

// The day cells: today's mark on the highlighted day only when the panel shows a login, the
// check marks on the days before the one drawn.
TEST(Home, TheDailyCellsMarkTodayAndTheDaysClaimed) {
  Home t;
  t.engine.run_for(0.3);  // the interface is built
  auto& cur = *Currency_Manager::m_Instance;
  engine::Widget* panel = UI_Manager::m_Instance->m_Tabs[11];
  ASSERT_NE(panel, nullptr);
  struct Case {
    int index, login;
    int today;    // the marked day, -1: none
    int checked;  // days 1 .. checked carry the check mark
  } cases[] = {{0, 1, 0, 0}, {3, 1, 3, 3}, {3, 0, -1, 3}, {6, 1, 6, 6}, {7, 0, -1, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    cur.f_DailyLoginReward(c.index, c.login);
    panel->set_active(true);
    t.engine.frame(1.0f / 60);
    for (int d = 0; d < 7; ++d) {
      const std::string cell = "Days/Day" + std::to_string(d + 1);
      EXPECT_EQ(panel->find(cell + "/Today")->active(), d == c.today) << d;
      EXPECT_EQ(panel->find(cell + "/Check")->active(), d < c.checked) << d;
    }
  }
}

// The home's build button opens the house upgrade panel on the next step.
TEST(Home, TheHouseUpgradePanelShowsTheNextStep) {
  Home t;
  t.player().m_Homelevel = 3;
  t.go_home();
  ASSERT_TRUE(t.tap(t.home().m_BtnHouse));
  engine::Widget* panel = UI_Manager::m_Instance->m_Tabs[10];
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->active());
  EXPECT_EQ(panel->find_as<engine::Text>("Upgrade/Name")->text, t.engine.strings().get("Etc", "House4"));
  EXPECT_EQ(panel->find_as<engine::Text>("Upgrade/Level")->text, t.engine.strings().get("Home", "BuildLevel", {{"p", "5"}}));
  EXPECT_TRUE(panel->find("Upgrade/Items/Item0")->active());
  // Short of coins away from the market: the player is told what is missing.
  t.player().m_RecehCurrency(0);
  t.player().m_AnanasToken = 50;
  ASSERT_TRUE(t.tap(panel->find_as<engine::Button>("Upgrade/Build")));
  EXPECT_TRUE(UI_Manager::m_Instance->m_PopUpNeed->active());
  EXPECT_EQ(t.player().m_Homelevel, 3);
}

// A house built while the home shows changes the house picture at once.
TEST(Home, TheHousePictureFollowsABuild) {
  Home t;
  t.player().m_Homelevel = 3;
  t.go_home();
  EXPECT_EQ(t.home().m_House->sprite, "house_3");
  UpgradeHome::m_Instance->f_Action(3, 0);
  EXPECT_EQ(t.player().m_Homelevel, 4);
  EXPECT_EQ(t.home().m_House->sprite, "house_4");
}

// Each house built is logged at the server by its name; the secret mission's level is also
// recorded there, once, and no other level is.
TEST(Home, TheServerHearsOfEachHouseBuiltAndOfTheSecretMissionLevel) {
  struct Case {
    int step;
    bool mission;
  } cases[] = {{3, false}, {UpgradeHome::kSecretMissionLevel - 1, true}, {UpgradeHome::kSecretMissionLevel, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    ServedHome t;
    t.player().m_Homelevel = c.step;
    t.go_home();
    ASSERT_TRUE(testing_support::settle_requests(t.engine));
    const size_t before = t.count();
    UpgradeHome::m_Instance->f_Action(c.step, 0);
    ASSERT_TRUE(testing_support::settle_requests(t.engine));
    const auto sent = t.requests();
    int houses = 0, missions = 0;
    for (size_t i = before; i < sent.size(); ++i) {
      if (sent[i].target == "/api/logger/house") {
        ++houses;
        Form house;
        house.AddField("upgradeto", UpgradeHome::m_Instance->m_NameHouse[static_cast<size_t>(c.step + 1)]);
        EXPECT_EQ(sent[i].body, house.encoded());
      }
      if (sent[i].target == "/api/users/secretmission") ++missions;
    }
    EXPECT_EQ(houses, 1);
    EXPECT_EQ(missions, c.mission ? 1 : 0);
  }
}

TEST(Cookalog, AFirstGatheringShowsItsEntryInColourAndTheOthersDark) {
  Home t;
  t.go_home();
  Inventory& inv = *Inventory::m_Instance;
  inv.m_CookalogCollect.resize(3);  // a save from a shorter catalogue
  const auto& items = inv.m_Items;
  const std::string ore = items[0].m_LootName;
  ASSERT_TRUE(Game_Manager::m_Instance->f_GetItems(ore, 2, 1));
  Cookalog& book = *Cookalog::m_Instance;
  ASSERT_TRUE(static_cast<bool>(t.world.verbs().run("book", {})));
  EXPECT_EQ(inv.m_CookalogCollect.size(), items.size());
  EXPECT_EQ(book.m_FoodexBar[0]->m_Label->text, ore);
  EXPECT_TRUE(book.m_FoodexBar[0]->m_Button->usable);
  EXPECT_EQ(book.m_FoodexBar[1]->m_Label->text, "");
  EXPECT_FALSE(book.m_FoodexBar[1]->m_Button->usable);
  EXPECT_EQ(book.m_FoodexBar[1]->m_ImageItem->color, (engine::Color{0, 0, 0, 1}));
  // Gathering while the book is open refreshes it at once.
  ASSERT_TRUE(Game_Manager::m_Instance->f_GetItems(items[1].m_LootName, 1, 1));
  EXPECT_EQ(book.m_FoodexBar[1]->m_Label->text, items[1].m_LootName);
  // The detail of an uncollected item shows its picture in black.
  book.f_InfoCookalog(*book.m_FoodexBar[5]);
  EXPECT_EQ(book.m_Image->color, (engine::Color{0, 0, 0, 1}));
  // The produce tab lists fish as well; the fish tab fish only.
  book.f_Short(static_cast<int>(e_TypeNode::Mob));
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(book.m_FoodexBar[i]->m_Button->active(),
              items[i].m_Type == e_TypeNode::Mob || items[i].m_Type == e_TypeNode::Fish);
  book.f_Short(static_cast<int>(e_TypeNode::Fish));
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(book.m_FoodexBar[i]->m_Button->active(), items[i].m_Type == e_TypeNode::Fish);
}

}  // namespace
}  // namespace game
