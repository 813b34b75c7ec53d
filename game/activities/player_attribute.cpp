/*
 * Works out an attribute from a base list and an added list, and lets callers shift the added one.
 * An attribute counts only when both lists have an entry for it, so both must be filled first.
 */
#include "game/activities/player_attribute.h"

#include <cmath>

namespace game {

PlayerAttribute* PlayerAttribute::m_Instance = nullptr;

PlayerAttribute::PlayerAttribute() { m_Instance = this; }

PlayerAttribute::~PlayerAttribute() {
  if (m_Instance == this) m_Instance = nullptr;
}

namespace {

const Attribute_Class* first_of(const std::vector<Attribute_Class>& list, e_AttributeType type) {
  for (const auto& a : list)
    if (a.m_AttributeType == type) return &a;
  return nullptr;
}

}  // namespace

float PlayerAttribute::f_GetFinalAttribute(e_AttributeType p_Type) const {
  const Attribute_Class* base = first_of(m_BaseAttribute, p_Type);
  const Attribute_Class* added = first_of(m_AddedAttribute, p_Type);
  if (!base || !added) return 0;
  // 2.7 and 1.6 give 2 + 1 = 3, not 4.
  return std::trunc(base->m_Amount) + std::trunc(added->m_Amount);
}

void PlayerAttribute::add(const std::vector<Attribute_Class>& p_Attributes, float sign) {
  for (const auto& a : p_Attributes) {
    for (auto& target : m_AddedAttribute) {
      if (target.m_AttributeType == a.m_AttributeType) {
        // Fractions stay in the sum, so two additions of 0.5 count as 1.
        target.m_Amount += sign * a.m_Amount;
        break;
      }
    }
  }
}

}  // namespace game
