/*
 * Builds the account panel and fills it from the player state: four mastery rows, the tool buttons
 * and a detail panel for one tool. The constructor registers f_Build with the UI manager and
 * listens for tab changes; f_Build creates the widgets and calls f_PlayerInfo, which runs again
 * when the tab is opened. Pressing a tool or a mastery's info button leads to f_InfoSkill, which
 * rewrites the detail texts and shows them. The widget pointers are shared by all these steps, so
 * f_Build resets them first, and m_Root and m_Skill serve as the test for whether the panel
 * exists.
 */
#include "game/ui/account.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/server/api_manager.h"
#include "game/ui/info_player.h"
#include "game/ui/ui_manager.h"

namespace game {

Account* Account::m_Instance = nullptr;

namespace {

constexpr const char* kTable = "Account";
// The mastery of each tool's activity, in the player state's mastery order.
constexpr std::array<int, 4> kToolMastery = {0, 1, 3, 2};

// Formats one list entry for display and gives "-" for an index outside the list, so callers may
// pass level - 1 at level 0. "%g" drops trailing zeros: 2.5 stays "2.5" and 3.0 becomes "3".
template <class T>
std::string at(const std::vector<T>& v, int i) {
  if (i < 0 || i >= static_cast<int>(v.size())) return "-";
  if constexpr (std::is_floating_point_v<T>) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v[static_cast<size_t>(i)]));
    return b;
  } else {
    return std::to_string(v[static_cast<size_t>(i)]);
  }
}

// Makes player data that has not arrived read as level 0 instead of indexing past a short list;
// the calls below all keep the fallback of 0.
int value_or(const std::vector<int32_t>& v, int i, int fallback = 0) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
}

constexpr const char* kValuesFile = "scene_values.json";
constexpr const char* kPicturesEntry = "account_tool_pictures";

// The authored picture list of each tool; a file without it leaves the pictures empty.
std::array<std::vector<std::string>, Account::kToolCount> load_pictures(const engine::Content& content) {
  std::array<std::vector<std::string>, Account::kToolCount> pictures;
  if (!content.exists(kValuesFile)) return pictures;
  const nlohmann::json j = content.load(kValuesFile);
  const nlohmann::json& lists = engine::optional_list(j, kPicturesEntry, kValuesFile, kPicturesEntry);
  // An empty list is accepted and leaves the pictures empty. Otherwise the count has to match,
  // because the loop below writes pictures[i] for each entry and a longer list would run past the
  // array.
  if (!lists.empty() && lists.size() != pictures.size())
    throw engine::ContentError(kValuesFile, kPicturesEntry, "needs one picture list per tool");
  for (size_t i = 0; i < lists.size(); ++i)
    pictures[i] = engine::convert<std::vector<std::string>>(lists[i], kValuesFile, kPicturesEntry,
                                                           "tool " + std::to_string(i));
  return pictures;
}

}  // namespace

Account::Account(engine::Engine& engine, Game_Manager& game, Player_Data& player, API_Manager& api, UI_Manager& ui)
    : m_ToolPictures(load_pictures(engine.content())), engine_(engine), game_(game), player_(player), api_(api), ui_(ui) {
  m_Instance = this;
  m_TabConn = game_.tab_toggled.connect([this](int tab) {
    // Reacts only to its own tab, and only while the panel is showing, so closing the tab does no
    // refresh. Opening it also hides the detail panel left from the last visit.
    if (tab != kTabIndex || !m_Root || !m_Root->active()) return;
    f_PlayerInfo();
    if (m_Skill) m_Skill->set_active(false);
  });
  ui_.f_OnBuilt([this](engine::Widget& root) { f_Build(root); });
}

Account::~Account() {
  // Clears the pointer only if it still names this object, so destroying an older Account does not
  // unset a newer one.
  if (m_Instance == this) m_Instance = nullptr;
}

// Drops the pointers into the widget tree and the InfoPlayer objects attached to the tool buttons.
// Any new widget member that f_Build sets belongs here too, or it could keep pointing into an
// earlier tree.
void Account::f_ClearElements() {
  m_Root = m_Skill = nullptr;
  m_Masteries = {};
  m_ToolLevel = {};
  m_ToolImage = {};
  m_InfoPlayers.clear();
  m_PlayerLevel = m_Title = m_Status = m_Active = m_Passive = nullptr;
}

void Account::f_Build(engine::Widget& ui) {
  f_ClearElements();
  const auto& strings = engine_.strings();
  auto& root = ui.add<engine::Panel>("Account");
  root.set_active(false);
  m_Root = &root;
  ui_.m_Tabs[kTabIndex] = &root;
  // Despite its name this text shows the user name, which f_PlayerInfo fills in.
  m_PlayerLevel = &strings.add_text(root, "UserName", kTable, "UserName");
  f_BuildMasteries(root);
  f_BuildTools(root);
  f_BuildDetail(root);
  strings.add_button(root, "Close", "Labels", "Close", [this] { ui_.f_OpenTabGame(kTabIndex); });
  if (ui_.m_InterfaceRoot)
    strings.add_button(*ui_.m_InterfaceRoot, "AccountButton", kTable, "Open", [this] { ui_.f_OpenTabGame(kTabIndex); });
  // Has to come after the three build steps: f_PlayerInfo checks only m_Root, which is already
  // set, and then uses the rows and tool texts without testing them.
  f_PlayerInfo();
}

void Account::f_BuildMasteries(engine::Panel& root) {
  const auto& strings = engine_.strings();
  auto& list = root.add<engine::Panel>("Masteries");
  for (int i = 0; i < 4; ++i) {
    auto& row = list.add<engine::Panel>("Mastery" + std::to_string(i));
    strings.add_text(row, "Name", kTable, "Mastery" + std::to_string(i));
    MasteryRow& r = m_Masteries[static_cast<size_t>(i)];
    r.level_bar = &row.add<engine::Slider>("Bar");
    r.level_bar->usable = false;
    r.level = &strings.add_text(row, "Level", kTable, "MasteryLevel");
    r.exp = &strings.add_text(row, "Exp", kTable, "Exp");
    // Looks up kToolMastery in reverse, from mastery to tool: row 2 finds the value 2 at position
    // 3 and so opens tool 3. Each of 0 to 3 occurs in the array, so the search does not run off
    // its end.
    const int tool = static_cast<int>(std::find(kToolMastery.begin(), kToolMastery.end(), i) - kToolMastery.begin());
    r.info = &strings.add_button(row, "Info", kTable, "SkillInfo", [this, tool] { f_InfoSkill(tool); });
  }
}

void Account::f_BuildTools(engine::Panel& root) {
  const auto& strings = engine_.strings();
  auto& tools = root.add<engine::Panel>("Tools");
  for (int i = 0; i < kToolCount; ++i) {
    auto& b = strings.add_button(tools, "Tool" + std::to_string(i), kTable, "Tool" + std::to_string(i),
                                 [this, i] { f_InfoSkill(i); });
    m_ToolLevel[static_cast<size_t>(i)] = &strings.add_text(b, "Level", kTable, "ToolLevel");
    m_ToolImage[static_cast<size_t>(i)] = &b.add<engine::Image>("Picture");
    // Only tools below InfoPlayer::kTools get an InfoPlayer; the remaining buttons have just a
    // level and a picture.
    if (i < InfoPlayer::kTools) m_InfoPlayers.push_back(std::make_unique<InfoPlayer>(strings, player_, *this, b, i));
  }
}

// Creates the texts without content and keeps the panel hidden; f_InfoSkill binds and fills them
// for the chosen tool.
void Account::f_BuildDetail(engine::Panel& root) {
  const auto& strings = engine_.strings();
  m_Skill = &root.add<engine::Panel>("Detail");
  m_Skill->set_active(false);
  m_Title = &m_Skill->add<engine::Text>("Title");
  m_Status = &m_Skill->add<engine::Text>("Status");
  m_Active = &m_Skill->add<engine::Text>("Active");
  m_Passive = &m_Skill->add<engine::Text>("Passive");
  strings.add_button(*m_Skill, "Close", "Labels", "Close", [this] {
    if (m_Skill) m_Skill->set_active(false);
  });
}

void Account::f_PlayerInfo() {
  if (!m_Root) return;
  const auto& strings = engine_.strings();
  for (int i = 0; i < 4; ++i) {
    MasteryRow& r = m_Masteries[static_cast<size_t>(i)];
    const int level = value_or(player_.m_PlayerLevelMastery, i);
    // The bar is full at level 10: level 4 gives 0.4, and level 12 is held at 1.
    r.level_bar->value = std::clamp(level / 10.0f, 0.0f, 1.0f);
    r.level->args = {{"p", std::to_string(level)}};
    r.exp->args = {{"p", at(player_.m_CurrExpPlayer, i)}, {"p1", at(player_.m_RequiredExp, i)}};
    strings.refresh(*r.level);
    strings.refresh(*r.exp);
  }
  f_LevelPlayer();
  // The name comes from the API manager's user data, unlike the levels, which come from the player
  // state.
  m_PlayerLevel->args = {{"p", api_.m_UserData.data.username}};
  strings.refresh(*m_PlayerLevel);
  for (int i = 0; i < kToolCount; ++i) {
    m_ToolLevel[static_cast<size_t>(i)]->args = {{"p", std::to_string(f_LevelTool(i))}};
    strings.refresh(*m_ToolLevel[static_cast<size_t>(i)]);
  }
  f_ShowTools();
  f_BtnInfo();
}

void Account::f_ShowTools() {
  for (size_t i = 0; i < m_ToolImage.size(); ++i) {
    const auto& list = m_ToolPictures[i];
    const int level = value_or(player_.m_LevelTool, static_cast<int>(i));
    // The level picks the picture, and levels beyond the list keep the last one: with three
    // pictures, level 5 shows entry 2. An empty list must be skipped, since the upper bound of the
    // clamp would be -1, below its lower bound.
    if (m_ToolImage[i] && !list.empty())
      m_ToolImage[i]->sprite = list[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(list.size()) - 1))];
  }
  for (auto& info : m_InfoPlayers) info->f_ToolInfo(info->m_IdInfo);
}

void Account::f_LevelPlayer() {
  for (size_t i = 0; i < m_CurrPlayerLevel.size(); ++i)
    m_CurrPlayerLevel[i] = value_or(player_.m_PlayerLevelMastery, static_cast<int>(i));
}

// Stored tool levels count from 0 and shown ones from 1: a stored 2 is shown as 3, and a missing
// entry as 1.
int Account::f_LevelTool(int p_Index) const { return value_or(player_.m_LevelTool, p_Index) + 1; }

// Hides every info button, then shows those whose mastery is at least 1. This matches
// f_FillSkills, which has no skills to describe below level 1.
void Account::f_BtnInfo() {
  for (auto& r : m_Masteries)
    if (r.info) r.info->set_active(false);
  for (int i = 0; i < 4; ++i)
    if (value_or(player_.m_PlayerLevelMastery, i) > 0) m_Masteries[static_cast<size_t>(i)].info->set_active(true);
}

void Account::f_InfoSkill(int p_Index) {
  if (!m_Skill) return;
  engine_.audio().play("click4");
  // Tools differ in how many arguments their texts take, so table, arguments and text are emptied
  // to keep nothing from the tool shown before. An index out of range returns after this with the
  // texts blank and the panel's visibility unchanged.
  for (auto* t : {m_Title, m_Status, m_Active, m_Passive}) {
    t->table.clear();
    t->args.clear();
    t->text.clear();
  }
  if (p_Index < 0 || p_Index >= kToolCount) return;
  const auto& strings = engine_.strings();
  const auto& p = player_;
  // The stored level, counting from 0, serves directly as the index into the per-level lists
  // below.
  const int t = value_or(p.m_LevelTool, p_Index);
  const std::string n = std::to_string(p_Index);
  strings.bind(*m_Title, kTable, "ToolTitle" + n);
  strings.bind(*m_Status, kTable, "Status" + n);
  switch (p_Index) {
    case 0: m_Status->args = {{"p0", at(p.m_InfoMiningTool, t)}}; break;
    case 1: m_Status->args = {{"p0", at(p.m_InfoCarpantryTool, t)}, {"p1", at(p.m_InfoMiningTool2, t)}}; break;
    case 2: {
      // The list holds pairs, which `at` cannot format, so the range is checked here and each half
      // goes through a one-element vector to get the same number format.
      const bool has = t >= 0 && t < static_cast<int>(p.m_InfoFishingTool.size());
      const auto pair = has ? p.m_InfoFishingTool[static_cast<size_t>(t)] : std::pair<float, float>{0, 0};
      m_Status->args = {{"p0", has ? at(std::vector<float>{pair.first}, 0) : "-"},
                        {"p1", has ? at(std::vector<float>{pair.second}, 0) : "-"}};
      break;
    }
    case 3: {
      const int tiles = value_or(p.m_InfoFarminTool, t);
      // Half the stored value, rounded down, fills both places: 4 gives "2". Values below 2,
      // including the 0 of a missing entry, give "1".
      const std::string side = std::to_string(tiles < 2 ? 1 : tiles / 2);
      m_Status->args = {{"p0", side}, {"p1", side}};
      break;
    }
    case 4: m_Status->args = {{"p0", at(p.m_InfoBreedingTool, value_or(p.m_LevelTool, 4))}}; break;
    // The index is the level of tool 0, not of tool 5.
    case 5: m_Status->args = {{"p0", at(p.m_InfoMiningTool2, value_or(p.m_LevelTool, 0))}}; break;
  }
  strings.refresh(*m_Title);
  strings.refresh(*m_Status);
  f_FillSkills(p_Index);
  m_Skill->set_active(true);
}

// The active skill and the two passive skills at the mastery level of the tool's activity;
// tools without skills, and masteries not reached yet, show "-".
void Account::f_FillSkills(int p_Index) {
  const auto& strings = engine_.strings();
  // kToolMastery has four entries, so the index is tested before the lookup. The order is not the
  // tool order: tool 2 reads mastery 3, and tool 3 reads mastery 2.
  const int level = p_Index < 4 ? value_or(player_.m_PlayerLevelMastery, kToolMastery[static_cast<size_t>(p_Index)]) : 0;
  if (p_Index >= 4 || level < 1) {
    strings.bind(*m_Active, kTable, "None");
    strings.bind(*m_Passive, kTable, "None");
    return;
  }
  const auto& p = player_;
  const std::vector<int32_t>* skill[] = {&p.m_InfoSkillMining, &p.m_InfoSkillMining, &p.m_InfoSkillFishing,
                                         &p.m_InfoSkillFarming};
  const std::vector<int32_t>* data[] = {&p.m_DataMining, &p.m_DataCarpantry, &p.m_DataFishing, &p.m_DataFarming};
  // Indexing is within bounds because tools from 4 up have already returned and f_InfoSkill
  // rejects negative indexes.
  const auto& s = *skill[p_Index];
  const auto& d = *data[p_Index];
  const std::string n = std::to_string(p_Index);
  strings.bind(*m_Active, kTable, "Active" + n);
  // Masteries count from 1 and the lists from 0, so level 1 reads entry 0.
  m_Active->args = {{"p0", at(s, level - 1)}, {"p1", at(d, level - 1)}};
  strings.bind(*m_Passive, kTable, "Passive" + n);
  // Farming's first passive names only its chance.
  m_Passive->args = {{"p0", at(p_Index == 3 ? s : d, level + 9)},
                     {"p1", at(s, level + 9)},
                     {"p2", at(d, level + 19)}};
  // The arguments were set after bind, so the texts are refreshed to take them in.
  strings.refresh(*m_Active);
  strings.refresh(*m_Passive);
}

}  // namespace game
