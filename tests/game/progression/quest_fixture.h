#pragma once
// A session on the shipped content with a small hand-made quest list in place of the
// authored one, and helpers to make quests and read them back.
#include <string>
#include <vector>

#include "game/progression/quest_manager.h"
#include "tests/game/activities/session_fixture.h"

namespace game::testing {

inline c_Quest make_quest(int id, e_Goaltype goal, std::vector<int32_t> targets,
                          e_QuestGroup group = e_QuestGroup::MiningMaster, bool reset = false) {
  c_Quest q;
  q.m_IdLocal = id;
  q.m_Title = "quest " + std::to_string(id);
  q.m_QuestType = e_TypeQuest::Planner;
  q.m_QuestGroup = group;
  q.m_Goal.m_GoalType = goal;
  q.m_Goal.m_RequiredGol = std::move(targets);
  q.m_Goal.m_MaxLevel = static_cast<int32_t>(q.m_Goal.m_RequiredGol.size()) - 1;
  q.m_Goal.m_RequiredAmount = q.m_Goal.m_RequiredGol.front();
  q.m_Goal.m_AmountReward = 1;
  q.m_Goal.m_IdLocalization = id;
  q.m_Goal.m_IsReset = reset;
  return q;
}

struct QuestSession : Session {
  explicit QuestSession(std::vector<c_Quest> quests = {}, uint64_t seed = 7) : Session(seed) {
    if (!quests.empty()) use(std::move(quests));
  }
  Quest_Manager& qm() { return *Quest_Manager::m_Instance; }
  // Replaces every quest and lists the planner quests.
  void use(std::vector<c_Quest> quests) {
    qm().m_Quest = std::move(quests);
    qm().f_ActivatePlanner();
  }
  c_Quest& quest(int id) { return *qm().f_Find(id); }
  World::VerbResult verb(const std::string& name, std::vector<std::string> args = {}) {
    return world.verbs().run(name, args);
  }
};

}  // namespace game::testing
