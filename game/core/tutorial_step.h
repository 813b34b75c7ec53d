#pragma once
// One step of the first-login tutorial as authored (content file "tutorial/tutorial.json"): what
// it changes on screen and grants; a step changes only what it names.
#include <optional>
#include <string>
#include <utility>

namespace game {

// A server-held reward of a step: `amount` of `type` from `source`.
struct TutorialGrant {
  int amount = 0;
  std::string type;    // "ananas", "minute60" (Rupy is asked for by its code alone)
  std::string source;  // the reward code the server knows ("tutorial1", "Tutorial1", ...)
};

struct TutorialStep {
  int step = 0;
  std::optional<int> guide, mayor, portrait;
  std::optional<int> speaker;          // the speaker label names speaker k, the portrait stays
  bool hold = false;                   // the player acts until an activity continues the tutorial
  std::optional<int> map_pointer;      // the map opens to this area pointer (holds)
  std::optional<std::string> quest;    // the tutorial quest switched on, by title
  int hint = 0;                        // its hint: "ShitQuest" entry "s" + hint
  std::optional<std::string> tap_hint;  // "nodes", "fishing", "home", "home_ads"
  bool stop_sound = false, hide_store = false, wake = false;
  bool planner_button = false;         // the planner button shows (the step asks to open it)
  std::optional<bool> pointer_flag;    // set or clear the map pointer flag
  std::optional<bool> ads_button;      // show or hide the home's advertisement button
  std::optional<int> stall, market_hand, hand, slot_farm, popup_index;
  std::optional<std::pair<int, int>> popup;  // pages of the tutorial pop-up
  int receh = 0;
  std::optional<TutorialGrant> rupy, ananas, bottle60;
  std::optional<float> energy;
  bool farm_mode = false, breeding_mode = false;
  bool end = false;                    // the tutorial ends here
  bool refresh_bottles = false;
};

}  // namespace game
