#pragma once
// A quest and its goal, as authored and saved, and the goal's progress rules: the record the
// areas report goal kinds to, the save stores whole and the quest manager runs.
#include <cstdint>
#include <string>
#include <vector>

#include "game/items/definitions.h"
#include "game/items/enumerator.h"

namespace game {

class c_QuestGoal {
 public:
  enum class e_Goaltype : int32_t {
    Mineral = 0, Logs = 1, Fish = 2, Crops = 3, Mob = 4, Sell = 5, Gold = 6, Energy = 7, UpgradePickaxe = 8,
    UpgradeAxe = 9, UpgradeRode = 10, UpgradeSickle = 11, UpgradeRumah = 12, FarmLots = 13, BreedingStation = 14,
    Cookalog = 15, Opentab = 16, MultiReward = 17, SingleReward = 18, Tutorial = 19, ToolsUltimate = 20,
    RumahModern = 21, RumahMansion = 22, RumahBambu = 23, none = 24, ads = 25, Tree = 26, Stone = 27, seed = 28,
    bait = 29, dna = 30, uptool = 31, uphome = 32, botol = 33,
  };
  enum class e_TypeSpesialQuest : int32_t { Basic = 0, Legendary = 1, Ore = 2, Gemstones = 3 };
  enum class e_Rewards : int32_t { None = 0, AnanasToken = 1 };

  e_Goaltype m_GoalType = e_Goaltype::none;
  int32_t m_SequenceMultiReward = 0;
  int32_t m_IdLocalization = 0;
  e_TypeSpesialQuest m_TypeSpesialQuest = e_TypeSpesialQuest::Basic;
  bool m_SpesialQuest = false;
  int32_t m_RequiredAmount = 0;
  float t_CurrentAmount = 0;
  int32_t m_Level = 0;
  int32_t m_MaxLevel = 0;
  std::vector<int32_t> m_RequiredGol;
  e_Rewards m_TypeRewards = e_Rewards::None;
  int32_t m_AmountReward = 0;
  int32_t m_GroupRewardType = 0;
  bool m_IsReset = false;
  bool m_IsTakeReward = false;
  bool m_IsAddText = false;
  std::vector<std::string> m_AddText;

  // The progress property: stores at most the current target.
  float m_CurrentAmount() const { return t_CurrentAmount; }
  void m_CurrentAmount(float p_Value) {
    t_CurrentAmount = p_Value < static_cast<float>(m_RequiredAmount) ? p_Value : static_cast<float>(m_RequiredAmount);
  }

  // One report: counts when `p_Type` is the goal's kind and, for a special goal, when the
  // item `p_Name` of the catalogue `p_Items` is of the goal's class.
  void f_QuestProgress(e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                       const std::vector<LootDatabase_Scriptable>& p_Items);
  void f_Legendary(e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                   const std::vector<LootDatabase_Scriptable>& p_Items);
  void f_OreGemstones(e_Goaltype p_Type, float m_Amount, const std::string& p_Name,
                      const std::vector<LootDatabase_Scriptable>& p_Items);
  // The plain rule alone.
  void f_Basic(e_Goaltype p_Type, float m_Amount);
  bool f_IsReached() const { return m_CurrentAmount() >= static_cast<float>(m_RequiredAmount); }
  // The target of the current level; the last entry once the level is past the list.
  int32_t f_RequiredAmount() const;
  bool f_AtMaxLevel() const { return m_Level >= m_MaxLevel; }
};

using e_Goaltype = c_QuestGoal::e_Goaltype;

// A progress figure as the quest texts write it: a whole number without decimals, else
// its shortest decimal form ("3", "2.5").
std::string amount_text(float p_Value);

class c_Quest {
 public:
  int32_t m_IdLocal = 0;
  bool m_IsActive = false;
  std::string m_Title;
  std::string m_Descriptions;
  Enumerator::e_TypeQuest m_QuestType = Enumerator::e_TypeQuest::Planner;
  c_QuestGoal m_Goal;
  Enumerator::e_QuestGroup m_QuestGroup = Enumerator::e_QuestGroup::Regular;
  int32_t m_Reward = 0;
  bool m_IsClaim = false;

  void f_Complete() { m_IsActive = false; }
};

}  // namespace game
