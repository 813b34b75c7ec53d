#pragma once
// Builds every manager of one game session in the documented order and tears them down
// in reverse. Destroying a World leaves no global state behind.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/settings.h"

namespace engine {
class Engine;
}

namespace game {

class World {
 public:
  // A console verb: a thin alias for what a player does with the widgets.
  struct VerbResult {
    bool ok = true;
    std::string message;  // printed after the command (an error text when !ok)
  };
  using VerbFn = std::function<VerbResult(const std::vector<std::string>& args)>;
  struct Verb {
    std::string usage;  // e.g. "go AREA"
    std::string help;   // one line
    VerbFn run;
  };
  // Adds fields to the console's `state` line.
  using StateWriter = std::function<void(nlohmann::ordered_json& state)>;

  World(engine::Engine& engine, Settings settings);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // False when the session could not be built (bad content); error() says why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  engine::Engine& engine() { return engine_; }
  const Settings& settings() const { return settings_; }

  void add_verb(const std::string& name, Verb verb);
  const std::map<std::string, Verb>& verbs() const { return verbs_; }
  void add_state(StateWriter writer);
  // The `state` line: one JSON object.
  std::string state_json() const;

 private:
  struct Managers;  // every manager of the session, in build order
  void build();
  engine::Engine& engine_;
  Settings settings_;
  std::string error_;
  std::map<std::string, Verb> verbs_;
  std::vector<StateWriter> state_writers_;
  std::unique_ptr<Managers> managers_;
};

}  // namespace game
