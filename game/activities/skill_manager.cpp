/*
 * Loads the buff and skill definitions at construction and passes skill presses to the session's
 * current activity manager, dropping them when there is none.
 */
#include "game/activities/skill_manager.h"

#include "game/activities/activity_manager.h"
#include "game/activities/activity_session.h"

namespace game {

Skill_Manager* Skill_Manager::m_Instance = nullptr;

Skill_Manager::Skill_Manager(const engine::Content& content, const Activity_Session& session) : session_(session) {
  load_definitions(content, defs_);
  m_Instance = this;
}

Skill_Manager::~Skill_Manager() {
  // A newer instance may have replaced this one, and its pointer must stay.
  if (m_Instance == this) m_Instance = nullptr;
}

void Skill_Manager::f_UseSkill(const std::string& p_SkillID) {
  if (Activity_Manager* m = session_.current()) m->f_UseSkill(p_SkillID);
}

}  // namespace game
