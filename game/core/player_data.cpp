/*
 * Keeps the player's energy, levels and game clock: it loads tuning values from JSON once at
 * construction and then advances the state each frame. Values in the scene file override the
 * defaults before the frame callback is registered, so the first update already works with the
 * loaded rates. Sleep adds energy frame by frame until the maximum wakes the player, while time
 * away is credited in a single step by a separate call. Interface parts learn of changes through
 * signals, and the session object supplies the clock, the fade and the tutorial state.
 */
#include "game/core/player_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/world.h"

namespace game {

Player_Data* Player_Data::m_Instance = nullptr;

namespace {

// A key that is absent leaves the target untouched, which is how partial scene files keep the
// defaults.
template <class T>
void read(const nlohmann::json& j, const char* key, T& out, const std::string& file) {
  if (j.contains(key)) out = engine::convert<T>(j.at(key), file, key, key);
}

// A list of [from, to] pairs.
void read(const nlohmann::json& j, const char* key, std::vector<std::pair<float, float>>& out, const std::string& file) {
  // Overload resolution prefers this non-template form for pair lists. A key that is present
  // replaces the whole list, even with an empty one, and a missing key returns before the clear.
  if (!j.contains(key)) return;
  out.clear();
  for (const auto& p : engine::optional_list(j, key, file, key)) {
    const auto pair = engine::convert<std::vector<float>>(p, file, key, key);
    if (pair.size() != 2) throw engine::ContentError(file, key, "each entry is [from, to]");
    out.emplace_back(pair[0], pair[1]);
  }
}

}  // namespace

Player_Data::Player_Data(World& world, Game_Manager& p_Game, std::vector<SideItem_Scriptable> p_SideItem,
                         std::vector<Plants_Scriptable> p_DataPlants, const LootDatabase_Scriptable* p_Bug1)
    : m_DataPlants(std::move(p_DataPlants)),
      m_SideItem(std::move(p_SideItem)),
      m_Bug1(p_Bug1),
      world_(world),
      game_(p_Game) {
  auto& content = world.engine().content();
  if (content.exists(kSceneValuesFile)) f_ApplySceneValues(content.load(kSceneValuesFile), kSceneValuesFile);
  m_Language = world.engine().prefs().get_int("lang", 0);
  m_Instance = this;
  m_UpdateConn = world.engine().loop().on_update([this](float dt) { f_Update(dt); });
}

Player_Data::~Player_Data() {
  // A later instance takes over the pointer in its constructor, so an older one must not clear it
  // on the way out.
  if (m_Instance == this) m_Instance = nullptr;
}

void Player_Data::f_ApplySceneValues(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object()) throw engine::ContentError(file, "", "not an object");
  read(j, "m_MaxEnergy", m_MaxEnergy, file);
  read(j, "m_CurrEnergy", m_CurrEnergy, file);
  read(j, "m_RegenEnergy", m_RegenEnergy, file);
  read(j, "m_ConsumeEnergy", m_ConsumeEnergy, file);
  read(j, "m_LevelTool", m_LevelTool, file);
  read(j, "m_SkillToolLevel", m_SkillToolLevel, file);
  read(j, "m_PlayerLevelMastery", m_PlayerLevelMastery, file);
  read(j, "m_CurrExpPlayer", m_CurrExpPlayer, file);
  read(j, "m_RequiredExp", m_RequiredExp, file);
  read(j, "m_SkillCooldown", m_SkillCooldown, file);
  read(j, "m_NameNpc", m_NameNpc, file);
  read(j, "m_IsCheat", m_IsCheat, file);
  read(j, "m_IsBanner", m_IsBanner, file);
  read(j, "m_FirstLogin", m_FirstLogin, file);
  read(j, "m_InfoLevelTool", m_InfoLevelTool, file);
  read(j, "m_InfoNameTool", m_InfoNameTool, file);
  read(j, "m_DataMining", m_DataMining, file);
  read(j, "m_DataCarpantry", m_DataCarpantry, file);
  read(j, "m_DataFishing", m_DataFishing, file);
  read(j, "m_DataFarming", m_DataFarming, file);
  read(j, "m_InfoMiningTool", m_InfoMiningTool, file);
  read(j, "m_InfoCarpantryTool", m_InfoCarpantryTool, file);
  read(j, "m_InfoFarminTool", m_InfoFarminTool, file);
  read(j, "m_InfoBreedingTool", m_InfoBreedingTool, file);
  read(j, "m_InfoMiningTool2", m_InfoMiningTool2, file);
  read(j, "m_InfoSkillMining", m_InfoSkillMining, file);
  read(j, "m_InfoSkillFishing", m_InfoSkillFishing, file);
  read(j, "m_InfoSkillFarming", m_InfoSkillFarming, file);
  read(j, "m_InfoFishingTool", m_InfoFishingTool, file);
  // Short lists are padded with zeros so that the fixed tool, mastery and action slots exist: a
  // file giving [3, 1] ends as 3, 1, 0, 0, 0, 0. Longer lists keep their extra entries.
  if (m_LevelTool.size() < 6) m_LevelTool.resize(6, 0);
  if (m_SkillToolLevel.size() < 6) m_SkillToolLevel.resize(6, 0);
  if (m_PlayerLevelMastery.size() < 4) m_PlayerLevelMastery.resize(4, 0);
  if (m_CurrExpPlayer.size() < 4) m_CurrExpPlayer.resize(4, 0);
  if (m_SkillCooldown.size() < 4) m_SkillCooldown.resize(4, 0);
  if (m_ConsumeEnergy.size() < 6) m_ConsumeEnergy.resize(6, 0);
  // The negated test rejects NaN as well as zero and negative rates.
  for (float r : m_RegenEnergy)
    if (!(r > 0)) throw engine::ContentError(file, "m_RegenEnergy", "rates must be above 0");
}

void Player_Data::m_UnlimitedTime(float p_Value) {
  // With 7000 seconds left, adding 600 asks for 7600 and stores 7200.
  t_UnlimitedTime = p_Value <= 0 ? 0 : std::min(p_Value, kMaxUnlimitedTime);
}

void Player_Data::m_RecehCurrency(int64_t p_Value) {
  // Clamped to 0 .. 2,000,000,000: a sum past the cap stores the cap, a value below 0
  // stores 0 (never the cap, which would turn a mistake into a fortune).
  m_Receh = Currency_Manager::f_ClampReceh(p_Value);
  // Emitted after the store, so listeners read the clamped value; it fires even when the amount is
  // unchanged.
  receh_changed.emit();
}

// Only looks the cost up; nothing is subtracted here.
float Player_Data::f_ConsumeEnergy(int p_index) {
  f_EnergyFace();
  if (p_index < 0 || p_index >= static_cast<int>(m_ConsumeEnergy.size())) return 0;
  return m_ConsumeEnergy[p_index];
}

int Player_Data::f_FaceFor() const {
  const float e = m_CurrEnergy;
  // Sleep outranks the energy level, so the other faces appear only once m_IsSleep is false.
  if (m_IsSleep) return 2;
  if (e >= 100) return 3;
  if (e >= 80) return 4;
  if (e >= 60 && e < 79) return 5;
  if (e >= 31 && e < 59) return 6;
  if (e >= 0 && e < 30) return 7;
  return 0;
}

void Player_Data::f_EnergyFace() {
  // A result of 0 sends nothing, and listeners keep the last face they were told.
  if (int face = f_FaceFor(); face != 0) energy_face_changed.emit(face);
}

float Player_Data::f_RegenRate() const {
  // A home level outside the table yields 0, so sleep there adds no energy.
  if (m_Homelevel < 0 || m_Homelevel >= static_cast<int>(m_RegenEnergy.size())) return 0;
  return m_RegenEnergy[m_Homelevel];
}

// Credits the seconds since the session's m_LastTime at the sleep rate, only while m_IsRecharge is
// set. From 40 energy at a rate of 0.5, 100 seconds give 90, and 200 seconds give 140, stored as a
// maximum of 100.
void Player_Data::f_ComeBack() {
  if (!m_IsRecharge) return;
  float t = game_.f_CurrTime() - game_.m_LastTime;
  if (t < 0) t = 100000;
  float e = m_CurrEnergy + t * f_RegenRate();
  if (e < 0) e = 100;
  m_CurrEnergy = e >= m_MaxEnergy ? m_MaxEnergy : e;
}

void Player_Data::f_SetLevelToolPlayer(int p_IndexTool, int p_Amount, int p_IndeLevelSkillTool, int p_Level,
                                       bool p_Update) {
  // The skill level is written on every call with a valid index, the tool level only when p_Update
  // is set. Indexes out of range are ignored.
  if (p_IndeLevelSkillTool >= 0 && p_IndeLevelSkillTool < static_cast<int>(m_SkillToolLevel.size()))
    m_SkillToolLevel[p_IndeLevelSkillTool] = p_Level;
  if (p_Update && p_IndexTool >= 0 && p_IndexTool < static_cast<int>(m_LevelTool.size()))
    m_LevelTool[p_IndexTool] = p_Amount;
}

void Player_Data::f_WakeUp() {
  game_.f_FadeOutin(0.5f);
  // Must be cleared before f_EnergyFace below, which would otherwise report the sleeping face.
  m_IsSleep = false;
  m_IsRecharge = false;
  m_Weather = Enumerator::e_Weather::day;
  // Regeneration stops at the maximum rather than a fraction of a frame past it.
  m_CurrEnergy = std::min(m_CurrEnergy, m_MaxEnergy);
  f_EnergyFace();
  woke_up.emit();
  if (m_FirstLogin) game_.f_ContinueTutorialAfter(1.0f);
}

void Player_Data::f_Update(float dt) {
  m_CurrTime += dt;
  if (m_IsSleep && m_MaxEnergy >= m_CurrEnergy) {
    // A tutorial step on screen holds the energy still, but the check below still runs, so a
    // sleeper who is already full wakes.
    if (!game_.f_TutorialStepShown()) m_CurrEnergy += f_RegenRate() * dt;
    if (m_CurrEnergy >= m_MaxEnergy) f_WakeUp();
  }
  if (m_IsunlimitedTime) {
    // Going through the clamping setter makes the last partial frame end at exactly 0.
    m_UnlimitedTime(t_UnlimitedTime - dt);
    if (t_UnlimitedTime <= 0) {
      m_IsunlimitedTime = false;
      // The energy held in m_TempEnergy replaces the current value when the countdown ends, so
      // whatever m_CurrEnergy held during the unlimited time is dropped.
      m_CurrEnergy = m_TempEnergy;
      f_EnergyFace();
    }
  }
}

}  // namespace game
