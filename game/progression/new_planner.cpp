/*
 * Keeps one group panel of the planner in step with the active quests. f_SetPlanner collects the
 * group's quests, hides all rows, fills one row per quest through f_FillRow, then reports the
 * quest count to the planner and adds the waiting rewards to its total. The tracker button goes
 * the other way: it sets the tracker's group, has the planner reset the buttons and marks its own
 * as tracked.
 */
#include "game/progression/new_planner.h"

#include <cstdio>

#include "engine/engine.h"
#include "game/progression/planner_manager.h"
#include "game/progression/quest_manager.h"
#include "game/progression/quest_tracker.h"

namespace game {

namespace {

// The Receh quest shows its progress with one decimal.
constexpr int32_t kDecimalQuest = 20;

std::string one_decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

NewPlanner::NewPlanner(engine::Engine& engine, Quest_Manager& quests, QuestTracker& tracker, PlannerManager& planner,
                       Screen& ui, engine::Widget& parent, e_QuestGroup p_Type)
    : m_Type(p_Type), m_TrackerID(QuestTracker::f_IdOf(p_Type)), engine_(engine), quests_(quests), tracker_(tracker),
      planner_(planner), ui_(ui) {
  m_Image = {"planner_mining", "planner_cutting", "planner_fishing", "planner_farming",
             "planner_better_life", "planner_landlord", "planner_restaurant"};
  m_ImageNameT = {"tracker_off", "tracker_on"};
  m_Planner = &parent.add<engine::Panel>(std::string(quest_group_name(p_Type)));
  m_ImageName = &m_Planner->add<engine::Image>("Name");
  engine.strings().bind(m_Planner->add<engine::Text>("Group"), kPlannerTable, "g" + std::to_string(static_cast<int>(p_Type)));
  m_BtnTracker = &add_planner_button(engine, *m_Planner, "Track", "Track", [this] { f_SetTracker(); });
  // The odd jobs of group Regular have no tracker number.
  m_BtnTracker->set_active(m_TrackerID >= 0);
  m_Planner->add<engine::Panel>("Rows");
}

// The vector holds pointers, so its growth does not move the rows themselves and the `this` caught
// by each claim button stays valid.
PlannerGameObject& NewPlanner::f_Row(size_t p_Index) {
  // Rows are made as the group needs them, so no quest count overflows the panel.
  while (m_PlannerGameobject.size() <= p_Index)
    m_PlannerGameobject.push_back(std::make_unique<PlannerGameObject>(
        engine_, quests_, ui_, *m_Planner->child("Rows"), "Row" + std::to_string(m_PlannerGameobject.size())));
  return *m_PlannerGameobject[p_Index];
}

void NewPlanner::f_ShowTracked(bool p_Tracked) {
  m_BtnTracker->sprite = m_ImageNameT[p_Tracked ? 1 : 0];
  engine_.strings().bind(*m_BtnTracker->find_as<engine::Text>("Label"), kPlannerTable, p_Tracked ? "Tracked" : "Track");
}

void NewPlanner::f_SetPlanner() {
  m_QuestAmount = 0;
  // The sign test keeps a group without a tracker number from showing as tracked when the
  // tracker's own id is -1 too.
  f_ShowTracked(m_TrackerID >= 0 && m_TrackerID == tracker_.m_IdTracker);
  // Group 0 gives -1 and gets an empty picture; group 7 gives 6, the last of the seven.
  const int picture = static_cast<int>(m_Type) - 1;
  m_ImageName->sprite = picture >= 0 && picture < static_cast<int>(m_Image.size()) ? m_Image[picture] : std::string{};
  // These are borrowed pointers into the manager's active list, good only until that list changes;
  // a rebuild collects them afresh.
  m_Quest.clear();
  for (c_Quest* q : quests_.m_QuestActive)
    if (q->m_QuestGroup == m_Type) m_Quest.push_back(q);
  // Hiding comes before filling, so when five quests shrink to two, rows three to five stay hidden
  // with no reward left in them.
  for (auto& row : m_PlannerGameobject) row->f_Hide();
  for (size_t i = 0; i < m_Quest.size(); ++i) {
    f_FillRow(f_Row(i), *m_Quest[i]);
    m_QuestAmount += 1;
  }
  planner_.f_SetUnactive(m_QuestAmount, m_Type);
  f_SetReward();
}

void NewPlanner::f_FillRow(PlannerGameObject& p_Row, const c_Quest& p_Quest) {
  const c_QuestGoal& goal = p_Quest.m_Goal;
  std::string insert;
  if (goal.m_IsAddText && !goal.m_AddText.empty()) {
    // The level picks the text and is held inside the list: with three texts, level -1 takes the
    // first, 1 the second and 5 the third.
    const size_t at = std::min(static_cast<size_t>(std::max(goal.m_Level, 0)), goal.m_AddText.size() - 1);
    insert = engine_.strings().get("Etc", "House" + goal.m_AddText[at]);
  }
  const std::string progress =
      p_Quest.m_IdLocal == kDecimalQuest ? one_decimal(goal.m_CurrentAmount()) : amount_text(goal.m_CurrentAmount());
  // Levels count from 0 in the quest and from 1 on screen, so level 0 is shown as 1.
  p_Row.f_Show(p_Quest, goal.m_Level + 1, progress + "/" + std::to_string(goal.m_RequiredAmount), insert);
}

// It only adds to the planner's shared count, which lets several panels sum up in one total. The
// count must therefore be reset before the panels are filled again, or the same rewards are added
// twice.
void NewPlanner::f_SetReward() {
  int32_t& count = planner_.f_RewardCount();
  for (const auto& row : m_PlannerGameobject)
    if (row->f_Shown()) count += row->m_Reward;
}

void NewPlanner::f_SetTracker() {
  engine_.audio().play("click4");
  if (m_TrackerID < 0) return;
  tracker_.f_SetID(m_TrackerID);
  // The reset comes before the mark, so it cannot wipe the tracked look this panel gets next.
  planner_.f_ResetBtnTracker();
  f_ShowTracked(true);
}

}  // namespace game
