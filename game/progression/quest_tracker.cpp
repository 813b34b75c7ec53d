/*
 * Shows up to eight quests of one chosen group on the main interface, with an option panel to
 * choose the group and a panel of three secret-mission ticks. The tracked group hangs on
 * m_IdTracker: f_Tracker turns it into a group, sets the title and refills the rows through
 * f_SetText. The quest manager's signals come back into these two methods, so the rows follow
 * reports, claims and list rebuilds. When the group has no quest in the planner list,
 * f_ChangeTracker moves on to one that has. The widgets exist only after f_Build; until then the
 * drawing methods return early.
 */
#include "game/progression/quest_tracker.h"

#include <utility>

#include "engine/engine.h"
#include "game/core/screen.h"
#include "game/persistence/save_manager.h"
#include "game/ui/option_tracker.h"
#include "game/progression/planner_game_object.h"
#include "game/progression/quest_manager.h"

namespace game {

QuestTracker* QuestTracker::m_Instance = nullptr;

QuestTracker::QuestTracker(engine::Engine& engine, Quest_Manager& quests, SaveManager& saves, Screen& ui,
                           bool p_DeveloperKeys)
    : engine_(engine), quests_(quests), saves_(saves) {
  m_Instance = this;
  m_IdTracker = saves_.m_Values.m_IdTracker.value;
  // From here the save reads and writes m_IdTracker through these two hooks. The setter puts a
  // number outside 0 to 6 back to 0 and redraws at once; before the widgets are built, that redraw
  // only updates the group and its positions.
  saves_.m_Values.m_IdTracker.get = [this] { return m_IdTracker; };
  saves_.m_Values.m_IdTracker.set = [this](const int32_t& v) {
    m_IdTracker = v >= 0 && v < kTrackedGroups ? v : 0;
    f_Tracker();
  };
  connections_.push_back(quests_.planner_list_rebuilt.connect([this] { f_Tracker(); }));
  connections_.push_back(quests_.report_applied.connect([this] { f_SetText(); }));
  connections_.push_back(quests_.claims_changed.connect([this] { f_SetText(); }));
  ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
  if (p_DeveloperKeys) connections_.push_back(engine_.loop().on_update([this](float) { f_DeveloperKeys(); }));
}

// Both hooks capture this, so they are taken off before the object goes; the save manager would
// otherwise call into a destroyed tracker.
QuestTracker::~QuestTracker() {
  saves_.m_Values.m_IdTracker.get = nullptr;
  saves_.m_Values.m_IdTracker.set = nullptr;
  if (m_Instance == this) m_Instance = nullptr;
}

e_QuestGroup QuestTracker::f_GroupOf(int p_Id) {
  if (p_Id < 0 || p_Id >= kTrackedGroups) return e_QuestGroup::MiningMaster;
  return static_cast<e_QuestGroup>(p_Id + 1);
}

// Undoes the shift by one of f_GroupOf: group value 1 gives 0 and value 7 gives 6, while value 0
// has no tracker number.
int QuestTracker::f_IdOf(e_QuestGroup p_Group) {
  const int g = static_cast<int>(p_Group);
  return g >= 1 && g <= kTrackedGroups ? g - 1 : -1;
}

// ------------------------------------------------------------------------------ widgets

void QuestTracker::f_Build(engine::Widget& p_UI) {
  auto* main = p_UI.find("Main");
  auto& root = (main ? *main : p_UI).add<engine::Panel>("Tracker");
  f_BuildOptions(root);
  f_BuildTab(root);
  f_BuildSecretMissions(root);
  // Comes last, because f_SetText needs the rows that f_BuildTab has just made.
  f_Tracker();
}

void QuestTracker::f_BuildOptions(engine::Widget& p_Parent) {
  m_TrackerOptions = &p_Parent.add<engine::Panel>("Options");
  m_TrackerOptions->set_active(false);
  m_TrackerObject.clear();
  m_TrackerOptionsState.clear();
  for (int id = 0; id < kTrackedGroups; ++id) {
    // Option 0 takes the key g1, the same table line that f_ShowTitle uses for that group.
    const std::string key = "g" + std::to_string(static_cast<int>(f_GroupOf(id)));
    m_TrackerObject.push_back(&add_planner_button(engine_, *m_TrackerOptions, "Option" + std::to_string(id), key,
                                                  [this, id] { f_SetID(id); }));
    m_TrackerOptionsState.push_back(std::make_unique<OptionTrackerGameobject>(
        engine_.loop(), quests_, *m_TrackerObject.back(), f_GroupOf(id), id));
  }
}

void QuestTracker::f_BuildTab(engine::Widget& p_Parent) {
  m_TabTracker = &p_Parent.add<engine::Panel>("Tab");
  m_TittleQ = &m_TabTracker->add<engine::Text>("Title");
  auto& rows = m_TabTracker->add<engine::Panel>("Rows");
  m_Tracker.clear();
  for (int i = 0; i < kRows; ++i) {
    Tracker r;
    r.m_Root = &rows.add<engine::Panel>("Row" + std::to_string(i));
    r.m_LV = &r.m_Root->add<engine::Text>("LV");
    r.m_Des = &r.m_Root->add<engine::Text>("Des");
    r.m_Local = &r.m_Root->add<engine::Text>("Local");
    r.m_Root->set_active(false);
    m_Tracker.push_back(r);
  }
  add_planner_button(engine_, *m_TabTracker, "Change", "Options", [this] { f_OpenTrackerOptions(); });
}

void QuestTracker::f_BuildSecretMissions(engine::Widget& p_Parent) {
  auto& strings = engine_.strings();
  m_UiSecretMission = &p_Parent.add<engine::Panel>("SecretMissions");
  strings.bind(m_UiSecretMission->add<engine::Text>("Title"), kPlannerTable, "Secret");
  for (int i = 0; i < 3; ++i) {
    auto& mission = m_UiSecretMission->add<engine::Panel>("Mission" + std::to_string(i));
    m_ToggelSecretMission[i] = &mission.add<engine::Toggle>("Tick");
    // The player cannot flip the tick; f_CheckSecretMission sets it from the quest manager's
    // answer.
    m_ToggelSecretMission[i]->usable = false;
    m_Scratch[i] = &mission.add<engine::Image>("Scratch");
    m_Scratch[i]->sprite = "scratch_mark";
    m_Scratch[i]->set_active(false);
    strings.bind(mission.add<engine::Text>("Text"), kPlannerTable, "s" + std::to_string(i));
  }
  m_UiSecretMission->set_active(false);
}

// ------------------------------------------------------------------------------ tracking

void QuestTracker::f_OpenTrackerOptions() {
  engine_.audio().play("click4");
  if (m_TrackerOptions) m_TrackerOptions->set_active(true);
  if (m_TabTracker) m_TabTracker->set_active(false);
  for (auto& option : m_TrackerOptionsState) option->f_OnShown();
}

void QuestTracker::f_SetID(int p_Id) {
  if (m_TrackerOptions) m_TrackerOptions->set_active(false);
  if (m_TabTracker) m_TabTracker->set_active(true);
  m_IdTracker = p_Id >= 0 && p_Id < kTrackedGroups ? p_Id : 0;
  // Runs before the save: for a group without quests f_Tracker moves m_IdTracker on, and the
  // number saved is then the one on screen.
  f_Tracker();
  saves_.f_SaveExtra();
}

void QuestTracker::f_Tracker() {
  m_TrackerGroup = f_GroupOf(m_IdTracker);
  f_CheckQuestGroup(m_TrackerGroup);
  f_SetText();
}

void QuestTracker::f_CheckQuestGroup(e_QuestGroup p_Group) {
  f_ShowTitle(p_Group);
  m_Coba = quests_.f_GroupPositions(p_Group);
}

// The title names the group in the player's language (its line "g" + the group's number).
void QuestTracker::f_ShowTitle(e_QuestGroup p_Group) {
  if (!m_TittleQ) return;
  const engine::Strings& strings = engine_.strings();
  m_TittleQ->args = {{"p", strings.get(kPlannerTable, "g" + std::to_string(static_cast<int>(p_Group)))}};
  strings.bind(*m_TittleQ, kPlannerTable, "Tracker");
}

// The group's name sits in the title as an argument already looked up in one language, so it has
// to be fetched again here.
void QuestTracker::f_LanguageChanged() { f_ShowTitle(m_TrackerGroup); }

void QuestTracker::f_SetText() {
  if (m_Tracker.empty()) return;
  for (auto& r : m_Tracker) r.m_Root->set_active(false);
  // Looked up afresh because the signals call this method directly: after a rebuild of
  // m_QuestActive the old positions could name other quests or lie past its end.
  m_Coba = quests_.f_GroupPositions(m_TrackerGroup);
  if (m_Coba.empty()) {
    m_IsTrackerDone = true;
    f_ChangeTracker();
    return;
  }
  // Stops when the rows run out, so a ninth quest of the group stays off the screen.
  for (size_t i = 0; i < m_Coba.size() && i < m_Tracker.size(); ++i)
    f_ShowRow(m_Tracker[i], *quests_.m_QuestActive[static_cast<size_t>(m_Coba[i])]);
}

void QuestTracker::f_ShowRow(Tracker& p_Row, const c_Quest& p_Quest) {
  auto& strings = engine_.strings();
  const c_QuestGoal& goal = p_Quest.m_Goal;
  const std::string target = std::to_string(goal.m_RequiredAmount);
  // At the last level the target stands in for the amount: with a target of 50 the row reads
  // (50/50), whatever was counted.
  const std::string progress = goal.f_AtMaxLevel() ? target : amount_text(goal.m_CurrentAmount());
  p_Row.m_Root->set_active(true);
  // Levels count from 0 in the goal and from 1 on the screen.
  p_Row.m_LV->args = {{"p", std::to_string(goal.m_Level + 1)}};
  strings.bind(*p_Row.m_LV, kPlannerTable, "Level");
  strings.bind(*p_Row.m_Des, kPlannerTable, "t" + std::to_string(p_Quest.m_IdLocal));
  p_Row.m_Local->args = {{"p", "(" + progress + "/" + target + ")"}};
  strings.bind(*p_Row.m_Local, kPlannerTable, "p" + std::to_string(p_Quest.m_IdLocal));
}

// Tries the other six numbers in a ring: from 5 it asks 6, 0, 1, 2, 3, 4. f_Tracker then calls
// f_SetText again, which finds quests this time, so the two methods do not call each other
// endlessly. With no quests in any tracked group the number stays, m_IsTrackerDone stays true and
// the rows stay hidden.
void QuestTracker::f_ChangeTracker() {
  for (int step = 1; step < kTrackedGroups; ++step) {
    const int id = (m_IdTracker + step) % kTrackedGroups;
    if (quests_.f_GroupPositions(f_GroupOf(id)).empty()) continue;
    m_IdTracker = id;
    m_IsTrackerDone = false;
    f_Tracker();
    return;
  }
}

// Updates the flag but leaves the tracked group as it is. The first quest below its last level
// clears m_IsTrackerDone, adds one to m_IdCurr and ends the walk; when all the group's listed
// quests are at their last level, the flag ends up true. With no quest of the group in the list,
// nothing changes.
void QuestTracker::f_AutoChangeQuestTracker() {
  for (const c_Quest* q : quests_.m_QuestActive) {
    if (q->m_QuestGroup != m_TrackerGroup) continue;
    if (!q->m_Goal.f_AtMaxLevel()) {
      m_IsTrackerDone = false;
      m_IdCurr += 1;
      return;
    }
    m_IsTrackerDone = true;
  }
}

void QuestTracker::f_CheckSecretMission() {
  if (!m_UiSecretMission) return;
  const std::vector<bool> ticks = quests_.f_SecretMissionTicks();
  for (size_t i = 0; i < m_ToggelSecretMission.size() && i < ticks.size(); ++i) {
    m_ToggelSecretMission[i]->is_on = ticks[i];
    m_Scratch[i]->set_active(ticks[i]);
  }
  m_UiSecretMission->set_active(quests_.f_SecretMissionPanelShown());
}

void QuestTracker::f_DeveloperKeys() {
  static constexpr std::pair<const char*, e_Goaltype> kKeys[] = {
      {"H", e_Goaltype::UpgradeRumah}, {"J", e_Goaltype::Energy}, {"K", e_Goaltype::Cookalog}};
  for (const auto& [key, goal] : kKeys) {
    if (!engine_.input().key_down(key)) continue;
    // Writes the level straight into the goal without a report, so level_reached does not fire and
    // the rows change only at the next redraw.
    for (c_Quest* q : quests_.m_QuestActive)
      if (q->m_IsActive && q->m_Goal.m_GoalType == goal) q->m_Goal.m_Level = q->m_Goal.m_MaxLevel;
  }
}

}  // namespace game
