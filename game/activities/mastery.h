#pragma once
// An activity's mastery: experience, level 1 to 10 and skills.
#include <string>
#include <vector>

#include "game/activities/activity_enums.h"
#include "game/activities/skill.h"

namespace game {

struct Mastery_Class {
  static constexpr int kMaxLevel = 10;

  std::string m_MasteryName;
  std::vector<Skill_Class> m_Skills;  // the first one drives the skill button
  std::vector<e_MasteryType> m_MasteryTypes;
  int m_Level = 1;
  float m_Experience = 0;
  std::vector<float> m_RequiredExp{1000};  // entry L: from level L to L + 1 (11 entries)

  // Adds experience and raises the level (and the skills that level up with it); returns how
  // many skills went a level up, for the owner's level-up notice.
  int f_CalculateExp(Buff_Manager& p_Buffs, float p_Exp);
  void f_BuffPasif(Buff_Manager& p_Buffs);
  void f_CalculateSkillCooldown(float p_Step);

  // The experience needed at this level (0 past the authored entries).
  float required(int p_Level) const;
  const Skill_Class* first_skill() const { return m_Skills.empty() ? nullptr : &m_Skills.front(); }
  Skill_Class* first_skill() { return m_Skills.empty() ? nullptr : &m_Skills.front(); }
};

}  // namespace game
