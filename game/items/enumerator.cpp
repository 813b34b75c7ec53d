/*
 * Converts enumeration values to and from their authored names, using one constant table per
 * enumeration, and maps areas to masteries. The lookups scan a table from the top and compare
 * names exactly, case included; a name with no row gives nullopt, and a value with no row gives an
 * empty view. Returned names point at string literals, so callers may keep them without copying.
 */
#include "game/items/enumerator.h"

#include <array>
#include <utility>

namespace game {

namespace {

using enum_names::lookup;

// The row count is written by hand. Too small a count fails to compile, but too large a one leaves
// pairs with an empty name and value 0, so looking up "" would yield COMMON.
constexpr std::array<std::pair<std::string_view, e_Rarity>, 5> kRarities{{
    {"COMMON", e_Rarity::COMMON}, {"UNCOMMON", e_Rarity::UNCOMMON}, {"RARE", e_Rarity::RARE},
    {"EPIC", e_Rarity::EPIC}, {"LEGENDARY", e_Rarity::LEGENDARY}}};

// The lowercase bug is part of the authored name: "Bug" finds nothing.
constexpr std::array<std::pair<std::string_view, e_TypeNode>, 6> kTypes{{
    {"Mineral", e_TypeNode::Mineral}, {"Logs", e_TypeNode::Logs}, {"Fish", e_TypeNode::Fish},
    {"Crops", e_TypeNode::Crops}, {"Mob", e_TypeNode::Mob}, {"bug", e_TypeNode::bug}}};

constexpr std::array<std::pair<std::string_view, e_MineralType>, 3> kMinerals{{
    {"Ore", e_MineralType::Ore}, {"Gemstones", e_MineralType::Gemstones}, {"Legendary", e_MineralType::Legendary}}};

constexpr std::array<std::pair<std::string_view, e_SideTypeItem>, 3> kSideTypes{{
    {"bait", e_SideTypeItem::bait}, {"seed", e_SideTypeItem::seed}, {"mob", e_SideTypeItem::mob}}};

// Register has no row, so its name comes out empty and the text "Register" gives no area.
constexpr std::array<std::pair<std::string_view, e_Activities>, 8> kAreas{{
    {"Mining", e_Activities::Mining}, {"Carpentry", e_Activities::Carpentry}, {"Fishing", e_Activities::Fishing},
    {"Farming", e_Activities::Farming}, {"Breeding", e_Activities::Breeding}, {"Market", e_Activities::Market},
    {"Home", e_Activities::Home}, {"Pier", e_Activities::Pier}}};

constexpr std::array<std::pair<std::string_view, e_QuestGroup>, 8> kQuestGroups{{
    {"Regular", e_QuestGroup::Regular}, {"MiningMaster", e_QuestGroup::MiningMaster},
    {"CuttingMastery", e_QuestGroup::CuttingMastery}, {"FishingMastery", e_QuestGroup::FishingMastery},
    {"FarmingMastery", e_QuestGroup::FarmingMastery}, {"BetterLife", e_QuestGroup::BetterLife},
    {"NextLandlord", e_QuestGroup::NextLandlord}, {"TheWorldRestaurant", e_QuestGroup::TheWorldRestaurant}}};

constexpr std::array<std::pair<std::string_view, e_TypeQuest>, 3> kQuestTypes{{
    {"Tutorial", e_TypeQuest::Tutorial}, {"Planner", e_TypeQuest::Planner}, {"OfferWall", e_TypeQuest::OfferWall}}};

}  // namespace

std::string_view quest_group_name(e_QuestGroup g) { return enum_names::name_of(kQuestGroups, g); }
std::optional<e_QuestGroup> quest_group_from_name(std::string_view name) { return lookup(kQuestGroups, name); }
std::optional<e_TypeQuest> type_quest_from_name(std::string_view name) { return lookup(kQuestTypes, name); }

std::string_view rarity_name(e_Rarity r) { return enum_names::name_of(kRarities, r); }

std::optional<e_Rarity> rarity_from_name(std::string_view name) { return lookup(kRarities, name); }
std::optional<e_TypeNode> type_node_from_name(std::string_view name) { return lookup(kTypes, name); }
std::optional<e_MineralType> mineral_type_from_name(std::string_view name) { return lookup(kMinerals, name); }
std::optional<e_SideTypeItem> side_type_from_name(std::string_view name) { return lookup(kSideTypes, name); }

std::string_view activity_scene_name(e_Activities a) {
  for (const auto& [n, v] : kAreas)
    if (v == a) return n;
  return "";
}

std::optional<e_Activities> activity_from_scene_name(std::string_view name) { return lookup(kAreas, name); }

// Area and mastery numbers differ, so a cast won't do: Mining is area 1 but mastery 3, Farming
// area 4 but mastery 1.
std::optional<Enum::e_MasteryType> activity_mastery(e_Activities a) {
  switch (a) {
    case e_Activities::Mining: return Enum::e_MasteryType::MINING;
    case e_Activities::Carpentry: return Enum::e_MasteryType::CARPENTRY;
    case e_Activities::Fishing: return Enum::e_MasteryType::FISHING;
    case e_Activities::Farming: return Enum::e_MasteryType::FARMING;
    case e_Activities::Breeding: return Enum::e_MasteryType::BREEDING;
    // A newly added area also lands here and trains nothing until it gets its own case.
    default: return std::nullopt;
  }
}

}  // namespace game
