#pragma once
// The balance targets as checks over a run's rows: each failure says which target and
// where (player, day, session).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontend/sim/sim.h"

namespace frontend::sim {

struct Targets {
  double first_mastery_minutes = 5;  // first mastery level-up within this much play
  int first_house_sessions = 1;      // first house upgrade within this many sessions
  std::vector<std::string> activities;
  int activities_days = 14;                   // every activity used within this many days
  std::map<std::string, double> most_per_day;  // currency -> most gained per day on average
  int dead_end_days = 1;                      // a player with nothing gained for this long is stuck
};

// The targets of `dir`/sim/targets.json; throws std::runtime_error when they do not read.
Targets read_targets(const std::filesystem::path& content_dir);

struct Failure {
  std::string check;  // "first mastery level", "first house upgrade", ...
  std::string where;  // "player 3, day 1 session 2: ..."
};

std::vector<Failure> check(const std::vector<Row>& rows, const Targets& targets);

}  // namespace frontend::sim
