// One frame of the mining, carpentry and fishing areas with every manager of the session
// live, and the resident memory of the client in each area.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/activities/fishing.h"
#include "game/activities/spawn_node.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/world.h"

namespace {

double resident_mib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

struct Area {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<game::World> world;
  Area(const std::string& name, game::e_Activities a) {
    engine::log::to_nothing();
    engine::EngineOptions o;
    o.content_dir = PANTRY_CONTENT_DIR;
    o.seed = 3;
    o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
    engine = std::make_unique<engine::Engine>(o);
    world = std::make_unique<game::World>(*engine, game::Settings{});
    game::Game_Manager::m_Instance->f_Load(name, static_cast<int>(a));
    engine->run_for(2.0);
  }
};

void frames(benchmark::State& state, const std::string& name, game::e_Activities a) {
  Area area(name, a);
  int i = 0;
  for (auto _ : state) {
    // Keep the area busy: strike the node (mining, carpentry) or keep a line out (fishing).
    if (++i % 30 == 0) {
      if (auto* s = game::Spawn_Node::m_Instance) {
        s->f_Atc();
        game::Player_Data::m_Instance->m_CurrEnergy = 100;
      }
    }
    area.engine->frame(1.0f / 60.0f);
  }
  state.counters["rss_MiB"] = resident_mib();
}

void BM_MiningFrame(benchmark::State& s) { frames(s, "Mining", game::e_Activities::Mining); }
void BM_CarpentryFrame(benchmark::State& s) { frames(s, "Carpentry", game::e_Activities::Carpentry); }
void BM_FishingFrame(benchmark::State& s) { frames(s, "Fishing", game::e_Activities::Fishing); }

BENCHMARK(BM_MiningFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarpentryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FishingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
