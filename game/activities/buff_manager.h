#pragma once
// The active buffs, in the order they were added; durations count down on the fixed step.
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "game/activities/buff.h"

namespace engine {
class Loop;
}

namespace game {

struct c_BuffDebuff {
  std::string m_BuffID;
  std::vector<Attribute_Class> m_AffectedAttribute;
  float m_Duration = -1;  // seconds left; -1 or less: permanent
};

class Buff_Manager {
 public:
  static Buff_Manager* m_Instance;

  Buff_Manager(engine::Loop& loop, PlayerAttribute& attributes);
  ~Buff_Manager();
  Buff_Manager(const Buff_Manager&) = delete;
  Buff_Manager& operator=(const Buff_Manager&) = delete;

  std::vector<c_BuffDebuff> m_BuffDebuffList;

  // Applies the buff at a level index; an active buff of the same ID is updated in place
  // (its remaining duration stays).
  void f_ApplyBuff(const BuffDebuff_Scriptable& p_Buff, int p_Level);
  // Releases and removes the most recently added buff with that ID; no match does nothing.
  void f_RemoveBuff(const std::string& p_BuffID);
  // One fixed step of expiry.
  void f_FixedStep(float p_Step);

  const c_BuffDebuff* find(const std::string& p_BuffID) const;

 private:
  PlayerAttribute& attributes_;
  engine::Connection fixed_;
};

}  // namespace game
