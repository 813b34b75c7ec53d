// The fishing area: bait choice, cast, bite window, catch with bait, instant catch, the
// rod's rarity filter and fish weights.
#include <gtest/gtest.h>

#include <set>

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

TEST_F(FishingArea, TappingAfterTheBiteWindowFindsTheFishGone) {
  f().m_LootBait[0]->button().click();
  cast_until_bite();
  s.engine.run_for(2.1);
  EXPECT_FALSE(f().m_Fishing);
  tap();
  EXPECT_EQ(baits(), 5);
  s.engine.run_for(1.5);
  EXPECT_EQ(fish_held(), 0);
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

TEST_F(FishingArea, AnInstantCatchLandsAFishWithoutBait) {
  f().m_LootBait[0]->button().click();
  Session::set_added(e_AttributeType::INSTANTCATCH, 100);
  tap();
  s.engine.run_for(1.05);
  EXPECT_TRUE(f().biting());
  tap();
  EXPECT_EQ(baits(), 5);
  s.engine.run_for(1.1);
  EXPECT_EQ(fish_held(), 1);
}

TEST_F(FishingArea, WithoutFishRushEveryTapInTheWindowLandsAFish) {
  f().m_LootBait[0]->button().click();
  Session::set_added(e_AttributeType::FISHRUSH, -1);  // whole FISHRUSH 0
  cast_until_bite();
  tap();
  tap();
  tap();
  EXPECT_EQ(baits(), 2);
  s.engine.run_for(1.1);
  EXPECT_EQ(fish_held(), 3);
}

TEST(FishingCatch, RodZeroKeepsTheFirstResultAndDropsRareOnes) {
  Session s;
  auto* m = dynamic_cast<Fishing_Manager*>(s.own ? s.own->m_FishingManager.get() : nullptr);
  if (!m)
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
