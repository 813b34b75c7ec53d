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
#include "game/verbs.h"

namespace engine {
class Engine;
namespace net {
class HttpClient;
}
}

namespace game {

class World {
 public:
  using VerbResult = verbs::Result;
  // Adds fields to the console's `state` line.
  using StateWriter = std::function<void(nlohmann::ordered_json& state)>;

  World(engine::Engine& engine, Settings settings);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // False when the session could not be built (bad content); error() says why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Longest wait, in seconds of frames, for the uploads still in flight when the run ends.
  static constexpr double kQuitUploadWait = 5.0;

  // Ends the run's play, for every front end (quit command, end of input, a closed window,
  // an interrupt or termination signal): the area on screen is left, so its controller
  // records and saves what it still holds; the delayed save runs; every section is
  // uploaded and the local file written; then it waits, bounded, for the uploads in
  // flight. Safe to call more than once; the session is not played on afterwards.
  void shutdown();

  engine::Engine& engine() { return engine_; }
  const Settings& settings() const { return settings_; }

  // The console verbs of the session: thin aliases for what a player does with the widgets.
  void add_verb(verbs::Verb verb) { verbs_.add(std::move(verb)); }
  const verbs::Table& verbs() const { return verbs_; }
  // `fields`: the top-level fields the writer adds, for a writer costly enough that a
  // `state` asking for other fields should not run it; empty: it always runs.
  void add_state(StateWriter writer, std::vector<std::string> fields = {});
  // The `state` line: one JSON object; with `fields`, only those of them that the session
  // has now, in the order the whole line has them.
  std::string state_json(const std::vector<std::string>& fields = {}) const;
  // Requests to the server still waiting for their answers.
  size_t requests_in_flight() const;
  // The session's connection to the game server (what a device's network shows: requests
  // still waiting for an answer).
  engine::net::HttpClient& http();

 private:
  struct Managers;  // every manager of the session, in build order
  // build() and its steps, in build order.
  void build();
  void build_state();
  void build_interface();
  void build_progression();
  void build_areas();
  void build_town();
  void build_shops();
  void build_services();
  void register_consoles();
  void leave_area();
  void await_uploads();
  bool shut_down_ = false;
  engine::Engine& engine_;
  Settings settings_;
  std::string error_;
  verbs::Table verbs_;
  struct StateSource {
    StateWriter write;
    std::vector<std::string> fields;
  };
  std::vector<StateSource> state_writers_;
  std::unique_ptr<Managers> managers_;
};

}  // namespace game
