// A loot draw from a three-level table.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/device/random.h"
#include "game/items/catalogue.h"
#include "game/items/loot_table.h"

namespace {

void BM_LootDrawThreeLevels(benchmark::State& state) {
  auto catalogue = game::Catalogue::load(engine::Content(PANTRY_CONTENT_DIR));
  auto leaf = [](std::initializer_list<const char*> names) {
    nlohmann::json entries = nlohmann::json::array();
    float w = 1;
    // The weight restarts at 1 for each leaf and grows by one per name, so Copper Ore, Tin Ore and
    // Coal Lump get 1, 2 and 3.
    for (const char* n : names) entries.push_back({{"item", n}, {"m_DropWeight", w++}, {"m_MinAmount", 1}, {"m_MaxAmount", 3}});
    return nlohmann::json{{"m_Weight", 1}, {"m_LootInfoClass", entries}};
  };
  nlohmann::json j = {
      {"m_LootCode", "bench"},
      {"m_ResultDrop",
       {{{"m_Weight", 6},
         {"m_LootDataClass",
          {leaf({"Copper Ore", "Tin Ore", "Coal Lump"}), leaf({"Iron Ore", "Quartz"}), leaf({"Silver Ore", "Amethyst"})}}},
        {{"m_Weight", 3},
         {"m_LootDataClass", {leaf({"Gold Ore", "Moonstone"}), leaf({"Emerald"})}}},
        {{"m_Weight", 1},
         {"m_LootDataClass", {leaf({"Starsteel Ore", "Heart of the Mountain"})}}}}}};
  auto table = game::LootMaster_Class::from_json(j, catalogue.m_Items, "bench");
  // Done once before the loop, so the timing covers draws alone.
  table.f_Start();
  // The generator also stays outside the loop: each iteration continues one seeded sequence
  // instead of repeating its first draw.
  engine::Random rnd(42);
  // DoNotOptimize uses the result, so the compiler cannot drop the draw.
  for (auto _ : state) benchmark::DoNotOptimize(table.f_GetLootDrop(rnd));
}
BENCHMARK(BM_LootDrawThreeLevels);

}  // namespace

BENCHMARK_MAIN();
