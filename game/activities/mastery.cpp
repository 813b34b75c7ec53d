#include "game/activities/mastery.h"

#include <algorithm>

#include "game/activities/activity_session.h"

namespace game {

float Mastery_Class::required(int p_Level) const {
  if (p_Level < 0 || p_Level >= static_cast<int>(m_RequiredExp.size())) return 0;
  return m_RequiredExp[p_Level];
}

void Mastery_Class::f_CalculateExp(float p_Exp) {
  if (m_Level < kMaxLevel) {
    m_Experience += p_Exp;
    // A requirement of 0 or less (missing data) would level up for nothing: stop there.
    while (m_Level < kMaxLevel && required(m_Level) > 0 && m_Experience >= required(m_Level)) {
      m_Experience -= required(m_Level);
      ++m_Level;
      for (auto& skill : m_Skills)
        if (std::find(skill.m_RequiredLevel.begin(), skill.m_RequiredLevel.end(), m_Level) != skill.m_RequiredLevel.end())
          skill.f_LevelUp();
    }
  }
  if (Activity_Session::m_Instance) Activity_Session::m_Instance->f_PlayerLevel();
}

void Mastery_Class::f_BuffPasif() {
  if (m_Level < 1) return;
  for (auto& skill : m_Skills) skill.f_BuffPasif();
}

void Mastery_Class::f_CalculateSkillCooldown(float p_Step) {
  for (auto& skill : m_Skills) skill.f_CalculateCooldown(p_Step);
}

}  // namespace game
