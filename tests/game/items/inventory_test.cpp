/*
 * Follows items from their arrival to the screens that show them. Drops go through the game
 * manager into the inventory, which stacks and prices them, marks first arrivals and sends
 * reports; the inventory screen then draws the stacks into slots. The side inventory keeps its own
 * stacks by id and kind and requests a save when they grow. Each test builds a fresh CoreWorld,
 * which also collects the reports and save requests that the tests count.
 */
#include <gtest/gtest.h>

#include "game/items/item_drops.h"
#include "game/items/item_slot.h"
#include "tests/game/core/core_world.h"

using namespace game;
using coretest::CoreWorld;

namespace {

// The name must be in the catalogue, as the lookup result is used unchecked; at() throws if the
// item has no price.
int unit_price(Inventory& inv, const std::string& name) {
  return inv.f_Prices().at(inv.f_FindItem(name)->m_LootID).m_Price;
}

TEST(Inventory, SameOreStacksAndFishStackByWeight) {
  CoreWorld w;
  auto& inv = w.inventory();
  ASSERT_TRUE(inv.f_AddInventory("Copper Ore", 3, 1));
  ASSERT_TRUE(inv.f_AddInventory("Copper Ore", 2, 7));  // weight ignored for ores
  ASSERT_TRUE(inv.f_AddInventory("Salmon", 1, 4));
  ASSERT_TRUE(inv.f_AddInventory("Salmon", 1, 6));
  ASSERT_TRUE(inv.f_AddInventory("Salmon", 2, 4));
  // Three stacks from five calls, in order of first arrival: copper 3 + 2, salmon of weight 4 with
  // 1 + 2, and salmon of weight 6 alone. A fish's price is its weight times the unit price.
  auto& s = inv.f_Stacks();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]->m_Amount, 5);
  EXPECT_EQ(s[0]->m_AllPrice, 5 * unit_price(inv, "Copper Ore"));
  EXPECT_EQ(s[1]->m_Weight, 4);
  EXPECT_EQ(s[1]->m_Amount, 3);
  EXPECT_EQ(s[1]->m_Price, 4 * unit_price(inv, "Salmon"));
  EXPECT_EQ(s[2]->m_Price, 6 * unit_price(inv, "Salmon"));
  EXPECT_EQ(s[2]->m_Type, e_TypeNode::Fish);
}

TEST(Inventory, FirstArrivalIsAnnouncedAndCountedOnce) {
  CoreWorld w;
  auto& inv = w.inventory();
  int callbacks = 0;
  engine::Connection heard = inv.cookalog_entry_collected.connect([&](const std::string&) { ++callbacks; });
  inv.f_AddInventory("Moonstone", 1, 1);
  inv.f_AddInventory("Moonstone", 4, 1);
  // A flag, not a count: it stays 1 although five moonstones arrived, and the second arrival adds
  // no report, callback or popup.
  EXPECT_EQ(inv.m_CookalogCollect[inv.f_ItemIndex("Moonstone")], 1);
  EXPECT_EQ(w.count_reports(e_Goaltype::Cookalog), 1);
  EXPECT_EQ(callbacks, 1);
  ASSERT_EQ(w.ui().m_PopUpParent->children().size(), 1u);
  auto* text = w.ui().m_PopUpParent->children()[0]->find_as<engine::Text>("Text");
  EXPECT_EQ(text->text, "New in your Cookalog: Moonstone!");
}

TEST(Inventory, UnknownOrUnpricedItemsAddNothing) {
  CoreWorld w;
  auto& inv = w.inventory();
  EXPECT_FALSE(inv.f_AddInventory("Rubber Duck", 1, 1));  // a name the catalogue does not hold
  EXPECT_TRUE(inv.f_Stacks().empty());
  // Prices only one id, so Tin Ore is known to the catalogue and fails on its price alone.
  MasterDataDictionarry partial{{"OR1", {4, 0}}};
  inv.f_BindPrices(&partial);
  EXPECT_FALSE(inv.f_AddInventory("Tin Ore", 1, 1));
  EXPECT_TRUE(inv.f_Stacks().empty());
  EXPECT_EQ(inv.m_CookalogCollect[inv.f_ItemIndex("Tin Ore")], 0);
  // The drop is abandoned: no quest report, no save armed.
  EXPECT_FALSE(w.gm().f_ItemDrops({0, 0}, "Tin Ore", e_Goaltype::Mineral, 1, 1));
  EXPECT_EQ(w.count_reports(e_Goaltype::Mineral), 0);
  EXPECT_FALSE(w.gm().m_IsTimerSave);
  // The inventory was given a pointer to a local table, which is destroyed before the world is. It
  // is cleared first.
  inv.f_BindPrices(nullptr);
}

TEST(Inventory, CleanUpRemovesAdjacentEmptyStacksAndShortFlagsGrow) {
  CoreWorld w;
  auto& inv = w.inventory();
  for (const char* n : {"Copper Ore", "Tin Ore", "Coal Lump", "Iron Ore"}) inv.f_AddInventory(n, 2, 1);
  // The two emptied stacks are neighbours on purpose: a loop that steps on after erasing one would
  // skip the other. Zero and negative amounts both count as empty.
  inv.f_Stacks()[1]->m_Amount = 0;
  inv.f_Stacks()[2]->m_Amount = -1;
  inv.f_CheckItem();
  ASSERT_EQ(inv.f_Stacks().size(), 2u);
  EXPECT_EQ(inv.f_Stacks()[1]->m_ItemName, "Iron Ore");

  inv.m_CookalogCollect = {1, 1};  // from an older, shorter catalogue
  inv.f_AddInventory("Emerald", 1, 1);
  // The short list grows to the catalogue's size before Emerald is marked, and the flags already
  // set keep their place.
  EXPECT_EQ(inv.m_CookalogCollect.size(), inv.m_Items.size());
  EXPECT_EQ(inv.m_CookalogCollect[inv.f_ItemIndex("Emerald")], 1);
  EXPECT_EQ(inv.m_CookalogCollect[0], 1);
}

TEST(Inventory, TempDropMergesByName) {
  c_TempItemDrop root;
  root.f_AddTempItem("Oak Log", 2);
  root.f_AddTempItem("Pine Log", 1);
  root.f_AddTempItem("Oak Log", 3);
  ASSERT_EQ(root.m_TempItemDrop.size(), 2u);
  // The second Oak Log joins the first entry, 2 + 3, instead of adding a third one.
  EXPECT_EQ(root.m_TempItemDrop[0].m_Amount, 5);
}

TEST(ItemDrops, IconsAreLabelledAboveOneFishShowNoIconAndAllReachTheInventory) {
  CoreWorld w;
  auto& gm = w.gm();
  std::string fish_shown;
  engine::Connection shown = gm.fish_caught.connect([&](int weight, const std::string& name, const std::string&) {
    fish_shown = name + "/" + std::to_string(weight);
  });
  ASSERT_TRUE(gm.f_ItemDrops({1, 2}, "Iron Ore", e_Goaltype::Mineral, 3, 1));
  ASSERT_TRUE(gm.f_ItemDrops({1, 2}, "Oak Log", e_Goaltype::Logs, 1, 1));
  ASSERT_TRUE(gm.f_ItemDrops({1, 2}, "Tuna", e_Goaltype::Fish, 1, 25));
  // A reference to the pool's own list, so the size check further down sees whether the pool has
  // grown.
  auto& icons = gm.f_DropPool().f_Icons();
  ASSERT_EQ(icons.size(), 2u);
  // The amount is written only when more than one item drops: 3 for the ore, an empty text for the
  // single log. The tuna has no icon and is announced through fish_caught instead.
  EXPECT_EQ(icons[0]->m_Widget->find_as<engine::Text>("Amount")->text, "3");
  EXPECT_EQ(icons[0]->m_Widget->find_as<engine::Image>("Icon")->sprite, "iron_ore");
  EXPECT_EQ(icons[1]->m_Widget->find_as<engine::Text>("Amount")->text, "");
  EXPECT_EQ(fish_shown, "Tuna/25");
  auto& s = w.inventory().f_Stacks();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[2]->m_Weight, 25);
  EXPECT_EQ(w.count_reports(e_Goaltype::Mineral), 1);
  EXPECT_EQ(w.reports[1].amount, 3);  // after the Cookalog report of the first arrival
  EXPECT_TRUE(gm.m_IsTimerSave);
  // The icons fly to the player's counter and go back to the pool.
  w.engine.run_for(4);
  EXPECT_EQ(gm.f_DropPool().f_Active(), 0u);
  // Taken again from the pool instead of growing it.
  gm.f_ItemDrops({0, 0}, "Iron Ore", e_Goaltype::Mineral, 1, 1);
  // Both icons were idle again, so the new drop reuses one and the list stays at 2. f_Temp then
  // returns it without waiting for the flight.
  EXPECT_EQ(icons.size(), 2u);
  gm.f_Temp();
  EXPECT_EQ(gm.f_DropPool().f_Active(), 0u);
}

TEST(InventoryScreen, ShowsStacksButNeverThePlaceholderAndFiltersByKind) {
  CoreWorld w;
  auto& inv = w.inventory();
  ASSERT_NE(w.player().m_Bug1, nullptr);
  // Put straight into the stack list to occupy the first place. Its slot is hidden rather than
  // skipped, so Copper Ore, the second stack, appears in slot 1.
  inv.m_ItemInventory.f_Addinvent(*w.player().m_Bug1, 1, 1, inv.f_Prices());
  inv.f_AddInventory("Copper Ore", 2, 1);
  inv.f_AddInventory("Sardine", 1, 3);
  w.ui().f_OpenInventory();
  ASSERT_TRUE(w.ui().m_Inventory->active());
  auto& slots = Item_Slot::m_Instance->m_Items;
  EXPECT_FALSE(slots[0]->m_Widget->active());  // the placeholder
  EXPECT_EQ(slots[1]->m_NameText->text, "Copper Ore");
  EXPECT_EQ(slots[1]->m_AmountText->text, "2");
  // The price text is compared only after a frame has run; name and amount are already there on
  // opening.
  w.engine.frame(1.0f / 60);
  EXPECT_EQ(slots[1]->m_PriceText->text, std::to_string(inv.f_Stacks()[1]->m_Price));
  w.ui().f_ShortItemUI(static_cast<int>(e_TypeNode::Fish));
  // With a filter the slots are filled from the front: the sardine moves from the third slot to
  // the first, and the next one is hidden.
  EXPECT_EQ(slots[0]->m_NameText->text, "Sardine");
  EXPECT_FALSE(slots[1]->m_Widget->active());
  slots[0]->m_Widget->click();
  EXPECT_NE(Item_Slot::m_Instance->m_DesText->text.find("Weight : 3"), std::string::npos);
  EXPECT_EQ(w.gm().m_Previously.back(), w.ui().m_Inventory);
}

TEST(SideInventory, StacksByIdAndKindAndSavesTheMarketSection) {
  CoreWorld w;
  auto& side = *Side_Inventory::m_Insatnce;
  const auto& defs = w.player().m_SideItem;
  const auto& caviar = defs.at(27);
  EXPECT_EQ(caviar.m_NameId, "Caviar");
  side.f_AddSideItem(caviar, 10, e_SideTypeItem::bait);
  side.f_AddSideItem(caviar, 10, e_SideTypeItem::bait);
  side.f_AddSideItem(defs.at(0), 2, e_SideTypeItem::seed);
  side.f_AddSideItem(defs.at(1), 1, e_SideTypeItem::seed);
  ASSERT_EQ(side.m_SideItem.size(), 3u);
  EXPECT_EQ(side.m_SideItem[0].m_Amount, 20);
  // Four additions give four save requests, even though the second Caviar merged into the first
  // stack.
  EXPECT_EQ(w.count_saves("save_market"), 4);
  // Taking the full 20 removes the stack, which leaves the two seeds at positions 0 and 1.
  side.f_SubtractInventory(20, caviar.m_ItemId, e_SideTypeItem::bait);
  ASSERT_EQ(side.m_SideItem.size(), 2u);
  side.m_SideItem[0].m_Amount = 0;
  side.m_SideItem[1].m_Amount = -2;
  // Again two neighbours, one at zero and one below it; both have to go in a single pass.
  side.f_UpdateInventory();
  EXPECT_TRUE(side.m_SideItem.empty());
}

}  // namespace
