/*
 * Turns the three content files into checked records for the rest of the game. Each parser walks
 * its list once, builds a label for error messages, fills defaults for fields left out and throws
 * on the first bad entry, so no partly filled list is returned. load runs the item parser first
 * because plants are checked against its result. Items refer to each other, and m_Bug1 to one of
 * them, by address, so the item vector must not grow or be copied once those pointers are set.
 */
#include "game/items/catalogue.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/content.h"

namespace game {

using engine::entry_label;
using engine::optional_field;

std::vector<LootDatabase_Scriptable> Catalogue::parse_items(const nlohmann::json& j, const std::string& file) {
  const auto& list = engine::require_list(j, "items", file, "");
  std::vector<LootDatabase_Scriptable> items;
  items.reserve(list.size());
  // Target names by item index. They are resolved in a second pass because an item may name one
  // that stands later in the file.
  std::vector<std::string> transforms;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    // Made before the name is required, so that an entry without a name can still be pointed out
    // in the error.
    std::string label = entry_label(e, "m_LootName", i);
    LootDatabase_Scriptable d;
    d.m_LootName = engine::require<std::string>(e, "m_LootName", file, label);
    // Names must be unique because transforms and plants refer to items by name.
    if (!names.insert(d.m_LootName).second) throw engine::ContentError(file, label, "name used twice");
    d.m_LootID = engine::require<std::string>(e, "m_LootID", file, label);
    d.m_FromName = optional_field<std::string>(e, "m_FromName", "", file, label);
    d.m_LootDes = optional_field<std::string>(e, "m_LootDes", "", file, label);
    d.m_LootImage = optional_field<std::string>(e, "m_LootImage", "", file, label);
    d.m_LootFrom = optional_field<std::string>(e, "m_LootFrom", "", file, label);
    d.m_Rarity = engine::optional_name(e, "m_Rarity", e_Rarity::COMMON, rarity_from_name, file, label);
    d.m_Type = engine::optional_name(e, "m_Type", e_TypeNode::Mineral, type_node_from_name, file, label);
    d.m_MineralType = engine::optional_name(e, "m_MineralType", e_MineralType::Ore, mineral_type_from_name, file, label);
    d.m_Size = optional_field<int>(e, "m_Size", 0, file, label);
    d.m_WeightMultiplier = optional_field<int>(e, "m_WeightMultiplier", 1, file, label);
    d.m_minWeight = optional_field<int>(e, "m_minWeight", 1, file, label);
    d.m_maxWeight = optional_field<int>(e, "m_maxWeight", 1, file, label);
    // The defaults take part in this check: an entry with m_minWeight 5 and no m_maxWeight
    // compares 5 with 1 and is rejected.
    if (d.m_minWeight > d.m_maxWeight) throw engine::ContentError(file, label, "m_minWeight is above m_maxWeight");
    d.m_IdLocal = optional_field<std::string>(e, "m_IdLocal", "", file, label);
    d.m_ImageCookalog = optional_field<std::string>(e, "m_ImageCookalog", "", file, label);
    transforms.push_back(optional_field<std::string>(e, "m_TransformItem", "", file, label));
    items.push_back(std::move(d));
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (transforms[i].empty()) continue;
    const auto* t = find_item(items, transforms[i]);
    if (!t) throw engine::ContentError(file, items[i].m_LootName, "m_TransformItem \"" + transforms[i] + "\" is not an item");
    // Points into the vector's own storage, which is complete by now. Returning or moving the
    // vector keeps that storage, so the addresses hold; adding an item later could move it and
    // leave them dangling.
    items[i].m_TransformItem = t;
  }
  return items;
}

std::vector<SideItem_Scriptable> Catalogue::parse_side_items(const nlohmann::json& j, const std::string& file) {
  const auto& list = engine::require_list(j, "side_items", file, "");
  std::vector<SideItem_Scriptable> out;
  // An id has to be unique within its kind only: id 3 may appear once as bait and once as another
  // kind, but not twice as bait.
  std::set<std::pair<int, int>> keys;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    std::string label = entry_label(e, "m_NameId", i);
    SideItem_Scriptable s;
    s.m_NameId = engine::require<std::string>(e, "m_NameId", file, label);
    s.m_MasterID = engine::require<std::string>(e, "m_MasterID", file, label);
    s.m_ItemId = engine::require<int>(e, "m_ItemId", file, label);
    s.m_Type = engine::optional_name(e, "m_Type", e_SideTypeItem::bait, side_type_from_name, file, label);
    // The bait default above is just a filler for the call. A missing kind is refused here, so an
    // entry cannot become bait by omission.
    if (!e.contains("m_Type")) throw engine::ContentError(file, label, "missing \"m_Type\"");
    if (!keys.insert({s.m_ItemId, static_cast<int>(s.m_Type)}).second)
      throw engine::ContentError(file, label, "m_ItemId used twice for one kind");
    s.m_Price = optional_field<int>(e, "m_Price", 0, file, label);
    s.m_BaitAmount = optional_field<int>(e, "m_BaitAmount", 1, file, label);
    s.m_Image = optional_field<std::string>(e, "m_Image", "", file, label);
    // Without a display name of its own the entry shows its m_NameId.
    s.m_NameShow = optional_field<std::string>(e, "m_NameShow", s.m_NameId, file, label);
    s.m_IsRupy = optional_field<bool>(e, "m_IsRupy", false, file, label);
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<Plants_Scriptable> Catalogue::parse_plants(const nlohmann::json& j, const std::string& file,
                                                       const std::vector<LootDatabase_Scriptable>& items) {
  const auto& list = engine::require_list(j, "plants", file, "");
  std::vector<Plants_Scriptable> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    std::string label = entry_label(e, "m_NamePlant", i);
    Plants_Scriptable p;
    p.m_IDPlant = engine::require<int>(e, "m_IDPlant", file, label);
    p.m_NamePlant = engine::require<std::string>(e, "m_NamePlant", file, label);
    p.m_LootName = engine::require<std::string>(e, "m_LootName", file, label);
    // Plants keep the item's name and not a pointer, so the link is proved here while the items
    // are at hand.
    if (!find_item(items, p.m_LootName))
      throw engine::ContentError(file, label, "m_LootName \"" + p.m_LootName + "\" is not an item");
    p.m_Description = optional_field<std::string>(e, "m_Description", "", file, label);
    p.m_Rate = engine::require<float>(e, "m_Rate", file, label);
    p.m_MultyAmount = optional_field<int>(e, "m_MultyAmount", 1, file, label);
    // The list is optional and stays empty when absent. A value of the wrong type makes the JSON
    // library throw its own exception, which is turned into a ContentError so that file and entry
    // are named.
    if (e.contains("m_ImagesPlant")) {
      try {
        p.m_ImagesPlant = e.at("m_ImagesPlant").get<std::vector<std::string>>();
      } catch (const nlohmann::json::exception&) {
        throw engine::ContentError(file, label, "\"m_ImagesPlant\" is not a list of texts");
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

Catalogue Catalogue::load(const engine::Content& content) {
  Catalogue c;
  c.m_Items = parse_items(content.load(kItemsFile), kItemsFile);
  c.m_SideItem = parse_side_items(content.load(kSideItemsFile), kSideItemsFile);
  // Needs c.m_Items from the first step; parsing plants earlier would reject each one as naming an
  // unknown item.
  c.m_DataPlants = parse_plants(content.load(kPlantsFile), kPlantsFile, c.m_Items);
  for (const auto& it : c.m_Items)
    if (it.m_Type == e_TypeNode::bug) {
      // The first item of this kind in file order is taken. The pointer stays good when the
      // catalogue is returned, since a move hands over the vector's storage.
      c.m_Bug1 = &it;
      break;
    }
  return c;
}

}  // namespace game
