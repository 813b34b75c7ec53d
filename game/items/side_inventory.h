#pragma once
// The side inventory of seeds, bait and creature parents, saved in the market section.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/signal.h"
#include "game/items/definitions.h"
#include "game/core/side_item_store.h"

namespace game {

class World;

// One side stack, identified by (m_ItemId, m_Type).
class SideItem {
 public:
  std::string m_NameId;
  int32_t m_ItemId = 0;
  int32_t m_Amount = 0;
  std::string m_Image;
  e_SideTypeItem m_Type = e_SideTypeItem::bait;

  SideItem() = default;
  SideItem(const SideItem_Scriptable& p_Item, int32_t p_Amount)
      : m_NameId(p_Item.m_NameId), m_ItemId(p_Item.m_ItemId), m_Amount(p_Amount), m_Image(p_Item.m_Image),
        m_Type(p_Item.m_Type) {}
};

class Side_Inventory : public SideItemStore {
 public:
  static Side_Inventory* m_Insatnce;

  explicit Side_Inventory(World& world);
  ~Side_Inventory();
  Side_Inventory(const Side_Inventory&) = delete;
  Side_Inventory& operator=(const Side_Inventory&) = delete;

  std::vector<SideItem> m_SideItem;
  // A stack was added to or taken from (the market section of the save holds them).
  engine::Signal<> side_items_changed;

  // Adds to the first stack of that id and kind or appends one.
  void f_AddSideItem(const SideItem_Scriptable& p_Item, int32_t p_Amount, e_SideTypeItem p_Type) override;
  // Subtracts from every stack of that id and kind, removes empty stacks.
  // Callers check the amount first.
  void f_SubtractInventory(int32_t p_Amount, int32_t p_id, e_SideTypeItem p_Type);
  // Removes stacks whose amount is 0 or less.
  void f_UpdateInventory();
  // Units held of that id and kind (sum over its stacks).
  int32_t f_Amount(int32_t p_id, e_SideTypeItem p_Type) const;

 private:
  World& world_;
};

}  // namespace game
