/*
 * Builds the planner and offerwall screens and keeps them filled from the quest manager's lists.
 * The constructor subscribes to signals and gives the Screen a build callback; the widget pointers
 * stay null until that callback runs, so handlers that need them check first. Opening either tab,
 * an applied report or a changed claim leads to f_UpdateTabQuest, which refills the group panels,
 * the list rows, the saved row rewards and the badge. The quests stay owned by the quest manager:
 * this class holds no quest pointers between calls.
 */
#include "game/progression/planner_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/persistence/save_manager.h"
#include "game/progression/quest_manager.h"
#include "game/progression/quest_tracker.h"

namespace game {

PlannerManager* PlannerManager::m_Insatnce = nullptr;

namespace {

constexpr engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr float kNoticeSeconds = 3.0f;

// The list view writes progress with at least two digits ("05/10").
std::string two_digits(float v) {
  // Rounds to the nearest whole number and pads to two digits: 4.6 gives "05", while 120 keeps its
  // three digits.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld", std::lround(v));
  return buf;
}

}  // namespace

PlannerManager::PlannerManager(engine::Engine& engine, Game_Manager& game, Player_Data& player, Quest_Manager& quests,
                               QuestTracker& tracker, SaveManager& saves, Screen& ui)
    : engine_(engine), game_(game), player_(player), quests_(quests), tracker_(tracker), saves_(saves), ui_(ui) {
  // The latest manager constructed takes the static pointer; the destructor clears it only if it
  // still points to itself, so destroying an older manager leaves a newer one registered.
  m_Insatnce = this;
  connections_.push_back(game_.tab_toggled.connect([this](int p_Index) { f_OnTab(p_Index); }));
  connections_.push_back(quests_.level_reached.connect([this](const c_Quest& q) { f_ShowLevelReached(q); }));
  // The button is built hidden when no quest is listed yet, so the first rebuilt list has to
  // reveal it.
  connections_.push_back(quests_.planner_list_rebuilt.connect([this] {
    if (m_BtnPlanner) m_BtnPlanner->set_active(true);
  }));
  connections_.push_back(quests_.report_applied.connect([this] { f_Refill(); }));
  connections_.push_back(quests_.claims_changed.connect([this] { f_Refill(); }));
  connections_.push_back(quests_.tutorial_quest_changed.connect([this](bool p_Shown, const std::string& p_Text) {
    // The quest manager can emit this before the interface is built, when there is no panel to
    // write to.
    if (!m_QuestGameObject) return;
    m_QuestGameObject->set_active(p_Shown);
    if (p_Shown) m_ProgressQuestText->text = p_Text;
  }));
  ui_.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
}

PlannerManager::~PlannerManager() {
  if (m_Insatnce == this) m_Insatnce = nullptr;
}

// ------------------------------------------------------------------------------ widgets

void PlannerManager::f_Build(engine::Widget& p_UI) {
  // A second build would otherwise append another set of panels and rows to the ones from the
  // earlier interface.
  m_NewPlanner.clear();
  m_NewPlannerObj.clear();
  m_Planner.clear();
  auto* main = p_UI.find("Main");
  f_BuildButtons(main ? *main : p_UI);
  f_BuildPlannerScreen(p_UI);
  f_BuildOfferWallScreen(p_UI);
  // Registers both screens under the indexes that the buttons pass to f_OpenTabGame and that
  // f_OnTab compares against.
  ui_.m_Tabs[kPlannerTab] = m_PlannerScreen;
  ui_.m_Tabs[kOfferWallTab] = m_OfferWallScreen;
}

void PlannerManager::f_BuildButtons(engine::Widget& p_Main) {
  m_BtnPlanner = &add_planner_button(engine_, p_Main, "PlannerButton", "Planner", [this] {
    engine_.audio().play("click4");
    game_.f_OpenTabGame(kPlannerTab);
  });
  m_Badge = &m_BtnPlanner->add<engine::Text>("Badge");
  // The quest manager may list its quests in its own constructor, before this object has
  // subscribed to planner_list_rebuilt, so the starting state is read from the list instead of
  // awaited from the signal.
  m_BtnPlanner->set_active(!quests_.m_QuestActive.empty());
  add_planner_button(engine_, p_Main, "OfferWallButton", "OfferWall", [this] {
    engine_.audio().play("click4");
    game_.f_OpenTabGame(kOfferWallTab);
  });
  m_QuestGameObject = &p_Main.add<engine::Panel>("TutorialQuest");
  m_ProgressQuestText = &m_QuestGameObject->add<engine::Text>("Progress");
  m_QuestGameObject->set_active(false);
  f_ShowBadge();
}

void PlannerManager::f_BuildPlannerScreen(engine::Widget& p_UI) {
  m_PlannerScreen = &p_UI.add<engine::Panel>("Planner");
  m_PlannerScreen->set_active(false);
  auto& tabs = m_PlannerScreen->add<engine::Panel>("Groups");
  m_ParentPlanner = &m_PlannerScreen->add<engine::Panel>("Panels");
  // Runs over the group values from 0 up to TheWorldRestaurant; a group numbered above it would
  // get neither a tab button nor a panel.
  for (int g = 0; g <= static_cast<int>(e_QuestGroup::TheWorldRestaurant); ++g) {
    const auto group = static_cast<e_QuestGroup>(g);
    const std::string name(quest_group_name(group));
    add_planner_button(engine_, tabs, name, "g" + std::to_string(g), [this, group] { f_OpenGroup(group); });
    m_NewPlanner.push_back(
        std::make_unique<NewPlanner>(engine_, quests_, tracker_, *this, ui_, *m_ParentPlanner, group));
    // Kept at the same index as the panel's entry in m_NewPlanner.
    m_NewPlannerObj.push_back(m_NewPlanner.back()->m_Planner);
  }
  add_planner_button(engine_, *m_PlannerScreen, "Close", "Close", [this] { game_.f_OpenTabGame(kPlannerTab); });
}

void PlannerManager::f_BuildOfferWallScreen(engine::Widget& p_UI) {
  m_OfferWallScreen = &p_UI.add<engine::Panel>("OfferWall");
  m_OfferWallScreen->set_active(false);
  auto& list = m_OfferWallScreen->add<engine::Panel>("List");
  for (size_t i = 0; i < kListRows; ++i)
    m_Planner.push_back(std::make_unique<PlannerGameObject>(engine_, quests_, ui_, list, "Row" + std::to_string(i)));
  add_planner_button(engine_, *m_OfferWallScreen, "Close", "Close", [this] { game_.f_OpenTabGame(kOfferWallTab); });
}

// ------------------------------------------------------------------------------ opening and filling

void PlannerManager::f_OnTab(int p_Index) {
  if (p_Index != kPlannerTab && p_Index != kOfferWallTab) return;
  // During the first login, opening either tab is itself a quest goal. The report goes first, so
  // that a tutorial quest it finishes is already inactive and drops out when f_ActivatePlanner
  // rebuilds the list.
  if (player_.m_FirstLogin) {
    quests_.f_CheckQuestIsDone(e_Goaltype::Opentab, 1, "", Quest_Manager::kPlannerList);
    quests_.f_ActivatePlanner();
  }
  if (p_Index == kPlannerTab) {
    f_UpdateTabQuest(quests_.m_QuestActive);
    tracker_.f_CheckSecretMission();
  } else {
    f_UpdateTabQuest(f_OfferWallList());
  }
}

// The pointers lead into m_MultiReward and die when a load replaces that list, so the result is
// built afresh for each fill and not stored.
std::vector<c_Quest*> PlannerManager::f_OfferWallList() {
  std::vector<c_Quest*> list;
  for (auto& q : quests_.m_MultiReward) list.push_back(&q);
  return list;
}

void PlannerManager::f_Refill() {
  // Only a visible screen is refilled; a hidden one is filled by f_OnTab when it opens.
  if (m_PlannerScreen && m_PlannerScreen->active()) f_UpdateTabQuest(quests_.m_QuestActive);
  else if (m_OfferWallScreen && m_OfferWallScreen->active()) f_UpdateTabQuest(f_OfferWallList());
  f_ShowBadge();
}

int32_t& PlannerManager::f_RewardCount() { return player_.m_RewardPlannerCount; }

void PlannerManager::f_UpdateTabQuest(const std::vector<c_Quest*>& p_Type) {
  if (!m_PlannerScreen) return;
  // Reset before the panels run, since f_RewardCount hands out this same counter; the badge at the
  // end shows what it holds by then.
  player_.m_RewardPlannerCount = 0;
  for (auto& panel : m_NewPlanner) {
    // Shown before f_SetPlanner, so that a panel hidden by f_SetUnactive in an earlier fill comes
    // back and a hide made during this fill stands.
    panel->m_Planner->set_active(true);
    panel->f_SetPlanner();
  }
  for (auto& row : m_Planner) row->f_Hide();
  bool stage_filled = false;
  for (size_t i = 0; i < p_Type.size(); ++i) {
    const c_Quest& q = *p_Type[i];
    // An ordinary quest uses the row of its own list position, and quests past the last row are
    // not drawn. Levels count from 0 but display from 1.
    if (q.m_Goal.m_GoalType != e_Goaltype::MultiReward) {
      if (i < m_Planner.size()) f_FillListRow(i, q, q.m_Goal.m_Level + 1);
      continue;
    }
    // The offerwall stage's row shows the stage's own quest, once.
    if (stage_filled) continue;
    stage_filled = true;
    const int stage = player_.m_IndexOfferWallMultiReward;
    // The stage indexes both the quest list and the rows. Stage 2 puts the quest at position 2
    // into row 2 as level 3; a stage past either end leaves no stage row.
    if (stage < 0 || static_cast<size_t>(stage) >= p_Type.size() || static_cast<size_t>(stage) >= m_Planner.size())
      continue;
    f_FillListRow(static_cast<size_t>(stage), *p_Type[static_cast<size_t>(stage)], stage + 1);
  }
  // The saved list always has kListRows entries, with 0 for a hidden row, so rewards left over
  // from an earlier fill are not written.
  std::vector<int32_t> rewards(kListRows, 0);
  for (size_t i = 0; i < m_Planner.size(); ++i) rewards[i] = m_Planner[i]->f_Shown() ? m_Planner[i]->m_Reward : 0;
  saves_.m_Values.m_PlannerGameObject.write(rewards);
  f_ShowBadge();
}

void PlannerManager::f_FillListRow(size_t p_Row, const c_Quest& p_Quest, int32_t p_Level) {
  const c_QuestGoal& goal = p_Quest.m_Goal;
  m_Planner[p_Row]->f_Show(p_Quest, p_Level, two_digits(goal.m_CurrentAmount()) + "/" + std::to_string(goal.m_RequiredAmount),
                           "");
}

void PlannerManager::f_ResetBtnTracker() {
  for (auto& panel : m_NewPlanner) panel->f_ShowTracked(false);
}

void PlannerManager::f_SetUnactive(int p_Amount, e_QuestGroup p_type) {
  // Any other amount leaves the panel as it is; showing it again is up to f_UpdateTabQuest.
  if (p_Amount != 0) return;
  for (auto& panel : m_NewPlanner)
    if (panel->m_Type == p_type) panel->m_Planner->set_active(false);
}

void PlannerManager::f_OpenGroup(e_QuestGroup p_Group) {
  engine_.audio().play("click4");
  m_OpenGroup = p_Group;
}

NewPlanner* PlannerManager::f_Panel(e_QuestGroup p_Group) {
  for (auto& panel : m_NewPlanner)
    if (panel->m_Type == p_Group) return panel.get();
  return nullptr;
}

// ------------------------------------------------------------------------------ notices

void PlannerManager::f_ShowLevelReached(const c_Quest& p_Quest) {
  // The notice is optional: without a template, or when f_PopUp returns no widget, the level still
  // counts and just goes unannounced.
  if (!ui_.m_PopUpTemplate) return;
  engine::Widget* pop = game_.f_PopUp(std::to_string(p_Quest.m_Goal.m_IdLocalization), "", ui_.m_PopUpTemplate, kYellow,
                                      kNoticeSeconds, false, false, true);
  if (!pop) return;
  auto& notice = pop->add<engine::Text>("Notice");
  notice.color = kYellow;
  engine_.strings().bind(notice, kPlannerTable, "updated");
}

void PlannerManager::f_ShowBadge() {
  if (!m_Badge) return;
  const int32_t waiting = player_.m_RewardPlannerCount;
  m_Badge->text = waiting > 0 ? std::to_string(waiting) : std::string{};
  m_Badge->set_active(waiting > 0);
}

}  // namespace game
