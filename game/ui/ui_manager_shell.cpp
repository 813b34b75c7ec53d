// The interface's own operations: the bad-connection button, the notification dots, the
// global-event reward preview and its claim, the home start, the small buttons.
#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace game {

void UI_Manager::f_BuildRewardGlobal(engine::Widget& ui) {
  const engine::Strings& strings = world_.engine().strings();
  auto& panel = ui.add<engine::Panel>("RewardGlobal");
  panel.set_active(false);
  m_RewardGlobalPanel = &panel;
  m_RewardGlobalText = &strings.add_text(panel, "Text", "Etc", "RewardGlobal");
  m_RewardGlobalPlace = &strings.add_text(panel, "Place", "Etc", "RewardGlobalPlace");
  static constexpr const char* kNames[3] = {"Rupy", "Bottles", "Bait"};
  // Slot 0 is Rupy, 1 the bottles, 2 the bait; f_OpenRewardGlobal fills the amounts by these
  // positions.
  for (size_t i = 0; i < 3; ++i)
    m_RewardGlobalAmounts[i] = &strings.add_text(panel, kNames[i], "Etc", std::string("RewardGlobal") + kNames[i]);
  m_RewardGlobalPicture = &panel.add<engine::Image>("Picture");
  m_RewardGlobalPicture->sprite = "bottle";
  m_BtnClaimGlobal = &strings.add_button(panel, "Claim", "Labels", "ClaimReward", [this] { f_ClaimRewardGlobal(); });
  strings.add_button(panel, "Close", "Labels", "Close", [this] {
    if (m_RewardGlobalPanel) m_RewardGlobalPanel->set_active(false);
  });
}

// The reward follows the server's record of the claim: the button is unusable while the
// claim is on its way, so a double tap sends one; a refused claim may be tried again.
void UI_Manager::f_ClaimRewardGlobal() {
  if (!m_BtnClaimGlobal || !m_BtnClaimGlobal->usable) return;
  world_.engine().audio().play("click4");
  m_BtnClaimGlobal->usable = false;
  api_.f_PostLeaderboardClaim(
      [this] {
        // Cleared locally at once, since f_HomeStarted and f_RewardClaimReceived would otherwise
        // open the panel again for a reward already taken. The button is left unusable after a
        // success.
        api_.m_ClaimData.data.claimable = false;
        currency_.f_RewardGlobalEvent(api_.m_ClaimData.data.rank);
        saves_.f_SaveExtra();
        if (m_RewardGlobalPanel) m_RewardGlobalPanel->set_active(false);
      },
      [this] {
        if (m_BtnClaimGlobal) m_BtnClaimGlobal->usable = true;
      });
}

// On a first login the daily dot and the reward preview are left out; f_OpenBanner makes the same
// test itself, so it can be called either way.
void UI_Manager::f_HomeStarted(int p_IndexBuy) {
  if (!player_.m_FirstLogin) {
    f_DotDaily(player_.m_IsDailyReward ? 1 : 0);
    if (api_.m_ClaimData.data.claimable) f_OpenRewardGlobal();
  }
  f_OpenBanner(p_IndexBuy);
  f_CheckDotAds();
}

// Covers claim data that arrives after f_HomeStarted has already looked. Away from home nothing
// opens, because the next home start checks the same flag.
void UI_Manager::f_RewardClaimReceived() {
  if (game_.m_GameActivity != e_Activities::Home || player_.m_FirstLogin || !m_RewardGlobalPanel) return;
  if (api_.m_ClaimData.data.claimable && !m_RewardGlobalPanel->active()) f_OpenRewardGlobal();
}

void UI_Manager::f_CheckDotAds() {
  if (!m_AdsDot) return;
  const std::vector<int32_t> counts = saves_.m_Values.m_adsIndex.read();
  // A list with fewer than two counts is taken as offers still open. Counts of 2 and 1 keep the
  // dot, 2 and 2 remove it; it also needs a loaded advertisement.
  const bool below = counts.size() < 2 || counts[0] < 2 || counts[1] < 2;
  m_AdsDot->set_active(m_ShopAdLoaded && below);
}

void UI_Manager::f_BuildShellButtons(engine::Widget& ui, engine::Widget& main) {
  const engine::Strings& strings = world_.engine().strings();
  m_AdsDot = &main.add<engine::Panel>("AdsDot");
  m_AdsDot->set_active(false);
  strings.add_button(main, "HideButton", "Labels", "HideButtons", [this] { f_HideButton(); });
  m_HideableButtons = &main.add<engine::Panel>("Hideable");
  strings.add_button(*m_HideableButtons, "DoubleProgressButton", "Labels", "DoubleProgress",
                     [this] { f_OpenTabGame(12); });
  auto& global = main.add<engine::Panel>("Global");
  m_GlobalAnimator = &global.add<engine::Animator>("Animator");
  m_BtnHideGlobal = &strings.add_button(global, "Hide", "Labels", "HideGlobal", [this] { f_HideGlobal(); });
  m_GlobalButtons = {&strings.add_button(global, "Event", "Labels", "GlobalEvent", [this] { f_GlobalEvent(); }),
                     &strings.add_button(global, "Campaign", "Labels", "Campaign", [this] { f_CampaignBtn(); })};
  auto& twice = ui.add<engine::Panel>("DoubleProgress");
  twice.set_active(false);
  // Slot 12 goes with the f_OpenTabGame(12) calls of the opening button, of Close and of
  // f_BtnDoubleProgress, so the number must stay the same in these places.
  m_Tabs[12] = &twice;
  strings.add_text(twice, "Text", "Etc", "DoubleProgress");
  strings.add_button(twice, "Watch", "Labels", "WatchAd", [this] { f_BtnDoubleProgress(); });
  strings.add_button(twice, "Close", "Labels", "Close", [this] { f_OpenTabGame(12); });
}

void UI_Manager::f_HideButton() {
  world_.engine().audio().play("click4");
  if (player_.m_FirstLogin || !m_HideableButtons) return;
  m_HideableButtons->set_active(!m_HideableButtons->active());
}

// The flag turns even when there is no animator. The hide button itself stays, and its label names
// what the next press does: ShowGlobal while hidden, HideGlobal while shown.
void UI_Manager::f_HideGlobal() {
  m_HideG = !m_HideG;
  if (!m_GlobalAnimator) return;
  m_GlobalAnimator->set_trigger(m_HideG ? "g2" : "g1");
  for (auto* b : m_GlobalButtons) b->set_active(!m_HideG);
  const engine::Strings& strings = world_.engine().strings();
  strings.bind(*m_BtnHideGlobal->find_as<engine::Text>("Label"), "Labels", m_HideG ? "ShowGlobal" : "HideGlobal");
}

void UI_Manager::f_BtnDoubleProgress() {
  f_OpenTabGame(12);
  double_progress_asked.emit();
}

void UI_Manager::f_GlobalEvent() {
  world_.engine().audio().play("click4");
  global_event_asked.emit();
}

void UI_Manager::f_CampaignBtn() {
  world_.engine().audio().play("click4");
  campaign_asked.emit();
}

void UI_Manager::f_GoToLink(const std::string& m_Url) { world_.engine().device().open_url(m_Url); }

// The first matching case wins: the register screen goes back to the login choices, a first login
// closes tabs 4 and 7 and returns home, and server trouble quits the game. Otherwise the notice
// and the loading sign are just hidden.
void UI_Manager::f_BadCon() {
  auto& engine = world_.engine();
  if (game_.m_GameActivity == e_Activities::Register) {
    if (m_BadConnection) m_BadConnection->set_active(false);
    login_choices_asked.emit();
    return;
  }
  if (player_.m_FirstLogin) {
    for (int tab : {4, 7})
      if (m_Tabs[static_cast<size_t>(tab)]) m_Tabs[static_cast<size_t>(tab)]->set_active(false);
    f_Map(static_cast<int>(e_Activities::Home));
    if (m_BadConnection) m_BadConnection->set_active(false);
    return;
  }
  if (m_IsTroubleServer) {
    engine.device().quit();
    return;
  }
  if (m_LoadingSign) m_LoadingSign->set_active(false);
  if (m_BadConnection) m_BadConnection->set_active(false);
}

void UI_Manager::f_UpdateDots() {
  if (!m_QuestDot) return;
  const bool waiting = player_.m_RewardPlannerCount > 0;
  m_QuestDot->set_active(waiting);
  // The second dot sums up both sources, so it reads the daily dot's present state; with no
  // planner reward waiting it stays lit while the daily dot is.
  m_QuestDot2->set_active(waiting || m_DailyDot->active());
}

void UI_Manager::f_PointerLanguage() {
  if (m_LanguagePointer) m_LanguagePointer->local_position.x = player_.m_Language != 0 ? -90.0f : 90.0f;
}

void UI_Manager::f_DotDaily(int p_Index) {
  // The value is kept even when the dots do not exist yet.
  m_IsNotifDaily = p_Index;
  if (!m_QuestDot2) return;
  m_QuestDot2->set_active(true);
  m_DailyDot->set_active(p_Index != 0);
}

void UI_Manager::f_OpenRewardGlobal() {
  const auto& claim = api_.m_ClaimData.data;
  // A rank of 0 opens nothing, even when the claim is marked claimable.
  if (claim.rank == 0 || !m_RewardGlobalPanel) return;
  const engine::Strings& strings = world_.engine().strings();
  // Worked out from the same rank that f_ClaimRewardGlobal hands to the currencies, so the preview
  // and the grant share one input.
  const Currency_Manager::GlobalReward r = currency_.f_GlobalRewardFor(claim.rank);
  m_RewardGlobalPanel->set_active(true);
  m_RewardGlobalText->args = {{"p", std::to_string(claim.last_score)}};
  m_RewardGlobalPlace->args = {{"p", std::to_string(claim.rank)}};
  m_RewardGlobalAmounts[0]->args = {{"p", std::to_string(r.rupy)}};
  m_RewardGlobalAmounts[1]->args = {{"p", std::to_string(r.bottles)}, {"p1", std::to_string(r.minutes)}};
  m_RewardGlobalAmounts[2]->args = {{"p", std::to_string(r.bait)}};
  // The refresh comes after the arguments are set, so each text is rebuilt from the new claim.
  for (auto* t : {m_RewardGlobalText, m_RewardGlobalPlace, m_RewardGlobalAmounts[0], m_RewardGlobalAmounts[1],
                  m_RewardGlobalAmounts[2]})
    strings.refresh(*t);
  game_.f_ESC(m_RewardGlobalPanel);
}

}  // namespace game
