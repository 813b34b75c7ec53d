#include "game/items/master_data.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/json_number.h"

namespace game {

namespace {

bool insert_list(const nlohmann::json& group, const char* key, MasterDataDictionarry& table, std::string* error) {
  if (!group.contains(key)) return true;
  const auto& list = group.at(key);
  if (!list.is_array()) {
    if (error) *error = std::string(key) + " is not a list";
    return false;
  }
  for (const auto& r : list) {
    c_MasterDataPrice p;
    if (!r.is_object() || !r.contains("id") || !r.at("id").is_string() || !r.contains("price") ||
        !r.at("price").is_number_integer() || !engine::json_number(r.at("price"), p.m_Price) ||
        !engine::json_number(r.value("price_type", nlohmann::json(0)), p.m_PriceType)) {
      if (error) *error = std::string(key) + ": a record without a text id, a whole price and a price type";
      return false;
    }
    table.emplace(r.at("id").get<std::string>(), p);
  }
  return true;
}

}  // namespace

bool fill_price_table(const nlohmann::json& p_MasterData, MasterDataDictionarry& p_Table, std::string* p_Error) {
  if (!p_MasterData.is_object()) {
    if (p_Error) *p_Error = "master data is not an object";
    return false;
  }
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const auto& buy = p_MasterData.contains("Buyable") ? p_MasterData.at("Buyable") : kEmpty;
  const auto& sell = p_MasterData.contains("Sellable") ? p_MasterData.at("Sellable") : kEmpty;
  for (const char* k : {"Breeding_Lots", "Farm_Lots", "Fishing_Lures", "Houses", "Mobs_Parents", "Seeds"})
    if (!insert_list(buy, k, p_Table, p_Error)) return false;
  for (const char* k : {"Cropses", "Fishes", "Logs", "Mobs_Drops", "Ores"})
    if (!insert_list(sell, k, p_Table, p_Error)) return false;
  return true;
}

void fill_price_table_from_content(const engine::Content& p_Content, MasterDataDictionarry& p_Table) {
  std::string error;
  if (!fill_price_table(p_Content.load(kMasterDataFile), p_Table, &error))
    throw engine::ContentError(kMasterDataFile, "", error);
}

}  // namespace game
