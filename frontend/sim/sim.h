#pragma once
// Simulated players: each plays whole days through the console's verbs, as a person at a
// console would, and the state it sees after every session is kept for the report.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::services {
class IdentityProvider;
class SandboxStore;
}  // namespace engine::services

namespace frontend::sim {

struct Options {
  std::string policy = "casual";
  int players = 1;
  int days = 1;
  uint64_t seed = 1;
  std::filesystem::path out = "sim-out";  // the report folder; players' data folders go in out/players
  std::string api_base_url;               // the game server, ending in "/"
  std::filesystem::path content_dir;      // the game's content; empty: the default
  // Starts every player's name, which a server takes once; empty: random letters and digits.
  std::string name_tag;
  // This process plays players first_player, first_player + player_step, ... below `players`.
  int first_player = 0;
  int player_step = 1;
  std::shared_ptr<engine::services::IdentityProvider> identity;
  std::shared_ptr<engine::services::SandboxStore> store;
};

// What a player's state showed at the end of one session.
struct Row {
  int player = 0;
  std::string policy;
  int day = 0;
  int session = 0;
  double minutes_played = 0;  // active play so far, in game minutes
  long long receh = 0, rupy = 0, ananas = 0, bottles = 0;
  double energy = 0;
  int home_level = 0;
  std::vector<int> tools;    // pickaxe, node, axe, rod, sickle, pen
  std::vector<int> mastery;  // one level per activity with mastery
  double first_mastery_minutes = -1;  // play when a mastery level-up first showed; -1: not yet
  long long items = 0;       // items held, every stack counted
  int quests_claimed = 0;
  std::vector<std::string> areas_used;  // activities played in this session
  int verbs_ok = 0, verbs_refused = 0;
  std::string tutorial;  // how the tutorial ended: "played" through, "skipped", or "" not yet
};

struct Run {
  std::vector<Row> rows;
  double wall_seconds = 0;
  long long requests = 0;             // requests the players sent to the server
  std::vector<double> answer_waits;  // seconds each player stood waiting for an answer
};

// The names of the policies, in the order help lists them.
const std::vector<std::string>& policy_names();

// Plays every player for every day; rows in player order, then session order.
Run run(const Options& options);

// The same run in `jobs` processes at once, player i in process i % jobs, rows merged in
// player order: the same rows as `run`, sooner, and many players at a server together.
// `prepare` runs in each process before it plays (it may start that process's own server
// and set api_base_url); what it returns is kept until the process is done.
using Prepare = std::function<std::shared_ptr<void>(Options&)>;
Run run_in_processes(const Options& options, int jobs, const Prepare& prepare);

}  // namespace frontend::sim
