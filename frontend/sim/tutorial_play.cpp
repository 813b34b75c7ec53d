#include "frontend/sim/tutorial_play.h"

#include <array>
#include <string>

#include "frontend/sim/policy.h"
#include "frontend/sim/sim_player.h"

namespace frontend::sim {

namespace {

constexpr int kTurns = 2000;   // looks at the screen before the player gives up and skips
constexpr int kRepeats = 120;  // a waiting step's repeated action, at most
// The map's areas by activity number, as the tutorial's pointer names them.
constexpr std::array<const char*, 9> kAreas = {"Register", "Mining", "Carpentry", "Fishing", "Farming",
                                               "Breeding", "Market",  "Home",      "Pier"};
constexpr std::array<const char*, 2> kPopUps = {"UI/TutorialPopup/Close", "UI/YouNeed/Close"};

// The box is back (or the step moved on): the step's task is done.
bool step_done(SimPlayer& p, int step) {
  const TutorialSeen t = p.tutorial();
  return t.showing || t.step != step || !t.first_login;
}

bool close_pop_up(SimPlayer& p) {
  for (const char* close : kPopUps)
    if (p.sees(close)) return p.say(std::string("tap ") + close);
  return false;
}

// What the step asks: its commands from the script, else the area's own gathering, repeated
// until the box shows again.
void do_step(SimPlayer& p, const TutorialSeen& t) {
  const auto& script = p.tutorial_script();
  const auto move = script.find(t.step);
  if (move != script.end()) {
    for (const auto& line : move->second.once) p.say(line);
    for (int i = 0; i < kRepeats && !move->second.repeat.empty() && !step_done(p, t.step); ++i)
      for (const auto& line : move->second.repeat) p.say(line);
  } else if (t.area == "Mining" || t.area == "Carpentry") {
    for (int i = 0; i < kRepeats && !step_done(p, t.step); ++i) p.play_for(p.say("strike") ? 0.5 : 1.0);
  } else if (t.area == "Fishing") {
    const std::string bait = bait_line(p);
    p.say(bait);
    for (int i = 0; i < kRepeats && !step_done(p, t.step); ++i)
      if (!land_fish(p, bait)) break;
  }
  p.play_for(1);
}

}  // namespace

bool play_tutorial(SimPlayer& p) {
  int done = -1;  // the last step whose task was done
  for (int turn = 0; turn < kTurns; ++turn) {
    const TutorialSeen t = p.tutorial();
    if (!t.first_login) return true;
    if (t.showing) {
      p.say("next");
      p.play_for(0.25);
    } else if (t.step == 0 || close_pop_up(p)) {
      p.play_for(1);  // the opening at the pier, or a pop-up closed
    } else if (t.pointer >= 0 && t.pointer < static_cast<int>(kAreas.size()) && t.area != kAreas[t.pointer]) {
      p.say(std::string("go ") + kAreas[t.pointer]);
    } else if (t.step != done) {
      done = t.step;
      do_step(p, t);
    } else {
      p.play_for(1);
    }
  }
  return false;
}

}  // namespace frontend::sim
