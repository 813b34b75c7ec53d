#pragma once
// The three kinds of authored definitions (gatherable items, side items, plants) and the
// price record of the master data. Definitions are loaded before play and never change.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/items/enumerator.h"

namespace game {

// One gatherable item. Identified everywhere by its name `m_LootName`.
struct LootDatabase_Scriptable {
  std::string m_LootID;    // master-data id of its sell price
  std::string m_LootName;  // name and identity (exact, case-sensitive)
  std::string m_FromName;  // "From :" line of the collection book
  std::string m_LootDes;
  std::string m_LootImage;  // icon sprite
  std::string m_LootFrom;   // picture of where it comes from; may be empty
  e_Rarity m_Rarity = e_Rarity::COMMON;
  e_TypeNode m_Type = e_TypeNode::Mineral;
  e_MineralType m_MineralType = e_MineralType::Ore;
  // What "Precisive Cut" turns this item into; null when nothing.
  const LootDatabase_Scriptable* m_TransformItem = nullptr;
  int32_t m_Size = 0;
  int32_t m_WeightMultiplier = 1;
  int32_t m_minWeight = 1;
  int32_t m_maxWeight = 1;
  std::string m_IdLocal;  // key of the description in table "DesItem"
  std::string m_ImageCookalog;
};

// One buyable seed, bait or creature parent.
struct SideItem_Scriptable {
  std::string m_MasterID;  // master-data id of its buying price
  std::string m_NameId;
  int32_t m_ItemId = 0;  // identity within its kind
  int32_t m_Price = 0;   // shown on the shop button
  int32_t m_BaitAmount = 1;
  std::string m_Image;
  e_SideTypeItem m_Type = e_SideTypeItem::bait;
  std::string m_NameShow;
  bool m_IsRupy = false;
};

// What a seed grows into.
struct Plants_Scriptable {
  int32_t m_IDPlant = 0;
  std::string m_NamePlant;
  std::string m_LootName;  // the item a harvest yields
  std::string m_Description;
  std::vector<std::string> m_ImagesPlant;  // growth stages, seedling (0) to ripe (3)
  float m_Rate = 0;                        // growing time, seconds
  int32_t m_MultyAmount = 1;               // items per harvested crop slot
};

// A price of the master data.
struct c_MasterDataPrice {
  int32_t m_Price = 0;
  int32_t m_PriceType = 0;
};

// Price table keyed by master-data id ("FL3", "H2", an item's m_LootID, ...).
using MasterDataDictionarry = std::map<std::string, c_MasterDataPrice>;

// Linear searches of the catalogues, as every caller uses them.
const LootDatabase_Scriptable* find_item(const std::vector<LootDatabase_Scriptable>& items, std::string_view name);
// The last plant with that id wins.
const Plants_Scriptable* find_plant(const std::vector<Plants_Scriptable>& plants, int32_t id);
// The unit sell price of an item, or null when its id is missing from the table.
const c_MasterDataPrice* find_price(const MasterDataDictionarry& table, const std::string& id);

}  // namespace game
