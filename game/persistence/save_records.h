#pragma once
// The save records: five sections, each sent to the server on its own, and the whole-game
// record of the local file and the older single-record cloud save. The records hold copies
// of the live values taken when they are built.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"
#include "game/persistence/field_records.h"
#include "game/persistence/stack_records.h"

namespace game {

// Section "save_farming".
struct SavaFarm {
  std::vector<FarmField> m_FarmField;
  int32_t m_FarmAmount = 0;
  int64_t m_SaveTime = 0;  // when the game built it, ms since the epoch (0: before it was kept)
};

// Section "save_breeding".
struct SavaBreeding {
  std::vector<BreedingField> m_BreedingField;
  int32_t m_BreedingAmount = 0;
  int64_t m_SaveTime = 0;  // when the game built it, ms since the epoch (0: before it was kept)
};

// Section "save_progress".
struct SavaProgress {
  std::vector<ItemStack> m_Inventorys;  // the live stacks, shared
  std::vector<c_Quest> m_Quest;
  int32_t m_IndexOfferWallMultiReward = 0;
  std::vector<int32_t> m_PlayerLevelMastery;
  std::vector<int32_t> m_CurrExpPlayer;
  std::vector<int32_t> m_CookalogCollect;
  std::vector<float> m_CoolDown;
  std::vector<int32_t> m_PlannerGameObject = std::vector<int32_t>(30, 0);
  float m_TimeInGame = 0;
  float m_LastTime = 0;
  int32_t m_LastTimeLogin = 0;
  float m_CurrEnergy = 0;
  float m_UnlimitedTime = 0;
  float m_TempEnergy = 0;
  bool m_IsPostClaimVilla = false;
  bool m_IsunlimitedTime = false;
  bool m_IsUntoucabDone = false;
  bool m_IsUntoucableActive = false;
  int64_t m_SaveTime = 0;  // when the game built it, ms since the epoch (0: before it was kept)
};

// Section "save_market".
struct SavaMarket {
  std::vector<SideItem> m_SideItem;
  int32_t m_Homelevel = 0;
  std::vector<int32_t> m_LevelTool;
  int32_t m_RecehCurrency = 0;
  int64_t m_SaveTime = 0;  // when the game built it, ms since the epoch (0: before it was kept)
};

// Section "save_extra".
struct SavaExtra {
  bool m_FirstLogin = false;
  bool m_IsBannerDontShow = false;
  bool m_IsVibration = false;
  std::vector<int32_t> m_adsIndex = std::vector<int32_t>(2, 0);
  int32_t m_LikeFb = 0;
  int32_t m_LikeIg = 0;
  int32_t m_LikeTwitter = 0;
  int32_t m_RewardPlannerCount = 0;
  int32_t m_RewardMultiRewardCount = 0;
  int32_t m_IdTracker = 0;
  int32_t m_DailyLoginIndex = 0;
  int64_t m_SaveTime = 0;  // when the game built it, ms since the epoch (0: before it was kept)
  // The first-login tutorial's last step whose task was done, and the area it was done in
  // (0: none); a run that starts with the tutorial still on goes on from there.
  int32_t m_IndexTutorial = 0;
  int32_t m_TutorialArea = 0;
};

// The whole-game record ("save_data" and the local file): everything of the five
// sections except the daily-login index.
struct SaveData {
  std::vector<FarmField> m_FarmField;
  std::vector<BreedingField> m_BreedingField;
  std::vector<ItemStack> m_Inventorys;  // the live stacks, shared
  std::vector<c_Quest> m_Quest;
  std::vector<SideItem> m_SideItem;
  float m_TimeInGame = 0;
  float m_LastTime = 0;
  int32_t m_LastTimeLogin = 0;
  float m_CurrEnergy = 0;
  int32_t m_RecehCurrency = 0;
  int32_t m_Homelevel = 0;
  std::vector<int32_t> m_LevelTool;
  int32_t m_IndexOfferWallMultiReward = 0;
  int32_t m_FarmAmount = 0;
  int32_t m_BreedingAmount = 0;
  bool m_FirstLogin = false;
  std::vector<int32_t> m_PlayerLevelMastery;
  std::vector<int32_t> m_CurrExpPlayer;
  std::vector<int32_t> m_PlannerGameObject = std::vector<int32_t>(30, 0);
  std::vector<float> m_CoolDown;
  int32_t m_RewardPlannerCount = 0;
  int32_t m_RewardMultiRewardCount = 0;
  bool m_IsUntoucableActive = false;
  bool m_IsUntoucabDone = false;
  int32_t m_LikeFb = 0;
  int32_t m_LikeIg = 0;
  int32_t m_LikeTwitter = 0;
  int32_t m_IdTracker = 0;
  float m_UnlimitedTime = 0;
  float m_TempEnergy = 0;
  std::vector<int32_t> m_CookalogCollect;
  std::vector<int32_t> m_adsIndex = std::vector<int32_t>(2, 0);
  bool m_IsBannerDontShow = false;
  bool m_IsVibration = false;
  bool m_IsPostClaimVilla = false;
  bool m_IsunlimitedTime = false;
};

// JSON text of each record (keys in their stored order, every field written).
std::string f_ToJson(const SavaFarm& r);
std::string f_ToJson(const SavaBreeding& r);
std::string f_ToJson(const SavaProgress& r);
std::string f_ToJson(const SavaMarket& r);
std::string f_ToJson(const SavaExtra& r);
std::string f_ToJson(const SaveData& r);
std::string f_ToJson(const FarmField& r);
std::string f_ToJson(const BreedingField& r);
std::string f_ToJson(const c_ItemInventory& r);
std::string f_ToJson(const SideItem& r);
std::string f_ToJson(const c_Quest& r);

// Reads a record from JSON text into `out`, starting from a fresh record: missing keys keep
// the record's defaults, unknown keys are ignored. An error (why the text does not read)
// leaves `out` unchanged.
engine::Result<void> f_FromJson(std::string_view text, SavaFarm& out);
engine::Result<void> f_FromJson(std::string_view text, SavaBreeding& out);
engine::Result<void> f_FromJson(std::string_view text, SavaProgress& out);
engine::Result<void> f_FromJson(std::string_view text, SavaMarket& out);
engine::Result<void> f_FromJson(std::string_view text, SavaExtra& out);
engine::Result<void> f_FromJson(std::string_view text, SaveData& out);
engine::Result<void> f_FromJson(std::string_view text, FarmField& out);
engine::Result<void> f_FromJson(std::string_view text, BreedingField& out);
engine::Result<void> f_FromJson(std::string_view text, c_ItemInventory& out);
engine::Result<void> f_FromJson(std::string_view text, SideItem& out);
engine::Result<void> f_FromJson(std::string_view text, c_Quest& out);

}  // namespace game
