/*
 * Tracks a skill's level and cooldown and passes its buff to the buff manager. Levels start at 1
 * but the lists are indexed from 0, hence m_Level - 1 in the calls.
 */
#include "game/activities/skill.h"

#include <algorithm>

#include "game/activities/buff_manager.h"

namespace game {

void SkillEffect_Class::f_SkillEffect(Buff_Manager& p_Buffs, int p_Level) const {
  if (m_Buff) p_Buffs.f_ApplyBuff(*m_Buff, p_Level);
}

float Skill_Scriptable::cooldown(int p_Level) const {
  if (p_Level < 0 || p_Level >= static_cast<int>(m_Cooldown.size())) return 0;
  return m_Cooldown[p_Level];
}

void Skill_Class::f_LevelUp(Buff_Manager& p_Buffs) {
  ++m_Level;
  if (passive()) m_SkillData->f_UseSkill(p_Buffs, m_Level - 1);
}

void Skill_Class::f_UseSkill(Buff_Manager& p_Buffs) {
  if (!active() || m_CurrentCooldown > 0) return;
  // A cooldown of 0 or less, such as the default -1, leaves the skill usable again at once.
  m_CurrentCooldown = start_cooldown();
  m_SkillData->f_UseSkill(p_Buffs, m_Level - 1);
}

void Skill_Class::f_CalculateCooldown(float p_Step) {
  if (active() && m_CurrentCooldown > 0) m_CurrentCooldown = std::max(0.0f, m_CurrentCooldown - p_Step);
}

void Skill_Class::f_BuffPasif(Buff_Manager& p_Buffs) {
  // A passive skill without required levels is left out here.
  if (passive() && !m_RequiredLevel.empty()) m_SkillData->f_UseSkill(p_Buffs, m_Level - 1);
}

}  // namespace game
