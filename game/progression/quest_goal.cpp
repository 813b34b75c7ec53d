/*
 * Applies a reported amount to one goal and works out the target of its level. f_QuestProgress
 * drops reports of another kind, then uses the plain rule or, for a special goal, a rule that
 * looks the item up in the catalogue. The rules store through the m_CurrentAmount setter, which
 * caps progress at m_RequiredAmount, so that field must hold the current level's target before
 * reports arrive.
 */
#include "game/progression/quest_goal.h"

namespace game {

std::string amount_text(float p_Value) {
  if (p_Value == static_cast<float>(static_cast<long long>(p_Value))) return std::to_string(static_cast<long long>(p_Value));
  // std::to_string writes six decimals, so 2.5 starts as "2.500000" and loses its zeros. A
  // fraction too small for six decimals leaves "2.", whose point is then dropped.
  std::string s = std::to_string(p_Value);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

void c_QuestGoal::f_QuestProgress(e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                                  const std::vector<LootDatabase_Scriptable>& p_Items) {
  if (p_Type != m_GoalType) return;
  if (!m_SpesialQuest) {
    f_Basic(p_Type, m_Amount);
    return;
  }
  switch (m_TypeSpesialQuest) {
    case e_TypeSpesialQuest::Legendary: f_Legendary(p_Type, m_Amount, p_Name, p_Items); break;
    case e_TypeSpesialQuest::Ore:
    case e_TypeSpesialQuest::Gemstones: f_OreGemstones(p_Type, m_Amount, p_Name, p_Items); break;
    case e_TypeSpesialQuest::Basic: break;  // a special goal of no class never counts
  }
}

void c_QuestGoal::f_Legendary(e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                              const std::vector<LootDatabase_Scriptable>& p_Items) {
  if (p_Type != m_GoalType) return;
  for (const auto& item : p_Items)
    if (item.m_LootName == p_Name && item.m_Rarity == e_Rarity::LEGENDARY) m_CurrentAmount(t_CurrentAmount + m_Amount);
}

void c_QuestGoal::f_OreGemstones(e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                                 const std::vector<LootDatabase_Scriptable>& p_Items) {
  if (p_Type != m_GoalType) return;
  const e_MineralType wanted =
      m_TypeSpesialQuest == e_TypeSpesialQuest::Ore ? e_MineralType::Ore : e_MineralType::Gemstones;
  for (const auto& item : p_Items) {
    if (item.m_LootName != p_Name || item.m_MineralType != wanted) continue;
    m_CurrentAmount(t_CurrentAmount + m_Amount);
    return;
  }
}

void c_QuestGoal::f_Basic(e_Goaltype p_Type, float m_Amount) {
  if (p_Type == m_GoalType) m_CurrentAmount(t_CurrentAmount + m_Amount);
}

int32_t c_QuestGoal::f_RequiredAmount() const {
  // A goal without a target list keeps the amount already stored.
  if (m_RequiredGol.empty()) return m_RequiredAmount;
  if (m_Level < 0) return m_RequiredGol.front();
  if (static_cast<size_t>(m_Level) >= m_RequiredGol.size()) return m_RequiredGol.back();
  return m_RequiredGol[static_cast<size_t>(m_Level)];
}

}  // namespace game
