/*
 * Keeps the player's attributes in step with a list of active buffs. An entry's amounts are added
 * when it joins the list and subtracted when it leaves, by removal or by expiry on the fixed step.
 * Each entry holds its own copy of the amounts, so the subtraction matches what was added.
 */
#include "game/activities/buff_manager.h"

#include "engine/log/log.h"
#include "engine/loop/loop.h"

namespace game {

const std::vector<Attribute_Class>* BuffDebuff_Scriptable::f_GetAffectedBuff(int p_Level) const {
  if (p_Level < 0 || p_Level >= static_cast<int>(m_AffectedAttributes.size())) return nullptr;
  return &m_AffectedAttributes[p_Level].m_Attribute;
}

Buff_Manager* Buff_Manager::m_Instance = nullptr;

Buff_Manager::Buff_Manager(engine::Loop& loop, PlayerAttribute& attributes) : attributes_(attributes) {
  m_Instance = this;
  fixed_ = loop.on_fixed_update([this](float step) { f_FixedStep(step); });
}

Buff_Manager::~Buff_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Buff_Manager::f_ApplyBuff(const BuffDebuff_Scriptable& p_Buff, int p_Level) {
  // has_level checks both vectors, so the dereference below and the later m_Duration index stay in
  // range.
  if (!p_Buff.has_level(p_Level)) {
    engine::log::error("buff " + p_Buff.m_BuffID + " has no level index " + std::to_string(p_Level));
    return;
  }
  const auto& list = *p_Buff.f_GetAffectedBuff(p_Level);
  for (auto& entry : m_BuffDebuffList) {
    if (entry.m_BuffID == p_Buff.m_BuffID) {
      // The old amounts come off before the list is overwritten, because the entry holds the
      // record of them: going from 5 to 8 ends at 8, not 13.
      attributes_.add(entry.m_AffectedAttribute, -1);
      entry.m_AffectedAttribute = list;
      attributes_.add(entry.m_AffectedAttribute, +1);
      return;
    }
  }
  c_BuffDebuff entry{p_Buff.m_BuffID, list, p_Buff.m_Duration[p_Level]};
  attributes_.add(entry.m_AffectedAttribute, +1);
  m_BuffDebuffList.push_back(std::move(entry));
}

void Buff_Manager::f_RemoveBuff(const std::string& p_BuffID) {
  for (size_t i = m_BuffDebuffList.size(); i-- > 0;) {
    if (m_BuffDebuffList[i].m_BuffID == p_BuffID) {
      attributes_.add(m_BuffDebuffList[i].m_AffectedAttribute, -1);
      m_BuffDebuffList.erase(m_BuffDebuffList.begin() + static_cast<long>(i));
      return;
    }
  }
}

void Buff_Manager::f_FixedStep(float p_Step) {
  // Walking backwards means that erasing an entry shifts only those already stepped, so none is
  // skipped.
  for (size_t i = m_BuffDebuffList.size(); i-- > 0;) {
    auto& entry = m_BuffDebuffList[i];
    // Permanent buffs are never counted down. A timed one with 0.05 seconds left and a 0.02 step
    // goes on the third step.
    if (entry.m_Duration <= -1) continue;
    entry.m_Duration -= p_Step;
    if (entry.m_Duration <= 0) {
      attributes_.add(entry.m_AffectedAttribute, -1);
      m_BuffDebuffList.erase(m_BuffDebuffList.begin() + static_cast<long>(i));
    }
  }
}

const c_BuffDebuff* Buff_Manager::find(const std::string& p_BuffID) const {
  for (const auto& e : m_BuffDebuffList)
    if (e.m_BuffID == p_BuffID) return &e;
  return nullptr;
}

}  // namespace game
