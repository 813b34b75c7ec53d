/*
 * Holds the player's item stacks, prices them from a bound table and marks catalogue entries as
 * collected. An add goes from the catalogue entry to a matching or new stack, and after that
 * succeeds the entry's flag is set and announced once. Stacks are shared pointers, so the filtered
 * view and the main list refer to the same objects. Collection flags are matched to catalogue
 * entries by index, so the catalogue's order must stay fixed.
 */
#include "game/items/inventory.h"

#include <algorithm>

#include "engine/log/log.h"

namespace game {

Inventory* Inventory::m_Instance = nullptr;

c_ItemInventory::c_ItemInventory(const LootDatabase_Scriptable& p_Data, int32_t p_Amount, int32_t p_Weight,
                                 const MasterDataDictionarry& p_Prices, bool* ok) {
  const c_MasterDataPrice* u = find_price(p_Prices, p_Data.m_LootID);
  if (ok) *ok = u != nullptr;
  if (!u) return;
  // A fish is priced by weight: at a table price of 4 and weight 3 the unit price is 12, and two
  // of them give m_AllPrice 24.
  m_Price = p_Data.m_Type == e_TypeNode::Fish ? u->m_Price * p_Weight : u->m_Price;
  m_AllPrice = p_Amount * m_Price;
  m_Amount = p_Amount;
  m_Weight = p_Weight;
  m_ItemName = p_Data.m_LootName;
  m_LootDes = p_Data.m_LootDes;
  m_Image = p_Data.m_LootImage;
  m_Rarity = p_Data.m_Rarity;
  m_Type = p_Data.m_Type;
  m_MineralType = p_Data.m_MineralType;
  m_IdLocal = p_Data.m_IdLocal;
  m_ImageCookalog = p_Data.m_ImageCookalog;
}

bool c_ItemInventory::f_Addinvent(const LootDatabase_Scriptable& p_Data, int32_t p_amount, int32_t p_Weight,
                                  const MasterDataDictionarry& p_Prices) {
  for (auto& s : m_Inventorys) {
    if (s->m_ItemName != p_Data.m_LootName) continue;
    if (s->m_Type == e_TypeNode::Fish && s->m_Weight != p_Weight) continue;
    s->m_Amount += p_amount;
    // Merged units take the stack's existing unit price; the table isn't consulted here.
    s->m_AllPrice = s->m_Amount * s->m_Price;
    return true;
  }
  bool ok = false;
  auto stack = std::make_shared<c_ItemInventory>(p_Data, p_amount, p_Weight, p_Prices, &ok);
  if (!ok) {
    engine::log::error("no price for item \"" + p_Data.m_LootName + "\" (id \"" + p_Data.m_LootID +
                       "\"): not added");
    return false;
  }
  m_Inventorys.push_back(std::move(stack));
  return true;
}

void c_TempItemDrop::f_AddTempItem(const std::string& p_Name, int32_t Amount) {
  for (auto& e : m_TempItemDrop)
    if (e.m_Name == p_Name) {
      e.m_Amount += Amount;
      return;
    }
  m_TempItemDrop.push_back(c_TempItemDrop{p_Name, Amount, {}});
}

// The flags are sized from m_Items because p_Items has been moved from by then; this relies on
// m_Items being declared first.
Inventory::Inventory(World& world, std::vector<LootDatabase_Scriptable> p_Items)
    : m_Items(std::move(p_Items)), m_CookalogCollect(m_Items.size(), 0), world_(world) {
  m_Instance = this;
}

Inventory::~Inventory() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Inventory::f_BindPrices(const MasterDataDictionarry* p_Table) { m_PriceTable = p_Table ? p_Table : &no_prices_; }

bool Inventory::f_AddInventory(const std::string& p_name, int32_t p_Amount, int32_t p_Weight) {
  bool known = false;
  for (const auto& entry : m_Items) {
    if (entry.m_LootName != p_name) continue;
    known = true;
    if (!m_ItemInventory.f_Addinvent(entry, p_Amount, p_Weight, *m_PriceTable)) return false;
    f_PopUpFoodex(entry);
  }
  return known;  // a name the catalogue does not hold adds nothing
}

void Inventory::f_PopUpFoodex(const LootDatabase_Scriptable& p_Item) {
  f_FitCookalog();
  for (size_t i = 0; i < m_Items.size(); ++i) {
    if (m_Items[i].m_LootName != p_Item.m_LootName || m_CookalogCollect[i] != 0) continue;
    // Set before the signal, so a listener reading the flags already sees this entry as collected.
    m_CookalogCollect[i] = 1;
    cookalog_entry_collected.emit(p_Item.m_LootName);
  }
}

void Inventory::f_CheckItem() {
  auto& stacks = m_ItemInventory.m_Inventorys;
  // Zeroed first because m_ItemsShort may still hold the stack after it is erased below.
  for (auto& s : stacks)
    if (s->m_Amount < 1) s->m_Amount = 0;
  std::erase_if(stacks, [](const ItemStack& s) { return s->m_Amount < 1; });
}

void Inventory::fixPrice() {
  for (auto& s : m_ItemInventory.m_Inventorys)
    for (const auto& entry : m_Items) {
      if (entry.m_LootName != s->m_ItemName) continue;
      const c_MasterDataPrice* u = find_price(*m_PriceTable, entry.m_LootID);
      // An item missing from the table keeps its old price.
      if (!u) continue;
      s->m_Price = entry.m_Type == e_TypeNode::Fish ? u->m_Price * s->m_Weight : u->m_Price;
    }
}

// The view keeps showing removed stacks and misses new ones until this runs again.
void Inventory::f_ShortItems(e_TypeNode p_Type) {
  m_ItemsShort.clear();
  for (auto& s : m_ItemInventory.m_Inventorys)
    if (s->m_Type == p_Type) m_ItemsShort.push_back(s);
}

void Inventory::f_FitCookalog() {
  if (m_CookalogCollect.size() < m_Items.size()) m_CookalogCollect.resize(m_Items.size(), 0);
}

int Inventory::f_ItemIndex(std::string_view p_name) const {
  for (size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].m_LootName == p_name) return static_cast<int>(i);
  return -1;
}

}  // namespace game
