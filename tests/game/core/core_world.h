/*
 * Builds a running session for tests: an engine with a chosen start time and seed, a world on top
 * of it, and two hooks that copy goal reports and save requests into vectors. Tests reach the
 * managers through the accessors, move time on with the engine, then count what was recorded. The
 * accessors read session-wide pointers, so they need a living CoreWorld.
 */
#pragma once
// A fresh engine and session on the authored content with a fixed clock and seed.
#include <chrono>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/items/inventory.h"
#include "game/items/side_inventory.h"
#include "game/persistence/save_manager.h"
#include "game/progression/quest_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"
#include "tests/support/test_support.h"

namespace coretest {

// The parse result is dereferenced directly, so iso must be a valid ISO 8601 time.
inline engine::DateTime at(const std::string& iso) { return *engine::parse_iso8601(iso); }

inline engine::EngineOptions options(const std::string& iso, uint64_t seed, std::filesystem::path data_dir = {}) {
  return test_support::engine_options(seed, std::move(data_dir), iso);
}

struct Report {
  game::e_Goaltype type;
  float amount;
  std::string name;
};

struct CoreWorld {
  explicit CoreWorld(const std::string& iso = "2026-12-22T10:00:00Z", uint64_t seed = 7,
                     game::Settings settings = {}, std::filesystem::path data_dir = {})
      : engine(options(iso, seed, std::move(data_dir))), world(engine, std::move(settings)) {
    // Both hooks capture this, so the object must stay where it was built. They are set before the
    // scene loads, so what loading reports or saves is recorded too.
    game::Quest_Manager::m_Instance->m_OnReport = [this](game::e_Goaltype t, float a, const std::string& n, int) {
      reports.push_back({t, a, n});
    };
    game::SaveManager::m_Instance->m_OnSave = [this](const std::string& type) { saves.push_back(type); };
    player().m_FirstLogin = false;  // a player past the first-login tutorial
    engine.run_for(0.2);  // the "UI" scene loads
  }
  game::Game_Manager& gm() { return *game::Game_Manager::m_Instance; }
  game::Player_Data& player() { return *game::Player_Data::m_Instance; }
  game::Inventory& inventory() { return *game::Inventory::m_Instance; }
  game::UI_Manager& ui() { return *game::UI_Manager::m_Instance; }
  // The cast relies on the engine having been set up with a ManualClock.
  void set_time(const std::string& iso) { static_cast<engine::ManualClock&>(engine.clock()).set(at(iso)); }
  int count_saves(const std::string& type) const {
    int n = 0;
    for (const auto& s : saves) n += s == type ? 1 : 0;
    return n;
  }
  int count_reports(game::e_Goaltype t) const {
    int n = 0;
    for (const auto& r : reports) n += r.type == t ? 1 : 0;
    return n;
  }

  // The engine must be declared before the world, which takes it by reference and is destroyed
  // first.
  engine::Engine engine;
  game::World world;
  std::vector<Report> reports;
  std::vector<std::string> saves;
};

}  // namespace coretest
