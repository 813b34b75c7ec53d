#include "game/activities/skill.h"

#include <algorithm>

#include "game/activities/activity_session.h"
#include "game/activities/buff_manager.h"

namespace game {

void SkillEffect_Class::f_SkillEffect(int p_Level) const {
  if (m_Buff && Buff_Manager::m_Instance) Buff_Manager::m_Instance->f_ApplyBuff(*m_Buff, p_Level);
}

float Skill_Scriptable::cooldown(int p_Level) const {
  if (p_Level < 0 || p_Level >= static_cast<int>(m_Cooldown.size())) return 0;
  return m_Cooldown[p_Level];
}

void Skill_Class::f_LevelUp() {
  ++m_Level;
  if (Activity_Session::m_Instance) Activity_Session::m_Instance->f_LevelUpPopUP();
  if (passive()) m_SkillData->f_UseSkill(m_Level - 1);
}

void Skill_Class::f_UseSkill() {
  if (!active() || m_CurrentCooldown > 0) return;
  m_CurrentCooldown = start_cooldown();
  m_SkillData->f_UseSkill(m_Level - 1);
}

void Skill_Class::f_CalculateCooldown(float p_Step) {
  if (active() && m_CurrentCooldown > 0) m_CurrentCooldown = std::max(0.0f, m_CurrentCooldown - p_Step);
}

void Skill_Class::f_BuffPasif() {
  if (passive() && !m_RequiredLevel.empty()) m_SkillData->f_UseSkill(m_Level - 1);
}

}  // namespace game
