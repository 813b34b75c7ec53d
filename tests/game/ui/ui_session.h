#pragma once
// A session on the authored content at home after the login, with its interface shown, on a
// data folder of the test's own (so a second session on it is a restart on the same device).
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"
#include "tests/support/test_support.h"

namespace uitest {

struct UISession {
  explicit UISession(const std::filesystem::path& data) : engine(test_support::engine_options(7, data)) {
    world = std::make_unique<game::World>(engine, game::Settings{});
    game::Player_Data::m_Instance->m_FirstLogin = false;
    engine.run_for(0.2);
    // Home after the login: the interface with its buttons shows.
    game::Game_Manager::m_Instance->f_Load("Home", static_cast<int>(game::e_Activities::Home));
    game::UI_Manager::m_Instance->m_InterfaceRoot->set_active(true);
    engine.run_for(2);
  }
  ~UISession() { world.reset(); }
  game::verbs::Result run(const std::string& verb, const std::vector<std::string>& args) {
    return world->verbs().run(verb, args);
  }
  engine::Engine engine;
  std::unique_ptr<game::World> world;
};

}  // namespace uitest
