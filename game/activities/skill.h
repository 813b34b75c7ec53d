#pragma once
// Skill definitions and the per-activity skill state.
#include <string>
#include <vector>

#include "game/activities/buff.h"

namespace game {

class Buff_Manager;

class SkillEffect_Class {
 public:
  virtual ~SkillEffect_Class() = default;
  const BuffDebuff_Scriptable* m_Buff = nullptr;
  // Applies m_Buff at the level index through the buffs given.
  virtual void f_SkillEffect(Buff_Manager& p_Buffs, int p_Level) const;
};

class Skill_Scriptable {
 public:
  enum class e_SkillType : int32_t { PASSIVE = 0, ACTIVE = 1 };
  virtual ~Skill_Scriptable() = default;

  std::string m_SkillName;
  std::string m_SkillID;
  SkillEffect_Class m_SkillEffect;
  std::vector<float> m_Cooldown{-1};  // seconds by skill level index

  virtual e_SkillType m_SkillType() const = 0;
  virtual void f_UseSkill(Buff_Manager& p_Buffs, int p_Level) const { m_SkillEffect.f_SkillEffect(p_Buffs, p_Level); }
  float cooldown(int p_Level) const;  // m_Cooldown[p_Level], 0 past the authored levels
};

class ActiveSkill_Scriptable : public Skill_Scriptable {
 public:
  e_SkillType m_SkillType() const override { return e_SkillType::ACTIVE; }
};

class PassiveSkill_Scriptable : public Skill_Scriptable {
 public:
  e_SkillType m_SkillType() const override { return e_SkillType::PASSIVE; }
};

class Skill_Class {
 public:
  int m_Level = 1;
  std::vector<int> m_RequiredLevel;  // mastery levels at which the skill gains a level
  const Skill_Scriptable* m_SkillData = nullptr;
  float m_CurrentCooldown = 0;

  bool active() const { return m_SkillData && m_SkillData->m_SkillType() == Skill_Scriptable::e_SkillType::ACTIVE; }
  bool passive() const { return m_SkillData && m_SkillData->m_SkillType() == Skill_Scriptable::e_SkillType::PASSIVE; }

  // One level up; a passive skill applies its buff at the new level. The owner of the
  // mastery shows the level-up notice.
  void f_LevelUp(Buff_Manager& p_Buffs);
  void f_UseSkill(Buff_Manager& p_Buffs);
  void f_CalculateCooldown(float p_Step);
  void f_BuffPasif(Buff_Manager& p_Buffs);
  // The cooldown the skill starts with at its current level.
  float start_cooldown() const { return m_SkillData ? m_SkillData->cooldown(m_Level - 1) : 0; }
};

}  // namespace game
