/*
 * Translates attribute kinds to and from their text names through one table, where the position of
 * a name is its enumeration value. Reordering the table or the enumeration alone would silently
 * change what authored names mean.
 */
#include "game/activities/attribute_types.h"

#include <array>
#include <string_view>

namespace game {
namespace {

// Index = enumeration value.
constexpr std::array<std::string_view, 49> kNames = {
    "STRENGTH", "AGILITY", "INTELIGENCE", "ASPD", "DOUBLEORE", "TRIPLEORE", "QUADRUPLEORE", "DAMAGE",
    "CURRENCY", "CRITICAL", "ORERARITY", "ORERARITY2", "ORERARITY3", "RUPYCURRENCY", "TIMER", "HARVEST",
    "KILL", "BAITLEVEL", "FISHINGRODLEVEL", "MiningNodeLevel", "AXEPLODE", "DOUBLELOG", "TRIPLELOG",
    "QUADRUPLELOG", "CHANCELOGPLANK", "RAREDROP", "EPICDROP", "EPICDROP2", "LEGENDARYDROP", "QUICKREEL",
    "FISHRUSH", "AUTOREEL", "DOUBLEWEIGHT", "TRIPLEWEIGHT", "QUADRUPLEWEIGHT", "AUTOSELL", "INSTANTCATCH",
    "HARVESTSAUCE", "MOREPRICEFORCROPS", "INSTAGROW", "DAMAGECARPENTRY", "OreDuplicationChance",
    "OreDuplicationAmount", "WoodDuplicationChance", "WoodDuplicationAmount", "FatFishChance",
    "FatFishMultiplier", "CarpentryDrop", "SUPERBREAKER"};

}  // namespace

// Case and spelling must match the table: "ASPD" is at index 3 and gives value 3, while "aspd"
// gives none.
std::optional<e_AttributeType> attribute_from_name(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<e_AttributeType>(i);
  return std::nullopt;
}

std::string_view attribute_name(e_AttributeType type) {
  // A negative value turns into a huge `size_t`, so the single upper-bound test covers both ends
  // and yields an empty name.
  auto i = static_cast<size_t>(type);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace game
