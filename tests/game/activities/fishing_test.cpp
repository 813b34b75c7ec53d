// The fishing area: bait choice, cast, bite window, catch with bait, instant catch, the
// rod's rarity filter and fish weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/activities/activity_manager.h"
#include "game/activities/fishing.h"
#include "game/activities/fishing_manager.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "session_fixture.h"

namespace game {
namespace {

using testing::Session;

struct FishingArea : ::testing::Test {
  Session s;
  void SetUp() override {
    s.enter("Fishing", e_Activities::Fishing);
    ASSERT_NE(Fishing::m_Instance, nullptr);
    for (const auto& item : s.player().m_SideItem)
      if (item.m_Type == e_SideTypeItem::bait && item.m_ItemId == 1) Side_Inventory::m_Insatnce->f_AddSideItem(item, 5, e_SideTypeItem::bait);
    s.engine.frame(1.0f / 60);
  }
  Fishing& f() { return *Fishing::m_Instance; }
  int baits() { return Side_Inventory::m_Insatnce->f_Amount(1, e_SideTypeItem::bait); }
  int fish_held() {
    int n = 0;
    for (const auto& st : Inventory::m_Instance->m_ItemInventory.m_Inventorys)
      if (st->m_Type == e_TypeNode::Fish) n += st->m_Amount;
    return n;
  }
  void tap() {
    f().m_FishButton->click();
    s.engine.frame(1.0f / 60);
  }
  // Casts and waits until the fish bites.
  void cast_until_bite() {
    tap();
    ASSERT_TRUE(f().m_Fishing);
    for (int i = 0; i < 60 * 20 && !(f().m_Fishing && f().biting()); ++i) s.engine.frame(1.0f / 60);
    ASSERT_TRUE(f().biting());
  }
};

TEST_F(FishingArea, WithoutBaitTheButtonAsksForOne) {
  tap();
  EXPECT_FALSE(f().m_Fishing);
  EXPECT_TRUE(f().m_NotifBait->active());
  EXPECT_TRUE(f().m_Bait->active());
  s.engine.run_for(1.1);
  EXPECT_FALSE(f().m_NotifBait->active());
}

// A tap during the landing of the last bait's fish asks for bait; the landing still ends,
// so the next bait casts again.
TEST_F(FishingArea, ATapWhileTheLastBaitsFishLandsDoesNotStopTheLanding) {
  Side_Inventory::m_Insatnce->f_SubtractInventory(4, 1, e_SideTypeItem::bait);
  s.engine.frame(1.0f / 60);
  f().m_LootBait[0]->button().click();
  ASSERT_TRUE(f().m_Isbait);
  cast_until_bite();
  tap();  // the catch uses the last bait
  EXPECT_EQ(baits(), 0);
  tap();  // during the landing: no bait left
  EXPECT_TRUE(f().m_NotifBait->active());
  s.engine.run_for(3.0);
  EXPECT_TRUE(f().m_IdlePose);
  for (const auto& item : s.player().m_SideItem)
    if (item.m_Type == e_SideTypeItem::bait && item.m_ItemId == 1) Side_Inventory::m_Insatnce->f_AddSideItem(item, 2, e_SideTypeItem::bait);
  s.engine.frame(1.0f / 60);
  f().m_LootBait[0]->button().click();
  tap();
  EXPECT_TRUE(f().m_Fishing);
}

TEST_F(FishingArea, ACatchWithinTheBiteWindowUsesOneBaitAndLandsAWeighedFish) {
  f().m_LootBait[0]->button().click();
  ASSERT_TRUE(f().m_Isbait);
  const float energy = s.player().m_CurrEnergy;
  cast_until_bite();
  EXPECT_FLOAT_EQ(s.player().m_CurrEnergy, energy - s.player().m_ConsumeEnergy[3]);
  tap();
  EXPECT_EQ(baits(), 4);
  EXPECT_FALSE(f().m_Fishing);  // FISHRUSH 1: the line is reset
  s.engine.run_for(1.1);        // the hand-out comes a second later
  EXPECT_EQ(fish_held(), 1);
  const auto& st = *Inventory::m_Instance->m_ItemInventory.m_Inventorys.back();
  EXPECT_EQ(st.m_ItemName, f().m_NameFish);
  EXPECT_GE(st.m_Weight, 1);
  EXPECT_TRUE(f().m_PopUpFishing->active());
  EXPECT_EQ(f().m_TextKg->text, std::to_string(st.m_Weight) + " KG");
  EXPECT_EQ(Activity_Manager::m_Instance->m_Mastery.m_Experience, 1);
  s.engine.run_for(2.0);
  EXPECT_TRUE(f().m_IdlePose);  // landing over: may cast again
}

TEST_F(FishingArea, ABiteValueAboveTheTimerNeverBitesAndReelingInEarlyLosesTheCast) {
  f().m_LootBait[0]->button().click();
  tap();
  s.engine.run_for(1.1);
  f().m_MaxTimer = 150;  // above TIMER (100)
  s.engine.run_for(30);
  EXPECT_TRUE(f().m_Fishing);
  EXPECT_FALSE(f().biting());
  tap();  // reel in early
  EXPECT_FALSE(f().m_Fishing);
  EXPECT_EQ(baits(), 5);
}

TEST_F(FishingArea, QuickReelFillsTheBarAtItsSpeed) {
  f().m_LootBait[0]->button().click();
  Session::set_added(e_AttributeType::QUICKREEL, 2 - 10);  // whole QUICKREEL 2
  tap();
  s.engine.run_for(1.0);  // the cast
  f().m_TimerGetFish = 0;
  f().m_MaxTimer = 20;
  s.engine.run_for(9.9);
  EXPECT_FALSE(f().biting());
  s.engine.run_for(0.2);
  EXPECT_TRUE(f().biting());
}

// A cast with the first bait chosen: the bite within its time, then taps after a delay.
struct CatchCase {
  const char* what;
  e_AttributeType attribute;  // its whole value set by `added` (ASPD: left as it is)
  float added;
  float bite_within;  // seconds from the tap to the bite
  float delay;        // seconds between the bite and the taps
  int taps;
  int baits_left;
  int fish_landed;
};

struct FishingCatchCases : FishingArea, ::testing::WithParamInterface<CatchCase> {};

TEST_P(FishingCatchCases, BaitAndFishFollowTheTapsAndTheBuffs) {
  const CatchCase& c = GetParam();
  f().m_LootBait[0]->button().click();
  if (c.attribute != e_AttributeType::ASPD) Session::set_added(c.attribute, c.added);
  const uint64_t cast_at = s.engine.loop().frame_count();
  cast_until_bite();
  EXPECT_LE(s.engine.loop().frame_count() - cast_at, static_cast<uint64_t>(c.bite_within * 60 + 1));
  s.engine.run_for(c.delay);
  if (c.delay > 2) EXPECT_FALSE(f().m_Fishing);  // the fish is gone
  for (int i = 0; i < c.taps; ++i) tap();
  EXPECT_EQ(baits(), c.baits_left);
  s.engine.run_for(1.5);  // the hand-out comes a second later
  EXPECT_EQ(fish_held(), c.fish_landed);
}

INSTANTIATE_TEST_SUITE_P(
    FishingArea, FishingCatchCases,
    ::testing::Values(
        // Tapping after the bite window finds the fish gone and keeps the bait.
        CatchCase{"late tap", e_AttributeType::ASPD, 0, 20, 2.1f, 1, 5, 0},
        // An instant catch bites as the cast lands and takes no bait.
        CatchCase{"instant catch", e_AttributeType::INSTANTCATCH, 100, 1.05f, 0, 1, 5, 1},
        // Without fish rush every tap in the window lands a fish and uses a bait.
        CatchCase{"no fish rush", e_AttributeType::FISHRUSH, -1, 20, 0, 3, 2, 3}),
    [](const ::testing::TestParamInfo<CatchCase>& i) {
      std::string n = i.param.what;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST(FishingCatch, RodZeroKeepsTheFirstResultAndDropsRareOnes) {
  Session s;
  Fishing_Manager* m = nullptr;
  for (Activity_Manager* a : Game_Manager::m_Instance->m_Activities)
    if ((m = dynamic_cast<Fishing_Manager*>(a))) break;
  ASSERT_NE(m, nullptr);
  LootDatabase_Scriptable rare, common, legendary;
  rare.m_Rarity = e_Rarity::RARE;
  common.m_Rarity = e_Rarity::COMMON;
  legendary.m_Rarity = e_Rarity::LEGENDARY;
  struct Case {
    int rod;
    size_t kept;
  } cases[] = {{0, 2}, {1, 3}, {2, 3}, {3, 4}};
  for (const Case& c : cases) {
    ResultDrop_Class d({{&rare, 1}, {&common, 1}, {&rare, 1}, {&legendary, 1}});
    Fishing_Manager::f_RodFilter(d, c.rod);
    EXPECT_EQ(d.m_Results.size(), c.kept) << "rod " << c.rod;
    EXPECT_EQ(d.m_Results.front().m_LootData, &rare);
  }
  LootDatabase_Scriptable fish;
  fish.m_minWeight = 10;
  fish.m_maxWeight = 25;
  fish.m_WeightMultiplier = 5;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(m->f_Weight(fish));
  EXPECT_EQ(seen, (std::set<int>{10, 15, 20, 25}));
}

}  // namespace
}  // namespace game
