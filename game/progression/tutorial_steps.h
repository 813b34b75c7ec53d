#pragma once
// The authored first-login tutorial (content file "tutorial/tutorial.json"): the dialogues,
// the speakers with their portraits, the figures' animation lists and the step table. A
// step changes only what it names; every other step only shows its sentence.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/tutorial_step.h"

namespace engine {
class Content;
}

namespace game {

// A named dialogue: its sentences are entries of the locale table "Tutorial Text".
struct Dialogue {
  std::string m_Name;
  std::vector<std::string> m_Sentence;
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
