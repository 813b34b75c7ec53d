#include "game/activities/skill_manager.h"

#include "game/activities/activity_manager.h"

namespace game {

Skill_Manager* Skill_Manager::m_Instance = nullptr;

Skill_Manager::Skill_Manager(const engine::Content& content) {
  load_definitions(content, defs_);
  m_Instance = this;
}

Skill_Manager::~Skill_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Skill_Manager::f_UseSkill(const std::string& p_SkillID) {
  if (Activity_Manager::m_Instance) Activity_Manager::m_Instance->f_UseSkill(p_SkillID);
}

}  // namespace game
