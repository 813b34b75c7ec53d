#pragma once
// What an item drop asks of the inventory: the catalogue entry of a name, adding the units
// it brought, and clearing the stacks used up.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct LootDatabase_Scriptable;

class ItemStore {
 public:
  // The catalogue entry of that name, or null.
  virtual const LootDatabase_Scriptable* f_FindItem(std::string_view p_name) const = 0;
  // Adds units of the item of that name; a name outside the catalogue adds nothing. False
  // when the item could not be priced (nothing added).
  virtual bool f_AddInventory(const std::string& p_name, int32_t p_Amount, int32_t p_Weight) = 0;
  // Removes stacks whose amount is below 1.
  virtual void f_CheckItem() = 0;

 protected:
  ~ItemStore() = default;
};

}  // namespace game
