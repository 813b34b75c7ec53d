/*
 * Runs rewarded advertisements from loading to payout, over slots numbered from 1 and stored from
 * index 0. A button or window offer becomes a reward kind, the kind selects a slot, and a
 * successful show records the kind in that slot. The service's events then drive the rest: an
 * earned event pays the recorded kind once, closing or failing to show requests a new
 * advertisement, and failed loads are retried from the frame update. Each payout ends in a short
 * delayed routine that refreshes the currency and energy display and saves.
 */
#include "game/monetisation/ad_script.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/core/currency.h"
#include "game/items/definitions.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/economy/iap_shop.h"
#include "game/items/inventory.h"
#include "game/persistence/save_manager.h"

namespace game {

AdScript* AdScript::m_Instance = nullptr;

namespace {
using Kind = Enumerator::e_TypeRewardAds;
}  // namespace

AdScript::AdScript(Collaborators c, engine::services::AdOutcome outcome, std::array<std::string, kSlots> unit_ids,
                   std::vector<AdWindowDef> windows, AdRewards rewards)
    : c_(c),
      rewards_(rewards),
      service_(c.engine.loop(), outcome),
      unit_ids_(std::move(unit_ids)),
      m_Routines(c.engine.loop()),
      m_Windows(c.engine, c.game, c.ui, std::move(windows),
                {[this](const AdOffer& o) { f_Chosen(o); }, [this](const AdOffer& o) { return f_Loaded(f_SlotOf(f_KindOf(o))); }}),
      on_update_(c.engine.loop().on_update([this](float) { f_Update(); })),
      on_slots_(slots_changed.connect([this] { m_Windows.f_Refresh(); })) {
  m_Instance = this;
  for (int i = 1; i <= kSlots; ++i) {
    // The handle is stored before the first request, since f_RequestRewardedAds loads through it.
    slots_[static_cast<size_t>(i - 1)].handle = service_.create(unit_ids_[static_cast<size_t>(i - 1)], f_Events(i));
    f_RequestRewardedAds(i);
  }
}

AdScript::~AdScript() {
  if (m_Instance == this) m_Instance = nullptr;
}

// Builds the callbacks for one slot. They capture this and the slot number by value, so the object
// must stay alive while the service can still call them.
engine::services::AdEvents AdScript::f_Events(int p_Slot) {
  engine::services::AdEvents e;
  e.loaded = [this, p_Slot] {
    // A successful load resets the wait, so the next failure starts again from kFirstRetrySeconds.
    slots_[static_cast<size_t>(p_Slot - 1)].retry_wait = 0;
    slots_changed.emit();
  };
  e.failed_to_load = [this, p_Slot] { f_LoadFailed(p_Slot); };
  e.opened = [this] { slots_changed.emit(); };
  e.failed_to_show = [this, p_Slot] { f_Reload(p_Slot); };
  e.earned = [this, p_Slot] { f_Earned(p_Slot); };
  e.closed = [this, p_Slot] { f_Reload(p_Slot); };
  return e;
}

void AdScript::f_RequestRewardedAds(int p_Slot) {
  if (p_Slot < 1 || p_Slot > kSlots) return;
  service_.load(slots_[static_cast<size_t>(p_Slot - 1)].handle);
}

// A show that ended without the reward leaves nothing to pay.
void AdScript::f_Reload(int p_Slot) {
  // -1 marks a slot with no reward pending; f_Earned pays nothing when it finds it.
  slots_[static_cast<size_t>(p_Slot - 1)].kind = -1;
  f_RequestRewardedAds(p_Slot);
  slots_changed.emit();
}

// Offline every load fails: the next attempt waits, longer each time, instead of looping.
void AdScript::f_LoadFailed(int p_Slot) {
  Slot& s = slots_[static_cast<size_t>(p_Slot - 1)];
  // The wait doubles with each failure in a row until it reaches kLastRetrySeconds.
  s.retry_wait = s.retry_wait <= 0 ? kFirstRetrySeconds : std::min(kLastRetrySeconds, s.retry_wait * 2);
  s.retry_at = c_.engine.loop().time() + s.retry_wait;
}

void AdScript::f_Update() {
  const double now = c_.engine.loop().time();
  for (int i = 1; i <= kSlots; ++i) {
    Slot& s = slots_[static_cast<size_t>(i - 1)];
    // A negative retry_at means that no retry is planned.
    if (s.retry_at < 0 || s.retry_at > now) continue;
    // Cleared before the request, so that a failure reported during the call could plan a new time
    // without having it overwritten.
    s.retry_at = -1;
    f_RequestRewardedAds(i);
  }
}

void AdScript::f_Earned(int p_Slot) {
  Slot& s = slots_[static_cast<size_t>(p_Slot - 1)];
  // The kind is copied out before the slot is cleared, so a second earned event for the same show
  // finds -1 and stops before paying.
  const int kind = s.kind;
  s.kind = -1;  // one reward per show, whatever the service reports after
  f_RequestRewardedAds(p_Slot);
  if (kind < 0) return;
  f_Reward(static_cast<Kind>(kind));
  // Sent after f_Reward has run, though the delayed refresh and save in f_CommonEnding are still
  // to come.
  reward_granted.emit(p_Slot);
}

bool AdScript::f_Loaded(int p_Slot) const {
  if (p_Slot < 1 || p_Slot > kSlots) return false;
  return service_.loaded(slots_[static_cast<size_t>(p_Slot - 1)].handle);
}

std::string AdScript::f_SlotState(int p_Slot) const {
  using S = engine::services::AdService::SlotState;
  if (p_Slot < 1 || p_Slot > kSlots) return "idle";
  switch (service_.state(slots_[static_cast<size_t>(p_Slot - 1)].handle)) {
    case S::Loading: return "loading";
    case S::Loaded: return "loaded";
    case S::Showing: return "showing";
    case S::Idle: break;
  }
  return "idle";
}

// The kind to pay is recorded with the show that starts, so a later press on another button
// does not change what this advertisement pays.
void AdScript::f_ShowRewardedAd(int index) {
  const int slot = f_SlotOf(index);
  Slot& s = slots_[static_cast<size_t>(slot - 1)];
  // Only one advertisement runs at a time, in whichever slot; a press during a show or before
  // loading is ignored.
  if (!f_Loaded(slot) || service_.showing()) return;
  if (!service_.show(s.handle)) return;
  // Recorded only once the service has accepted the show, so a refused attempt leaves the slot's
  // kind unchanged.
  s.kind = index;
}

void AdScript::f_AddAds(int p_index) {
  // Set even if no show follows. The payout doesn't read it; it goes by the kind stored in the
  // slot.
  c_.player.m_TypeRewardAds = static_cast<Kind>(p_index);
  f_ShowRewardedAd(p_index);
}

void AdScript::f_BtnEverywhereAds(int p_Type) {
  // Set before the show because f_Reward reads this type to choose between bait, Rupy and Receh.
  c_.game.m_DailyRewardType = static_cast<Enumerator::e_DailyRewardType>(p_Type);
  f_AddAds(static_cast<int>(Kind::Everywhere));
}

void AdScript::f_BtnEnergyOut() { f_AddAds(static_cast<int>(Kind::EnergyOut)); }

void AdScript::f_NewChooseAds(int index) {
  if (index == 0) {
    f_AddAds(static_cast<int>(Kind::Sleep));
    // Runs straight after the request, whether or not an advertisement started.
    c_.player.f_EnergyFace();
  } else if (index == 1) {
    f_AddAds(static_cast<int>(Kind::Crops));
  } else if (index == 2) {
    f_AddAds(static_cast<int>(Kind::Mob));
  }
}

// Tells the windows which kind an offer would show, so they can ask whether its slot is loaded.
// The Choose values must match f_NewChooseAds, or a window would check one slot and open another.
int AdScript::f_KindOf(const AdOffer& p_Offer) {
  switch (p_Offer.action) {
    case AdOffer::Action::Choose:
      if (p_Offer.value == 0) return static_cast<int>(Kind::Sleep);
      if (p_Offer.value == 1) return static_cast<int>(Kind::Crops);
      if (p_Offer.value == 2) return static_cast<int>(Kind::Mob);
      return -1;
    case AdOffer::Action::Everywhere: return static_cast<int>(Kind::Everywhere);
    case AdOffer::Action::Kind: return p_Offer.value;
  }
  return -1;
}

void AdScript::f_Chosen(const AdOffer& p_Offer) {
  switch (p_Offer.action) {
    case AdOffer::Action::Choose: f_NewChooseAds(p_Offer.value); break;
    case AdOffer::Action::Everywhere: f_BtnEverywhereAds(p_Offer.value); break;
    case AdOffer::Action::Kind: f_AddAds(p_Offer.value); break;
  }
}

void AdScript::f_Bait(int p_Amount) { c_.currency.f_AddBait(p_Amount); }

void AdScript::f_Rupy(int p_Amount, const std::string& p_Code) { c_.currency.f_AddRupy(p_Amount, p_Code); }

void AdScript::f_CountShopAd(size_t p_Index) {
  std::vector<int32_t> counts = c_.saves.m_Values.m_adsIndex.read();
  // Grows the list just enough for the index: a stored list of {4} with index 1 becomes {4, 0},
  // then {4, 1} after the increment. Existing counts are kept.
  if (counts.size() <= p_Index) counts.resize(p_Index + 1, 0);
  ++counts[p_Index];
  c_.saves.m_Values.m_adsIndex.write(counts);
}

void AdScript::f_Gacha() {
  // The amount isn't fixed: it is worked out from the player's home level, the price table and the
  // configured shop share.
  c_.currency.f_AddReceh(f_AdRecehReward(c_.player.m_Homelevel, c_.inventory.f_Prices(), rewards_.shop_receh));
  f_CountShopAd(0);
}

void AdScript::f_EnergyOut() {
  c_.game.f_AddEnergy(rewards_.energy_out_energy);
  const float cooldown = rewards_.energy_out_skill_cooldown;
  auto& cooldowns = c_.player.m_SkillCooldown;
  // The last cooldown is left alone: with five entries, indices 0 to 3 are set. Writing the test
  // as i + 1 < size also keeps an empty list from wrapping around, as size() - 1 would.
  for (size_t i = 0; i + 1 < cooldowns.size(); ++i) {
    cooldowns[i] = cooldown;
    c_.game.f_SetFirstSkillCooldown(static_cast<int>(i), cooldown);
  }
}

// Pays one reward of the given kind. The success flag and the counter change for every kind,
// including those that fall to the default and grant nothing here.
void AdScript::f_Reward(Kind p_Kind) {
  isDoneRewardSuccess = true;
  ++m_RewardsGranted;
  switch (p_Kind) {
    case Kind::Energy: c_.currency.f_AddBtl10(rewards_.energy_bottles, "minute10", "Ads", nullptr); break;
    case Kind::Rupy: f_Bait(rewards_.rupy_kind_bait); break;
    case Kind::Luck:
      f_Rupy(rewards_.luck_rupy, "ads1");
      f_CountShopAd(1);
      break;
    case Kind::Gacha: f_Gacha(); break;
    case Kind::Progression:
      // Nothing is paid at this point; the two flags are only raised for crops and mobs.
      c_.player.m_IsDoubleProgressCrops = true;
      c_.player.m_IsDoubleProgressMobs = true;
      break;
    case Kind::DailyReward: f_DoubleDaily(); break;
    case Kind::Everywhere:
      if (c_.game.m_DailyRewardType == Enumerator::e_DailyRewardType::Bait) f_Bait(rewards_.everywhere_bait);
      else if (c_.game.m_DailyRewardType == Enumerator::e_DailyRewardType::Rupy) f_Rupy(rewards_.everywhere_rupy, "ads1");
      else if (c_.game.m_DailyRewardType == Enumerator::e_DailyRewardType::Receh)
        c_.currency.f_AddReceh(rewards_.everywhere_receh);
      break;
    case Kind::EnergyOut: f_EnergyOut(); break;
    case Kind::Sleep: c_.game.f_AddEnergy(rewards_.sleep_energy); break;
    case Kind::Mob:
    // These kinds grant nothing directly: the signal passes the kind on, and the speed-up is left
    // to whoever listens.
    case Kind::Crops: speed_up_earned.emit(p_Kind); break;
    default: break;  // Progressive
  }
  // The two shop kinds redraw the currency at once, while the others wait for the delayed ending.
  if (p_Kind == Kind::Luck || p_Kind == Kind::Gacha) c_.ui.f_UpdateCurrency();
  m_Routines.start(f_CommonEnding());
}

// Pays the daily reward's amount a second time, then zeroes it so that a repeat has nothing left
// to give.
void AdScript::f_DoubleDaily() {
  const int amount = c_.game.AccommodationDailyReward;
  switch (c_.game.m_DailyRewardType) {
    case Enumerator::e_DailyRewardType::Energy:
      // The amount and the bottle size are fixed now, before the wait. A login index of 4 gives
      // ten-minute bottles and 5 gives thirty-minute ones.
      m_Routines.start(f_DailyBottlesLater(amount, c_.player.m_DailyLoginIndex > 4));
      // Returns early because the routine zeroes the amount and fetches the currency itself, after
      // the bottles are added.
      return;
    case Enumerator::e_DailyRewardType::Bait: f_Bait(amount); break;
    // The code passed along depends on the amount: exactly 3 uses ads3, anything else ads1.
    case Enumerator::e_DailyRewardType::Rupy: f_Rupy(amount, amount == 3 ? "ads3" : "ads1"); break;
    default: break;
  }
  c_.game.AccommodationDailyReward = 0;
  c_.currency.f_GetCurrency();
}

engine::Routine AdScript::f_DailyBottlesLater(int p_Amount, bool p_Thirty) {
  co_await engine::wait(0.5f);
  if (p_Thirty) c_.currency.f_AddBtl30(p_Amount, "minute30", "Adsx2", nullptr);
  else c_.currency.f_AddBtl10(p_Amount, "minute10", "Adsx2", nullptr);
  c_.game.AccommodationDailyReward = 0;
  // Needed here as well, because the bottles arrive after 0.5 seconds, later than the fetch that
  // f_CommonEnding makes at 0.3.
  c_.currency.f_GetCurrency();
}

// Shared last step of every payout: it fetches the currency before redrawing, then saves the extra
// and market sections.
engine::Routine AdScript::f_CommonEnding() {
  co_await engine::wait(0.3f);
  c_.currency.f_GetCurrency();
  c_.ui.f_UpdateEnergy();
  c_.ui.f_UpdateCurrency();
  c_.saves.f_SaveExtra();
  c_.saves.f_SaveMarket();
}

}  // namespace game
