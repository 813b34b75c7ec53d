#pragma once
// A fresh engine and session on the shipped content, with helpers to enter an area.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/activities/activity_systems.h"
#include "game/activities/player_attribute.h"
#include "game/activities/skill_manager.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/world.h"
#include "tests/support/test_support.h"

namespace game::testing {

inline engine::EngineOptions session_options(uint64_t seed) { return test_support::engine_options(seed); }

struct Session {
  engine::Engine engine;
  World world;

  explicit Session(uint64_t seed = 7, Settings settings = {})
      : engine(session_options(seed)), world(engine, std::move(settings)) {
    player().m_FirstLogin = false;  // a player past the first-login tutorial
  }
  void enter(const std::string& area, e_Activities a) {
    Game_Manager::m_Instance->f_Load(area, static_cast<int>(a));
    engine.run_for(1.5);
  }
  Player_Data& player() { return *Player_Data::m_Instance; }
  // Sets the buff sum of an attribute directly.
  static void set_added(e_AttributeType t, float v) {
    for (auto& a : PlayerAttribute::m_Instance->m_AddedAttribute)
      if (a.m_AttributeType == t) a.m_Amount = v;
  }
};

}  // namespace game::testing
