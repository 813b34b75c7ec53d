#pragma once
// The market street: one button per stall; opening a stall fills the market screen and
// shows it (the interface's tab 8). The street plays its own music, scrolls to a stall when
// asked, offers a shortcut to the shop, and shows the advertisement character with its button
// while an advertisement is ready. Its widgets live under "Market/Street".
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/ui/widget.h"
#include "game/economy/market_collaborators.h"

namespace engine {
class Engine;
}

namespace game {

class Market_Systems;

class ManageMarket {
 public:
  static ManageMarket* m_Instance;

  // Builds the street under `p_Parent`, hides the loading screen and plays the street's music.
  // A stall opens on the market screen of `p_Systems`' loaded scene.
  ManageMarket(const MarketCollaborators& c, const Market_Systems& p_Systems, engine::Widget& p_Parent);
  ~ManageMarket();
  ManageMarket(const ManageMarket&) = delete;
  ManageMarket& operator=(const ManageMarket&) = delete;

  static constexpr int kShopTab = 4;
  static constexpr float kTutorialContinue = 0.5f;  // the first-login tutorial goes on this long after the start
  static constexpr int kAdSlot = 3, kStreetAdWindow = 3, kRareAdWindow = 4;
  static constexpr int kRareAdFrom = 90;  // a draw of 1..100 from here opens the rarer window

  engine::Panel* m_Jump = nullptr;           // the street's content
  std::vector<engine::Button*> m_Stalls;     // stall buttons 0..4
  std::vector<engine::Widget*> m_Fingger;    // tutorial pointers
  engine::Button* m_BtnAds = nullptr;        // the advertisement character's button
  engine::Button* m_BtnShop = nullptr;

  // The street's content scrolled to stall position p_x (1..5; anything else: the start).
  void f_Jumto(int p_x);
  static float f_JumpX(int p_x);
  // The shop shortcut: interface tab 4.
  void f_RupyStore();
  // The advertisement button: offer window 3 nine times in ten, else window 4.
  void f_AdsMarket();
  // A rewarded advertisement was watched: the character leaves, and comes back while
  // another advertisement is ready.
  void f_OnPopOut();
  // The character comes in while slot 3 is loaded: after a second its button shows.
  void f_ShowAdsCharacter();

  // A stall button: in the first-login tutorial only the stall its step asks for.
  void f_MarketStore(int p_Index);
  void f_OpenMarket(int p_Index);
  // Whether the tutorial lets stall p_Index open at step p_Step.
  static bool f_TutorialAllows(int p_Index, int p_Step);

 private:
  engine::Routine f_NpcSequence();
  engine::Routine f_LeaveLater();
  MarketCollaborators c_;
  const Market_Systems& systems_;
  MusicPlayer& sound_;
  engine::Engine& engine_;
  RewardedAds& ads_;
  engine::RoutineGroup routines_;
  engine::Connection keys_, ads_loaded_, ads_granted_;
  engine::Connection tutorial_step_, tutorial_pointer_;
  bool character_in_ = false;  // coming in, in, or leaving
};

}  // namespace game
