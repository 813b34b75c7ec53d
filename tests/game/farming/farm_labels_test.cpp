// The farm's slots and the pens read as a player reads them, in the chosen language.
#include <gtest/gtest.h>

#include "../activities/session_fixture.h"
#include "game/activities/breeding/breeding_station.h"
#include "game/activities/farming/crops_manager.h"
#include "game/items/side_inventory.h"

namespace game {
namespace {

std::string label(engine::Engine& e, const std::string& path) {
  auto* b = e.stage().find_as<engine::Button>(path);
  return b ? b->label() : "(none)";
}

TEST(FarmLabels, SlotsAndPensSayWhatTheyHold) {
  testing::Session s;
  s.enter("Farming", e_Activities::Farming);
  s.player().m_RecehCurrency(150);
  ASSERT_TRUE(s.world.verbs().run("lot", {"1"}).ok);
  for (const auto& def : s.player().m_SideItem)
    if (def.m_Type == e_SideTypeItem::seed && def.m_ItemId == 1)
      Side_Inventory::m_Insatnce->f_AddSideItem(def, 1, e_SideTypeItem::seed);
  ASSERT_TRUE(s.world.verbs().run("plant", {"1", "1"}).ok);
  s.engine.run_for(1);
  EXPECT_EQ(label(s.engine, "Farming/Lots/Lot1/Plants/Slot1"), "Radish (growing)");
  Game_Manager::m_Instance->f_SetLanguage(1);  // Español, as the first screen sets it
  s.engine.run_for(61);
  EXPECT_EQ(label(s.engine, "Farming/Lots/Lot1/Plants/Slot1"), "Rábano (para cosechar)");

  s.enter("Breeding", e_Activities::Breeding);
  EXPECT_EQ(label(s.engine, "Breeding/Pens/Pen1/Pen"), "Corral cerrado 1");
  // A full pen's gain notice.
  Breeding_Station::m_Instance->m_Breeding[0]->m_MobSizeOffline = BreedingGameObject::kFullNotice;
  s.engine.run_for(0.1);
  auto* gain = s.engine.stage().find_as<engine::Text>("Breeding/Pens/Pen1/Gain");
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->text, "Máx.");
}

// The farm keeps the slot texts between frames; a language chosen later still reaches an
// empty slot, and the first one again after that.
TEST(FarmLabels, AnEmptySlotFollowsTheLanguage) {
  testing::Session s;
  s.enter("Farming", e_Activities::Farming);
  s.player().m_RecehCurrency(150);
  ASSERT_TRUE(s.world.verbs().run("lot", {"1"}).ok);
  s.engine.run_for(0.1);
  EXPECT_EQ(label(s.engine, "Farming/Lots/Lot1/Plants/Slot1"), "empty");
  Game_Manager::m_Instance->f_SetLanguage(1);
  s.engine.run_for(0.1);
  EXPECT_EQ(label(s.engine, "Farming/Lots/Lot1/Plants/Slot1"), "vacía");
  Game_Manager::m_Instance->f_SetLanguage(0);
  s.engine.run_for(0.1);
  EXPECT_EQ(label(s.engine, "Farming/Lots/Lot1/Plants/Slot1"), "empty");
}

}  // namespace
}  // namespace game
