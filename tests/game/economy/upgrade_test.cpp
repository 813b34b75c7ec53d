// House builds and tool upgrades against a recording server: which path the button takes,
// the token deduction before anything is raised or taken, refusals and silent servers, a
// second tap while the first waits, and the Rupy completion's refund.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "../activities/session_fixture.h"
#include "game/activities/breeding/breeding_station.h"
#include "game/activities/farming/crops_manager.h"
#include "game/activities/fishing.h"
#include "game/items/side_inventory.h"
#include "game/activities/mining_manager.h"
#include "game/activities/player_attribute.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/economy/market.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_market.h"
#include "game/economy/upgrade_tool.h"
#include "game/items/inventory.h"
#include "tests/game/server/session_fixture.h"
#include "tests/support/game_support.h"

namespace game {
namespace {

using testing_support::RecordingServer;

// The server's answers: the Ananas deduction confirms, refuses or (while `hold` is set)
// keeps the client waiting; Rupy deductions and refunds confirm.
struct UpgradeSession {
  enum class Ananas { Confirm, Refuse, Silent };
  RecordingServer server;
  std::atomic<Ananas> ananas{Ananas::Confirm};
  std::atomic<bool> release{false};
  std::mutex m;
  std::vector<std::string> currency_bodies;  // subtract and add requests, in order
  testing_support::ServerSession s;

  UpgradeSession() : s(server) {
    testing_support::route_startup(server);
    server.set_handler([this](const RecordingServer::Request& r) -> RecordingServer::Reply {
      if (r.target.find("currency") == std::string::npos) return {200, R"({"data":{}})", {}};
      {
        std::lock_guard l(m);
        currency_bodies.push_back(r.body);
      }
      if (r.body.find("type=rupy") != std::string::npos || r.body.find("rupy_refund") != std::string::npos)
        return {200, R"({"data":{"current_rupy":20,"status":)" +
                         std::string(r.body.find("refund") != std::string::npos ? "0" : "1") + "}}",
                {}};
      if (ananas == Ananas::Silent)
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return {200, ananas == Ananas::Refuse ? R"({"data":{"current_ananas":9,"status":0}})"
                                            : R"({"data":{"current_ananas":4,"status":1}})",
              {}};
    });
    s.engine.run_for(0.3);
    s.API().m_UserData.token = "tok-1";
    player().m_AnanasToken = 9;
    player().m_RupyCurrency = 30;
    Game_Manager::m_Instance->f_Load("Market", static_cast<int>(e_Activities::Market));
    s.engine.run_for(1.5);
  }
  ~UpgradeSession() { release = true; }
  Player_Data& player() { return *Player_Data::m_Instance; }
  UpgradeHome& home() { return *UpgradeHome::m_Instance; }
  UpgradeToolManager& tools() { return *UpgradeToolManager::m_Instance; }
  size_t requests() {
    std::lock_guard l(m);
    return currency_bodies.size();
  }
  std::vector<std::string> bodies() {
    std::lock_guard l(m);
    return currency_bodies;
  }
  void settle() { testing_support::pump_until(s.engine, [] { return false; }, 20); }
  // Gives the player what a step asks for, less `p_Short` of its first item, plus `p_Extra`
  // of every item.
  static void stock(const Upgrade& p_Step, int p_Short = 0, int p_Extra = 0) {
    for (size_t i = 0; i < p_Step.m_RequiredItem.size(); ++i)
      Inventory::m_Instance->f_AddInventory(p_Step.m_RequiredItem[i]->m_LootName,
                                            p_Step.m_Size[i] + p_Extra - (i == 0 ? p_Short : 0), 1);
  }
  // Everything for step `p_Step` of the house: coins, tokens and items.
  void afford_house(int p_Step, int p_Extra = 0) {
    const Upgrade& step = home().m_Home.m_Upgrades[p_Step];
    stock(step, 0, p_Extra);
    player().m_RecehCurrency(home().f_Price(p_Step) + p_Extra);
    player().m_AnanasToken = step.m_AnanasRequired + p_Extra;
  }
  World::VerbResult verb(const std::string& n, std::vector<std::string> a) { return s.world.verbs().run(n, a); }
};

TEST(UpgradeHome, TheBuildButtonTakesThePathOfWhatIsShort) {
  using P = UpgradeHome::Path;
  struct Case {
    const char* what;
    int level, receh_less, items_less, ananas_less;
    P path;
  } cases[] = {
      {"enough of everything", 0, 0, 0, 0, P::Build},
      {"short of coins", 0, 1, 0, 0, P::RupyPrompt},
      {"short of an item", 0, 0, 1, 0, P::RupyPrompt},
      {"short of Ananas, and of coins", 3, 1, 0, 1, P::NeedAnanas},
      {"the finished house", 14, 0, 0, 0, P::Finished},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeSession t;
    t.player().m_Homelevel = c.level;
    if (c.level < UpgradeHome::kMaxLevel) {
      const Upgrade& step = t.home().m_Home.m_Upgrades[c.level];
      t.stock(step, c.items_less);
      t.player().m_RecehCurrency(t.home().f_Price(c.level) - c.receh_less);
      t.player().m_AnanasToken = step.m_AnanasRequired - c.ananas_less;
    }
    t.home().f_UpdateDisplayHome(c.level);
    EXPECT_EQ(t.home().m_Path, c.path);
  }
}

// The tokens go first; coins and items are taken once, only on the server's confirmation;
// a second tap while the first waits sends nothing.
TEST(UpgradeHome, ABuildIsChargedOnceAndOnlyWhenTheServerConfirms) {
  using A = UpgradeSession::Ananas;
  for (A answer : {A::Confirm, A::Refuse, A::Silent}) {
    SCOPED_TRACE(static_cast<int>(answer));
    UpgradeSession t;
    t.ananas = answer;
    t.afford_house(0, 3);
    const Upgrade& step = t.home().m_Home.m_Upgrades[0];
    const int receh = t.player().m_RecehCurrency();
    ASSERT_TRUE(t.verb("stall", {"1"}).ok);
    t.home().f_UpdateDisplayHome(0);
    ASSERT_EQ(t.home().m_Path, UpgradeHome::Path::Build);
    t.home().f_BtnUpgradeOnclik();
    t.home().f_BtnUpgradeOnclik();  // while the first waits
    EXPECT_EQ(t.player().m_Homelevel, 0);  // nothing before the answer
    if (answer == A::Silent) {
      t.s.engine.run_for(0.5);
    } else {
      ASSERT_TRUE(testing_support::pump_until(t.s.engine, [&] { return !t.home().f_Pending(); }));
      t.settle();
    }
    ASSERT_EQ(t.requests(), 1u);
    EXPECT_EQ(t.bodies()[0].rfind("type=ananas&amount=" + std::to_string(step.m_AnanasRequired) + "&request_id=", 0), 0u);
    const bool built = answer == A::Confirm;
    EXPECT_EQ(t.player().m_Homelevel, built ? 1 : 0);
    EXPECT_EQ(t.player().m_RecehCurrency(), built ? receh - t.home().f_Price(0) : receh);
    for (size_t i = 0; i < step.m_RequiredItem.size(); ++i)
      EXPECT_EQ(test_support::held(step.m_RequiredItem[i]->m_LootName), built ? 3 : step.m_Size[i] + 3);
    EXPECT_EQ(t.home().f_Pending(), answer == A::Silent);  // a silent server keeps the build blocked
  }
}

// The Rupy completion: refused tokens after the Rupy was taken give the Rupy back; confirmed
// ones build with what is held (the coins down to 0, the items held taken).
TEST(UpgradeHome, TheRupyCompletionGivesTheRupyBackWhenTheTokensAreRefused) {
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse);
    UpgradeSession t;
    t.ananas = refuse ? UpgradeSession::Ananas::Refuse : UpgradeSession::Ananas::Confirm;
    const Upgrade& step = t.home().m_Home.m_Upgrades[0];
    UpgradeSession::stock(step, 2);
    t.player().m_RecehCurrency(10);
    ASSERT_TRUE(t.verb("stall", {"1"}).ok);
    t.home().f_BtnUpgradeOnclik();
    ASSERT_EQ(t.home().m_Path, UpgradeHome::Path::RupyPrompt);
    ASSERT_TRUE(Market::m_Instance->m_PopupRupy->active());
    Market::m_Instance->f_YessUseRupy();
    ASSERT_TRUE(testing_support::pump_until(t.s.engine, [&] { return !t.home().f_Pending(); }));
    t.settle();
    const auto b = t.bodies();
    ASSERT_EQ(b.size(), refuse ? 3u : 2u);
    EXPECT_EQ(b[0].rfind("type=rupy&amount=", 0), 0u);
    EXPECT_EQ(b[1].rfind("type=ananas", 0), 0u);
    const size_t amount = b[0].find("amount=") + 7;
    if (refuse) EXPECT_EQ(b[2], "add_item=rupy_refund&amount=" + b[0].substr(amount, b[0].find('&', amount) - amount));
    EXPECT_EQ(t.player().m_Homelevel, refuse ? 0 : 1);
    EXPECT_EQ(t.player().m_RecehCurrency(), refuse ? 10 : 0);
    EXPECT_EQ(test_support::held(step.m_RequiredItem[0]->m_LootName), refuse ? step.m_Size[0] - 2 : 0);
  }
}

// The last build reaches the grand house without reading past the tables; the page then
// shows the finished house.
TEST(UpgradeHome, TheLastBuildShowsTheFinishedHouse) {
  UpgradeSession t;
  t.player().m_Homelevel = 13;
  t.afford_house(13);
  ASSERT_TRUE(t.verb("stall", {"1"}).ok);
  ASSERT_TRUE(t.verb("build", {}).ok);
  EXPECT_EQ(t.player().m_Homelevel, 14);
  EXPECT_EQ(t.home().m_Path, UpgradeHome::Path::Finished);
  EXPECT_FALSE(t.verb("build", {}).ok);
  EXPECT_EQ(t.player().m_Homelevel, 14);
}

// The upgrade finishes the tool of the request even when another stall's page is open by
// then, and reopening a page does not let a second tap charge again.
TEST(UpgradeTool, TheAnswerUpgradesTheToolOfTheRequest) {
  UpgradeSession t;
  t.ananas = UpgradeSession::Ananas::Silent;
  const Upgrade& pick = t.tools().c_ToolUpgrade[0].m_Upgrades[0];
  UpgradeSession::stock(pick);
  t.player().m_RecehCurrency(pick.m_Price + 5);
  ASSERT_TRUE(t.verb("stall", {"0"}).ok);
  Market::m_Instance->f_TabUpgrade();
  t.tools().f_Upgrade(0);
  t.s.engine.run_for(0.2);  // no answer yet
  ASSERT_TRUE(t.verb("stall", {"2"}).ok);
  Market::m_Instance->f_TabUpgrade();  // another stall's page, opened afresh
  t.tools().f_Upgrade(0);
  t.s.engine.run_for(0.2);
  EXPECT_EQ(t.requests(), 1u);
  t.release = true;
  ASSERT_TRUE(testing_support::pump_until(t.s.engine, [&] { return !t.tools().f_Pending(); }));
  t.settle();
  EXPECT_EQ(t.player().m_LevelTool, (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t.player().m_RecehCurrency(), 5);
  EXPECT_EQ(test_support::held(pick.m_RequiredItem[0]->m_LootName), 0);
}

// Each page upgrades its own entry, the node page the node.
TEST(UpgradeTool, EachToolNameUpgradesItsOwnLevel) {
  const std::pair<const char*, size_t> cases[] = {{"pickaxe", 0}, {"node", 5}, {"axe", 1},
                                                  {"rod", 2},     {"sickle", 3}, {"pen", 4}};
  for (auto [name, entry] : cases) {
    SCOPED_TRACE(name);
    UpgradeSession t;
    const int stall = entry == 5 ? 0 : static_cast<int>(entry);
    const Upgrade& step = *t.tools().f_Step(stall, entry == 5 ? 1 : 0);
    UpgradeSession::stock(step);
    t.player().m_RecehCurrency(step.m_Price);
    auto r = t.verb("upgrade", {name});
    ASSERT_TRUE(r.ok) << r.message;
    std::vector<int32_t> want(6, 0);
    want[entry] = 1;
    EXPECT_EQ(t.player().m_LevelTool, want);
    EXPECT_EQ(t.player().m_RecehCurrency(), 0);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// What each tool level changes, read by its activity when the area starts: strike damage of
// the pickaxe and the axe, the sickle's reach, the node set of the mining node.
TEST(UpgradeTool, EachActivityReadsItsToolLevel) {
  struct Case {
    const char* area;
    e_Activities activity;
    size_t entry;
    std::function<float()> read;
  };
  const Case cases[] = {
      {"Mining", e_Activities::Mining, 0, [] { return float(PlayerAttribute::m_Instance->whole(e_AttributeType::DAMAGE)); }},
      {"Carpentry", e_Activities::Carpentry, 1,
       [] { return float(PlayerAttribute::m_Instance->whole(e_AttributeType::DAMAGECARPENTRY)); }},
      {"Farming", e_Activities::Farming, 3, [] { return Crops_Manager::m_Instance->f_SickleReach(); }},
      {"Mining", e_Activities::Mining, 5, [] { return float(Mining_Manager::f_NodeLevel(*Player_Data::m_Instance)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area + std::string(" ") + std::to_string(c.entry));
    std::vector<float> seen;
    for (int level : {0, 2}) {
      testing::Session s;
      s.player().m_LevelTool[c.entry] = level;
      s.enter(c.area, c.activity);
      seen.push_back(c.read());
    }
    EXPECT_GT(seen[1], seen[0]);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The rod level picks the range the wait for a bite is drawn from, at every cast.
TEST(UpgradeTool, TheRodLevelPicksTheBiteWait) {
  for (int level : {0, 4}) {
    SCOPED_TRACE(level);
    testing::Session s;
    s.player().m_LevelTool[2] = level;
    s.enter("Fishing", e_Activities::Fishing);
    for (const auto& item : s.player().m_SideItem)
      if (item.m_Type == e_SideTypeItem::bait && item.m_ItemId == 1)
        Side_Inventory::m_Insatnce->f_AddSideItem(item, 5, e_SideTypeItem::bait);
    s.engine.frame(1.0f / 60);
    Fishing& f = *Fishing::m_Instance;
    f.m_LootBait[0]->button().click();
    ASSERT_TRUE(f.m_Isbait);
    f.m_FishButton->click();
    s.engine.frame(1.0f / 60);
    ASSERT_TRUE(f.m_Fishing);
    const engine::Vec2 range = f.m_Timer[static_cast<size_t>(level)];
    EXPECT_GE(f.m_MaxTimer, range.x);
    EXPECT_LE(f.m_MaxTimer, range.y);
    EXPECT_LT(f.m_Timer[4].y, f.m_Timer[0].y);  // a better rod, a shorter wait
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The pen level sets how many creatures one tap on a stocked pen takes.
TEST(UpgradeTool, ThePenLevelSetsTheKillsPerTap) {
  std::vector<int> kills;
  for (int level : {0, 4}) {
    SCOPED_TRACE(level);
    testing::Session s;
    s.player().m_LevelTool[4] = level;
    s.enter("Breeding", e_Activities::Breeding);
    Breeding_Station& b = *Breeding_Station::m_Instance;
    ASSERT_FALSE(b.m_Breeding.empty());
    BreedingGameObject& pen = *b.m_Breeding[0];
    pen.m_Locked = false;
    pen.f_SetParent(1, "Chicken", 10, "");
    pen.m_MobSize = 50;
    pen.m_Delay = 0;
    b.m_InstantKill = false;
    pen.f_TouchNode(b);
    kills.push_back(50 - pen.m_MobSize);
    EXPECT_EQ(kills.back(), b.f_SizeKillMobs());
  }
  EXPECT_GE(kills[0], 1);
  EXPECT_GT(kills[1], kills[0]);  // a better pen tool, more creatures per tap
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Splits the stack of an item in two, the last holding one unit.
void split_stack(const std::string& p_Name) {
  auto& stacks = Inventory::m_Instance->m_ItemInventory.m_Inventorys;
  for (size_t i = 0; i < stacks.size(); ++i) {
    if (stacks[i]->m_ItemName != p_Name || stacks[i]->m_Amount < 2) continue;
    auto last = std::make_shared<c_ItemInventory>(*stacks[i]);
    stacks[i]->m_Amount -= 1;
    last->m_Amount = 1;
    stacks.push_back(last);
    return;
  }
}

// The simple page charges what the step lists: items counted over every stack, the coins
// and tokens, once for a double tap while the server answers; nothing past level 4.
TEST(UpgradeMarket, TheSimplePageChargesTheStepOnce) {
  UpgradeSession t;
  t.ananas = UpgradeSession::Ananas::Silent;
  ASSERT_TRUE(t.verb("stall", {"0"}).ok);
  UpgradeMarket& page = *UpgradeMarket::m_Instnace;
  const Upgrade& pick = t.tools().c_ToolUpgrade[0].m_Upgrades[0];
  UpgradeSession::stock(pick);
  const std::string first = pick.m_RequiredItem[0]->m_LootName;
  split_stack(first);
  t.player().m_RecehCurrency(pick.m_Price + 5);
  t.player().m_AnanasToken = pick.m_AnanasRequired + 1;
  page.f_DisplayUpgradeTool();
  EXPECT_EQ(page.t_LevelTool, 2);
  EXPECT_EQ(page.m_CurrItem[0], pick.m_Size[0]);  // both stacks count
  ASSERT_TRUE(page.IsUpgrade);
  page.m_BtnUpgrade->click();
  page.m_BtnUpgrade->click();  // while the server has not answered
  t.s.engine.run_for(0.2);
  EXPECT_EQ(t.requests(), 1u);
  EXPECT_EQ(t.player().m_LevelTool[0], 0);
  t.release = true;
  ASSERT_TRUE(testing_support::pump_until(t.s.engine, [&] { return !t.tools().f_Pending(); }));
  t.settle();
  EXPECT_EQ(t.player().m_LevelTool[0], 1);
  EXPECT_EQ(t.player().m_RecehCurrency(), 5);
  EXPECT_EQ(test_support::held(first), 0);
  EXPECT_EQ(page.t_LevelTool, 3);  // shown afresh after the upgrade

  t.player().m_LevelTool[0] = UpgradeToolManager::kMaxLevel;
  t.player().m_RecehCurrency(1000000);
  page.f_DisplayUpgradeTool();
  EXPECT_FALSE(page.IsUpgrade);
  page.m_BtnUpgrade->click();
  t.s.engine.run_for(0.2);
  EXPECT_EQ(t.requests(), 1u);
  EXPECT_EQ(t.player().m_LevelTool[0], UpgradeToolManager::kMaxLevel);
}

}  // namespace
}  // namespace game
