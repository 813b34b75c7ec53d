/*
 * Keeps stacks of side items in a flat list, matched by id and kind together. Adding merges into
 * an existing stack, subtracting prunes exhausted ones, and both announce the change after the
 * list is updated, so listeners read the new amounts.
 */
#include "game/items/side_inventory.h"

#include <algorithm>


namespace game {

Side_Inventory* Side_Inventory::m_Insatnce = nullptr;

Side_Inventory::Side_Inventory(World& world) : world_(world) { m_Insatnce = this; }

Side_Inventory::~Side_Inventory() {
  if (m_Insatnce == this) m_Insatnce = nullptr;
}

void Side_Inventory::f_AddSideItem(const SideItem_Scriptable& p_Item, int32_t p_Amount, e_SideTypeItem p_Type) {
  auto it = std::find_if(m_SideItem.begin(), m_SideItem.end(),
                         [&](const SideItem& s) { return s.m_Type == p_Type && s.m_ItemId == p_Item.m_ItemId; });
  if (it != m_SideItem.end()) it->m_Amount += p_Amount;
  else m_SideItem.emplace_back(p_Item, p_Amount);
  side_items_changed.emit();
}

void Side_Inventory::f_SubtractInventory(int32_t p_Amount, int32_t p_id, e_SideTypeItem p_Type) {
  for (auto& s : m_SideItem)
    if (s.m_ItemId == p_id && s.m_Type == p_Type) s.m_Amount -= p_Amount;
  // Pruning waits until the loop is done, because erasing inside it would invalidate its
  // iterators.
  f_UpdateInventory();
  // Emitted even when no stack matched.
  side_items_changed.emit();
}

void Side_Inventory::f_UpdateInventory() {
  std::erase_if(m_SideItem, [](const SideItem& s) { return s.m_Amount <= 0; });
}

int32_t Side_Inventory::f_Amount(int32_t p_id, e_SideTypeItem p_Type) const {
  int32_t n = 0;
  for (const auto& s : m_SideItem)
    if (s.m_ItemId == p_id && s.m_Type == p_Type) n += s.m_Amount;
  return n;
}

}  // namespace game
