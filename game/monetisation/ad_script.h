#pragma once
// Rewarded advertisements: six slots of the advertising service kept loaded, the slot of each
// reward kind shown on request, and the reward of the kind recorded when that show started,
// granted once when the service reports it earned.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/services/ads.h"
#include "game/items/enumerator.h"
#include "game/core/rewarded_ads.h"
#include "game/monetisation/ad_rewards.h"
#include "game/monetisation/ad_windows.h"

namespace engine {
class Engine;
}

namespace game {

class Currency_Manager;
class Game_Manager;
class Inventory;
class Player_Data;
class SaveManager;
class Screen;

class AdScript : public RewardedAds {
 public:
  static AdScript* m_Instance;
  // Waits between reload attempts after a failed load: doubling from the first to the last.
  static constexpr double kFirstRetrySeconds = 2, kLastRetrySeconds = 64;

  struct Collaborators {
    engine::Engine& engine;
    Game_Manager& game;
    Player_Data& player;
    Inventory& inventory;
    Currency_Manager& currency;
    SaveManager& saves;
    Screen& ui;
  };
  AdScript(Collaborators c, engine::services::AdOutcome outcome, std::array<std::string, kSlots> unit_ids,
           std::vector<AdWindowDef> windows, AdRewards rewards);
  ~AdScript();
  AdScript(const AdScript&) = delete;
  AdScript& operator=(const AdScript&) = delete;

  // What each advertisement grants (ads/rewards.json).
  const AdRewards& f_Rewards() const { return rewards_; }

  void f_RequestRewardedAds(int p_Slot) override;
  // Shows the slot of kind `index` if it is loaded; otherwise nothing.
  void f_ShowRewardedAd(int index);
  void f_AddAds(int p_index);
  void f_BtnEverywhereAds(int p_Type);
  void f_BtnEnergyOut();
  void f_NewChooseAds(int index);
  // The offer windows: window `p_Inedex` in the common frame (0 home, 1 farm, 2 breeding,
  // 3 and 4 the street).
  void f_AdsWindows(int p_Inedex) override { m_Windows.f_AdsWindows(p_Inedex); }
  AdWindows& f_Windows() { return m_Windows; }
  // The reward kind an offer of the windows asks for.
  static int f_KindOf(const AdOffer& p_Offer);
  // Grants the reward of one kind (the common ending follows 0.3 s later).
  void f_Reward(Enumerator::e_TypeRewardAds p_Kind);

  bool f_Loaded(int p_Slot) const override;
  bool f_Showing() const { return service_.showing(); }
  // "idle", "loading", "loaded", "showing" for slot 1 .. 6.
  std::string f_SlotState(int p_Slot) const;
  engine::services::AdService& f_Service() { return service_; }

  int m_RewardsGranted = 0;  // rewards granted this run

 private:
  struct Slot {
    int handle = -1;
    int kind = -1;          // the kind recorded when its show started; -1: nothing to pay
    double retry_wait = 0;  // the wait before the next reload after a failed load
    double retry_at = -1;   // game time of a reload waiting; -1: none
  };
  engine::services::AdEvents f_Events(int p_Slot);
  void f_Earned(int p_Slot);
  void f_Reload(int p_Slot);
  void f_LoadFailed(int p_Slot);
  void f_Update();
  void f_Chosen(const AdOffer& p_Offer);
  void f_DoubleDaily();
  void f_Bait(int p_Amount);
  void f_Rupy(int p_Amount, const std::string& p_Code);
  void f_EnergyOut();
  void f_Gacha();
  void f_CountShopAd(size_t p_Index);
  engine::Routine f_CommonEnding();
  engine::Routine f_DailyBottlesLater(int p_Amount, bool p_Thirty);

  Collaborators c_;
  AdRewards rewards_;
  engine::services::AdService service_;
  std::array<std::string, kSlots> unit_ids_;
  std::array<Slot, kSlots> slots_;
  engine::RoutineGroup m_Routines;
  AdWindows m_Windows;
  engine::Connection on_update_, on_slots_;
};

}  // namespace game
