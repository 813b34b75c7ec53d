/*
 * Links the activity managers to the player state and the screen. Requests arrive through signals
 * of the game session, connected in the constructor, or by direct calls; f_ChangeActivity picks
 * the current manager, which the tool set-up and the skill button then read. Levels and experience
 * are copied both ways by list position, so the order of the managers must match the player
 * arrays. The display tables are read and checked at construction, before the skill info text uses
 * them.
 */
#include "game/activities/activity_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/media/skeleton.h"
#include "game/activities/activity_manager.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"

namespace game {

Activity_Session* Activity_Session::m_Instance = nullptr;

namespace {
// Breeding, fifth in the list, has no slot in the mirrored arrays. Raising this number needs a
// matching order in both the list and the player state.
constexpr size_t kMirrored = 4;  // mining, carpentry, farming, fishing

template <class V>
bool has(const V& v, size_t i) {
  return i < v.size();
}
}  // namespace

Activity_Session::Activity_Session(engine::Engine& engine, Game_Manager& game, Player_Data& player, Buff_Manager& buffs)
    : engine_(engine), game_(game), player_(player), buffs_(buffs) {
  m_Instance = this;
  load_display();
  auto& t = popup_template_;
  t = std::make_unique<engine::Panel>("LevelUpPopUp");
  t->add<engine::Text>("Text");
  auto& c = game_conns_;
  c.push_back(game_.first_skill_cooldown_set.connect([this](int i, float s) { f_SetFirstSkillCooldown(i, s); }));
  c.push_back(game_.activity_change_asked.connect([this](e_MasteryType type) { f_ChangeActivity(type); }));
  c.push_back(game_.player_level_asked.connect([this] { f_PlayerLevel(); }));
  c.push_back(game_.player_level_load_asked.connect([this] { f_LoadPlayerLevel(); }));
}

// Returns the game session's own list, not a copy, so managers added after this object was built
// are seen as well.
std::vector<Activity_Manager*>& Activity_Session::m_Activities() { return game_.m_Activities; }

// The template is built once in the constructor and stays owned here; f_PopUp gets only a raw
// pointer to it.
void Activity_Session::popup(const std::string& p_Key, float p_Seconds) {
  const std::string text = engine_.strings().get(kTable, p_Key);
  game_.f_PopUp(text, "", popup_template_.get(), engine::Color{}, p_Seconds, false, false, false);
}

void Activity_Session::load_display() {
  const nlohmann::json j = engine_.content().load(kDisplayFile);
  // The description lines are keys of the "Activities" locale table.
  const engine::Strings& strings = engine_.strings();
  // Requires exactly three lines, as f_SkillInfo reads indices 0 to 2. The keys are looked up only
  // when the locale tables are initialised; otherwise just the count is checked.
  auto lines = [&](const char* key, std::vector<std::string>& out) {
    out = engine::optional_field<std::vector<std::string>>(j, key, {}, kDisplayFile, key);
    if (out.size() != 3) throw engine::ContentError(kDisplayFile, key, "needs three description lines");
    for (const auto& line : out)
      if (strings.initialised() && !strings.has(kTable, line))
        throw engine::ContentError(kDisplayFile, key, "no line \"" + line + "\" in the " + kTable + " texts");
  };
  lines("m_InfoMining", m_InfoMining);
  lines("m_InfoCarpantry", m_InfoCarpantry);
  lines("m_InfoFarming", m_InfoFarming);
  lines("m_InfoFishing", m_InfoFishing);
  Player_Data& p = player_;
  auto data = [&](const char* key, std::vector<int32_t>& out) {
    // Values already present win over the file and skip the length check below, so later readers
    // test the size themselves.
    if (!out.empty()) return;  // the scene values have it already
    out = engine::optional_field<std::vector<int32_t>>(j, key, {}, kDisplayFile, key);
    if (out.size() != 30) throw engine::ContentError(kDisplayFile, key, "needs 30 values");
  };
  data("m_DataMining", p.m_DataMining);
  data("m_DataCarpantry", p.m_DataCarpantry);
  data("m_DataFarming", p.m_DataFarming);
  data("m_DataFishing", p.m_DataFishing);
  // The third block of the mining and farming tables is the market's sale bonus by level.
  check_sale_bonus("m_DataMining", p.m_DataMining);
  check_sale_bonus("m_DataFarming", p.m_DataFarming);
}

// Each value must lie in 0 to kMaxSaleBonus and be no lower than the one before; equal neighbours
// pass. For example, 0, 5, 5, 60 fails at the fourth entry, index 23, which is reported as level
// 4. The loop also stops at the end of a shorter table.
void Activity_Session::check_sale_bonus(const char* p_Key, const std::vector<int32_t>& p_Table) {
  for (size_t i = kSaleBonusFirst; i < kSaleBonusFirst + 10 && i < p_Table.size(); ++i) {
    const int32_t v = p_Table[i];
    // The first entry has no predecessor in its block; index 19 belongs to the block before, so 0
    // is used instead.
    const int32_t previous = i > kSaleBonusFirst ? p_Table[i - 1] : 0;
    if (v < 0 || v > kMaxSaleBonus || v < previous)
      throw engine::ContentError(kDisplayFile, p_Key,
                                 "sale bonus of level " + std::to_string(i - kSaleBonusFirst + 1) + " is " +
                                     std::to_string(v) + "%: it must rise with the level from 0 to " +
                                     std::to_string(kMaxSaleBonus) + "%");
  }
}

void Activity_Session::f_SkillInfo(int p_Index, engine::Text& p_Text) {
  // Cleared first, so each early return below leaves an empty text rather than that of the panel
  // shown before.
  p_Text.text.clear();
  const Player_Data& p = player_;
  if (p_Index < 0 || p_Index > 3) return;
  // Both arrays follow the p_Index order, which is also the order of m_PlayerLevelMastery.
  const std::vector<std::string>* infos[] = {&m_InfoMining, &m_InfoCarpantry, &m_InfoFarming, &m_InfoFishing};
  const std::vector<int32_t>* datas[] = {&p.m_DataMining, &p.m_DataCarpantry, &p.m_DataFarming, &p.m_DataFishing};
  const auto& info = *infos[p_Index];
  const auto& data = *datas[p_Index];
  const int level = has(p.m_PlayerLevelMastery, static_cast<size_t>(p_Index)) ? p.m_PlayerLevelMastery[p_Index] : 0;
  // A level outside 1..10 would read outside the display arrays: show nothing.
  if (level < 1 || level > 10 || info.size() < 3 || data.size() < 30) return;
  auto d = [&](int i) { return std::to_string(data[static_cast<size_t>(i)]); };
  const engine::Strings& strings = engine_.strings();
  auto line = [&](const std::string& key, int i) { return strings.get(kTable, key, {{"p", d(i)}}); };
  // Each table holds three blocks of ten values, one per level. At level 4 the cooldown is entry
  // 3, the chance entry 13 and the third value entry 23.
  std::string t = strings.get(kTable, info[0]) + "<br>" + line("Cooldown", level - 1) + "<br>" +
                  strings.get(kTable, info[1]) + "<br>" + line("Chance", level + 9) + "<br>";
  // Carpentry and fishing have a third chance; mining and farming a bonus in percent, in the line.
  t += p_Index == 1 || p_Index == 3 ? strings.get(kTable, info[2]) + "<br>" + line("Chance", level + 19)
                                    : line(info[2], level + 19);
  p_Text.text = t;
}

Activity_Session::~Activity_Session() {
  if (m_Instance == this) m_Instance = nullptr;
}

Activity_Manager* Activity_Session::find(e_MasteryType p_Type) {
  // Only the first type counts, so a mastery is not found by its further types. With several
  // matches the earliest in the list wins.
  for (Activity_Manager* m : m_Activities())
    if (m && !m->m_Mastery.m_MasteryTypes.empty() && m->m_Mastery.m_MasteryTypes.front() == p_Type) return m;
  return nullptr;
}

void Activity_Session::f_ChangeActivity(e_MasteryType p_MasteryType) {
  // Both pointers change together. When no manager matches, both keep their value and the previous
  // activity stays current.
  if (Activity_Manager* m = find(p_MasteryType)) current_ = Activity_Manager::m_Instance = m;
}

void Activity_Session::f_PlayerLevel() {
  Player_Data& p = player_;
  auto& list = m_Activities();
  // The first four list entries must not be null here, unlike in find(). Each array is
  // bounds-checked on its own, so a short one misses only its own values.
  for (size_t i = 0; i < kMirrored && i < list.size(); ++i) {
    const Mastery_Class& m = list[i]->m_Mastery;
    if (has(p.m_PlayerLevelMastery, i)) p.m_PlayerLevelMastery[i] = m.m_Level;
    // The fraction is cut off: 12.9 is stored as 12, and a later load brings back 12.
    if (has(p.m_CurrExpPlayer, i)) p.m_CurrExpPlayer[i] = static_cast<int32_t>(m.m_Experience);
    if (has(p.m_RequiredExp, i)) p.m_RequiredExp[i] = static_cast<int32_t>(m.required(m.m_Level));
    // A mastery without a skill is stored as 0, the same as a skill that is ready.
    if (has(p.m_SkillCooldown, i)) p.m_SkillCooldown[i] = m.first_skill() ? m.first_skill()->m_CurrentCooldown : 0;
  }
}

// The counterpart of f_PlayerLevel, but cooldowns are not restored here; they can be set through
// f_SetFirstSkillCooldown. The mastery level and the skill levels must be set before the passive
// buffs are applied, or the buffs would start from the old levels.
void Activity_Session::f_LoadPlayerLevel() {
  const Player_Data& p = player_;
  auto& list = m_Activities();
  for (size_t i = 0; i < kMirrored && i < list.size(); ++i) {
    Mastery_Class& m = list[i]->m_Mastery;
    if (has(p.m_PlayerLevelMastery, i)) {
      // A stored level outside 1..10 (damaged save) is brought back into range.
      m.m_Level = std::clamp(p.m_PlayerLevelMastery[i], 1, Mastery_Class::kMaxLevel);
      for (auto& s : m.m_Skills) s.m_Level = m.m_Level;
      // Passive buffs are not saved: they apply again at the loaded level, not only at the
      // next level-up (which never comes at level 10).
      m.f_BuffPasif(buffs_);
    }
    // A negative stored value becomes 0.
    if (has(p.m_CurrExpPlayer, i)) m.m_Experience = static_cast<float>(std::max(0, p.m_CurrExpPlayer[i]));
  }
}

void Activity_Session::f_SetFirstSkillCooldown(int p_Activity, float p_Seconds) {
  auto& list = m_Activities();
  if (p_Activity < 0 || p_Activity >= static_cast<int>(list.size())) return;
  // Negative seconds are stored as 0, so f_DelaySkill sees the skill as ready.
  if (Skill_Class* s = list[p_Activity]->m_Mastery.first_skill()) s->m_CurrentCooldown = p_Seconds > 0 ? p_Seconds : 0;
}

void Activity_Session::f_LevelUpPopUP() {
  // Only every third call shows the notice: calls 1, 4 and 7 do, the ones between just advance the
  // counter. A gain that levels three skills at once therefore shows one notice.
  if (m_LevelUpCounter == 0) popup("LevelUp", 4);
  m_LevelUpCounter = (m_LevelUpCounter + 1) % 3;
}

void Activity_Session::f_InitTool(int p_Index) {
  Activity_Manager* m = current_;
  // Does nothing before the first activity switch or when the player state has no tool level at
  // that index.
  if (!m || p_Index < 0 || !has(player_.m_LevelTool, static_cast<size_t>(p_Index))) return;
  init_tools(m->m_Tools, player_.m_LevelTool[p_Index], buffs_);
}

float Activity_Session::f_DelaySkill(engine::Button& p_Button, engine::Image& p_Fill) {
  const Skill_Class* s = current_ ? current_->m_Mastery.first_skill() : nullptr;
  // With no current activity, no skill or no cooldown left, the button is usable. The fill is left
  // as it was, so the caller must go by the returned 0.
  if (!s || s->m_CurrentCooldown <= 0) {
    p_Button.usable = true;
    return 0;
  }
  p_Button.usable = false;
  const float c = s->start_cooldown();
  // The fill grows as the cooldown runs down: with a start of 20 and 5 left it is (20 - 5) / 20 =
  // 0.75. A start of 0 gives 0 and avoids the division.
  p_Fill.fill = c > 0 ? (c - s->m_CurrentCooldown) / c : 0;
  return s->m_CurrentCooldown;
}

std::string Activity_Session::cooldown_text(float p_Seconds) {
  if (p_Seconds <= 0) return {};
  char buf[32];
  // The width of 4 counts the point and the decimal, so 3.5 becomes "03.5", while 125 becomes
  // "125.0" uncut.
  std::snprintf(buf, sizeof buf, "%04.1f", static_cast<double>(p_Seconds));
  return buf;
}

// The strings are taken by value because the coroutine still needs them after the wait. The figure
// is only a reference, so it and this session must live until the routine ends.
engine::Routine Activity_Session::f_VfxSkill(std::string p_Animation, bool p_Loop, float p_TimeScale,
                                             engine::Skeleton& p_Figure, std::string p_Skin, float p_Seconds,
                                             std::string p_Idle, std::string p_Sound) {
  auto play = [&](const std::string& animation) {
    p_Figure.set_skin(p_Skin);
    p_Figure.initialise();
    p_Figure.time_scale = p_TimeScale;
    // When the animation name equals the skin name, only the skin is applied and no animation is
    // set.
    if (animation != p_Skin) p_Figure.set_animation(0, animation, p_Loop);
  };
  play(p_Animation);
  engine_.audio().play(p_Sound);
  co_await engine::wait(p_Seconds);
  // The idle animation reuses the effect's skin, loop flag and time scale.
  play(p_Idle);
  engine_.audio().stop(p_Sound);
}

}  // namespace game
