/*
 * Writes the item stacks, side items and collection flags into the world's JSON state when asked
 * for it, reading them live through references that must outlive the registered writer.
 */
#include "game/items/inventory_console.h"

#include <nlohmann/json.hpp>

#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/world.h"

namespace game {

namespace {

void write_state(const Inventory& inventory, const Side_Inventory& side_inventory, nlohmann::ordered_json& s) {
  // Starting from an explicit array makes an empty inventory come out as [] rather than null.
  auto stacks = nlohmann::ordered_json::array();
  // Kinds are written as their enumeration numbers, so a fish stack has m_Type 2.
  for (const auto& st : inventory.m_ItemInventory.m_Inventorys)
    stacks.push_back({{"m_ItemName", st->m_ItemName}, {"m_Amount", st->m_Amount}, {"m_Weight", st->m_Weight},
                      {"m_Price", st->m_Price}, {"m_Type", static_cast<int>(st->m_Type)}});
  s["inventory"] = std::move(stacks);
  auto side = nlohmann::ordered_json::array();
  for (const auto& st : side_inventory.m_SideItem)
    side.push_back({{"m_NameId", st.m_NameId}, {"m_ItemId", st.m_ItemId}, {"m_Type", static_cast<int>(st.m_Type)},
                    {"m_Amount", st.m_Amount}});
  s["side_inventory"] = std::move(side);
  s["m_CookalogCollect"] = inventory.m_CookalogCollect;
}

}  // namespace

void register_inventory_console(World& world, const Inventory& inventory, const Side_Inventory& side) {
  world.add_state([&inventory, &side](nlohmann::ordered_json& s) { write_state(inventory, side, s); });
}

}  // namespace game
