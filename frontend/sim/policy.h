#pragma once
// How a kind of player plays: how often, how long, and what it spends on.
#include <string>
#include <vector>

namespace frontend::sim {

class SimPlayer;

struct Policy {
  std::string name;
  int sessions_per_day = 2;
  double session_minutes = 10;  // the longest session; each ends when energy is spent
  bool spend_all = false;       // buys every tool step it can, not only the house
  bool plays_tutorial = false;  // a new player plays the tutorial through instead of skipping it
};

// The policy of that name; null for an unknown one.
const Policy* find_policy(const std::string& name);
const std::vector<Policy>& policies();

// The bait command for the bait this player means to use (else the first held).
std::string bait_line(SimPlayer& player);
// Casts, watches the line until a fish bites (bounded) and lands it; false when no cast can
// be made.
bool land_fish(SimPlayer& player, const std::string& bait);

// One sitting: opens the game (the first time: signs in as a new guest and plays or skips
// the tutorial), claims quest rewards, gathers, sells and spends at the market, and goes
// home. Only console commands.
void play_session(SimPlayer& player, const Policy& policy, bool first);

}  // namespace frontend::sim
