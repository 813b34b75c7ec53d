#include "frontend/sim/policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "frontend/sim/sim_player.h"
#include "frontend/sim/tutorial_play.h"

namespace frontend::sim {

namespace {

constexpr double kEnergyFloor = 8;  // below this a player stops gathering
constexpr std::array<const char*, 5> kActivities = {"Mining", "Carpentry", "Fishing", "Farming", "Breeding"};
constexpr std::array<const char*, 8> kGroups = {"Regular",        "MiningMaster", "CuttingMastery", "FishingMastery",
                                                "FarmingMastery", "BetterLife",   "NextLandlord",   "TheWorldRestaurant"};
// The tools by console name, with the stall and tab of each one's upgrade page.
struct ToolPage {
  const char* tool;
  int stall;
  const char* tab;
};
constexpr std::array<ToolPage, 6> kToolPages = {{{"pickaxe", 0, "Upgrade"},
                                                 {"node", 0, "Node"},
                                                 {"axe", 1, "Upgrade"},
                                                 {"rod", 2, "Upgrade"},
                                                 {"sickle", 3, "Upgrade"},
                                                 {"pen", 4, "Upgrade"}}};
constexpr int kRowsTried = 6;       // planner rows tried per group
constexpr int kStepsPerVisit = 3;  // house or tool steps tried per market visit
constexpr int kBiteWatch = 60;     // quarter seconds a player watches the line for a bite
constexpr int kPenTaps = 30;       // taps on a pen per visit, at most

void sign_in(SimPlayer& p, int index, const Policy& policy) {
  p.play_for(6);
  p.say("login guest");
  p.play_for(6);
  // A name the register screen takes, one per player of the run.
  const std::string name = "Sim" + p.name_tag() + "_" + std::to_string(index);
  p.say("type Register/TabUserName/Name " + name);
  p.say("tap Register/TabUserName/OK");
  p.play_for(5);
  const bool played = policy.plays_tutorial && play_tutorial(p);
  p.note_tutorial(played);
  if (played) return;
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
  while (p.in_session() < until && p.energy() > floor)
    p.play_for(p.say("strike") ? 0.5 : 1.0);
}

bool holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The planned side item when it is held, else the first held; 0 for none.
int pick(const std::vector<int>& held, int planned) {
  if (holds(held, planned)) return planned;
  return held.empty() ? 0 : held.front();
}

void fish_for(SimPlayer& p, double until, double floor) {
  const std::string bait = bait_line(p);
  if (!p.say(bait)) return;
  while (p.in_session() < until && p.energy() > floor)
    if (!land_fish(p, bait)) return;
}

void farm(SimPlayer& p) {
  for (int lot = 1; lot <= 3; ++lot) {
    p.say("harvest " + std::to_string(lot));
    const int seed = pick(p.seen().seeds, p.plan.seed);
    if (seed == 0) return;
    p.say("lot " + std::to_string(lot));
    p.say("plant " + std::to_string(seed) + " " + std::to_string(lot));
  }
}

void breed(SimPlayer& p) {
  // One tap takes one creature: tap while the pen gives, a moment apart.
  for (int tap = 0; tap < kPenTaps && p.say("pen 1") && p.last().rfind("Collected", 0) == 0; ++tap) p.play_for(0.5);
  if (const int parent = pick(p.seen().parents, p.plan.parent)) p.say("parent " + std::to_string(parent) + " 1");
}

void gather(SimPlayer& p, const Policy& policy) {
  // The session's time and energy shared between the activities.
  const double cap = policy.session_minutes * 60;
  const double share = cap / static_cast<double>(kActivities.size() + 1);
  const double energy = p.energy();
  const double energy_share = (energy - kEnergyFloor) / static_cast<double>(kActivities.size());
  double until = p.in_session();
  for (size_t i = 0; i < kActivities.size(); ++i) {
    const std::string area = kActivities[i];
    if (p.energy() <= kEnergyFloor) return;
    until += share;
    if (!p.say("go " + area)) continue;
    p.note_area(area);
    const double floor = std::max(kEnergyFloor, energy - energy_share * static_cast<double>(i + 1));
    if (area == "Mining" || area == "Carpentry") strike_for(p, until, floor);
    else if (area == "Fishing") fish_for(p, until, floor);
    else if (area == "Farming") farm(p);
    else breed(p);
  }
  // What energy is left goes to the rock and the tree in turn, as a player spends the bar
  // before leaving, up to the longest session.
  for (int turn = 0; p.energy() > kEnergyFloor && p.in_session() < cap; ++turn) {
    const char* area = kActivities[static_cast<size_t>(turn % 2)];
    if (!p.say(std::string("go ") + area)) return;
    strike_for(p, std::min(cap, p.in_session() + share), kEnergyFloor);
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

using Needs = std::map<std::string, int>;

// What the house's next step asks for, read off its build page as a person reads it: each
// item's name and its "held/needed" line.
Needs house_needs(SimPlayer& p) {
  Needs needs;
  if (!p.say("look")) return needs;
  std::istringstream page(p.last());
  std::string name;
  for (std::string line; std::getline(page, line);) {
    const auto open = line.find('"');
    if (line.find("BuildHome/Upgrade/Items/Item") == std::string::npos || open == std::string::npos) continue;
    const std::string text = line.substr(open + 1, line.rfind('"') - open - 1);
    if (line.find("/Name ") != std::string::npos) {
      name = text;
    } else if (const auto slash = text.find('/'); line.find("/Amount ") != std::string::npos && slash != std::string::npos) {
      needs[name] = std::atoi(text.c_str() + slash + 1);
    }
  }
  return needs;
}

// The items of a "Name held/needed, ..." line, name -> needed.
void add_needs(const std::string& list, Needs& needs) {
  std::istringstream parts(list);
  for (std::string part; std::getline(parts, part, ',');) {
    const auto space = part.rfind(' '), slash = part.rfind('/');
    if (space == std::string::npos || slash == std::string::npos || slash < space) continue;
    const auto begin = part.find_first_not_of(' ');
    if (begin < space) needs[part.substr(begin, space - begin)] += std::atoi(part.c_str() + slash + 1);
  }
}

// What a tool's next step asks for, read off its stall's Tools tab without buying: the items
// of the first step whose Upgrade button can be tapped.
Needs tool_needs(SimPlayer& p, const ToolPage& page) {
  Needs needs;
  if (!p.say("stall " + std::to_string(page.stall)) || !p.say(std::string("tap Market/Shop/Tabs/") + page.tab) ||
      !p.say("look"))
    return needs;
  std::istringstream lines(p.last());
  std::string items;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("/Tools/Panel") == std::string::npos) continue;
    const auto open = line.find('"');
    if (line.find("/Items  text") != std::string::npos && open != std::string::npos) {
      items = line.substr(open + 1, line.rfind('"') - open - 1);
    } else if (line.find("/Upgrade  button") != std::string::npos && line.find("(disabled)") == std::string::npos) {
      add_needs(items, needs);
      break;
    }
  }
  return needs;
}

// Sells at every stall what the house does not need: a stall's kind whole when none of it is
// kept, else stack by stack what is over the need.
void sell_surplus(SimPlayer& p, Needs keep) {
  const std::vector<Stack> held = p.seen().inventory;
  for (int stall = 0; stall < 5; ++stall) {
    if (!p.say("stall " + std::to_string(stall))) continue;
    const bool keeps = std::any_of(held.begin(), held.end(),
                                   [&](const Stack& s) { return s.kind == stall && keep.count(s.name) > 0; });
    if (!keeps) {
      p.say("sell all");
      continue;
    }
    for (const Stack& s : held) {
      if (s.kind != stall || s.amount <= 0) continue;
      int& left = keep[s.name];
      const int kept = std::min(left, s.amount);
      left -= kept;
      if (kept == 0) p.say("sell " + s.name);
      else if (kept < s.amount) p.say("sell " + s.name + " " + std::to_string(s.amount - kept));
    }
  }
}

// The id of the card for `label` on a stall's buy page ("Carrot Seed (3)" is card Seed2,
// "Shrimp x10 (5)" card Bait4); 0 when there is none.
int card_id(const std::string& page, const std::string& label) {
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("/Cards/");
    if (at == std::string::npos || line.find("button \"" + label + " ") == std::string::npos) continue;
    const auto end = line.find(' ', at);
    auto digits = end;
    while (digits > at && std::isdigit(static_cast<unsigned char>(line[digits - 1]))) --digits;
    return digits < end ? std::atoi(line.c_str() + digits) : 0;
  }
  return 0;
}

// The buy page of `stall` as the player sees it; empty when it does not open.
std::string buy_page(SimPlayer& p, int stall) {
  if (!p.say("stall " + std::to_string(stall)) || !p.say("tap Market/Shop/Tabs/Buy") || !p.say("look")) return {};
  return p.last();
}

// The first card of the page named for a needed item by `label_of`; `fallback` for none.
template <class Label>
int wanted_card(const std::string& page, const Needs& needs, const Label& label_of, int fallback) {
  for (const auto& need : needs)
    if (const std::string label = label_of(need.first); !label.empty())
      if (const int id = card_id(page, label)) return id;
  return fallback;
}

// Supplies for the next session: the seeds, bait and creature the house asks for (else the
// first ones on sale).
void stock_up(SimPlayer& p, const Needs& needs) {
  if (const std::string page = buy_page(p, 3); !page.empty()) {
    p.plan.seed = wanted_card(page, needs, [](const std::string& crop) { return crop + " Seed"; }, 1);
    if (!holds(p.seen().seeds, p.plan.seed)) p.say("buy " + std::to_string(p.plan.seed) + " 9");
  }
  const auto& supply_of = p.supply_of();
  auto supply = [&supply_of](const std::string& item) {
    const auto s = supply_of.find(item);
    return s == supply_of.end() ? std::string() : s->second;
  };
  if (const std::string page = buy_page(p, 2); !page.empty()) {
    p.plan.bait = wanted_card(page, needs, supply, 1);
    p.say("buy " + std::to_string(p.plan.bait) + " 10");
  }
  if (const std::string page = buy_page(p, 4); !page.empty()) {
    p.plan.parent = wanted_card(page, needs, supply, 1);
    p.say("buy " + std::to_string(p.plan.parent) + " 1");
  }
}

void market(SimPlayer& p, const Policy& policy, int session) {
  if (!p.say("go Market")) return;
  // The house and tools ask for items as well as Receh: build before selling.
  for (int n = 0; n < kStepsPerVisit && buy(p, policy, "build"); ++n) p.play_for(1);
  Needs keep = house_needs(p);
  if (policy.spend_all) {
    for (const ToolPage& t : kToolPages)
      for (int n = 0; n < kStepsPerVisit && buy(p, policy, std::string("upgrade ") + t.tool); ++n) p.play_for(1);
  } else {
    p.say(std::string("upgrade ") + kToolPages[static_cast<size_t>(session) % kToolPages.size()].tool);
    // The tool tried next time: its step's items are kept as well.
    for (const auto& [item, n] : tool_needs(p, kToolPages[static_cast<size_t>(session + 1) % kToolPages.size()])) keep[item] += n;
  }
  sell_surplus(p, keep);
  stock_up(p, keep);
}

}  // namespace

std::string bait_line(SimPlayer& p) { return "bait " + std::to_string(std::max(1, pick(p.seen().baits, p.plan.bait))); }

bool land_fish(SimPlayer& p, const std::string& bait) {
  if (!p.say("fish")) {
    if (!p.say(bait)) return false;
    p.play_for(0.5);  // the last catch may still be coming in
    return true;
  }
  for (int i = 0; i < kBiteWatch && !p.bite(); ++i) p.play_for(0.25);
  if (p.bite()) p.say("fish");
  p.play_for(2);  // the catch comes in
  return true;
}

const std::vector<Policy>& policies() {
  static const std::vector<Policy> all = {
      {"casual", 2, 10, false, true},
      {"daily", 4, 10, false, true},
      {"grinder", 8, 30, false, true},
      {"skipper", 2, 10, true, false},
  };
  return all;
}

const Policy* find_policy(const std::string& name) {
  for (const auto& p : policies())
    if (p.name == name) return &p;
  return nullptr;
}

void play_session(SimPlayer& p, const Policy& policy, bool first) {
  if (first) {
    sign_in(p, p.index(), policy);
    // The tutorial's time counts as play; the session's own time starts after it.
    p.end_session();
    p.begin_session();
  } else {
    sign_in_again(p);
  }
  if (p.seen().asleep && p.say("home")) p.say("sleep");
  claim_rewards(p);
  gather(p, policy);
  market(p, policy, p.sessions());
  claim_rewards(p);
  if (p.say("home") && p.seen().energy < p.seen().max_energy / 2) p.say("sleep");
  p.play_for(3);  // the server's last answers arrive before the player looks at the state
}

}  // namespace frontend::sim
