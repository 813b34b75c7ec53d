/*
 * Counts down time in play, opens the rating prompt and pays a Rupy reward once the server
 * confirms the claim. Frame updates drive f_Update, which opens the prompt through
 * f_OpenFeedbackView when the countdown ends. Opening and closing both pass through f_ShowPrompt,
 * which keeps the wanted state even while no panel exists. The player's m_RateUs flag ends both
 * the timed prompts and further claims, while the stored preference blocks the prompt from
 * f_OpenFeedbackView.
 */
#include "game/monetisation/review_manager.h"

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/player_data.h"
#include "game/core/screen.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"

namespace game {

Review_Manager* Review_Manager::m_Instance = nullptr;
HapticManager* HapticManager::m_Istnace = nullptr;

namespace {
constexpr const char* kReviewedKey = "Reviewed";
constexpr const char* kTable = "Review";
}  // namespace

Review_Manager::Review_Manager(Collaborators c, float p_ShowCooldown, std::string p_StoreUrl)
    : m_ShowCooldown(p_ShowCooldown),
      c_(c),
      store_url_(std::move(p_StoreUrl)),
      on_update_(c.engine.loop().on_update([this](float dt) { f_Update(dt); })) {
  m_Instance = this;
  m_Reviewed = c_.engine.prefs().has_key(kReviewedKey);
  if (m_ShowCooldown >= 0) {
    m_ShowAfterCooldown = true;
    // Minutes become seconds, since f_Update subtracts frame time: 10 minutes gives 600.
    t_Cooldown = m_ShowCooldown * 60;
  }
  c_.ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
}

void Review_Manager::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = c_.engine.strings();
  m_FeedbackContainer = &p_UI.add<engine::Panel>("Review");
  s.add_text(*m_FeedbackContainer, "Title", kTable, "Title");
  s.add_text(*m_FeedbackContainer, "Text", kTable, "Text", {{"p", std::to_string(c_.currency.rewards().review_rupy)}});
  m_BtnRate = &s.add_button(*m_FeedbackContainer, "Rate", kTable, "Rate", [this] {
    c_.engine.audio().play("click4");
    f_GoToWeb();
  });
  m_BtnLater = &s.add_button(*m_FeedbackContainer, "Later", kTable, "Later", [this] {
    c_.engine.audio().play("click4");
    f_ShowPrompt(false);
  });
  m_BtnDone = &s.add_button(*m_FeedbackContainer, "Done", kTable, "Done", [this] {
    c_.engine.audio().play("click4");
    f_SetReviewToDone();
    f_ShowPrompt(false);
  });
  // A prompt opened before the panel was built becomes visible here.
  m_FeedbackContainer->set_active(m_PromptOpen);
}

void Review_Manager::f_ShowPrompt(bool p_Show) {
  m_PromptOpen = p_Show;
  if (m_FeedbackContainer) m_FeedbackContainer->set_active(p_Show);
}

Review_Manager::~Review_Manager() {
  if (m_Instance == this) m_Instance = nullptr;
}

void Review_Manager::f_Update(float dt) {
  // The countdown stands still during the first login and stops for good once the game is rated.
  if (c_.player.m_FirstLogin || c_.player.m_RateUs == 1) return;
  if (t_Cooldown > 0) t_Cooldown -= dt;
  if (t_Cooldown <= 0 && m_ShowAfterCooldown) f_OpenFeedbackView(m_ShowCooldown, true, false);
}

// An unforced call is refused while the countdown runs and restarts it when it succeeds. A forced
// call leaves the countdown as it is. Either way p_ShowDownAfterCooldown decides whether f_Update
// will open the prompt again later.
void Review_Manager::f_OpenFeedbackView(float p_Cooldown, bool p_ShowDownAfterCooldown, bool p_Force) {
  if (m_Reviewed) return;
  if (!p_Force) {
    if (t_Cooldown > 0) return;
    t_Cooldown = p_Cooldown * 60;
  }
  m_ShowAfterCooldown = p_ShowDownAfterCooldown;
  f_ShowPrompt(true);
  ++m_Prompts;
}

// Only the preference is written; m_Reviewed keeps the value read in the constructor.
void Review_Manager::f_SetReviewToDone() { c_.engine.prefs().set_int(kReviewedKey, 1); }

// The reward follows the server's confirmation of the claim, so a refused or lost claim pays
// nothing, and a second tap while it is pending asks nothing more.
void Review_Manager::f_GoToWeb() {
  c_.device.open_store_page(store_url_);
  f_ShowPrompt(false);
  // The store page opens on each tap, but a claim is sent only if none was paid or is pending.
  if (c_.player.m_RateUs == 1 || m_ClaimPending) return;
  m_ClaimPending = true;
  c_.api.f_UpdatePostClaim("rate_us", [this] {
    m_ClaimPending = false;
    // The flag is checked again because it may have been set while the claim was on its way.
    // Saving comes last, after both the flag and the balance have changed.
    if (c_.player.m_RateUs == 1) return;
    c_.player.m_RateUs = 1;
    c_.currency.f_AddRupy(c_.currency.rewards().review_rupy, "review");
    c_.saves.f_SaveExtra();
  }, [this] { m_ClaimPending = false; });
}

HapticManager::HapticManager(engine::services::DeviceServices& device) : device_(device) { m_Istnace = this; }

// As in Review_Manager, a newer instance keeps its registration.
HapticManager::~HapticManager() {
  if (m_Istnace == this) m_Istnace = nullptr;
}

}  // namespace game
