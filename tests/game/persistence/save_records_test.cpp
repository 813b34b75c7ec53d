/*
 * Checks the JSON text of the save records by passing values through f_ToJson and f_FromJson. One
 * group of checks reads hand-written fixture files and compares what is written back, another sets
 * fields in memory and inspects the parsed keys. The rest cover what a read does with incomplete,
 * malformed or extreme input. A read starts from a fresh record and replaces the target only when
 * it succeeds, so a failed one leaves the caller's data as it was.
 */
#include "game/persistence/save_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <nlohmann/json.hpp>

#include "engine/device/atomic_file.h"
#include "tests/game/persistence/json_compare.h"

using namespace game;

namespace {

using pantry_test::fixture;

// Reads the text into a default-made T and writes that record again. A failed read is reported
// with its error but does not stop the function, so the comparison in the caller then fails as
// well.
template <class T>
std::string round_trip(const std::string& text) {
  T record;
  const auto read = f_FromJson(text, record);
  EXPECT_TRUE(read) << read.error();
  return f_ToJson(record);
}

// Every record read from its hand-written form writes the same keys, in the same order,
// with the same values.
TEST(SaveRecords, EachSectionMatchesItsFixtureKeyForKey) {
  using RoundTrip = std::string (*)(const std::string&);
  // Each fixture is paired with the instantiation for its record type. Plain function pointers let
  // records of different types share one table.
  const std::vector<std::pair<const char*, RoundTrip>> cases = {
      {"save_farming.json", &round_trip<SavaFarm>},    {"save_breeding.json", &round_trip<SavaBreeding>},
      {"save_progress.json", &round_trip<SavaProgress>}, {"save_market.json", &round_trip<SavaMarket>},
      {"save_extra.json", &round_trip<SavaExtra>},     {"save_data.json", &round_trip<SaveData>},
  };
  for (const auto& [name, trip] : cases) {
    SCOPED_TRACE(name);
    const std::string want = fixture(name);
    const std::string got = trip(want);
    pantry_test::expect_same_json(want, got);
  }
}

// The opposite direction to the fixtures: values are set in memory and looked up in the parsed
// text, so a field written under another field's key would be noticed.
TEST(SaveRecords, LiveValuesLandInTheirKeys) {
  SavaProgress p;
  auto stack = std::make_shared<c_ItemInventory>();
  stack->m_ItemName = "Copper Ore";
  stack->m_Image = "ore_copper";
  stack->m_Amount = 5;
  p.m_Inventorys.push_back(stack);
  c_Quest q;
  q.m_Title = "Mine 10 ores";
  q.m_Goal.m_RequiredGol = {10, 20};
  // The quote inside the text has to be escaped on writing, or the whole document would no longer
  // parse.
  q.m_Goal.m_AddText = {"a\"b"};
  p.m_Quest.push_back(q);
  p.m_TimeInGame = 0.1f;
  auto j = nlohmann::ordered_json::parse(f_ToJson(p));
  EXPECT_EQ(j["m_Inventorys"][0]["m_ItemName"], "Copper Ore");
  EXPECT_TRUE(j["m_Inventorys"][0]["m_Image"].is_object());
  EXPECT_TRUE(j["m_Inventorys"][0]["m_Image"]["instanceID"].is_number_integer());
  EXPECT_EQ(j["m_Inventorys"][0]["m_Inventorys"], nlohmann::ordered_json::array());
  EXPECT_EQ(j["m_Quest"][0]["m_Goal"]["m_RequiredGol"], nlohmann::ordered_json({10, 20}));
  EXPECT_EQ(j["m_Quest"][0]["m_Goal"]["m_AddText"][0], "a\"b");
  EXPECT_EQ(j["m_PlannerGameObject"].size(), 30u);
  EXPECT_EQ(j.size(), 19u);

  // An empty inventory is an empty list.
  EXPECT_EQ(nlohmann::ordered_json::parse(f_ToJson(SavaProgress{}))["m_Inventorys"], nlohmann::ordered_json::array());
  // A locked pen is stored locked.
  EXPECT_EQ(nlohmann::ordered_json::parse(f_ToJson(BreedingField{}))["m_Unlock"], true);
  // The colour of a crop is four float keys.
  SavaFarm farm;
  farm.m_FarmField.emplace_back().m_ListCrops.emplace_back();
  auto c = nlohmann::ordered_json::parse(f_ToJson(farm))["m_FarmField"][0]["m_ListCrops"][0]["m_ColorCrops"];
  pantry_test::expect_same_json(nlohmann::ordered_json::parse(R"({"r":0,"g":0,"b":0,"a":0})"), c);
}

TEST(SaveRecords, MissingKeysKeepConstructorDefaults) {
  SaveData d;
  d.m_RecehCurrency = 5;  // replaced by the read: a read starts from a fresh record
  // An unknown key is skipped together with its nested value, here an object holding an array that
  // itself holds an object and a null.
  ASSERT_TRUE(f_FromJson(R"({"m_TimeInGame": 12.5, "unknown": {"x": [1, {"y": null}]}})", d));
  EXPECT_EQ(d.m_TimeInGame, 12.5f);
  EXPECT_EQ(d.m_RecehCurrency, 0);
  // Fixed-length lists keep their length when the key is absent: 30 zeros here and two below, not
  // an empty list.
  EXPECT_EQ(d.m_PlannerGameObject, std::vector<int32_t>(30, 0));
  EXPECT_EQ(d.m_adsIndex, std::vector<int32_t>(2, 0));

  SavaFarm f;
  // The first field is an empty object and so shows the defaults of a list element, while the
  // second overrides only m_Lock.
  ASSERT_TRUE(f_FromJson(R"({"m_FarmField": [{}, {"m_Lock": false, "m_ListCrops": [{}]}]})", f));
  ASSERT_EQ(f.m_FarmField.size(), 2u);
  EXPECT_TRUE(f.m_FarmField[0].m_Lock);
  EXPECT_FALSE(f.m_FarmField[1].m_Lock);
  EXPECT_EQ(f.m_FarmField[1].m_ListCrops.at(0).m_ColorCrops, (engine::Color{0, 0, 0, 0}));

  SavaProgress p;
  // A null value is accepted and leaves m_CurrEnergy at its default of 0, just like an absent key.
  ASSERT_TRUE(f_FromJson(R"({"m_Inventorys": [{"m_ItemName": "Tuna"}], "m_CurrEnergy": null})", p));
  ASSERT_EQ(p.m_Inventorys.size(), 1u);
  ASSERT_TRUE(p.m_Inventorys[0]);
  EXPECT_EQ(p.m_Inventorys[0]->m_Weight, 1);  // the stack's own default
  EXPECT_EQ(p.m_CurrEnergy, 0.0f);
}

TEST(SaveRecords, FloatsReadBackBitForBit) {
  // Values that a short decimal form easily damages: the largest finite float, the smallest normal
  // one, a subnormal, and negative zero. 16777217 is 2^24 + 1, which a float cannot hold, so the
  // literal is already 16777216 before it is written.
  const float values[] = {0.1f, 1.0f / 3.0f, 1e-7f, 3.4028235e38f, -0.0f, 16777217.0f, 98765.43f, 1.17549435e-38f,
                          2.5e-45f, 86399.99f};
  for (float v : values) {
    SavaProgress p;
    p.m_TimeInGame = v;
    p.m_CoolDown = {v, -v};
    SavaProgress back;
    ASSERT_TRUE(f_FromJson(f_ToJson(p), back));
    // The bits are compared because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
    // comparison.
    EXPECT_EQ(std::bit_cast<uint32_t>(back.m_TimeInGame), std::bit_cast<uint32_t>(v)) << v;
    EXPECT_EQ(std::bit_cast<uint32_t>(back.m_CoolDown.at(1)), std::bit_cast<uint32_t>(-v)) << v;
  }
}

TEST(SaveRecords, BadTextReadsAsNothingAndChangesNothing) {
  const char* bad[] = {
      "",
      "0",
      "{",
      "[]",
      R"({"m_RecehCurrency": "many"})",
      R"({"m_RecehCurrency": 3000000000})",
      R"({"m_RecehCurrency": 1.5})",
      R"({"m_TimeInGame": 1e999})",
      R"({"m_FirstLogin": 1})",
      R"({"m_Inventorys": {}})",
      R"({"m_TimeInGame": 1} x)",
      R"({"m_IDName": "\ud800"})",
      R"({"a" 1})",
      R"({"a": tru})",
      "{\"m_Quest\": [\"a\nb\"]}",
  };
  for (const char* text : bad) {
    SaveData d;
    // A value that differs from the default, so both a partial read and a reset to a fresh record
    // would show.
    d.m_RecehCurrency = 77;
    const auto read = f_FromJson(text, d);
    EXPECT_FALSE(read) << text;
    EXPECT_FALSE(read.error().empty()) << text;
    EXPECT_EQ(d.m_RecehCurrency, 77) << text;
  }
  // Deep nesting inside an unknown key is refused, not followed to the end of the stack.
  std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  SaveData d;
  EXPECT_FALSE(f_FromJson(deep, d));
}

TEST(SaveRecords, StringsWithEscapesRoundTrip) {
  BreedingField b;
  // The space after \x01 ends the hex escape; a hex digit directly behind it would be taken as
  // part of the number.
  b.m_IDName = "tab\tquote\"back\\slash/nl\nctl\x01 é ✓ 😀";
  BreedingField back;
  ASSERT_TRUE(f_FromJson(f_ToJson(b), back));
  EXPECT_EQ(back.m_IDName, b.m_IDName);
  EXPECT_EQ(nlohmann::json::parse(f_ToJson(b))["m_IDName"], b.m_IDName);
  ASSERT_TRUE(f_FromJson(R"({"m_IDName": "\u00e9\ud83d\ude00\/"})", back));
  EXPECT_EQ(back.m_IDName, "é😀/");
}

}  // namespace
