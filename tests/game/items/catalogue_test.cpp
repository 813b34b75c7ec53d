/*
 * Checks that the shipped content fits together and that the catalogue rejects entries that don't.
 * The content tests load the real directory, then compare items, side items and plants with the
 * price table and with the English and Spanish locale files. The error and lookup tests use small
 * data built in memory, so changes to the content leave them alone. A content change that forgets
 * a price or a display name fails here with the name of the entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "game/progression/quest_goal.h"
#include "game/items/catalogue.h"
#include "game/items/master_data.h"

using namespace game;

namespace {

TEST(Catalogue, AuthoredContentIsCompleteAndEveryIdIsPriced) {
  engine::Content content(PANTRY_CONTENT_DIR);
  Catalogue c = Catalogue::load(content);
  MasterDataDictionarry prices;
  fill_price_table_from_content(content, prices);
  bool legendary = false;
  for (const auto& it : c.m_Items) {
    EXPECT_TRUE(prices.count(it.m_LootID)) << it.m_LootName;
    legendary |= it.m_Rarity == e_Rarity::LEGENDARY && it.m_Type == e_TypeNode::Mineral;
    // Other items of the Logs kind may go without a plank; only names ending in " Log" must have
    // one. The assert comes first because the next line follows the pointer.
    if (it.m_Type == e_TypeNode::Logs && it.m_LootName.ends_with(" Log")) {
      ASSERT_NE(it.m_TransformItem, nullptr) << it.m_LootName;
      EXPECT_TRUE(it.m_TransformItem->m_LootName.ends_with(" Plank"));
    }
  }
  EXPECT_TRUE(legendary);
  ASSERT_NE(c.m_Bug1, nullptr);
  for (const auto& s : c.m_SideItem) EXPECT_TRUE(prices.count(s.m_MasterID)) << s.m_NameId;
  for (int h = 0; h < 15; ++h) EXPECT_TRUE(prices.count("H" + std::to_string(h)));
  EXPECT_TRUE(prices.count("FL1") && prices.count("BL1"));
  // Guards the index below. The position matters, since the side inventory tests also fetch Caviar
  // as entry 27; an entry inserted ahead of it would shift it.
  ASSERT_GT(c.m_SideItem.size(), 27u);
  EXPECT_EQ(c.m_SideItem[27].m_NameId, "Caviar");
  EXPECT_EQ(c.m_SideItem[27].m_Type, e_SideTypeItem::bait);
  for (const auto& p : c.m_DataPlants) EXPECT_NE(find_item(c.m_Items, p.m_LootName), nullptr);
}

// Every name an item record gives itself has a display name in both languages.
TEST(Catalogue, EveryItemIdentifierHasADisplayNameInEveryLanguage) {
  engine::Content content(PANTRY_CONTENT_DIR);
  Catalogue c = Catalogue::load(content);
  std::vector<std::string> names;
  for (const auto& it : c.m_Items) names.push_back(it.m_LootName);
  // Side items carry two names, and both are looked up in the locale table.
  for (const auto& sd : c.m_SideItem) names.insert(names.end(), {sd.m_NameId, sd.m_NameShow});
  for (const auto& p : c.m_DataPlants) names.insert(names.end(), {p.m_NamePlant, p.m_LootName});
  for (const char* code : {"en", "es"}) {
    std::ifstream in(std::filesystem::path(PANTRY_CONTENT_DIR) / "locale" / code / "Items.json");
    ASSERT_TRUE(in) << code;
    const auto table = nlohmann::json::parse(in);
    for (const auto& n : names) {
      // Must be an assert: the table is const, and reading a missing key from a const JSON object
      // is undefined.
      ASSERT_TRUE(table.contains(n)) << code << ": " << n;
      EXPECT_FALSE(table[n].get<std::string>().empty()) << code << ": " << n;
    }
    // Where an item comes from, as the collection book tells it.
    std::ifstream book(std::filesystem::path(PANTRY_CONTENT_DIR) / "locale" / code / "Cookalog.json");
    const auto lines = nlohmann::json::parse(book);
    for (const auto& it : c.m_Items) EXPECT_TRUE(lines.contains("From" + it.m_FromName)) << code << ": " << it.m_FromName;
  }
}

TEST(Catalogue, BadEntriesNameTheFileAndEntry) {
  // In order: a repeated name, an unknown rarity, a transform into an item that isn't there, and a
  // missing id. The faulty entry is called X each time, so one pair of checks serves them all.
  const char* bad[] = {
      R"({"items":[{"m_LootID":"A","m_LootName":"X"},{"m_LootID":"B","m_LootName":"X"}]})",
      R"({"items":[{"m_LootID":"A","m_LootName":"X","m_Rarity":"SHINY"}]})",
      R"({"items":[{"m_LootID":"A","m_LootName":"X","m_TransformItem":"Y"}]})",
      R"({"items":[{"m_LootName":"X"}]})",
  };
  for (const char* b : bad) {
    try {
      Catalogue::parse_items(nlohmann::json::parse(b), "items.json");
      // Reached only when parsing accepted the bad text.
      ADD_FAILURE() << b;
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file, "items.json");
      EXPECT_EQ(e.entry, "X");
    }
  }
}

TEST(Catalogue, LastPlantWithAnIdWinsAndEnumsKeepTheirNumbers) {
  std::vector<Plants_Scriptable> plants(3);
  plants[0].m_IDPlant = 4;
  plants[1].m_IDPlant = 4;
  plants[1].m_Rate = 9;
  // Both plants with id 4 match; the rate of 9 belongs to the later one.
  EXPECT_EQ(find_plant(plants, 4)->m_Rate, 9);
  EXPECT_EQ(find_plant(plants, 5), nullptr);
  // Fixed numbers: an enumerator inserted ahead of one of these would shift its value and fail
  // here.
  EXPECT_EQ(static_cast<int>(Enum::e_AttributeType::SUPERBREAKER), 48);
  EXPECT_EQ(static_cast<int>(Enum::e_AttributeType::OreDuplicationChance), 41);
  EXPECT_EQ(static_cast<int>(Enum::e_MasteryType::FARMING), 1);
  EXPECT_EQ(static_cast<int>(e_SideTypeItem::bait), 2);
  EXPECT_EQ(static_cast<int>(e_Goaltype::botol), 33);
  EXPECT_EQ(static_cast<int>(e_Activities::Pier), 8);
}

}  // namespace
