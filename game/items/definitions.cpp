/*
 * Looks up definitions by name or id and returns pointers into the caller's container, null when
 * absent, so that container must outlive the result.
 */
#include "game/items/definitions.h"

namespace game {

const LootDatabase_Scriptable* find_item(const std::vector<LootDatabase_Scriptable>& items, std::string_view name) {
  for (const auto& it : items)
    if (it.m_LootName == name) return &it;
  return nullptr;
}

const Plants_Scriptable* find_plant(const std::vector<Plants_Scriptable>& plants, int32_t id) {
  const Plants_Scriptable* found = nullptr;
  // Stopping at the first match would change which duplicate is returned.
  for (const auto& p : plants)
    if (p.m_IDPlant == id) found = &p;
  return found;
}

const c_MasterDataPrice* find_price(const MasterDataDictionarry& table, const std::string& id) {
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace game
