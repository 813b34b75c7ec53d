#pragma once
// The player's state: energy, currencies, levels, fields, the game clock and the flags
// other parts read. Scene values come from content/scene_values.json.
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/clock.h"
#include "engine/loop/connection.h"
#include "engine/loop/signal.h"
#include "game/items/definitions.h"
#include "game/persistence/field_records.h"

namespace game {

class World;
class Game_Manager;

class Player_Data {
 public:
  static Player_Data* m_Instance;
  static constexpr float kMaxUnlimitedTime = 7200;
  static constexpr const char* kSceneValuesFile = "scene_values.json";
  // Locale table of the talking characters' names, keyed by the name in m_NameNpc (a name
  // missing from it shows as it stands).
  static constexpr const char* kNpcNameTable = "Npc";

  // Reads the scene values (content/scene_values.json) and the preference "lang".
  // `p_SideItem`, `p_DataPlants` and `p_Bug1` are the catalogues (p_Bug1 points into the
  // inventory's catalogue).
  Player_Data(World& world, Game_Manager& p_Game, std::vector<SideItem_Scriptable> p_SideItem = {},
              std::vector<Plants_Scriptable> p_DataPlants = {}, const LootDatabase_Scriptable* p_Bug1 = nullptr);
  ~Player_Data();
  Player_Data(const Player_Data&) = delete;
  Player_Data& operator=(const Player_Data&) = delete;

  // Scene values from JSON (missing keys keep their defaults).
  void f_ApplySceneValues(const nlohmann::json& j, const std::string& file);

  // --- energy
  float m_MaxEnergy = 100;
  float m_CurrEnergy = 100;
  float m_TempEnergy = 0;
  std::vector<float> m_RegenEnergy;    // per home level, energy per second of sleep
  std::vector<float> m_ConsumeEnergy;  // per action kind: 1 strike, 3 cast, 4 harvest, 5 pen
  bool m_IsSleep = false;
  bool m_IsRecharge = false;
  bool m_IsunlimitedTime = false;
  float t_UnlimitedTime = 0;  // 0..7200; written through m_UnlimitedTime(v)
  std::array<int32_t, 3> m_EnergyBottle{};  // 10, 30, 60 minutes

  // The clamping property: read t_UnlimitedTime; write 0 for <= 0, else min(v, 7200).
  float m_UnlimitedTime() const { return t_UnlimitedTime; }
  void m_UnlimitedTime(float p_Value);

  // --- currencies
  int32_t m_RupyCurrency = 0;
  int32_t m_AnanasToken = 0;
  // The Receh property: read m_Receh; write stores the value clamped to 0 .. 2,000,000,000
  // and tells receh_changed (the saves upload the market section).
  int32_t m_RecehCurrency() const { return m_Receh; }
  void m_RecehCurrency(int64_t p_Value);
  engine::Signal<> receh_changed;

  // --- levels and fields
  int32_t m_Homelevel = 0;
  std::vector<int32_t> m_LevelTool = std::vector<int32_t>(6, 0);       // 0 mining .. 4 breeding, 5 node
  std::vector<int32_t> m_SkillToolLevel = std::vector<int32_t>(6, 0);  // same order
  std::vector<int32_t> m_PlayerLevelMastery = std::vector<int32_t>(4, 0);  // mining, carpentry, farming, fishing
  std::vector<int32_t> m_CurrExpPlayer = std::vector<int32_t>(4, 0);
  std::vector<int32_t> m_RequiredExp = std::vector<int32_t>(4, 0);
  std::vector<float> m_SkillCooldown = std::vector<float>(4, 0);
  std::vector<FarmField> m_FarmField;
  int32_t m_FarmAmount = 0;
  std::vector<BreedingField> m_BreedingField;
  int32_t m_BreedingAmount = 0;
  int32_t m_HarvesauceIndex = 0;

  // --- catalogues (scene values)
  std::vector<Plants_Scriptable> m_DataPlants;
  std::vector<SideItem_Scriptable> m_SideItem;  // entry 27 is the bait "Caviar"
  const LootDatabase_Scriptable* m_Bug1 = nullptr;
  std::vector<std::string> m_NameNpc;

  // --- time
  float m_CurrTime = 0;        // the game clock, seconds
  int32_t m_LastTimeLogin = 0;  // day of the month of the last save
  engine::DateTime m_LastLogin{};  // moment of the last save (memory only; epoch until set)

  // --- flags and counters
  bool m_FirstLogin = false;
  bool m_IsDailyReward = false;
  bool m_IsShowDaily = false;
  int32_t m_DailyLoginIndex = 0;
  std::array<int32_t, 7> m_ClaimRupy{};
  int32_t m_RateUs = 0;
  int32_t m_IndexOfferWallMultiReward = 0;
  int32_t m_RewardPlannerCount = 0;
  int32_t m_RewardMultiRewardCount = 0;
  bool m_DoubleProgressPopUp = false;
  bool m_IsDoubleProgressCrops = false;
  bool m_IsDoubleProgressMobs = false;
  Enumerator::e_TypeRewardAds m_TypeRewardAds = Enumerator::e_TypeRewardAds::Energy;
  bool m_IsBanner = true;
  bool m_IsBannerDontShow = false;
  bool m_Notif = false;
  int32_t m_Language = 0;
  bool m_IsMute = false;
  Enumerator::e_Weather m_Weather = Enumerator::e_Weather::day;
  bool m_IsCheat = false;

  // --- luck and advertisement timers
  int32_t m_LuckIndex = 0;
  bool m_IsTripleLuck = false;
  float m_TimerLuck = 0;
  float m_TimerAds5Minute = 0;

  // --- display tables (scene values)
  std::vector<std::string> m_InfoLevelTool, m_InfoNameTool;
  std::vector<int32_t> m_DataMining, m_DataCarpantry, m_DataFishing, m_DataFarming;
  std::vector<int32_t> m_InfoMiningTool, m_InfoCarpantryTool, m_InfoFarminTool, m_InfoBreedingTool;
  std::vector<int32_t> m_InfoMiningTool2, m_InfoSkillMining, m_InfoSkillFishing, m_InfoSkillFarming;
  std::vector<std::pair<float, float>> m_InfoFishingTool;

  // --- operations
  // The cost of an action kind, after refreshing the energy face. 0 for a kind without cost.
  float f_ConsumeEnergy(int p_index);
  // Tells the interface's portrait the face of the energy (energy_face_changed).
  void f_EnergyFace();
  engine::Signal<int /*face*/> energy_face_changed;
  // Sleep ended by itself: the energy is full again (the home shows the day).
  engine::Signal<> woke_up;
  // Energy for the time away, when the home starts.
  void f_ComeBack();
  void f_SetLevelToolPlayer(int p_IndexTool, int p_Amount, int p_IndeLevelSkillTool, int p_Level, bool p_Update);
  // Energy regained per second of sleep at the current home level (0 past the table).
  float f_RegenRate() const;
  // The face animation number the energy asks for (2..7), or 0 in the gaps.
  int f_FaceFor() const;
  // Per frame: game clock, sleep regeneration, unlimited-time countdown.
  void f_Update(float dt);

 private:
  void f_WakeUp();
  int32_t m_Receh = 0;
  World& world_;
  Game_Manager& game_;
  engine::Connection m_UpdateConn;
};

}  // namespace game
