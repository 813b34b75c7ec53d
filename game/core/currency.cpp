/*
 * Changes the player's currencies and hands out the rewards paid in them. Receh are changed
 * locally and at once, while Rupy, Ananas and bottles go through requests to api_, whose success
 * callback is wrapped by f_Then: it runs the caller's action, then reloads the balances and
 * redraws. Daily login, ranking and social rewards are built on the same add calls, and the daily
 * and social ones pay after the server has recorded the claim. f_Attach must run before calls that
 * reach the interface.
 */
#include "game/core/currency.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/save_sections.h"
#include "game/core/screen.h"
#include "game/core/server_currencies.h"
#include "game/core/side_item_store.h"
#include "game/world.h"

namespace game {

Currency_Manager* Currency_Manager::m_Instance = nullptr;

namespace {

std::string red(int64_t amount) { return "<color=red>" + std::to_string(amount) + "</color>"; }

}  // namespace

// The collaborators are kept by reference, so they must outlive this object.
Currency_Manager::Currency_Manager(World& world, Game_Manager& p_Game, Player_Data& p_Player, SideItemStore& p_Side,
                                   SaveSections& p_Saves, Server_Currencies& p_Api, CurrencyRewards p_Rewards)
    : rewards_(std::move(p_Rewards)),
      world_(world),
      game_(p_Game),
      player_(p_Player),
      side_(p_Side),
      saves_(p_Saves),
      api_(p_Api),
      m_Routines(world.engine().loop()) {
  m_Instance = this;
}

// Supplies the managers that do not come through the constructor; the interface behind later() is
// one of them.
void Currency_Manager::f_Attach(Built_After p_Managers) { later_ = std::make_unique<Built_After>(p_Managers); }

void Currency_Manager::f_InitCurrencies() {
  saves_.f_GetData();
  const auto& c = api_.m_RupyClaim.data;
  // The order is fixed by f_ClaimRupy, whose index counts from 1: claim 1 is fb_rupy, and claim 5
  // is rate_us, the entry copied to m_RateUs below.
  player_.m_ClaimRupy = {c.fb_rupy,  c.twitter_rupy,   c.ig_rupy,        c.discord_rupy,
                         c.rate_us, c.first_purchase, c.second_purchase};
  player_.m_RateUs = player_.m_ClaimRupy[4];
  f_GetCurrency();
}

Currency_Manager::~Currency_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

// Takes 64 bits so that a sum can be limited before it is narrowed: -5 becomes 0, and a value
// above kMaxReceh becomes kMaxReceh.
int32_t Currency_Manager::f_ClampReceh(int64_t p_Value) {
  return static_cast<int32_t>(std::clamp<int64_t>(p_Value, 0, kMaxReceh));
}

// ---------------------------------------------------------------------------------- Receh

void Currency_Manager::f_AddReceh(int32_t p_Amount) {
  // The sum is taken in 64 bits, so an addition past the cap cannot wrap around.
  player_.m_RecehCurrency(static_cast<int64_t>(player_.m_RecehCurrency()) + p_Amount);
  later().ui.f_UpdateCurrency();
  // Spending is no gain: it must not take progress away from the Receh quests.
  if (p_Amount <= 0) return;
  game_.f_CheckQuest(e_Goaltype::Gold, "", static_cast<float>(p_Amount));
}

// ------------------------------------------------------------------ server-held currencies

void Currency_Manager::f_Loading() {
  later().ui.f_Loading();
}

// Wraps the success callback of a server call. The action runs before the reload, so the redraw
// already shows what it changed; a null action leaves just the reload.
std::function<void()> Currency_Manager::f_Then(std::function<void()> p_Action) {
  return [this, p_Action = std::move(p_Action)] {
    if (p_Action) p_Action();
    f_GetCurrency();
  };
}

void Currency_Manager::f_AddRupy(int32_t p_Amount, const std::string& from) {
  f_Loading();
  api_.f_AddRupy(p_Amount, f_Then(nullptr), from);
}
// Only the success path goes through f_Then; p_Refused is passed on as it is, so a refusal brings
// no reload from here.
void Currency_Manager::f_SubsRupy(int32_t p_Amount, std::function<void()> p_Action, std::function<void()> p_Refused,
                                  const SpendName& p_Name) {
  f_Loading();
  api_.f_SubsRupy(p_Amount, f_Then(std::move(p_Action)), std::move(p_Refused), p_Name);
}
void Currency_Manager::f_AddAnanas(int32_t p_Amount, const std::string& type, const std::string& from,
                                   std::function<void()> p_Action, std::function<void()> p_Refused) {
  api_.f_AddAnanas(p_Amount, f_Then(std::move(p_Action)), type, from, std::move(p_Refused));
}
void Currency_Manager::f_SubsAnanas(int32_t p_Amount, std::function<void()> p_Action,
                                   std::function<void()> p_Refused, const SpendName& p_Name) {
  api_.f_SubsAnanas(p_Amount, f_Then(std::move(p_Action)), std::move(p_Refused), p_Name);
}
void Currency_Manager::f_AddBtl10(int32_t p_Amount, const std::string& type, const std::string& from,
                                  std::function<void()> p_Action) {
  f_Loading();
  api_.f_AddBtl10(p_Amount, f_Then(std::move(p_Action)), type, from);
}
void Currency_Manager::f_AddBtl30(int32_t p_Amount, const std::string& type, const std::string& from,
                                  std::function<void()> p_Action) {
  f_Loading();
  api_.f_AddBtl30(p_Amount, f_Then(std::move(p_Action)), type, from);
}
void Currency_Manager::f_AddBtl60(int32_t p_Amount, const std::string& type, const std::string& from,
                                  std::function<void()> p_Action) {
  f_Loading();
  api_.f_AddBtl60(p_Amount, f_Then(std::move(p_Action)), type, from);
}
void Currency_Manager::f_SubsBtl10(int32_t p_Amount, std::function<void()> p_Action) {
  api_.f_SubsBtl10(p_Amount, f_Then(std::move(p_Action)));
}
void Currency_Manager::f_SubsBtl30(int32_t p_Amount, std::function<void()> p_Action) {
  api_.f_SubsBtl30(p_Amount, f_Then(std::move(p_Action)));
}
void Currency_Manager::f_SubsBtl60(int32_t p_Amount, std::function<void()> p_Action) {
  api_.f_SubsBtl60(p_Amount, f_Then(std::move(p_Action)));
}

void Currency_Manager::f_Refresh() {
  later().ui.f_HideBtnEnergy();
  later().ui.f_UpdateCurrency();
}

void Currency_Manager::f_GetCurrency() {
  saves_.f_GetData();
  f_Refresh();
  // The panel is only ever shown here, not hidden again when the ban flag is clear.
  if (api_.m_UserData.data.is_banned == 1 && later().ui.m_BannedPanel) later().ui.m_BannedPanel->set_active(true);
}

// ---------------------------------------------------------------------- spending pattern

bool Currency_Manager::f_SpendReceh(int32_t p_Price, const std::function<void()>& p_Purchase) {
  // With 30 Receh and a price of 100, the pop-up names the missing 70 in red and p_Purchase does
  // not run. A balance equal to the price is enough.
  if (player_.m_RecehCurrency() < p_Price) {
    later().ui.f_PopUpYouNeed(2, "Y1", red(static_cast<int64_t>(p_Price) - player_.m_RecehCurrency()), "RECEH");
    return false;
  }
  // The price is taken before p_Purchase runs, so the purchase sees the reduced balance. There is
  // no server step, and true means paid.
  player_.m_RecehCurrency(static_cast<int64_t>(player_.m_RecehCurrency()) - p_Price);
  if (p_Purchase) p_Purchase();
  return true;
}

bool Currency_Manager::f_SpendRupy(int32_t p_Price, std::function<void()> p_Purchase,
                                   std::function<void()> p_Refused) {
  if (player_.m_RupyCurrency < p_Price) {
    later().ui.f_PopUpYouNeed(1, "Y1", red(static_cast<int64_t>(p_Price) - player_.m_RupyCurrency), "RUPY");
    return false;
  }
  // Here true means only that the request went out. The purchase waits in the success callback, so
  // a caller must not hand over goods on the return value.
  f_SubsRupy(p_Price, std::move(p_Purchase), std::move(p_Refused));
  return true;
}

// --------------------------------------------------------------------------- daily login

void Currency_Manager::f_AddBait(int p_Amount) {
  // An amount of zero or less, or a side item list too short to hold the bait entry, adds nothing.
  if (p_Amount <= 0 || static_cast<int>(player_.m_SideItem.size()) <= kBaitEntry) return;
  const auto& bait = player_.m_SideItem[kBaitEntry];
  side_.f_AddSideItem(bait, p_Amount, bait.m_Type);
}

void Currency_Manager::f_ClaimDaily(int p_Index) {
  // p_Index counts from 0. An index outside the table grants nothing, but the pending flag below
  // is still cleared.
  if (p_Index >= 0 && p_Index < static_cast<int>(rewards_.daily.size())) {
    const CurrencyRewards::DailyDay& d = rewards_.daily[p_Index];
    game_.t_Reward = d.text;
    game_.AccommodationDailyReward = d.amount;
    game_.m_DailyRewardType = d.shown_as;
    switch (d.grant) {
      case CurrencyRewards::Grant::Bottle10: f_AddBtl10(d.amount, "minute10", d.code, nullptr); break;
      case CurrencyRewards::Grant::Bait: f_AddBait(d.amount); break;
      case CurrencyRewards::Grant::Bottle30: f_AddBtl30(d.amount, "minute30", d.code, nullptr); break;
      case CurrencyRewards::Grant::Rupy: f_AddRupy(d.amount, d.code); break;
    }
  }
  player_.m_IsDailyReward = false;
  f_Refresh();
}

// Fills the panel's state. On login day 3 the waiting reward comes as (2, 1), giving highlight 2
// and checked 2; once claimed it comes as (3, 0), giving no highlight and checked 3. The buttons
// follow the pending flag, so that flag must be right before the call.
void Currency_Manager::f_DailyLoginReward(int p_Index, int p_Login) {
  const bool pending = player_.m_IsDailyReward;
  m_DailyPanel.highlight = p_Login == 1 ? p_Index : -1;
  m_DailyPanel.checked = p_Index > 0 ? p_Index : 0;
  m_DailyPanel.shown = true;
  m_DailyPanel.claim_button = pending;
  m_DailyPanel.ads_button = pending && m_DailyAdLoaded;
}

void Currency_Manager::f_CheckDailyReward() {
  if (player_.m_IsDailyReward) return;
  // This check can only raise the flag; f_HomeDailyLogin sets it either way from the server's
  // login data.
  if (player_.m_LastTimeLogin != world_.engine().clock().local_now().day) player_.m_IsDailyReward = true;
}

void Currency_Manager::f_HomeDailyLogin() {
  if (player_.m_FirstLogin) return;
  const auto& day = api_.m_DailyLoginData.data;
  // No login day known (the server's answer has not come): no reward is pending.
  if (day.reward_claimed || day.login_count < 1) {
    player_.m_IsDailyReward = false;
  } else {
    // A login day the player has not seen yet: the day's counters start again (a second home
    // start on the same day keeps them).
    if (player_.m_DailyLoginIndex != day.login_count) {
      player_.m_IsBannerDontShow = false;
      saves_.f_ClearAdsIndex();
    }
    player_.m_IsDailyReward = true;
  }
  // m_IsShowDaily lets the panel open by itself once; later home starts just update the dot until
  // that flag is reset. The stored day counts from 1 and the panel from 0, hence the minus one.
  if (player_.m_IsDailyReward && !player_.m_IsShowDaily) {
    player_.m_DailyLoginIndex = day.login_count;
    f_DailyLoginReward(player_.m_DailyLoginIndex - 1, 1);
    m_DailyPanel.claim_button = true;
    player_.m_IsShowDaily = true;
  }
  m_DailyPanel.dot = player_.m_IsDailyReward;
}

void Currency_Manager::f_ClaimDailyButton() {
  f_ClaimDailyThen(nullptr);
}

// f_DailyClaimed leaves the panel shown, so the callback, which runs after it, hides the panel
// before the advertisement is requested.
void Currency_Manager::f_ClaimDailyAds() {
  // The advertisement doubles the reward just claimed: it starts once the claim is recorded.
  f_ClaimDailyThen([this] {
    m_DailyPanel.shown = false;
    daily_ad_requested.emit();
    saves_.f_SaveExtra();
    m_Routines.start(f_RefreshLater(1.0f));
  });
}

void Currency_Manager::f_ClaimDailyThen(std::function<void()> p_After) {
  // Claimed already, or a claim on its way (a second tap, or the other claim button): nothing.
  if (!player_.m_IsDailyReward || m_DailyClaimPending) return;
  // Raised before the request, so that an answer arriving during the call itself finds it set and
  // can lower it. Both outcomes lower it, otherwise no further claim could start.
  m_DailyClaimPending = true;
  // The reward follows the server's record of the claim; a refused or unanswered claim grants
  // nothing (the bad-connection notice tells the player) and the reward stays waiting.
  api_.f_PostClaimDailyLogin(
      [this, p_After] {
        m_DailyClaimPending = false;
        f_DailyClaimed();
        if (p_After) p_After();
      },
      [this] { m_DailyClaimPending = false; });
}

void Currency_Manager::f_DailyClaimed() {
  // The login day counts from 1 and the reward table from 0, so day 1 takes entry 0.
  f_ClaimDaily(player_.m_DailyLoginIndex - 1);
  // The local copy of the server's data is marked too, or the next f_HomeDailyLogin would read it
  // as unclaimed and offer the reward again.
  api_.m_DailyLoginData.data.reward_claimed = true;
  player_.m_IsDailyReward = false;
  game_.f_OpenTabGame(11);
  m_DailyPanel.dot = false;
  // The pending flag is already false here, so this redraw takes away both claim buttons and
  // counts today as checked.
  f_DailyLoginReward(player_.m_DailyLoginIndex, 0);
  saves_.f_SaveExtra();
  saves_.f_SaveMarket();
  daily_claimed.emit();
}

void Currency_Manager::f_OpenDaily() {
  if (player_.m_FirstLogin) return;
  if (player_.m_IsDailyReward) {
    f_DailyLoginReward(player_.m_DailyLoginIndex - 1, 1);
    m_DailyPanel.claim_button = true;
  } else {
    f_DailyLoginReward(player_.m_DailyLoginIndex, 0);
    m_DailyPanel.claim_button = false;
  }
}

// -------------------------------------------------------------- global event, social claims

Currency_Manager::GlobalReward Currency_Manager::f_GlobalRewardFor(int p_Rank) const {
  if (p_Rank <= 0) return {};
  // The first row that reaches the rank wins, so the rows must be in rising order of up_to. With
  // rows up to 1, 3 and 10, rank 2 takes the second row and rank 11 gets nothing.
  for (const auto& r : rewards_.ranks)
    if (p_Rank <= r.up_to) return {r.rupy, r.bottles, r.minutes, r.bait};
  return {};
}

void Currency_Manager::f_RewardGlobalEvent(int p_Type) {
  // p_Type is a rank here, whereas in f_RewardGlobal the parameter of that name is the bottle's
  // minutes.
  if (p_Type <= 0) return;
  const GlobalReward r = f_GlobalRewardFor(p_Type);
  f_RewardGlobal(r.rupy, r.bottles, r.minutes, r.bait);
}

void Currency_Manager::f_RewardGlobal(int p_Rupy, int p_Bottle, int p_Type, int p_Caviar) {
  const int rank = api_.m_ClaimData.data.rank;
  f_AddRupy(p_Rupy, "event" + std::to_string(rank) + "st");
  // Minutes other than 60, 30 or 10 add no bottles; the Rupy and bait are still given.
  if (p_Type == 60) f_AddBtl60(p_Bottle, "minute60", "RewardGlobal", nullptr);
  else if (p_Type == 30) f_AddBtl30(p_Bottle, "minute30", "RewardGlobal", nullptr);
  else if (p_Type == 10) f_AddBtl10(p_Bottle, "minute10", "RewardGlobal", nullptr);
  f_AddBait(p_Caviar);
  // This redraw and the saves do not wait for the server calls above, which reload the balances
  // again when they succeed.
  f_Refresh();
  saves_.f_SaveExtra();
  saves_.f_SaveProgress();
}

void Currency_Manager::f_ClaimRupy(int index) {
  // The index counts from 1, so claim 5 uses entry 4. An entry of 1 means claimed or on its way,
  // and either blocks another request.
  if (index < 1 || index > static_cast<int>(rewards_.social.size()) || player_.m_ClaimRupy[index - 1] == 1) return;
  const CurrencyRewards::SocialClaim& c = rewards_.social[index - 1];
  player_.m_ClaimRupy[index - 1] = 1;  // at once: a second tap claims nothing
  // The Rupy follow the server's record of the claim; a refused claim may be tried again.
  api_.f_UpdatePostClaim(
      c.name,
      [this, c] {
        f_AddRupy(c.rupy, "socmed");
        saves_.f_SaveExtra();
      },
      [this, index] { player_.m_ClaimRupy[index - 1] = 0; });
}

engine::Routine Currency_Manager::f_RefreshLater(float p_Seconds) {
  co_await engine::wait(p_Seconds);
  f_GetCurrency();
}

}  // namespace game
