// The farm and breeding areas in a whole session on the shipped content, played through
// the console verbs with a fixed clock and seed.
#include <gtest/gtest.h>

#include "../activities/session_fixture.h"
#include "game/activities/breeding/breeding_station.h"
#include "game/activities/farming/crops_manager.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/save_records.h"

namespace game {
namespace {

// Adds shortcuts for the farm and the pens to a running session. The lot and pen helpers go
// through the managers' static instances, so the matching area must be entered first.
struct Area : testing::Session {
  World::VerbResult verb(const std::string& name, std::vector<std::string> args) {
    return world.verbs().run(name, args);
  }
  // Looks the definition up by kind and id, because ids repeat between kinds: 1 is both a seed and
  // a mob. An id without a definition adds nothing and reports nothing.
  void give_side(e_SideTypeItem type, int id, int amount) {
    for (const auto& def : player().m_SideItem)
      if (def.m_Type == type && def.m_ItemId == id) Side_Inventory::m_Insatnce->f_AddSideItem(def, amount, type);
  }
  // Sums over stacks, since one item name can fill several of them, as fish of different weights
  // do.
  int items(const std::string& name) {
    int n = 0;
    for (const auto& s : Inventory::m_Instance->f_Stacks())
      if (s->m_ItemName == name) n += s->m_Amount;
    return n;
  }
  // Lots and pens count from 1, as in the verbs, while the manager's lists count from 0.
  Crops_GameObject& lot(int n) { return *Crops_Manager::m_Instance->Crops_GameObjec[n - 1]; }
  BreedingGameObject& pen(int n) { return *Breeding_Station::m_Instance->m_Breeding[n - 1]; }
};

TEST(FarmArea, BuyPlantGrowAndHarvestALot) {
  Area a;
  a.enter("Farming", e_Activities::Farming);
  ASSERT_NE(Crops_Manager::m_Instance, nullptr);
  ASSERT_NE(a.engine.stage().find("Farming/Lots/Lot1/Lock"), nullptr);

  // FL1 costs 100 Receh: refused without it, nothing changes.
  EXPECT_FALSE(a.verb("lot", {"1"}).ok);
  EXPECT_TRUE(a.lot(1).m_Locked);
  EXPECT_EQ(a.player().m_FarmAmount, 0);
  a.player().m_RecehCurrency(150);
  EXPECT_TRUE(a.verb("lot", {"1"}).ok);
  EXPECT_FALSE(a.lot(1).m_Locked);
  // The 150 held less the price of 100; the refused attempt before must have charged nothing.
  EXPECT_EQ(a.player().m_RecehCurrency(), 50);
  EXPECT_EQ(a.player().m_FarmAmount, 1);

  // The verb takes the seed id first and the lot number second.
  EXPECT_FALSE(a.verb("plant", {"1", "1"}).ok) << "no radish seed yet";
  a.give_side(e_SideTypeItem::seed, 1, 2);
  const auto planted = a.verb("plant", {"1", "1"});
  EXPECT_TRUE(planted.ok) << planted.message;
  // Planting uses up one of the two seeds.
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(1, e_SideTypeItem::seed), 1);
  EXPECT_TRUE(a.lot(1).m_Planted);

  a.engine.run_for(61);  // radish: 60 seconds
  EXPECT_TRUE(a.lot(1).m_Ripe);
  // Entry 0 is lot 1 in the player's data, the part that gets saved, so this shows the growth
  // reached it as well as the lot.
  EXPECT_EQ(a.player().m_FarmField[0].m_Amount, 9);
  EXPECT_TRUE(a.verb("harvest", {"1"}).ok);
  a.engine.run_for(0.5);
  EXPECT_EQ(a.items("Radish"), 36);  // 9 slots of 4
  EXPECT_FALSE(a.lot(1).m_Ripe);
  EXPECT_EQ(a.lot(1).m_SizePlant, 0);
}

TEST(FarmArea, CropsKeepGrowingAcrossARestartAndAResume) {
  std::string farm_text;
  float clock = 0;
  {
    // The inner scope ends the first session before the second begins, as both use the same static
    // instances. Only the farm text and the clock survive it, like a save file would.
    Area a;
    a.enter("Farming", e_Activities::Farming);
    a.player().m_RecehCurrency(100);
    ASSERT_TRUE(a.verb("lot", {"2"}).ok);
    a.give_side(e_SideTypeItem::seed, 5, 1);  // tomato, 600 seconds, regrows
    ASSERT_TRUE(a.verb("plant", {"5", "2"}).ok);
    a.engine.run_for(20);
    farm_text = f_ToJson(SavaFarm{a.player().m_FarmField, a.player().m_FarmAmount});
    clock = a.player().m_CurrTime;
  }
  Area b;
  // Farm and clock have to be in place before the farm is entered, because the lot works out its
  // time away when it is activated from its record.
  SaveManager::m_Instance->f_LoadFarm(farm_text);
  b.player().m_CurrTime = clock + 100;  // the clock as the session restores it, 100 s later
  b.enter("Farming", e_Activities::Farming);
  Crops_GameObject& lot = b.lot(2);
  EXPECT_FALSE(lot.m_Locked);
  EXPECT_TRUE(lot.m_Planted);
  // The tomato needs 600 seconds, so at about 121 it is still growing and the timer can be
  // compared directly.
  EXPECT_NEAR(lot.m_Timer, 20 + 100 + 1.5, 0.5);
  EXPECT_EQ(b.player().m_FarmAmount, 1);

  // A 60-second pause with the farm open adds 60 seconds, whatever the growth time.
  const float before = lot.m_Timer;
  b.engine.loop().notify_pause(true);
  b.player().m_CurrTime += 60;
  b.engine.loop().notify_pause(false);
  // A frame this short adds almost nothing itself, so the tolerance of 0.1 still isolates the 60
  // seconds of the pause.
  b.engine.frame(0.01f);
  EXPECT_NEAR(lot.m_Timer, before + 60, 0.1);
}

TEST(BreedingArea, BuyAPenPlaceParentsAndCollect) {
  Area a;
  a.enter("Breeding", e_Activities::Breeding);
  ASSERT_NE(Breeding_Station::m_Instance, nullptr);

  EXPECT_FALSE(a.verb("pen", {"1"}).ok) << "BL1 costs 200 Receh";
  EXPECT_TRUE(a.pen(1).m_Locked);
  a.player().m_RecehCurrency(200);
  EXPECT_TRUE(a.verb("pen", {"1"}).ok);
  EXPECT_FALSE(a.pen(1).m_Locked);
  EXPECT_EQ(a.player().m_BreedingAmount, 1);
  // Mind the sense of this flag: in the record of a bought pen m_Unlock is false.
  EXPECT_FALSE(a.player().m_BreedingField[0].m_Unlock);

  a.give_side(e_SideTypeItem::mob, 1, 7);  // hens, 30-second cycle
  EXPECT_TRUE(a.verb("parent", {"1", "1"}).ok);
  EXPECT_EQ(a.pen(1).m_StackMob, 1);
  // Together with the first, six parents are offered but the pen holds five. The refused one must
  // not be lost: 7 - 5 leaves 2 in the side inventory.
  for (int i = 0; i < 5; ++i) a.verb("parent", {"1", "1"});
  EXPECT_EQ(a.pen(1).m_StackMob, 5);
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(1, e_SideTypeItem::mob), 2) << "the sixth parent came back";

  // Just over one 30-second cycle, in which five hens produce 5.
  a.engine.run_for(30.2);
  EXPECT_EQ(a.pen(1).m_MobSize, 5);
  const float energy = a.player().m_CurrEnergy;
  // The verb that bought the pen collects from it once it is owned. Energy is read beforehand
  // because collecting spends it.
  EXPECT_TRUE(a.verb("pen", {"1"}).ok);
  EXPECT_LT(a.pen(1).m_MobSize, 5);
  EXPECT_LT(a.player().m_CurrEnergy, energy);
  a.engine.run_for(0.3);
  EXPECT_GT(a.items("Fresh Egg"), 0);

  // Replacing the hens by a goat gives the five hens back and empties the pen.
  a.give_side(e_SideTypeItem::mob, 2, 1);
  EXPECT_TRUE(a.verb("parent", {"2", "1"}).ok);
  EXPECT_EQ(a.pen(1).m_TypeMob, 2);
  EXPECT_EQ(a.pen(1).m_StackMob, 1);
  EXPECT_EQ(a.pen(1).m_MobSize, 0);
  // The 2 hens left over plus the 5 taken out of the pen; the only goat has moved in.
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(1, e_SideTypeItem::mob), 7);
  EXPECT_EQ(Side_Inventory::m_Insatnce->f_Amount(2, e_SideTypeItem::mob), 0);
}

}  // namespace
}  // namespace game
