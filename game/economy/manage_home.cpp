/*
 * Runs the home screen: it builds the pictures and buttons, starts the home, and keeps what is
 * shown in step with day and night, sleep, house level and the tutorial. The state lives mostly in
 * the shared player data; taps and signals change it or ask another system to, and f_Weather,
 * f_ChangeHouse and f_CheckSleep redraw from it. The widgets must exist before the signals are
 * connected and f_Start runs, since both use them. f_ChangeHouse picks the sleeping picture that
 * f_CheckSleep then shows or hides, so it goes first. Timed steps run as routines beside the
 * normal flow.
 */
#include "game/economy/manage_home.h"

#include <algorithm>
#include <charconv>

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"
#include "game/core/player_data.h"
#include "game/core/rewarded_ads.h"
#include "game/core/screen.h"
#include "game/core/tutorial_guide.h"
#include "game/economy/upgrade_home.h"
#include "game/items/inventory.h"

namespace game {

ManageHome* ManageHome::m_Instance = nullptr;

namespace {

constexpr int kLastLevel = 14;

// The sleeping scene of a home level: level 0 its own, levels 1, 3 and 4 one, level 2
// another, from level 5 none (the house has a bedroom of its own).
const char* sleeping_picture(int p_Level) {
  // Levels 0 and 2 have to be tested before the range below, which would otherwise take them as
  // well.
  if (p_Level == 0) return "sleeping_0";
  if (p_Level == 2) return "sleeping_2";
  if (p_Level <= 4) return "sleeping_1";
  return nullptr;
}

// Writes the shortest text that reads back as the same float, so 2.5 gives "2.5" and 3.0 gives
// "3". A failed conversion gives "0".
std::string number_text(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

ManageHome::ManageHome(engine::Engine& engine, Collaborators c, engine::Widget& p_Parent)
    : engine_(engine), c_(c), routines_(engine.loop()) {
  m_Instance = this;
  f_Build(p_Parent);
  claimed_ = c_.currency.daily_claimed.connect([this] { m_BtnDaily->set_active(false); });
  built_ = c_.upgrades.house_built.connect([this](int) { f_ChangeHouse(); });
  // The tutorial keeps the night until its own advertisement brings the morning.
  woke_ = c_.player.woke_up.connect([this] {
    if (!f_Tutorial()) f_Weather(Enumerator::e_Weather::day);
  });
  c_.ads.f_RequestRewardedAds(kAdSlot);
  c_.ads.f_RequestRewardedAds(RewardedAds::f_SlotOf(static_cast<int>(Enumerator::e_TypeRewardAds::DailyReward)));
  ads_loaded_ = c_.ads.slots_changed.connect([this] {
    // While the pop-out routine runs, slot changes leave the button alone; the routine works out
    // its state again at the end.
    if (!popping_out_) f_ShowAdsButton();
  });
  ads_granted_ = c_.ads.reward_granted.connect([this](int slot) {
    // Grants for other slots, such as the daily reward's, do not start the pop-out.
    if (slot == kAdSlot) f_OnPopOut();
  });
  tutorial_step_ = c_.tutorial.step_started.connect([this](const TutorialStep& s) { f_TutorialStep(s); });
  opening_ = c_.tutorial.opening_moved.connect([this](int p_Phase) { f_Opening(p_Phase); });
  c_.ui.f_HideLoadingScreen();
  c_.sound.f_PlayBGM("Respite");
  c_.ui.m_PreBGM = "Respite";
  c_.game.f_SetLanguage(c_.player.m_Language);
  f_Weather(Enumerator::e_Weather::day);
  if (f_Tutorial()) m_DayPlayer->set_active(false);
  c_.player.f_EnergyFace();
  f_Start();
}

ManageHome::~ManageHome() {
  // Cleared only if it still points here, so that destroying an older home does not drop a newer
  // one.
  if (m_Instance == this) m_Instance = nullptr;
}

// Read afresh at each call, so the screen's behaviour changes as soon as the first-login flag
// does.
bool ManageHome::f_Tutorial() const { return c_.player.m_FirstLogin; }

// ------------------------------------------------------------------------------ widgets

void ManageHome::f_Build(engine::Widget& p_Parent) {
  const engine::Strings& s = engine_.strings();
  m_Sky = &p_Parent.add<engine::Image>("Sky");
  m_House = &p_Parent.add<engine::Image>("House");
  m_Sleep = &p_Parent.add<engine::Image>("Sleeping");
  m_Sleep->set_active(false);
  m_DayPlayer = &p_Parent.add<engine::Image>("Player");
  m_DayPlayer->sprite = "figure";
  auto& buttons = p_Parent.add<engine::Panel>("Buttons");
  m_SleepBtn1 = &s.add_button(buttons, "Sleep", "Home", "Sleep", [this] { m_SleepBtn(); });
  m_BtnBook = &s.add_button(buttons, "Book", "Home", "Book", [this] { f_OpenBook(); });
  m_BtnShop = &s.add_button(buttons, "Shop", "Home", "Shop", [this] { m_IAPBtn(); });
  m_BtnHouse = &s.add_button(buttons, "House", "Home", "HouseUpgrade", [this] { f_OpenHouseUpgrade(); });
  m_BtnDaily = &s.add_button(buttons, "Daily", "Home", "DailyClaim", [this] { f_DailyClaimBtn(); });
  m_BtnAds = &s.add_button(buttons, "Ads", "Home", "Ads", [this] { m_ProgressiveAds(); });
  m_BtnAds->set_active(false);
  m_AddEneryBonus = &s.add_button(p_Parent, "Bonus", "Home", "Bonus", [this] { f_AddEnergyBonus(); });
  m_AddEneryBonus->set_active(false);
  m_BonusText = &p_Parent.add<engine::Text>("BonusText");
  m_Clik = &buttons.add<engine::Image>("SleepHint");
  m_ClikADs = &buttons.add<engine::Image>("AdsHint");
  m_Arrival = &p_Parent.add<engine::Image>("Arrival");
  for (engine::Image* hint : {m_Clik, m_ClikADs, m_Arrival}) {
    hint->sprite = hint == m_Arrival ? "figure" : "hand";
    hint->set_active(false);
  }
  m_BtnTutorialQuest = &s.add_button(buttons, "TutorialQuest", "Home", "TutorialQuest", [this] { onClickTutorialQuest(); });
  m_BtnTutorialQuest->set_active(f_Tutorial());
}

// ------------------------------------------------------------------------------ start

void ManageHome::f_Start() {
  c_.player.m_RateUs = c_.player.m_ClaimRupy[4];
  c_.currency.f_GetCurrency();
  if (f_Tutorial()) {
    // The tutorial goes on from here once the home has started (Home_Systems::home_started).
    f_Weather(Enumerator::e_Weather::night);
  } else {
    // Taken before f_HomeDailyLogin so that the panel opens only if that call turns the flag from
    // false to true.
    const bool shown_before = c_.player.m_IsShowDaily;
    c_.currency.f_HomeDailyLogin();
    // The first home start of the run with a reward waiting opens the daily panel.
    engine::Widget* daily = c_.ui.m_Tabs[kDailyTab];
    if (!shown_before && c_.player.m_IsShowDaily && daily && !daily->active()) c_.game.f_OpenTabGame(kDailyTab);
    // Unlimited time left over from a run that ended while it ran is not given again.
    if (c_.player.t_UnlimitedTime > 0 && !c_.player.m_IsunlimitedTime) c_.player.m_UnlimitedTime(0);
    engine_.prefs().set_int("acc", 1);
  }
  m_BtnDaily->set_active(c_.player.m_IsDailyReward);
  // Recharging goes through the same path as a tap on the sleep button, including the bonus offer
  // if sleep starts.
  if (c_.player.m_IsRecharge) m_SleepBtn();
  c_.player.f_ComeBack();
  // The house comes before the sleep check at the end, which needs to know whether this level has
  // a sleeping picture.
  f_ChangeHouse();
  f_BugInventory();
  f_CheckSleep();
}

// ------------------------------------------------------------------------------ day, night, sleep

void ManageHome::f_Weather(Enumerator::e_Weather p_Weather) {
  // Stored before anything is redrawn, because f_ShowAdsButton reads the weather from the player
  // data and not from the argument.
  c_.player.m_Weather = p_Weather;
  const bool night = p_Weather == Enumerator::e_Weather::night;
  m_Sky->sprite = night ? "sky_night" : "sky_day";
  m_SleepBtn1->sprite = night ? "moon" : "sun";
  f_ShowAdsButton();
  f_CheckSleep();
}

// By day the button is hidden in every case. At night it needs a loaded advertisement, or in the
// tutorial an index above 97, so 98 is the first that shows it.
void ManageHome::f_ShowAdsButton() {
  const bool night = c_.player.m_Weather == Enumerator::e_Weather::night;
  // In the tutorial the advertisement shows from its step on.
  m_BtnAds->set_active(night && (f_Tutorial() ? c_.game.m_IndexTutorial > 97 : c_.ads.f_Loaded(kAdSlot)));
}

// Sleeping and awake figures are never shown together. Asleep at level 5 or above, neither is,
// because the picture name is empty and the awake figure is hidden. The awake figure also stays
// hidden throughout the tutorial.
void ManageHome::f_CheckSleep() {
  m_Sleep->set_active(c_.player.m_IsSleep && m_Sleep->sprite.size() > 0);
  m_DayPlayer->set_active(!c_.player.m_IsSleep && !f_Tutorial());
  engine_.strings().bind(*m_SleepBtn1->find_as<engine::Text>("Label"), "Home", c_.player.m_IsSleep ? "Wake" : "Sleep");
}

// Levels outside the range use the nearest house picture: 20 gives "house_14". An empty sleeping
// picture name means there is none to show.
void ManageHome::f_ChangeHouse() {
  m_House->sprite = "house_" + std::to_string(std::clamp(c_.player.m_Homelevel, 0, kLastLevel));
  const char* sleeping = sleeping_picture(c_.player.m_Homelevel);
  m_Sleep->sprite = sleeping ? sleeping : "";
}

void ManageHome::m_SleepBtn() {
  engine_.audio().play("click4");
  if (c_.player.m_CurrEnergy < c_.player.m_MaxEnergy) c_.game.f_FadeOutin(0.5f);
  // Remembered before f_PlayerSleep so that falling asleep can be told from waking up afterwards.
  const bool was_asleep = c_.player.m_IsSleep;
  c_.game.f_PlayerSleep();
  f_ChangeHouse();
  // The weather is passed back unchanged just to repaint; this also refreshes the advertisement
  // button, the sleep picture and the button's label.
  f_Weather(c_.player.m_Weather);
  c_.player.f_EnergyFace();
  // The bonus is offered only as sleep starts, for a few seconds.
  const bool fell_asleep = !was_asleep && c_.player.m_IsSleep;
  m_AddEneryBonus->set_active(fell_asleep && !f_Tutorial());
  m_BonusText->text.clear();
  if (m_AddEneryBonus->active()) routines_.start(f_HideBonusLater());
}

// Ends the offer after the wait. If the bonus was taken meanwhile, the button is already hidden
// and this changes nothing.
engine::Routine ManageHome::f_HideBonusLater() {
  co_await engine::wait(kBonusSeconds);
  m_AddEneryBonus->set_active(false);
}

// Half the regeneration entry of the current home level, so an entry of 5 gives 2.5. A level
// outside the table gives 0.
float ManageHome::f_Bonus() const {
  const int h = c_.player.m_Homelevel;
  if (h < 0 || h >= static_cast<int>(c_.player.m_RegenEnergy.size())) return 0;
  return c_.player.m_RegenEnergy[static_cast<size_t>(h)] * 0.5f;
}

void ManageHome::f_AddEnergyBonus() {
  if (!m_AddEneryBonus->active()) return;
  // Hidden before the energy is added, so one offer gives its bonus once.
  m_AddEneryBonus->set_active(false);
  const float b = f_Bonus();
  // Shows the full bonus even where the maximum cuts it: at 99 of 100 with a bonus of 2.5, the
  // text says "+2.5" and the energy rises by 1.
  m_BonusText->text = "+" + number_text(b);
  // Never above the maximum; the sleep ends on the next frame when it is reached.
  c_.player.m_CurrEnergy = std::min(c_.player.m_MaxEnergy, c_.player.m_CurrEnergy + b);
  c_.player.f_EnergyFace();
  c_.ui.f_UpdateCurrency();
}

// ------------------------------------------------------------------------------ buttons

void ManageHome::m_ProgressiveAds() {
  engine_.audio().play("click4");
  if (f_Tutorial()) {
    m_ClikADs->set_active(false);
    routines_.start(f_TutorialAds());
    return;
  }
  c_.ads.f_AdsWindows(kAdWindow);
  c_.player.f_EnergyFace();
}

// The tutorial's advertisement: a short scripted one that fills the energy.
engine::Routine ManageHome::f_TutorialAds() {
  // Hidden before the first wait so that the scripted advertisement cannot be started again from
  // the button while it runs.
  m_BtnAds->set_active(false);
  Screen& ui = c_.ui;
  ui.f_Fade("in");
  co_await engine::wait(1.0f);
  f_Weather(Enumerator::e_Weather::day);
  c_.game.f_CheckQuest(e_Goaltype::ads, "", 1);
  c_.player.m_CurrEnergy = 100;
  c_.player.m_IsSleep = c_.player.m_IsRecharge = false;
  ui.f_FadeTrigger("out");
  c_.player.f_EnergyFace();
  co_await engine::wait(0.5f);
  ui.f_HideFade();
  // f_Weather above already ran this check, but before the sleep flag was cleared; without a
  // second run the sleeping picture could stay on.
  f_CheckSleep();
}

// At most one hint shows at a time; any other text, the empty one included, hides both.
void ManageHome::f_ShowTutorialHint(const std::string& p_Hint) {
  m_Clik->set_active(p_Hint == "home");
  m_ClikADs->set_active(p_Hint == "home_ads");
}

// Sets the button directly, without the night and index test. The next f_ShowAdsButton, from a
// weather or slot change, decides it anew.
void ManageHome::f_ShowTutorialAds(bool p_Show) { m_BtnAds->set_active(p_Show); }

void ManageHome::f_ShowArrival(bool p_Show) { m_Arrival->set_active(p_Show); }

void ManageHome::f_TutorialStep(const TutorialStep& p_Step) {
  // A step that leaves one of these fields unset keeps the button or the hint as it was.
  if (p_Step.ads_button) f_ShowTutorialAds(*p_Step.ads_button);
  if (p_Step.tap_hint) f_ShowTutorialHint(*p_Step.tap_hint);
}

void ManageHome::f_Opening(int p_Phase) {
  switch (p_Phase) {
    case TutorialGuide::kOpeningWalk: f_ShowArrival(true); break;
    case TutorialGuide::kOpeningDay: f_Weather(Enumerator::e_Weather::day); break;
    case TutorialGuide::kOpeningEnd:
      f_ShowArrival(false);
      f_ShowTutorialAds(false);
      break;
    default: break;
  }
}

void ManageHome::onClickTutorialQuest() {
  engine_.audio().play("click4");
  // f_Build sets the button's visibility from the flag at that time, so the flag is tested again
  // here before the quest counts.
  if (f_Tutorial()) c_.game.f_CheckQuest(e_Goaltype::Energy, "", 1);
}

void ManageHome::f_OnPopOut() {
  if (!c_.ads.isDoneRewardSuccess) return;
  // Set before the routine starts, so that slot changes during its waits cannot bring the button
  // back early.
  popping_out_ = true;
  routines_.start(f_PopOutLater());
}

engine::Routine ManageHome::f_PopOutLater() {
  co_await engine::wait(kPopOutSeconds);
  m_BtnAds->set_active(false);
  co_await engine::wait(kAdsComeBackSeconds);  // the next advertisement's character comes in
  popping_out_ = false;
  // The button returns only if the rule holds now, as night may have ended or no advertisement may
  // be loaded after the waits.
  f_ShowAdsButton();
}

void ManageHome::f_DailyClaimBtn() { c_.currency.f_ClaimDailyButton(); }

void ManageHome::m_IAPBtn() {
  engine_.audio().play("click4");
  c_.game.f_OpenTabGame(kShopTab);
}

void ManageHome::f_OpenHouseUpgrade() {
  engine_.audio().play("click4");
  c_.game.f_OpenTabGame(kHouseTab);
}

void ManageHome::f_OpenBook() {
  engine_.audio().play("click4");
  c_.game.f_OpenTabGame(kBookTab);
}

// Gives the player one placeholder bug if the inventory holds no stack of that type. The first bug
// stack found ends the search, so repeated starts do not pile up placeholders.
void ManageHome::f_BugInventory() {
  for (const auto& s : c_.inventory.f_Stacks())
    if (s->m_Type == e_TypeNode::bug) return;
  // The placeholder is no find of the player's: it enters no collection book and no quest.
  if (c_.player.m_Bug1) c_.inventory.m_ItemInventory.f_Addinvent(*c_.player.m_Bug1, 1, 1, c_.inventory.f_Prices());
}

}  // namespace game
