/*
 * Shows one quest as a planner row and sends its claim. f_Show copies the quest's figures into the
 * widgets and members and sets the claim button; f_Hide clears the row for reuse. A press looks
 * the quest up again by its number, asks the manager to claim it and locks the button, which the
 * next f_Show unlocks once no claim is pending.
 */
#include "game/progression/planner_game_object.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/screen.h"
#include "game/progression/quest_manager.h"

namespace game {

engine::Button& add_planner_button(engine::Engine& engine, engine::Widget& parent, const std::string& name,
                                   const std::string& key, std::function<void()> on_click) {
  // The button starts without a caption; its Label child gets the text by binding to the planner
  // table.
  engine::Button& b = engine::add_button(parent, name, "", std::move(on_click));
  engine.strings().bind(*b.find_as<engine::Text>("Label"), kPlannerTable, key);
  return b;
}

PlannerGameObject::PlannerGameObject(engine::Engine& engine, Quest_Manager& quests, Screen& ui,
                                     engine::Widget& parent, const std::string& name)
    : engine_(engine), quests_(quests), ui_(ui) {
  m_Root = &parent.add<engine::Panel>(name);
  m_Root->set_active(false);
  m_TextLevel = &m_Root->add<engine::Text>("Level");
  m_TextQuestTittle = &m_Root->add<engine::Text>("Title");
  m_TextQuest = &m_Root->add<engine::Text>("Quest");
  m_TextQuestProgress = &m_Root->add<engine::Text>("Progress");
  m_Fill = &m_Root->add<engine::Image>("Fill");
  m_Fill->sprite = "planner_bar";
  m_GetReward = &add_planner_button(engine, *m_Root, "Claim", "Claim", [this] { f_GetReward(); });
  m_GetReward->set_active(false);
}

void PlannerGameObject::f_Show(const c_Quest& p_Quest, int32_t p_Level, const std::string& p_Progress,
                               const std::string& p_Insert) {
  auto& strings = engine_.strings();
  const c_QuestGoal& goal = p_Quest.m_Goal;
  m_Root->set_active(true);
  m_TextLevel->args = {{"p", std::to_string(p_Level)}};
  strings.bind(*m_TextLevel, kPlannerTable, "Level");
  strings.bind(*m_TextQuestTittle, kPlannerTable, "t" + std::to_string(p_Quest.m_IdLocal));
  m_KeyLocal = "p" + std::to_string(p_Quest.m_IdLocal);
  m_TextQuest->args = {{"p", p_Insert}};
  strings.bind(*m_TextQuest, kPlannerTable, m_KeyLocal);
  m_TextQuestProgress->text = p_Progress;
  // The bar is kept between empty and full: 3 of 4 gives 0.75 and 6 of 4 gives 1. A goal that
  // requires nothing counts as full, which also avoids a division by zero.
  m_Fill->fill = goal.m_RequiredAmount > 0 ? std::clamp(goal.m_CurrentAmount() / goal.m_RequiredAmount, 0.0f, 1.0f) : 1;
  m_Quest = p_Quest.m_IdLocal;
  m_Type = p_Quest.m_QuestGroup;
  m_MaxLevel = goal.m_MaxLevel;
  m_CurrLevel = goal.m_Level;
  m_TypeReward = goal.m_GroupRewardType;
  m_Reward = p_Quest.m_Reward;
  m_GetReward->set_active(m_Reward > 0);
  // While the server has not answered a claim, the button waits with it.
  m_GetReward->usable = !quests_.f_ClaimPending(m_Quest);
}

// The reward is cleared with the quest number, so a hidden row holds no leftover amount from its
// last quest.
void PlannerGameObject::f_Hide() {
  m_Root->set_active(false);
  m_Quest = 0;
  m_Reward = 0;
}

bool PlannerGameObject::f_Shown() const { return m_Root->active(); }

void PlannerGameObject::f_GetReward() {
  engine_.audio().play("click4");
  // The quest's own count is claimed: a level reached since the row was filled is included.
  c_Quest* quest = quests_.f_Find(m_Quest);
  // The quest may have left the list since the row was filled. In that case, or when the manager
  // declines the claim, the button stays usable and the screen is not touched.
  if (!quest || !quests_.f_Claim(*quest, quest->m_Title)) return;
  // Locked at once against a second press, without waiting for the planner to fill the row again.
  m_GetReward->usable = false;
  ui_.f_HideBtnEnergy();
  ui_.f_UpdateCurrency();
}

}  // namespace game
