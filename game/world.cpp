#include "game/world.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/log/log.h"

namespace game {

// Every manager of the session. Members are built in declaration order and destroyed
// in reverse, so a manager may rely on those declared above it.
struct World::Managers {
};

World::World(engine::Engine& engine, Settings settings) : engine_(engine), settings_(std::move(settings)) {
  try {
    build();
  } catch (const engine::ContentError& e) {
    error_ = e.what();
    engine::log::error(error_);
    managers_.reset();
  }
}

World::~World() { managers_.reset(); }

void World::build() {
  managers_ = std::make_unique<Managers>();
}

void World::add_verb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }

void World::add_state(StateWriter writer) { state_writers_.push_back(std::move(writer)); }

std::string World::state_json() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& w : state_writers_) w(j);
  return j.dump();
}

}  // namespace game
