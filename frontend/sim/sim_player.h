#pragma once
// One simulated player: its own device (engine, data folder, game session) and the console
// it plays through. Everything it does goes through the console's command table.
#include <filesystem>
#include <chrono>
#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "frontend/sim/sim.h"

namespace engine {
class Engine;
}
namespace game {
class World;
}

namespace frontend {
class Console;
}

namespace frontend::sim {

// A stack of the inventory as `state` lists it.
struct Stack {
  std::string name;
  int amount = 0;
  int kind = 0;  // the market stall that buys it (0 Mining .. 4 Breeding)
};

// A few numbers read from the `state` answer, what a person reads off the screen.
struct Seen {
  std::string area;
  double energy = 0, max_energy = 0;
  long long receh = 0;
  bool asleep = false;
  bool bite = false;  // a fish is on the line
  std::vector<int> baits, seeds, parents;  // side items held, by id
  std::vector<Stack> inventory;
};

// The tutorial as the player sees it: its box, the step, where the map points.
struct TutorialSeen {
  int step = 0;
  bool showing = false;  // the dialogue box is up
  int pointer = -1;      // the area the map points at (an activity number), -1 for none
  bool first_login = false;  // the tutorial has not ended
  std::string area;
};

// What a simulated new player does at a tutorial step that waits for the player: console
// commands run once, then others repeated until the box shows again.
struct TutorialMove {
  std::vector<std::string> once, repeat;
};
using TutorialScript = std::map<int, TutorialMove>;

// What a player means to grow and breed next, chosen at the market for what the house needs.
struct Plan {
  int seed = 1;    // the seed planted first
  int parent = 1;  // the creature placed in the first pen
  int bait = 1;
};

class SimPlayer {
 public:
  Plan plan;
  // What a player learns from the collection book: for a creature's produce or a fish, the
  // market card to buy for it (the creature, the bait).
  const std::map<std::string, std::string>& supply_of() const { return supply_of_; }
  // What this player does at the tutorial's waiting steps (content sim/tutorial.json).
  const TutorialScript& tutorial_script() const { return tutorial_script_; }
  SimPlayer(int index, const Options& options);
  ~SimPlayer();
  SimPlayer(const SimPlayer&) = delete;
  SimPlayer& operator=(const SimPlayer&) = delete;

  bool ok() const;
  // Moves the requests sent and the waits for answers so far into `run`.
  void take_traffic(Run& run);
  int index() const { return index_; }
  const std::string& name_tag() const { return options_.name_tag; }
  // Sessions finished so far (rows taken).
  int sessions() const { return sessions_; }
  std::string error() const;

  // Runs one console command line; true when the game accepted it.
  bool say(const std::string& line);
  // The answer to the last command (an error text when it was refused).
  const std::string& last() const { return last_; }
  // Plays for `seconds` of game time (frames run).
  void play_for(double seconds);
  // The app is closed for `seconds`, then started again on the same data folder.
  void away_for(double seconds);

  // What the player reads off the screen, each read through the console's `state` of the
  // few fields it needs.
  Seen seen();
  double energy();
  bool bite();
  TutorialSeen tutorial();
  // Whether the screen shows the widget of that path (what `look` lists); not logged.
  bool sees(const std::string& path);
  // The whole state after a session, as a report row (day and session set by the caller).
  Row row();
  // Play time is counted on the device's clock between the two.
  void begin_session();
  void end_session();
  // Seconds of active play in sessions so far.
  double played() const { return played_; }
  // Seconds of play in the current session.
  double in_session() const { return clock_seconds() - session_start_; }

  void note_area(const std::string& area);
  void note_claim() { ++claims_; }
  void note_tutorial(bool played) { tutorial_ = played ? "played" : "skipped"; }

 private:
  void open();
  void close();
  // Waits, without game time passing, for the answers to the requests in flight: a player
  // who waits for the game to answer, and the same run however fast the server is.
  void await_answers();

  int index_;
  const Options& options_;
  std::string policy_;
  std::chrono::sys_time<std::chrono::milliseconds> now_;  // the device's clock while the app is closed
  std::unique_ptr<std::ostream> sink_;
  std::unique_ptr<std::ofstream> log_;  // every command with its answer
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<game::World> world_;
  std::unique_ptr<Console> console_;
  std::vector<std::string> areas_;
  std::string last_;
  int claims_ = 0;
  std::string tutorial_;
  int sessions_ = 0;
  int starts_ = 0;
  int ok_ = 0, refused_ = 0;
  double played_ = 0;
  double session_start_ = 0;
  long long requests_ = 0;  // of the apps closed so far
  std::vector<double> waits_;
  std::map<std::string, std::string> supply_of_;
  TutorialScript tutorial_script_;
  bool playing_ = false;  // between begin_session and end_session
  double first_mastery_ = -1;  // minutes of play when a mastery level-up first showed
  double clock_seconds() const;
  // The console's `state` of these fields (words), as the player reads it; not logged.
  nlohmann::ordered_json read_state(const std::string& fields);
  void note_mastery(const nlohmann::ordered_json& state);
};

}  // namespace frontend::sim
