/*
 * Builds the street of stalls and sends the player from it to the market screen. A stall button
 * passes the tutorial gate in f_MarketStore, and f_OpenMarket then prepares the loaded market
 * screen for that stall. The advertisement character is driven by two routines sharing
 * character_in_: one shows its button after a wait, the other hides it after a reward and tries
 * the entrance again. Tutorial signals scroll the street and pick the hand that shows. Stall
 * indices run 0..4, but scroll positions run 1..5.
 */
#include "game/economy/manage_market.h"

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/music_player.h"
#include "game/core/player_data.h"
#include "game/core/rewarded_ads.h"
#include "game/core/screen.h"
#include "game/core/tutorial_guide.h"
#include "game/economy/market.h"
#include "game/economy/market_systems.h"
#include "game/items/inventory.h"
#include "game/world.h"

namespace game {

ManageMarket* ManageMarket::m_Instance = nullptr;

namespace {
// Keys of the stalls' labels in the "Labels" table.
constexpr const char* kStallLabels[Market::kStalls] = {"MiningStall", "CarpentryStall", "FishStall", "FarmingStall",
                                                       "BreedingStall"};
// ManageMarket has no hand logic of its own beyond showing the index it is told, so this count
// must cover the highest index the tutorial or the market pages ask for, which is 6.
constexpr int kPointers = 7;  // hands 0 .. 4 at the stalls, 5 and 6 on the upgrade and build pages
// Position 5 lies between positions 2 and 3 on the street, so the values are not sorted; keep them
// in position order.
constexpr float kJumpX[] = {-270, -638, -1500, -1818, -942};  // stall positions 1..5
}  // namespace

// routines_ is built from engine_'s loop, so engine_ must stay declared before routines_ in the
// class.
ManageMarket::ManageMarket(const MarketCollaborators& c, const Market_Systems& p_Systems, engine::Widget& p_Parent)
    : c_(c),
      systems_(p_Systems),
      sound_(c.sound),
      engine_(c.world.engine()),
      ads_(c.ads),
      routines_(engine_.loop()) {
  m_Instance = this;
  ads_.f_RequestRewardedAds(kAdSlot);
  m_Jump = &p_Parent.add<engine::Panel>("Street");
  for (int i = 0; i < Market::kStalls; ++i)
    m_Stalls.push_back(&engine_.strings().add_button(*m_Jump, "Stall" + std::to_string(i), "Labels", kStallLabels[i],
                                                  [this, i] { f_MarketStore(i); }));
  for (int i = 0; i < kPointers; ++i) {
    auto& f = m_Jump->add<engine::Image>("Pointer" + std::to_string(i));
    f.set_active(false);
    m_Fingger.push_back(&f);
  }
  m_BtnShop = &engine_.strings().add_button(p_Parent, "ShopShortcut", "Home", "Shop", [this] { f_RupyStore(); });
  m_BtnAds = &engine_.strings().add_button(p_Parent, "AdsCharacter", "Home", "Ads", [this] { f_AdsMarket(); });
  m_BtnAds->sprite = "guide";
  m_BtnAds->set_active(false);
  Screen& ui = c_.ui;
  ui.f_HideLoadingScreen();
  sound_.f_PlayBGM("Hustle");
  ui.m_PreBGM = "Hustle";
  if (c_.player.m_FirstLogin) c_.tutorial.f_ContinueTutorial(kTutorialContinue);
  // Steps without a stall leave the scroll where it is.
  tutorial_step_ = c_.tutorial.step_started.connect([this](const TutorialStep& s) {
    if (s.stall) f_Jumto(*s.stall);
  });
  // At most one hand shows; an index that matches none, such as -1, hides them all.
  tutorial_pointer_ = c_.tutorial.market_pointer_shown.connect([this](int p_Index) {
    for (size_t i = 0; i < m_Fingger.size(); ++i) m_Fingger[i]->set_active(static_cast<int>(i) == p_Index);
  });
  if (c_.world.settings().developer_keys)
    keys_ = engine_.loop().on_update([this](float) {
      if (engine_.input().key_down("D")) f_Jumto(4);
    });
  ads_granted_ = ads_.reward_granted.connect([this](int slot) {
    if (slot == kAdSlot) f_OnPopOut();
  });
  // An advertisement that loads while the street is open brings the character in too.
  ads_loaded_ = ads_.slots_changed.connect([this] {
    if (!character_in_) f_ShowAdsCharacter();
  });
  f_ShowAdsCharacter();
}

// Positions are 1-based: 3 reads kJumpX[2], which is -1500, while 0 or 6 gives 0.
float ManageMarket::f_JumpX(int p_x) { return p_x >= 1 && p_x <= 5 ? kJumpX[p_x - 1] : 0.0f; }

void ManageMarket::f_Jumto(int p_x) { m_Jump->local_position.x = f_JumpX(p_x); }

void ManageMarket::f_RupyStore() {
  engine_.audio().play("click4");
  c_.game.f_OpenTabGame(kShopTab);
}

void ManageMarket::f_AdsMarket() {
  // The upper bound is exclusive: draws 1..89 open window 3 and 90..100 open window 4.
  const int draw = engine_.random().range(1, 101);
  engine_.audio().play("click4");
  ads_.f_AdsWindows(draw < kRareAdFrom ? kStreetAdWindow : kRareAdWindow);
}

void ManageMarket::f_ShowAdsCharacter() {
  if (c_.player.m_FirstLogin) return;
  if (ads_.f_Loaded(kAdSlot)) routines_.start(f_NpcSequence());
  else m_BtnAds->set_active(false);
}

engine::Routine ManageMarket::f_NpcSequence() {
  // Set before the wait, so that a slot change during that second does not start a second
  // entrance.
  character_in_ = true;
  co_await engine::wait(1.0f);
  m_BtnAds->set_active(true);
}

void ManageMarket::f_OnPopOut() {
  if (ads_.isDoneRewardSuccess) routines_.start(f_LeaveLater());
}

engine::Routine ManageMarket::f_LeaveLater() {
  // Held during the wait to keep a newly loaded advertisement from bringing the character in while
  // it is leaving.
  character_in_ = true;
  co_await engine::wait(2.0f);
  m_BtnAds->set_active(false);
  // Cleared before the retry: if nothing is loaded now, a later slot change can still bring the
  // character in.
  character_in_ = false;
  f_ShowAdsCharacter();
}

ManageMarket::~ManageMarket() {
  // A newer street may have taken over the pointer already; it is then left alone.
  if (m_Instance == this) m_Instance = nullptr;
}

bool ManageMarket::f_TutorialAllows(int p_Index, int p_Step) {
  // Up to step 34 every stall opens. After that just the listed steps open one stall each, so step
  // 50 opens stall 3 and step 51 opens none.
  if (p_Step <= 34) return true;
  switch (p_Step) {
    case 39: return p_Index == 2;
    case 50: return p_Index == 3;
    case 66: return p_Index == 4;
    case 83: return p_Index == 0;
    case 92: return p_Index == 1;
    default: return false;
  }
}

void ManageMarket::f_MarketStore(int p_Index) {
  if (c_.player.m_FirstLogin && !f_TutorialAllows(p_Index, c_.game.m_IndexTutorial)) return;
  f_OpenMarket(p_Index);
}

void ManageMarket::f_OpenMarket(int p_Index) {
  Market* m = systems_.screens().market;
  if (!m) return;
  // The grid is filled from the argument, so this does not depend on m_IDMarket, which is still
  // the previous stall here.
  m->f_ItemsShort(p_Index);
  c_.game.f_OpenTabGame(8);
  // Must be stored before f_UniqueDialogue, which builds its text key from the stall index.
  m->m_IDMarket = p_Index;
  m->f_UniqueDialogue();
  c_.inventory.f_CheckItem();
  m->f_TittleMarket(p_Index);
  m->f_DisplayChar(p_Index);
  if (c_.player.m_FirstLogin)
    for (auto* f : m_Fingger) f->set_active(false);
}

}  // namespace game
