/*
 * Checks the weighted draws and the loot tables built on them. The formula tests use seeded random
 * sources with wide tolerances for frequencies and exact checks for boundaries. The table tests
 * parse small JSON tables against the real item catalogue, start them and draw, looking at
 * amounts, nested weights, the stored last outcome and rejected input.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/content.h"
#include "engine/device/random.h"
#include "game/items/catalogue.h"
#include "game/items/loot_table.h"

using namespace game;
using Formulas::Formula;

namespace {

// Loaded once and kept until the program ends, since the outcomes hold pointers to item data.
const std::vector<LootDatabase_Scriptable>& items() {
  static Catalogue c = Catalogue::load(engine::Content(PANTRY_CONTENT_DIR));
  return c.m_Items;
}

// Parsing alone isn't enough: f_Start runs on each table before the first draw.
LootMaster_Class table(const char* text) {
  auto t = LootMaster_Class::from_json(nlohmann::json::parse(text), items(), "test");
  t.f_Start();
  return t;
}

TEST(LootFormula, CumulativeDrawTiesAndZeroWeights) {
  engine::Random rnd(3);
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[Formula::f_FormulaDistributionGacha(rnd, {1, 0, 3})];
  // Index 1 has weight 0 and must not turn up at all, while index 0 has 1 of a total of 4, hence
  // 0.25.
  EXPECT_EQ(seen.count(1), 0u);
  EXPECT_NEAR(seen[0] / 4000.0, 0.25, 0.03);
  // With no weight anywhere the first index is returned; only an empty list gives -1, so callers
  // have to check for it before indexing.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Formula::f_FormulaDisrtibutionGachaWithCumulative(rnd, {0, 0, 0}), 0);
  EXPECT_EQ(Formula::f_FormulaDisrtibutionGachaWithCumulative(rnd, {}), -1);
  // A value exactly on a boundary belongs to the lower index: [1, 1] can only give 0.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Formula::f_FormulaDisrtibutionGachaWithCumulative(rnd, {1, 1}), 0);
}

TEST(LootFormula, IntegerChanceIncludesTheUpperBound) {
  engine::Random rnd(5);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) hits += Formula::f_RandomDistributionGachaUsingInt(rnd, 1, 1) ? 1 : 0;
  EXPECT_NEAR(hits / 20000.0, 0.5, 0.02);  // r in {0, 1}
  for (int i = 0; i < 100; ++i) {
    // A chance of 0 fails even when r is 0, so r has to be below the chance, not equal to it.
    EXPECT_FALSE(Formula::f_RandomDistributionGachaUsingInt(rnd, 0, 100));
    EXPECT_TRUE(Formula::f_RandomDistributionGacha(rnd, 101, 100));
  }
}

TEST(LootTable, AmountRangesExcludeTheUpperBoundAndDefaultsDrawOneEntry) {
  auto t = table(R"({"m_ResultDrop":[{"m_LootInfoClass":[
      {"item":"Copper Ore","m_DropWeight":1,"m_MinAmount":2,"m_MaxAmount":5},
      {"item":"Tin Ore","m_DropWeight":1,"m_MinAmount":3,"m_MaxAmount":3}]}]})");
  engine::Random rnd(11);
  std::set<int> copper, tin;
  for (int i = 0; i < 500; ++i) {
    auto out = t.f_GetLootDrop(rnd);
    ASSERT_EQ(out->m_Results.size(), 1u);
    const auto& r = out->m_Results[0];
    (r.m_LootData->m_LootName == "Copper Ore" ? copper : tin).insert(r.m_Amount);
  }
  // From 2 up to but not including 5. Equal bounds, as for tin, give that one amount; 500 draws
  // are plenty to see each value.
  EXPECT_EQ(copper, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(tin, (std::set<int>{3}));
  EXPECT_EQ(t.f_GetLootDrop(rnd, 4)->m_Results.size(), 4u);
}

TEST(LootTable, ThreeLevelsOutcomesAreIndependentAndAnEmptyTableRepeats) {
  auto t = table(R"({"m_MinDropAmount":2,"m_MaxDropAmount":4,"m_ResultDrop":[
      {"m_Weight":1,"m_LootDataClass":[
         {"m_Weight":1,"m_LootInfoClass":[{"item":"Gold Ore"}]},
         {"m_Weight":0,"m_LootInfoClass":[{"item":"Emerald"}]}]},
      {"m_Weight":0,"m_LootInfoClass":[{"item":"Coal Lump"}]}]})");
  engine::Random rnd(2);
  auto first = t.f_GetLootDrop(rnd);
  auto second = t.f_GetLootDrop(rnd);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  // Bounds of 2 and 4 give 2 or 3 results, as the upper one is excluded here too. Zero weights
  // shut out Emerald on the inner level and Coal Lump on the outer one.
  EXPECT_GE(first->m_Results.size(), 2u);
  EXPECT_LE(first->m_Results.size(), 3u);
  for (const auto& r : first->m_Results) EXPECT_EQ(r.m_LootData->m_LootName, "Gold Ore");
  // The table remembers its latest outcome, yet the first one is a separate object and stays as it
  // was.
  EXPECT_EQ(t.t_ResultDrop, second);
  EXPECT_EQ(t.t_Index, 0);

  LootMaster_Class empty;
  empty.f_Start();
  // Without entries a draw returns the remembered outcome: null at first, then the one placed
  // there by hand.
  EXPECT_EQ(empty.f_GetLootDrop(rnd), nullptr);
  empty.t_ResultDrop = first;
  EXPECT_EQ(empty.f_GetLootDrop(rnd), first);
}

TEST(LootTable, BadTablesAreContentErrors) {
  // In order: an unknown item, an empty item list, an empty class list, and a minimum above its
  // maximum.
  const char* bad[] = {
      R"({"m_ResultDrop":[{"m_LootInfoClass":[{"item":"Unobtainium"}]}]})",
      R"({"m_ResultDrop":[{"m_LootInfoClass":[]}]})",
      R"({"m_ResultDrop":[{"m_LootDataClass":[]}]})",
      R"({"m_ResultDrop":[{"m_LootInfoClass":[{"item":"Tin Ore","m_MinAmount":4,"m_MaxAmount":2}]}]})",
  };
  for (const char* b : bad)
    EXPECT_THROW(LootMaster_Class::from_json(nlohmann::json::parse(b), items(), "test"), engine::ContentError) << b;
}

}  // namespace
