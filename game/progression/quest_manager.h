#pragma once
// The quest manager: the one entry for progress reports. This is its first, minimal form:
// reports are accepted and passed to an observer; quest lists arrive with their own work.
#include <functional>
#include <string>
#include <vector>

#include "game/progression/quest_goal.h"

namespace game {

class World;

class Quest_Manager {
 public:
  static Quest_Manager* m_Instance;

  explicit Quest_Manager(World& world);
  ~Quest_Manager();
  Quest_Manager(const Quest_Manager&) = delete;
  Quest_Manager& operator=(const Quest_Manager&) = delete;

  std::vector<c_Quest> m_Quest;        // every quest (saved)
  std::vector<c_Quest> m_QuestActive;  // the planner list
  std::vector<c_Quest> m_MultiReward;  // the offerwall list

  // A report: list 1 the planner, 2 the offerwall; `p_Name` is the item name for item
  // reports and empty otherwise.
  void f_CheckQuestIsDone(e_Goaltype p_Type, float m_Amount, const std::string& p_Name, int p_QuestNomber);

  // Sees every report (tests and screens).
  using Observer = std::function<void(e_Goaltype, float, const std::string&, int)>;
  Observer m_OnReport;

 private:
  World& world_;
};

}  // namespace game
