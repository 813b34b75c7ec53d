#pragma once
// The inventory screen: slot elements showing stacks, a description area, kind tabs.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"
#include "game/items/inventory.h"

namespace engine {
class Strings;
}

namespace game {

class World;

// One slot element of the screen.
class Item {
 public:
  ItemStack m_Item;  // the stack shown, or null
  int m_Size = 0;    // the amount shown
  bool m_Pointer = false;
  engine::Button* m_Widget = nullptr;
  engine::Image* m_Picture = nullptr;
  engine::Text* m_AmountText = nullptr;
  engine::Text* m_NameText = nullptr;
  engine::Text* m_PriceText = nullptr;
  engine::Image* m_PointerMark = nullptr;
  const Inventory* m_Catalogue = nullptr;  // where the stacks' pictures are looked up
  const engine::Strings& m_Strings;  // the names shown

  explicit Item(const engine::Strings& strings) : m_Strings(strings) {}

  void f_Show(const ItemStack& p_Stack);
  void f_Clear();
  // Per frame: the price while something is shown, the selection mark.
  void f_Refresh();
};

class Item_Slot {
 public:
  static Item_Slot* m_Instance;
  static constexpr int kSlots = 40;

  // Builds the screen under `p_Parent` (the panel "Inventory"); it starts hidden.
  Item_Slot(World& world, const Inventory& p_Inventory, engine::Widget& p_Panel);
  ~Item_Slot();
  Item_Slot(const Item_Slot&) = delete;
  Item_Slot& operator=(const Item_Slot&) = delete;

  std::vector<std::unique_ptr<Item>> m_Items;
  engine::Image* m_DesImage = nullptr;
  engine::Text* m_DesText = nullptr;
  engine::Text* m_DesPrice = nullptr;
  engine::Text* m_DesName = nullptr;
  // Set by the market's selling screen: taps select instead of describing.
  std::function<void(const ItemStack&)> m_OnSelect;

  // Shows a list of stacks in the slots (kind bug never shown).
  void f_ShowList(const std::vector<ItemStack>& p_Stacks);
  void f_ShowDescription(const ItemStack& p_Stack);
  void f_ClearDescription();
  void f_Tap(size_t p_Slot);

 private:
  World& world_;
  const Inventory& inventory_;
  engine::Connection m_UpdateConn;
};

}  // namespace game
