#pragma once
// The authored first-login tutorial (content file "tutorial/tutorial.json"): the dialogues,
// the speakers with their portraits, the figures' animation lists and the step table. A
// step changes only what it names; every other step only shows its sentence.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Content;
}

namespace game {

// A named dialogue: its sentences are entries of the locale table "Tutorial Text".
struct Dialogue {
  std::string m_Name;
  std::vector<std::string> m_Sentence;
};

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

struct TutorialContent {
  static constexpr const char* kFile = "tutorial/tutorial.json";
  std::vector<Dialogue> m_Dialogues;
  std::vector<std::string> m_Portraits;  // sprite of each speaker's portrait (Player_Data.m_NameNpc order)
  std::vector<std::string> m_GuideAnimations, m_MayorAnimations;
  std::map<int, TutorialStep> m_Steps;  // by step number
  int m_LastStep = 0;                   // the step that ends the tutorial

  static TutorialContent load(const engine::Content& content);
  // The step, or null when step `p_Step` changes nothing.
  const TutorialStep* f_Step(int p_Step) const;
};

}  // namespace game
