#pragma once
// The game-wide enumerations. Their numbers are stored in saves and authored data, so a
// value is never renumbered or reused.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

struct Enumerator {
  // Kind of a resource node and of the items it yields.
  enum class e_TypeNode : int32_t { Mineral = 0, Logs = 1, Fish = 2, Crops = 3, Mob = 4, bug = 5 };
  // Kind of a side item; equals the e_TypeNode of the activity that uses it.
  enum class e_SideTypeItem : int32_t { bait = 2, seed = 3, mob = 4 };
  // The area the player is in; the numbers also select areas on the map.
  enum class e_Activities : int32_t {
    Register = 0, Mining = 1, Carpentry = 2, Fishing = 3, Farming = 4, Breeding = 5, Market = 6, Home = 7, Pier = 8,
  };
  enum class e_TypeRewardAds : int32_t {
    Energy = 0, Rupy = 1, Luck = 2, Gacha = 3, Progression = 4, Progressive = 5, DailyReward = 6,
    Everywhere = 7, EnergyOut = 8, Mob = 9, Crops = 10, Sleep = 11,
  };
  enum class e_DailyRewardType : int32_t { Energy = 0, Bait = 1, Rupy = 2, Receh = 3 };
  enum class e_TypeQuest : int32_t { Tutorial = 0, Planner = 1, OfferWall = 2 };
  enum class e_QuestGroup : int32_t {
    Regular = 0, MiningMaster = 1, CuttingMastery = 2, FishingMastery = 3, FarmingMastery = 4, BetterLife = 5,
    NextLandlord = 6, TheWorldRestaurant = 7,
  };
  enum class e_Weather : int32_t { day = 0, night = 1 };
  enum class e_AudioType : int32_t { BGM = 0, SFX = 1 };
};

struct Enum {
  enum class e_Rarity : int32_t { COMMON = 0, UNCOMMON = 1, RARE = 2, EPIC = 3, LEGENDARY = 4 };
  enum class e_MineralType : int32_t { Ore = 0, Gemstones = 1, Legendary = 2 };
  enum class e_DamageType : int32_t { NONE = 0, NORMAL = 1, FIRE = 2 };
  // 0 is not a mastery.
  enum class e_MasteryType : int32_t { FARMING = 1, FISHING = 2, MINING = 3, CARPENTRY = 4, BREEDING = 5 };
  enum class e_AttributeType : int32_t {
    STRENGTH = 0, AGILITY = 1, INTELIGENCE = 2, ASPD = 3, DOUBLEORE = 4, TRIPLEORE = 5, QUADRUPLEORE = 6,
    DAMAGE = 7, CURRENCY = 8, CRITICAL = 9, ORERARITY = 10, ORERARITY2 = 11, ORERARITY3 = 12,
    RUPYCURRENCY = 13, TIMER = 14, HARVEST = 15, KILL = 16, BAITLEVEL = 17, FISHINGRODLEVEL = 18,
    MiningNodeLevel = 19, AXEPLODE = 20, DOUBLELOG = 21, TRIPLELOG = 22, QUADRUPLELOG = 23,
    CHANCELOGPLANK = 24, RAREDROP = 25, EPICDROP = 26, EPICDROP2 = 27, LEGENDARYDROP = 28, QUICKREEL = 29,
    FISHRUSH = 30, AUTOREEL = 31, DOUBLEWEIGHT = 32, TRIPLEWEIGHT = 33, QUADRUPLEWEIGHT = 34, AUTOSELL = 35,
    INSTANTCATCH = 36, HARVESTSAUCE = 37, MOREPRICEFORCROPS = 38, INSTAGROW = 39, DAMAGECARPENTRY = 40,
    OreDuplicationChance = 41, OreDuplicationAmount = 42, WoodDuplicationChance = 43,
    WoodDuplicationAmount = 44, FatFishChance = 45, FatFishMultiplier = 46, CarpentryDrop = 47,
    SUPERBREAKER = 48,
  };
};

using e_TypeNode = Enumerator::e_TypeNode;
using e_SideTypeItem = Enumerator::e_SideTypeItem;
using e_Activities = Enumerator::e_Activities;
using e_Rarity = Enum::e_Rarity;
using e_MineralType = Enum::e_MineralType;

using e_QuestGroup = Enumerator::e_QuestGroup;
using e_TypeQuest = Enumerator::e_TypeQuest;

// Name tables of enumerations: a fixed array of (name, value) pairs.
namespace enum_names {
template <class E, size_t N>
std::optional<E> lookup(const std::array<std::pair<std::string_view, E>, N>& table, std::string_view name) {
  for (const auto& [n, v] : table)
    if (n == name) return v;
  return std::nullopt;
}
template <class E, size_t N>
std::string_view name_of(const std::array<std::pair<std::string_view, E>, N>& table, E value) {
  for (const auto& [n, v] : table)
    if (v == value) return n;
  return "";
}
}  // namespace enum_names

// The quest group's enumeration name ("BetterLife"), empty for an unknown value.
std::string_view quest_group_name(e_QuestGroup g);
std::optional<e_QuestGroup> quest_group_from_name(std::string_view name);
std::optional<e_TypeQuest> type_quest_from_name(std::string_view name);

// Names as authored in content files and shown to the player ("LEGENDARY", "Fish").
std::string_view rarity_name(e_Rarity r);
std::optional<e_Rarity> rarity_from_name(std::string_view name);
std::optional<e_TypeNode> type_node_from_name(std::string_view name);
std::optional<e_MineralType> mineral_type_from_name(std::string_view name);
std::optional<e_SideTypeItem> side_type_from_name(std::string_view name);

// The area scene name of an area ("Mining"), empty for Register and unknown values.
std::string_view activity_scene_name(e_Activities a);
// The area named by its scene name, or none.
std::optional<e_Activities> activity_from_scene_name(std::string_view name);
// The mastery an area trains, or none for the market, home, pier and Register.
std::optional<Enum::e_MasteryType> activity_mastery(e_Activities a);

}  // namespace game
