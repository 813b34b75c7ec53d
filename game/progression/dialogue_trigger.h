#pragma once
// The named dialogues of the game and the one playing.
#include <string>
#include <vector>

#include "game/progression/tutorial_steps.h"

namespace game {

class Dialogue_Manager;

class Dialogue_Trigger {
 public:
  static Dialogue_Trigger* m_Instance;
  Dialogue_Trigger(Dialogue_Manager& dialogue, std::vector<Dialogue> p_Dialogues);
  ~Dialogue_Trigger();
  Dialogue_Trigger(const Dialogue_Trigger&) = delete;
  Dialogue_Trigger& operator=(const Dialogue_Trigger&) = delete;

  std::vector<Dialogue> m_Dialogues;
  const Dialogue* m_DialogueActive = nullptr;

  // Makes the first dialogue named `p_Name` active and starts it; an unknown name does nothing.
  void f_DialogueTrigger(const std::string& p_Name);
  // The first dialogue named `p_Name`, or null.
  const Dialogue* f_Find(const std::string& p_Name) const;

 private:
  Dialogue_Manager& dialogue_;
};

}  // namespace game
