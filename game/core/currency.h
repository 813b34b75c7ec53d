#pragma once
// Currencies and rewards: Receh kept by the game, the server-held Rupy, Ananas tokens and
// energy bottles changed only through the server, the currency refresh, the spending
// pattern of purchases, the daily-login reward, the global-event reward and the one-time
// social-media claims.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "game/core/currency_rewards.h"
#include "game/core/spend_name.h"

namespace game {

class Game_Manager;
class Player_Data;
class SaveSections;
class Server_Currencies;
class SideItemStore;
class Screen;
class World;

class Currency_Manager {
 public:
  static Currency_Manager* m_Instance;
  static constexpr int32_t kMaxReceh = 2000000000;
  // Index of the bait ("Caviar") in the side item catalogue.
  static constexpr int kBaitEntry = 27;

  // The server connection is built before the currencies: every change of a server-held
  // currency is the server's answer.
  Currency_Manager(World& world, Game_Manager& p_Game, Player_Data& p_Player, SideItemStore& p_Side,
                   SaveSections& p_Saves, Server_Currencies& p_Api, CurrencyRewards p_Rewards);
  ~Currency_Manager();
  Currency_Manager(const Currency_Manager&) = delete;
  Currency_Manager& operator=(const Currency_Manager&) = delete;

  // The interface, built after the currencies, that a change is shown on.
  // World attaches them as soon as the interface exists, before the first frame.
  struct Built_After {
    Screen& ui;
  };
  void f_Attach(Built_After p_Managers);

  // The stored Receh for a wanted value: clamped to 0 .. 2,000,000,000 (a sum that went
  // past the cap stores the cap; a value below 0 stores 0).
  static int32_t f_ClampReceh(int64_t p_Value);

  // The currency steps of the session's start-up: the server-held figures and the one-time
  // claims of the account into the player state, then the refresh.
  void f_InitCurrencies();

  // --- Receh
  // Adds (or with a negative amount, takes) Receh through the property, refreshes the
  // display and reports a gain as the session's goal progress (goal Gold).
  void f_AddReceh(int32_t p_Amount);

  // --- server-held currencies: each asks the server; on its confirmation the mirrors hold
  // the server's figure, then the action runs and the display is refreshed.
  void f_AddRupy(int32_t p_Amount, const std::string& from);
  // A named subtraction (`p_Name`) is spent once however often it is sent.
  void f_SubsRupy(int32_t p_Amount, std::function<void()> p_Action, std::function<void()> p_Refused = nullptr,
                  const SpendName& p_Name = {});
  // `p_Refused` runs instead of the action when the server does not add the tokens.
  void f_AddAnanas(int32_t p_Amount, const std::string& type, const std::string& from, std::function<void()> p_Action,
                   std::function<void()> p_Refused = nullptr);
  // `p_Refused` runs instead of the action when the server does not confirm the deduction.
  void f_SubsAnanas(int32_t p_Amount, std::function<void()> p_Action, std::function<void()> p_Refused = nullptr,
                    const SpendName& p_Name = {});
  void f_AddBtl10(int32_t p_Amount, const std::string& type, const std::string& from, std::function<void()> p_Action);
  void f_AddBtl30(int32_t p_Amount, const std::string& type, const std::string& from, std::function<void()> p_Action);
  void f_AddBtl60(int32_t p_Amount, const std::string& type, const std::string& from, std::function<void()> p_Action);
  void f_SubsBtl10(int32_t p_Amount, std::function<void()> p_Action);
  void f_SubsBtl30(int32_t p_Amount, std::function<void()> p_Action);
  void f_SubsBtl60(int32_t p_Amount, std::function<void()> p_Action);
  // Copies the account record's figures into the player state and refreshes the bottle
  // buttons and the display; shows the banned panel for a banned account.
  void f_GetCurrency();

  // --- spending pattern of purchases: true when the price is covered (Receh is spent at
  // once and the purchase runs; Rupy is spent through the server and the purchase runs on
  // its confirmation); otherwise the pop-up names the missing amount.
  bool f_SpendReceh(int32_t p_Price, const std::function<void()>& p_Purchase);
  bool f_SpendRupy(int32_t p_Price, std::function<void()> p_Purchase, std::function<void()> p_Refused = nullptr);

  // Adds bait (the side item at kBaitEntry) to the side inventory.
  void f_AddBait(int p_Amount);

  // --- daily login
  void f_ClaimDaily(int p_Index);
  void f_DailyLoginReward(int p_Index, int p_Login);
  // A reward becomes pending when none is and the day of the month differs from the save's.
  void f_CheckDailyReward();
  // When the home starts outside the tutorial: the server decides whether a reward is
  // pending; the panel opens once per run while one is.
  void f_HomeDailyLogin();
  // The panel's claim button: the claim goes to the server first; the day's reward is granted
  // once the server recorded it (a refused or unanswered claim grants nothing).
  void f_ClaimDailyButton();
  // The daily reward was claimed (by any of the claim buttons).
  engine::Signal<> daily_claimed;
  // The panel's advertisement button: the claim, then, once recorded, the rewarded advertisement.
  void f_ClaimDailyAds();
  // A daily claim waits for the server's answer.
  bool f_DailyClaimPending() const { return m_DailyClaimPending; }
  // The daily button of the interface.
  void f_OpenDaily();

  // --- global event and social claims
  // What a final rank of the global event grants (all zero for rank 0 or below).
  struct GlobalReward {
    int rupy = 0, bottles = 0, minutes = 0, bait = 0;
  };
  GlobalReward f_GlobalRewardFor(int p_Rank) const;
  const CurrencyRewards& rewards() const { return rewards_; }
  void f_RewardGlobalEvent(int p_Type);
  void f_RewardGlobal(int p_Rupy, int p_Bottle, int p_Type, int p_Caviar);
  // The social-media claim buttons, 1 Facebook, 2 Twitter, 3 Instagram, 4 Discord.
  void f_ClaimRupy(int index);

  // State of the daily panel as last drawn (the panel itself belongs to the interface).
  struct DailyPanel {
    bool shown = false;
    int highlight = -1;   // the highlighted day, or -1
    int checked = 0;      // days 0 .. checked-1 carry the check mark
    bool claim_button = false;
    bool ads_button = false;
    bool dot = false;     // the notification dot of the daily button
  } m_DailyPanel;

  // Behaviours of other parts; each may be empty.
  // The daily-reward advertisement is loaded (the advertisement button follows it).
  bool m_DailyAdLoaded = false;
  // The panel's advertisement button claimed the reward: its advertisement is to show.
  engine::Signal<> daily_ad_requested;

 private:
  void f_Loading();
  void f_Refresh();
  std::function<void()> f_Then(std::function<void()> p_Action);
  engine::Routine f_RefreshLater(float p_Seconds);
  void f_ClaimDailyThen(std::function<void()> p_After);
  void f_DailyClaimed();
  const Built_After& later() const { return *later_; }
  bool m_DailyClaimPending = false;
  CurrencyRewards rewards_;
  World& world_;
  Game_Manager& game_;
  Player_Data& player_;
  SideItemStore& side_;
  SaveSections& saves_;
  Server_Currencies& api_;
  std::unique_ptr<Built_After> later_;
  engine::RoutineGroup m_Routines;
};

}  // namespace game
