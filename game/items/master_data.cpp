/*
 * Flattens the grouped price lists of a master-data record into one table keyed by id. The Buyable
 * lists are inserted before the Sellable ones, and the first malformed list stops the filling with
 * an error, which the content-file variant turns into an exception.
 */
#include "game/items/master_data.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/json_number.h"

namespace game {

namespace {

engine::Result<void> insert_list(const nlohmann::json& group, const char* key, MasterDataDictionarry& table) {
  if (!group.contains(key)) return {};
  const auto& list = group.at(key);
  if (!list.is_array()) return engine::Error{std::string(key) + " is not a list"};
  for (const auto& r : list) {
    c_MasterDataPrice p;
    // The tests run left to right, so the shape is confirmed before the price is converted
    // straight into p. A missing price_type counts as 0.
    if (!r.is_object() || !r.contains("id") || !r.at("id").is_string() || !r.contains("price") ||
        !r.at("price").is_number_integer() || !engine::json_number(r.at("price"), p.m_Price) ||
        !engine::json_number(r.value("price_type", nlohmann::json(0)), p.m_PriceType))
      return engine::Error{std::string(key) + ": a record without a text id, a whole price and a price type"};
    // If Seeds and Tools both list an id, the Seeds price stays, since Seeds is read earlier.
    table.emplace(r.at("id").get<std::string>(), p);
  }
  return {};
}

}  // namespace

engine::Result<void> fill_price_table(const nlohmann::json& p_MasterData, MasterDataDictionarry& p_Table) {
  if (!p_MasterData.is_object()) return engine::Error{"master data is not an object"};
  // A static empty object lets buy and sell be references in both cases, without copying a group
  // or pointing at a temporary.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const auto& buy = p_MasterData.contains("Buyable") ? p_MasterData.at("Buyable") : kEmpty;
  const auto& sell = p_MasterData.contains("Sellable") ? p_MasterData.at("Sellable") : kEmpty;
  for (const char* k : {"Breeding_Lots", "Farm_Lots", "Fishing_Lures", "Houses", "Mobs_Parents", "Seeds", "Tools"})
    if (auto r = insert_list(buy, k, p_Table); !r) return r;
  for (const char* k : {"Cropses", "Fishes", "Logs", "Mobs_Drops", "Ores"})
    if (auto r = insert_list(sell, k, p_Table); !r) return r;
  return {};
}

void fill_price_table_from_content(const engine::Content& p_Content, MasterDataDictionarry& p_Table) {
  if (auto filled = fill_price_table(p_Content.load(kMasterDataFile), p_Table); !filled)
    throw engine::ContentError(kMasterDataFile, "", filled.error());
}

}  // namespace game
