// The master data the server answers carries every id the client's catalogues look up.
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

namespace {

// Parsing with exceptions off turns a file that is absent or malformed into a discarded value, for
// which is_object() is false.
nlohmann::json read_json(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(MasterData, AgreesWithTheClientCatalogues) {
  const std::filesystem::path content = PANTRY_CONTENT_DIR;
  ASSERT_TRUE(std::filesystem::exists(content / "master_data.json"));
  ASSERT_TRUE(std::filesystem::exists(content / "items.json"));
  const auto master = read_json(content / "master_data.json");
  ASSERT_TRUE(master.is_object());
  std::set<std::string> ids;
  // One set takes the ids of both groups, so an id repeated in another list, or in the other
  // group, fails as well.
  for (const char* group : {"Buyable", "Sellable"})
    for (const auto& [list, rows] : master[group].items())
      for (const auto& row : rows) EXPECT_TRUE(ids.insert(row.at("id").get<std::string>()).second) << row;
  EXPECT_TRUE(master["game_version"]["version"].is_string());

  // regex_match() needs the whole id to fit: "H12" is a house, "H12a" and "FL12" are not.
  const std::pair<const char*, std::regex> lots[] = {{"Houses", std::regex("H[0-9]+")},
                                                     {"Farm_Lots", std::regex("FL[0-9]+")},
                                                     {"Breeding_Lots", std::regex("BL[0-9]+")}};
  for (const auto& [list, pattern] : lots) {
    // An empty list would pass the loop below without a single check.
    ASSERT_FALSE(master["Buyable"][list].empty()) << list;
    for (const auto& row : master["Buyable"][list]) EXPECT_TRUE(std::regex_match(row["id"].get<std::string>(), pattern)) << row;
  }
  const auto items = read_json(content / "items.json");
  // The check runs one way: each item needs its id in the master data, but an id there may have no
  // item.
  for (const auto& item : items["items"])
    EXPECT_TRUE(ids.count(item.at("m_LootID").get<std::string>())) << "item " << item["m_LootID"];
  // This file is optional: when it is absent, the side items are passed over.
  const auto side_items = read_json(content / "items_side.json");
  if (side_items.is_object()) {
    for (const auto& side : side_items["side_items"]) {
      EXPECT_TRUE(ids.count(side.at("m_MasterID").get<std::string>())) << "side item " << side["m_MasterID"];
    }
  }
}

}  // namespace
