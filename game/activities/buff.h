#pragma once
// Buff definitions: named, possibly timed bundles of attribute amounts, one per level index.
#include <string>
#include <vector>

#include "game/activities/player_attribute.h"

namespace game {

struct c_BuffAttribute {
  std::vector<Attribute_Class> m_Attribute;
};

struct BuffDebuff_Scriptable {
  std::string m_BuffID;
  std::vector<c_BuffAttribute> m_AffectedAttributes;  // one per level index
  std::vector<float> m_Duration;                      // seconds by level index; -1 or less: never ends

  // The attribute list of that level index, or nullptr past the authored levels.
  const std::vector<Attribute_Class>* f_GetAffectedBuff(int p_Level) const;
  bool has_level(int p_Level) const {
    return p_Level >= 0 && p_Level < static_cast<int>(m_AffectedAttributes.size()) &&
           p_Level < static_cast<int>(m_Duration.size());
  }
};

}  // namespace game
