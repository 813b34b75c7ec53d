#include "frontend/sim/policy.h"

#include <algorithm>
#include <array>

#include "frontend/sim/sim_player.h"

namespace frontend::sim {

namespace {

constexpr double kEnergyFloor = 8;  // below this a player stops gathering
constexpr std::array<const char*, 5> kActivities = {"Mining", "Carpentry", "Fishing", "Farming", "Breeding"};
constexpr std::array<const char*, 8> kGroups = {"Regular",        "MiningMaster", "CuttingMastery", "FishingMastery",
                                                "FarmingMastery", "BetterLife",   "NextLandlord",   "TheWorldRestaurant"};
constexpr std::array<const char*, 6> kTools = {"pickaxe", "node", "axe", "rod", "sickle", "pen"};
constexpr int kRowsTried = 6;       // planner rows tried per group
constexpr int kStepsPerVisit = 3;  // house or tool steps tried per market visit

void sign_in(SimPlayer& p, int index) {
  p.play_for(6);
  p.say("login guest");
  p.play_for(6);
  // A name the register screen takes, one per player of the run.
  const std::string name = "Sim" + p.name_tag() + "_" + std::to_string(index);
  p.say("type Register/TabUserName/Name " + name);
  p.say("tap Register/TabUserName/OK");
  p.play_for(5);
  p.say("tap Skip tutorial");
  p.play_for(4);
}

// A later start shows the sign-in button; the guest signs in with the device's key.
void sign_in_again(SimPlayer& p) {
  p.play_for(6);
  p.say("login guest");
  p.play_for(6);
}

void claim_rewards(SimPlayer& p) {
  if (!p.say("planner")) return;
  for (const char* g : kGroups) {
    if (!p.say(std::string("group ") + g)) continue;
    for (int row = 1; row <= kRowsTried; ++row)
      if (p.say("claim " + std::to_string(row))) {
        p.note_claim();
        p.play_for(1);
      } else if (p.last().find("no row") != std::string::npos) {
        break;
      }
  }
  p.say("planner");
}

// Strikes the area's rock or tree until the time is up or energy is down to `floor`.
void strike_for(SimPlayer& p, double until, double floor) {
  p.say("skill");
  while (p.in_session() < until && p.seen().energy > floor)
    p.play_for(p.say("strike") ? 0.5 : 1.0);
}

void fish_for(SimPlayer& p, double until, double floor) {
  if (!p.say("bait 1")) return;
  while (p.in_session() < until && p.seen().energy > floor)
    if (!p.say("fish")) {
      if (!p.say("bait 1")) return;
    } else {
      p.play_for(2);
    }
}

void farm(SimPlayer& p) {
  for (int lot = 1; lot <= 3; ++lot) {
    p.say("harvest " + std::to_string(lot));
    const Seen s = p.seen();
    if (!s.has_seed) return;
    p.say("lot " + std::to_string(lot));
    p.say("plant " + std::to_string(s.seed_id) + " " + std::to_string(lot));
  }
}

void breed(SimPlayer& p) {
  p.say("pen 1");
  p.say("parent 1 1");
}

void gather(SimPlayer& p, const Policy& policy) {
  // The session's time and energy shared between the activities.
  const double cap = policy.session_minutes * 60;
  const double share = cap / static_cast<double>(kActivities.size() + 1);
  const double energy = p.seen().energy;
  const double energy_share = (energy - kEnergyFloor) / static_cast<double>(kActivities.size());
  double until = p.in_session();
  for (size_t i = 0; i < kActivities.size(); ++i) {
    const std::string area = kActivities[i];
    if (p.seen().energy <= kEnergyFloor) return;
    until += share;
    if (!p.say("go " + area)) continue;
    p.note_area(area);
    const double floor = std::max(kEnergyFloor, energy - energy_share * static_cast<double>(i + 1));
    if (area == "Mining" || area == "Carpentry") strike_for(p, until, floor);
    else if (area == "Fishing") fish_for(p, until, floor);
    else if (area == "Farming") farm(p);
    else breed(p);
  }
  if (policy.until_tired) {
    // What time is left goes to the first activity while energy lasts.
    if (p.say("go Mining")) strike_for(p, cap, kEnergyFloor);
  }
}

// A build or upgrade; a player who spends everything also pays the Rupy the game asks
// for what is short.
bool buy(SimPlayer& p, const Policy& policy, const std::string& line) {
  if (p.say(line)) return true;
  if (!policy.spend_all || p.last().find("PopupRupy/Yes") == std::string::npos) return false;
  const bool paid = p.say("tap Market/Shop/PopupRupy/Yes");
  p.play_for(2);
  // What the Rupy did not cover opens the shortage pop-up: closed with the back key.
  if (p.say("look") && p.last().find("Shortage") != std::string::npos) p.say("key Escape");
  return paid;
}

void market(SimPlayer& p, const Policy& policy, int session) {
  if (!p.say("go Market")) return;
  // The house and tools ask for items as well as Receh: build before selling.
  for (int n = 0; n < kStepsPerVisit && buy(p, policy, "build"); ++n) p.play_for(1);
  if (policy.spend_all) {
    for (const char* tool : kTools)
      for (int n = 0; n < kStepsPerVisit && buy(p, policy, std::string("upgrade ") + tool); ++n) p.play_for(1);
  } else {
    p.say(std::string("upgrade ") + kTools[static_cast<size_t>(session) % kTools.size()]);
  }
  for (int stall = 0; stall < 5; ++stall)
    if (p.say("stall " + std::to_string(stall))) p.say("sell all");
  // Supplies for the next session: seeds, bait and a hen when there are none.
  if (!p.seen().has_seed && p.say("stall 3")) p.say("buy 1 9");
  if (p.say("stall 2")) p.say("buy 1 10");
  if (p.say("stall 4")) p.say("buy 1 1");
}

}  // namespace

const std::vector<Policy>& policies() {
  static const std::vector<Policy> all = {
      {"casual", 2, 10, false, false},
      {"daily", 4, 10, false, false},
      {"grinder", 8, 30, true, false},
      {"skipper", 2, 10, false, true},
  };
  return all;
}

const Policy* find_policy(const std::string& name) {
  for (const auto& p : policies())
    if (p.name == name) return &p;
  return nullptr;
}

void play_session(SimPlayer& p, const Policy& policy, bool first) {
  if (first) sign_in(p, p.index());
  else sign_in_again(p);
  if (p.seen().asleep && p.say("home")) p.say("sleep");
  claim_rewards(p);
  gather(p, policy);
  market(p, policy, p.sessions());
  claim_rewards(p);
  if (p.say("home") && p.seen().energy < p.seen().max_energy / 2) p.say("sleep");
  p.play_for(3);  // the server's last answers arrive before the player looks at the state
}

}  // namespace frontend::sim
