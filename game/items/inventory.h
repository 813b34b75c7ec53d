#pragma once
// The inventory: the item catalogue, the stacks, the filtered view of the screens and the
// collection-book flags.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/signal.h"
#include "game/items/definitions.h"
#include "game/core/item_store.h"

namespace game {

class World;

// One inventory stack; the root record holds the stacks in `m_Inventorys`.
class c_ItemInventory {
 public:
  std::string m_ItemName;
  std::string m_LootDes;
  std::string m_Image;
  std::string m_ImageCookalog;
  e_Rarity m_Rarity = e_Rarity::COMMON;
  e_TypeNode m_Type = e_TypeNode::Mineral;
  e_MineralType m_MineralType = e_MineralType::Ore;
  int32_t m_Price = 0;     // unit price (fish: times the weight)
  int32_t m_AllPrice = 0;  // m_Amount * m_Price as of the last add
  int32_t m_Amount = 0;
  int32_t m_Weight = 1;
  std::string m_IdLocal;
  std::vector<std::shared_ptr<c_ItemInventory>> m_Inventorys;  // root only

  c_ItemInventory() = default;
  // A stack of an item priced from the table. `ok` is false (and the stack unusable) when
  // the item's id is missing from the table.
  c_ItemInventory(const LootDatabase_Scriptable& p_Data, int32_t p_Amount, int32_t p_Weight,
                  const MasterDataDictionarry& p_Prices, bool* ok);

  // On the root: adds units to the first matching stack (same name, and same weight for
  // fish) or appends a new one. False (logged) when a new stack cannot be priced.
  bool f_Addinvent(const LootDatabase_Scriptable& p_Data, int32_t p_amount, int32_t p_Weight,
                   const MasterDataDictionarry& p_Prices);
};

using ItemStack = std::shared_ptr<c_ItemInventory>;

// Merges the results of one action by name.
class c_TempItemDrop {
 public:
  std::string m_Name;
  int32_t m_Amount = 0;
  std::vector<c_TempItemDrop> m_TempItemDrop;  // root only
  // On the root: adds to the first element of that name or appends one.
  void f_AddTempItem(const std::string& p_Name, int32_t Amount);
};

class Inventory : public ItemStore {
 public:
  static Inventory* m_Instance;

  explicit Inventory(World& world, std::vector<LootDatabase_Scriptable> p_Items = {});
  ~Inventory();
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  std::vector<LootDatabase_Scriptable> m_Items;  // the catalogue (fixed order)
  c_ItemInventory m_ItemInventory;                // root: m_Inventorys are the stacks
  std::vector<ItemStack> m_ItemsShort;            // filtered view for the screens
  std::vector<int32_t> m_CookalogCollect;         // one flag per catalogue entry
  // A catalogue entry was collected for the first time (its name): the interface shows it.
  engine::Signal<const std::string&> cookalog_entry_collected;

  // The price table stacks are priced from (the master data's). Never null: an empty
  // table until one is bound.
  const MasterDataDictionarry& f_Prices() const { return *m_PriceTable; }
  // Null binds the inventory's own table (filled from the authored master data while no
  // server table is bound).
  void f_BindPrices(const MasterDataDictionarry* p_Table);
  MasterDataDictionarry& f_LocalPrices() { return no_prices_; }

  // Adds units of the item of that name; a name outside the catalogue adds nothing. False
  // when the item could not be priced (nothing added).
  bool f_AddInventory(const std::string& p_name, int32_t p_Amount, int32_t p_Weight) override;
  // Sets the collection flag on the first arrival, announces it and reports it.
  void f_PopUpFoodex(const LootDatabase_Scriptable& p_Item);
  // Removes stacks whose amount is below 1.
  void f_CheckItem() override;
  // Re-prices every stack from the current table.
  void fixPrice();
  // Rebuilds m_ItemsShort with the stacks of one kind, in stack order.
  void f_ShortItems(e_TypeNode p_Type);
  // The collection flags grow to the catalogue's length (saves from older catalogues).
  void f_FitCookalog();

  std::vector<ItemStack>& f_Stacks() { return m_ItemInventory.m_Inventorys; }
  const LootDatabase_Scriptable* f_FindItem(std::string_view p_name) const override { return find_item(m_Items, p_name); }
  int f_ItemIndex(std::string_view p_name) const;

 private:
  World& world_;
  MasterDataDictionarry no_prices_;
  const MasterDataDictionarry* m_PriceTable = &no_prices_;
};

}  // namespace game
