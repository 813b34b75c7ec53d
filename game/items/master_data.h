#pragma once
// Filling a price table from a master-data record
// ({"Buyable": {...}, "Sellable": {...}, "game_version": {"version": ...}}).
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/base/result.h"
#include "game/items/definitions.h"

namespace engine {
class Content;
}

namespace game {

inline constexpr const char* kMasterDataFile = "master_data.json";

// Inserts every record's id with its price and price type, lot lists first, in the
// master data's order; an id already present keeps its first entry. An error when the record
// does not have the expected shape (the table may then be partly filled).
engine::Result<void> fill_price_table(const nlohmann::json& p_MasterData, MasterDataDictionarry& p_Table);
// The same from content/master_data.json (the record the game server serves); a bad
// file raises engine::ContentError.
void fill_price_table_from_content(const engine::Content& p_Content, MasterDataDictionarry& p_Table);

}  // namespace game
