#pragma once
// Loading of the authored catalogues: items (content/items.json), side items
// (content/items_side.json) and plants (content/items_plants.json). A bad entry raises
// engine::ContentError naming the file and the entry.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/items/definitions.h"

namespace engine {
class Content;
}

namespace game {

struct Catalogue {
  static constexpr const char* kItemsFile = "items.json";
  static constexpr const char* kSideItemsFile = "items_side.json";
  static constexpr const char* kPlantsFile = "items_plants.json";

  // The item catalogue in its fixed order (the collection-book flags follow it). The vector
  // is filled once; `m_TransformItem` points into it, so it is moved, never copied.
  std::vector<LootDatabase_Scriptable> m_Items;
  std::vector<SideItem_Scriptable> m_SideItem;
  std::vector<Plants_Scriptable> m_DataPlants;
  // The item of the placeholder stack (kind bug); null when the catalogue has none.
  const LootDatabase_Scriptable* m_Bug1 = nullptr;

  Catalogue() = default;
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&&) = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  // Loads all three files from the content folder.
  static Catalogue load(const engine::Content& content);
  // Parsers of one file's JSON; `file` names it in errors.
  static std::vector<LootDatabase_Scriptable> parse_items(const nlohmann::json& j, const std::string& file);
  static std::vector<SideItem_Scriptable> parse_side_items(const nlohmann::json& j, const std::string& file);
  static std::vector<Plants_Scriptable> parse_plants(const nlohmann::json& j, const std::string& file,
                                                     const std::vector<LootDatabase_Scriptable>& items);
};

}  // namespace game
