/*
 * Looks up a dialogue by name, remembers it as the active one and hands it to the dialogue
 * manager, which loads its sentences.
 */
#include "game/progression/dialogue_trigger.h"

#include "engine/log/log.h"
#include "game/progression/dialogue_manager.h"

namespace game {

Dialogue_Trigger* Dialogue_Trigger::m_Instance = nullptr;

Dialogue_Trigger::Dialogue_Trigger(Dialogue_Manager& dialogue, std::vector<Dialogue> p_Dialogues)
    : m_Dialogues(std::move(p_Dialogues)), dialogue_(dialogue) {
  m_Instance = this;
}

Dialogue_Trigger::~Dialogue_Trigger() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Dialogue_Trigger::f_DialogueTrigger(const std::string& p_Name) {
  const Dialogue* d = f_Find(p_Name);
  if (!d) {
    engine::log::warn("no dialogue named " + p_Name);
    return;
  }
  // Points into m_Dialogues, so changing that vector while a dialogue is active would leave the
  // pointer dangling.
  m_DialogueActive = d;
  dialogue_.f_StartDialogue(*d);
}

const Dialogue* Dialogue_Trigger::f_Find(const std::string& p_Name) const {
  for (const Dialogue& d : m_Dialogues)
    if (d.m_Name == p_Name) return &d;
  return nullptr;
}

}  // namespace game
