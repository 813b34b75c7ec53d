#pragma once
// The table of player attributes: every gathering number is the whole base value plus the
// whole sum of the active buffs' contributions.
#include <vector>

#include "game/activities/activity_enums.h"

namespace game {

struct Attribute_Class {
  e_AttributeType m_AttributeType = e_AttributeType::STRENGTH;
  float m_Amount = 0;
};

class PlayerAttribute {
 public:
  static PlayerAttribute* m_Instance;

  PlayerAttribute();
  ~PlayerAttribute();
  PlayerAttribute(const PlayerAttribute&) = delete;
  PlayerAttribute& operator=(const PlayerAttribute&) = delete;

  std::vector<Attribute_Class> m_BaseAttribute;
  std::vector<Attribute_Class> m_AddedAttribute;  // running sum of the active buffs

  // Base and buff sum each truncated towards zero, then added; 0 when either is missing.
  float f_GetFinalAttribute(e_AttributeType p_Type) const;
  // The final value as a whole number.
  int whole(e_AttributeType p_Type) const { return static_cast<int>(f_GetFinalAttribute(p_Type)); }

  // Adds `sign` times each amount to the first added entry of its type; missing types are ignored.
  void add(const std::vector<Attribute_Class>& p_Attributes, float sign);
};

}  // namespace game
