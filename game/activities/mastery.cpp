/*
 * Turns earned experience into mastery levels and passes each level on to the skills that list it.
 * m_Experience holds only the progress inside the current level, so one large gain can climb
 * several levels in a single call.
 */
#include "game/activities/mastery.h"

#include <algorithm>

namespace game {

float Mastery_Class::required(int p_Level) const {
  if (p_Level < 0 || p_Level >= static_cast<int>(m_RequiredExp.size())) return 0;
  return m_RequiredExp[p_Level];
}

int Mastery_Class::f_CalculateExp(Buff_Manager& p_Buffs, float p_Exp) {
  int leveled = 0;
  // At the top level further experience is dropped, not stored.
  if (m_Level < kMaxLevel) {
    m_Experience += p_Exp;
    // A requirement of 0 or less (missing data) would level up for nothing: stop there.
    while (m_Level < kMaxLevel && required(m_Level) > 0 && m_Experience >= required(m_Level)) {
      // With 1000 needed, 1200 held leaves 200 towards the next level.
      m_Experience -= required(m_Level);
      ++m_Level;
      for (auto& skill : m_Skills)
        if (std::find(skill.m_RequiredLevel.begin(), skill.m_RequiredLevel.end(), m_Level) != skill.m_RequiredLevel.end()) {
          skill.f_LevelUp(p_Buffs);
          ++leveled;
        }
    }
  }
  return leveled;
}

void Mastery_Class::f_BuffPasif(Buff_Manager& p_Buffs) {
  if (m_Level < 1) return;
  for (auto& skill : m_Skills) skill.f_BuffPasif(p_Buffs);
}

void Mastery_Class::f_CalculateSkillCooldown(float p_Step) {
  for (auto& skill : m_Skills) skill.f_CalculateCooldown(p_Step);
}

}  // namespace game
