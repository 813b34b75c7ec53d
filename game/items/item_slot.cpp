/*
 * Fills a fixed grid of slot buttons and a description area from item stacks. The constructor
 * builds the widgets and hooks a frame update; f_ShowList then hands stacks to the slots by
 * position. Amount, picture and name are set when a stack is shown, while the price and the
 * selection mark are refreshed each frame. A tap goes through f_Tap, which either reports the
 * stack to m_OnSelect or describes it.
 */
#include "game/items/item_slot.h"

#include "engine/engine.h"
#include "game/items/item_names.h"
#include "game/world.h"

namespace game {

Item_Slot* Item_Slot::m_Instance = nullptr;

void Item::f_Show(const ItemStack& p_Stack) {
  if (!p_Stack || p_Stack->m_Amount <= 0) {
    f_Clear();
    return;
  }
  m_Item = p_Stack;
  m_Widget->set_active(true);
  // The catalogue's picture wins over the one stored in the stack, which serves only when no
  // catalogue is set or the item isn't found there.
  const auto* def = m_Catalogue ? m_Catalogue->f_FindItem(p_Stack->m_ItemName) : nullptr;
  m_Picture->sprite = def ? def->m_LootImage : p_Stack->m_Image;
  m_Picture->color = engine::Color{1, 1, 1, 1};
  // The amount is copied here, so a later change to the stack's m_Amount appears only after
  // another f_Show.
  m_Size = p_Stack->m_Amount;
  m_AmountText->text = std::to_string(m_Size);
  f_ShowItemName(m_Strings, *m_NameText, p_Stack->m_ItemName);
}

void Item::f_Clear() {
  m_Item.reset();
  m_Picture->sprite.clear();
  m_Picture->color = engine::Color{1, 1, 1, 0};
  m_AmountText->text.clear();
  f_ShowItemName(m_Strings, *m_NameText, "");
  m_PriceText->text.clear();
  m_Size = 0;
  m_Widget->set_active(false);
}

void Item::f_Refresh() {
  // The price is read from the stack every frame, so a price change shows without calling f_Show
  // again.
  bool shown = m_Size > 0 && m_Item;
  m_PriceText->set_active(shown);
  if (shown) m_PriceText->text = std::to_string(m_Item->m_Price);
  m_PointerMark->set_active(m_Pointer);
}

Item_Slot::Item_Slot(World& world, const Inventory& p_Inventory, engine::Widget& p_Panel)
    : world_(world), inventory_(p_Inventory) {
  m_Instance = this;
  auto& slots = p_Panel.add<engine::Panel>("Slots");
  for (int i = 0; i < kSlots; ++i) {
    auto item = std::make_unique<Item>(world.engine().strings());
    auto& b = slots.add<engine::Button>("Slot" + std::to_string(i));
    item->m_Widget = &b;
    item->m_Catalogue = &inventory_;
    item->m_Picture = &b.add<engine::Image>("Icon");
    item->m_NameText = &b.add<engine::Text>("Name");
    item->m_AmountText = &b.add<engine::Text>("Amount");
    item->m_PriceText = &b.add<engine::Text>("Price");
    item->m_PointerMark = &b.add<engine::Image>("Pointer");
    // The index is captured by value, so each button keeps its own slot number after the loop
    // moves on.
    b.on_click = [this, i] { f_Tap(static_cast<size_t>(i)); };
    item->f_Clear();
    m_Items.push_back(std::move(item));
  }
  auto& des = p_Panel.add<engine::Panel>("Description");
  m_DesImage = &des.add<engine::Image>("Icon");
  m_DesName = &des.add<engine::Text>("Name");
  m_DesText = &des.add<engine::Text>("Des");
  m_DesPrice = &des.add<engine::Text>("Price");
  m_UpdateConn = world.engine().loop().on_update([this](float) {
    for (auto& it : m_Items)
      if (it->m_Widget->active_in_hierarchy()) it->f_Refresh();
  });
}

Item_Slot::~Item_Slot() {
  // Clears the pointer only if it still refers to this object, so destroying an older screen
  // leaves a newer one registered.
  if (m_Instance == this) m_Instance = nullptr;
}

void Item_Slot::f_ShowList(const std::vector<ItemStack>& p_Stacks) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    // Positions are kept: a bug at index 3 leaves slot 3 empty and the stack at index 4 still goes
    // to slot 4. Stacks beyond the last slot aren't shown, and entries must be non-null because
    // the kind is read before f_Show tests the pointer.
    if (i >= p_Stacks.size() || p_Stacks[i]->m_Type == e_TypeNode::bug) m_Items[i]->f_Clear();
    else m_Items[i]->f_Show(p_Stacks[i]);
  }
}

void Item_Slot::f_ShowDescription(const ItemStack& p_Stack) {
  if (!p_Stack) return;
  auto& strings = world_.engine().strings();
  const auto* def = inventory_.f_FindItem(p_Stack->m_ItemName);
  m_DesImage->sprite = def ? def->m_LootImage : p_Stack->m_Image;
  const std::string rarity = strings.get("Labels", "Rarity" + std::string(rarity_name(p_Stack->m_Rarity)));
  const std::string di =
      p_Stack->m_Type == e_TypeNode::Fish
          ? strings.get("Labels", "ItemWeightRarity", {{"p", rarity}, {"p1", std::to_string(p_Stack->m_Weight)}})
          : strings.get("Labels", "ItemRarity", {{"p", rarity}});
  strings.bind(*m_DesText, "DesItem", p_Stack->m_IdLocal);
  // The arguments are set after the binding, so the refresh below is what puts the rarity line
  // into the text.
  m_DesText->args = {{"di", di}};
  strings.refresh(*m_DesText);
  m_DesPrice->text = std::to_string(p_Stack->m_Price);
  f_ShowItemName(strings, *m_DesName, p_Stack->m_ItemName);
}

void Item_Slot::f_ClearDescription() {
  m_DesImage->sprite.clear();
  m_DesPrice->text.clear();
  f_ShowItemName(world_.engine().strings(), *m_DesName, "");
  m_DesText->args.clear();
  world_.engine().strings().bind(*m_DesText, "DesItem", "dt150");
  world_.engine().strings().refresh(*m_DesText);
}

void Item_Slot::f_Tap(size_t p_Slot) {
  if (p_Slot >= m_Items.size()) return;
  auto& it = *m_Items[p_Slot];
  if (m_OnSelect) {
    if (it.m_Size <= 0) return;
    // Every mark is dropped before the tapped slot gets its own, which keeps the selection single.
    for (auto& o : m_Items) o->m_Pointer = false;
    it.m_Pointer = true;
    m_OnSelect(it.m_Item);
    return;
  }
  f_ShowDescription(it.m_Item);
}

}  // namespace game
