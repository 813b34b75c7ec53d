// One frame of the session's core managers with 300 inventory stacks, and adding to a
// 300-stack inventory.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/world.h"

namespace {

engine::EngineOptions options() {
  engine::EngineOptions o;
  o.content_dir = PANTRY_CONTENT_DIR;
  o.seed = 1;
  o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
  return o;
}

// 300 stacks: every fish at many weights, plus the other items.
void fill(game::Inventory& inv) {
  int weight = 1;
  while (inv.f_Stacks().size() < 300) {
    for (const auto& it : inv.m_Items) {
      if (inv.f_Stacks().size() >= 300) break;
      inv.f_AddInventory(it.m_LootName, 1, it.m_Type == game::e_TypeNode::Fish ? weight : 1);
    }
    ++weight;
  }
}

void BM_CoreFrame(benchmark::State& state) {
  engine::Engine eng(options());
  game::World world(eng, game::Settings{});
  eng.run_for(0.2);
  fill(*game::Inventory::m_Instance);
  auto* p = game::Player_Data::m_Instance;
  p->m_IsunlimitedTime = true;
  p->m_UnlimitedTime(7200);
  game::Game_Manager::m_Instance->f_ArmSave();
  for (auto _ : state) {
    eng.frame(1.0f / 60);
    p->m_UnlimitedTime(7200);
    game::Game_Manager::m_Instance->m_TimerSave = 5;  // keep the countdown running
  }
  state.counters["stacks"] = static_cast<double>(game::Inventory::m_Instance->f_Stacks().size());
}
BENCHMARK(BM_CoreFrame);

void BM_AddTo300Stacks(benchmark::State& state) {
  engine::Engine eng(options());
  game::World world(eng, game::Settings{});
  auto& inv = *game::Inventory::m_Instance;
  fill(inv);
  // The last stack created: the walk passes every other stack first.
  const std::string name = inv.f_Stacks().back()->m_ItemName;
  const int weight = inv.f_Stacks().back()->m_Weight;
  for (auto _ : state) benchmark::DoNotOptimize(inv.f_AddInventory(name, 1, weight));
  state.counters["stacks"] = static_cast<double>(inv.f_Stacks().size());
}
BENCHMARK(BM_AddTo300Stacks);

}  // namespace

BENCHMARK_MAIN();
