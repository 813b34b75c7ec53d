#pragma once
// The home screen: the house of the player's level by day or by night, the sleep button
// (energy comes back while asleep, at the house's regeneration rate), a tap bonus for a
// few seconds after going to sleep, the advertisement button, the daily-login claim, and
// shortcuts to the collection book and the shop. Starting the home also applies the energy
// regained while away. Its widgets live under the top-level widget "Home".
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/ui/widget.h"
#include "game/items/enumerator.h"

namespace engine {
class Engine;
}

namespace game {

class Game_Manager;
class Player_Data;
class Inventory;
class Currency_Manager;
class Screen;
class TutorialGuide;
struct TutorialStep;
class MusicPlayer;
class UpgradeHome;
class RewardedAds;

class ManageHome {
 public:
  static ManageHome* m_Instance;
  static constexpr float kBonusSeconds = 3.0f;  // the tap bonus stays this long after going to sleep
  static constexpr int kBookTab = 5, kShopTab = 4, kDailyTab = 11, kHouseTab = 10;

  struct Collaborators {
    Game_Manager& game;
    Player_Data& player;
    Inventory& inventory;
    Currency_Manager& currency;
    Screen& ui;
    MusicPlayer& sound;
    UpgradeHome& upgrades;
    RewardedAds& ads;
    TutorialGuide& tutorial;
  };
  // Builds the screen under `p_Parent` and runs the home start.
  ManageHome(engine::Engine& engine, Collaborators c, engine::Widget& p_Parent);
  ~ManageHome();
  ManageHome(const ManageHome&) = delete;
  ManageHome& operator=(const ManageHome&) = delete;

  static constexpr int kAdSlot = 1, kAdWindow = 0;
  static constexpr float kPopOutSeconds = 2.0f, kAdsComeBackSeconds = 1.0f;

  // --- screen references
  engine::Image *m_Sky = nullptr, *m_House = nullptr, *m_Sleep = nullptr, *m_DayPlayer = nullptr;
  engine::Button *m_SleepBtn1 = nullptr, *m_AddEneryBonus = nullptr, *m_BtnAds = nullptr;
  engine::Button *m_BtnBook = nullptr, *m_BtnShop = nullptr, *m_BtnDaily = nullptr, *m_BtnHouse = nullptr;
  engine::Text* m_BonusText = nullptr;  // "+B" where the bonus shows

  // --- operations (buttons)
  void m_SleepBtn();
  void f_AddEnergyBonus();
  void m_ProgressiveAds();
  void f_DailyClaimBtn();
  void m_IAPBtn();
  void f_OpenBook();
  // The house upgrade panel (interface panel 10).
  void f_OpenHouseUpgrade();
  // Advertisement reward success: after a while the button hides, and shows again at night
  // while another advertisement is loaded.
  void f_OnPopOut();
  void f_Weather(Enumerator::e_Weather p_Weather);
  void f_CheckSleep();
  void f_ChangeHouse();
  void f_BugInventory();
  // The tap bonus of the current home level.
  float f_Bonus() const;

  // --- the first-login tutorial
  engine::Image *m_Clik = nullptr, *m_ClikADs = nullptr;  // tap hints of the sleep and advertisement buttons
  engine::Image* m_Arrival = nullptr;                     // the player walking in (opening scene)
  engine::Button* m_BtnTutorialQuest = nullptr;
  // The tutorial's hint "home" (sleep) or "home_ads" (advertisement); others hide both.
  void f_ShowTutorialHint(const std::string& p_Hint);
  void f_ShowTutorialAds(bool p_Show);
  void f_ShowArrival(bool p_Show);
  // What the home shows of a tutorial step, and of its opening scene.
  void f_TutorialStep(const TutorialStep& p_Step);
  void f_Opening(int p_Phase);
  void onClickTutorialQuest();

 private:
  void f_Build(engine::Widget& p_Parent);
  void f_Start();
  engine::Routine f_HideBonusLater();
  engine::Routine f_PopOutLater();
  // The advertisement button shows at night while slot 1 is loaded (in the tutorial: from its step).
  void f_ShowAdsButton();
  engine::Routine f_TutorialAds();
  bool f_Tutorial() const;

  engine::Engine& engine_;
  Collaborators c_;
  engine::RoutineGroup routines_;
  engine::Connection claimed_;
  engine::Connection built_;  // a house built while the home shows: its picture follows
  engine::Connection woke_;   // sleep that ended at full energy: the day comes back
  engine::Connection ads_loaded_, ads_granted_;
  engine::Connection tutorial_step_, opening_;  // the tutorial's hints, buttons and opening scene
  bool popping_out_ = false;
};

}  // namespace game
