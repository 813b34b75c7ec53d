#pragma once
// The interface manager, first form: the holder of the interface elements the session,
// the energy, the drops and the inventory use. Its widgets are built under the top-level
// widget "UI" when the "UI" scene loads; other parts add their panels through
// f_OnBuilt. Every element pointer is null until then.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/loop/signal.h"
#include "engine/ui/widget.h"
#include "game/core/screen.h"

namespace engine {
class Skeleton;
class SceneContents;
}  // namespace engine

namespace game {

class World;
class API_Manager;
class Currency_Manager;
class Game_Manager;
class Inventory;
class Player_Data;
class Quest_Manager;
class SaveManager;
class Item_Slot;

class UI_Manager final : public Screen {
 public:
  static UI_Manager* m_Instance;

  // The managers the interface shows and drives; all are built before it.
  struct Collaborators {
    Game_Manager& game;
    Player_Data& player;
    Inventory& inventory;
    SaveManager& saves;
    API_Manager& api;
    Currency_Manager& currency;
    Quest_Manager& quests;
  };
  UI_Manager(World& world, const Collaborators& p_With);
  ~UI_Manager();
  UI_Manager(const UI_Manager&) = delete;
  UI_Manager& operator=(const UI_Manager&) = delete;

  // The contents of the "UI" scene: builds the widgets and runs the builders.
  std::unique_ptr<engine::SceneContents> f_BuildScene() override;
  bool f_Built() const override { return m_UIRoot != nullptr; }
  void f_OnBuilt(std::function<void(engine::Widget& p_UI)> p_Builder) override;

  // --- elements (the ones the game's managers reach are Screen's)
  engine::Widget* m_UIRoot = nullptr;         // "UI"
  engine::Text* m_LoadingText = nullptr;
  engine::Panel* m_LoadingSign = nullptr;     // the small loading sign
  engine::Panel* m_PopUpCollect = nullptr;    // collection pop-up template (inactive)
  // The shortage pop-up "UI/YouNeed": picture 0 Rupy, 1 Receh, 2 Ananas, 3 energy bottle;
  // button 0 the Rupy shop, 1 the market, 2 the premium shop.
  engine::Panel* m_PopUpNeed = nullptr;
  engine::Text* m_PopUpNeedText = nullptr;
  std::array<engine::Image*, 4> m_NeedPictures{};
  std::array<engine::Button*, 3> m_NeedButtons{};
  engine::Text* m_RecehText = nullptr;
  engine::Text* m_RupyText = nullptr;
  engine::Text* m_AnanasText = nullptr;
  engine::Text* m_EnergyText = nullptr;       // "<energy>/100"
  engine::Image* m_EnergyBar = nullptr;
  engine::Animator* m_EnergyFace = nullptr;   // the portrait; ints["face"] is the animation
  engine::Text* m_UnlimitedText = nullptr;    // "hh:mm:ss" while unlimited energy runs
  engine::Text* m_SleepText = nullptr;        // "mm:ss" while asleep
  engine::Panel* m_BottleButtons = nullptr;   // shown when any bottle is owned
  std::array<engine::Button*, 3> m_BtnBottle{};  // 10, 30, 60 minutes
  std::array<engine::Text*, 3> m_BottleCount{};
  engine::Button* m_BtnRefill = nullptr;      // instant refill with a 10-minute bottle
  float m_RefillAmount = 30;
  engine::Panel* m_Inventory = nullptr;         // the inventory screen
  engine::Text* m_VersionText = nullptr;
  bool m_IsTroubleServer = false;
  // Notification dots: the quest dots follow the planner rewards waiting (every frame);
  // the daily dot is set by f_DotDaily and keeps the second quest dot on.
  engine::Panel* m_QuestDot = nullptr;   // "UI/Main/QuestDot"
  engine::Panel* m_QuestDot2 = nullptr;  // "UI/Main/QuestDot2"
  engine::Panel* m_DailyDot = nullptr;   // "UI/Main/DailyDot"
  int32_t m_IsNotifDaily = 0;             // the bad-connection button quits the game
  // The global-event reward preview: text, place, the three amounts and the picture.
  engine::Panel* m_RewardGlobalPanel = nullptr;
  engine::Text* m_RewardGlobalText = nullptr;
  engine::Text* m_RewardGlobalPlace = nullptr;
  std::array<engine::Text*, 3> m_RewardGlobalAmounts{};  // Rupy, bottles, bait
  engine::Image* m_RewardGlobalPicture = nullptr;
  // The small offline marker: shown while the server is out of reach, then "back online" for
  // a few seconds.
  engine::Panel* m_OfflineMarker = nullptr;
  engine::Panel* m_UpdatePanel = nullptr;
  engine::Text* m_UpdateText = nullptr;

  // The first-login tutorial's skip button and the panel listing what skipping granted.
  engine::Button* m_BtnSkipT = nullptr;       // "UI/SkipTutorial"
  engine::Panel* m_TutorialReward = nullptr;  // "UI/TutorialReward"
  engine::Text* m_RewardReceh = nullptr;
  engine::Text* m_RewardRupy = nullptr;
  engine::Text* m_RewardAnanas = nullptr;
  engine::Text* m_RewardBottle = nullptr;

  int m_IndexTabBtn = 5;

  // --- operations of this first form
  void f_UpdateCurrency() override;
  // Energy figure, bar, unlimited and sleep timers (per frame).
  void f_UpdateEnergy() override;
  void f_HideBtnEnergy() override;
  void f_Map(int p_index) override;
  void f_OpenTabGame(int p_Index);
  void f_OpenInventory();
  void f_AllItemUI();
  void f_ShortItemUI(int p_Type);
  void f_RefillEnergy();
  void f_BtnUseEnergyBottle(int p_Minutes);
  void f_PopUpYouNeed(int p_Kind, const std::string& p_Key, const std::string& p_Value,
                      const std::string& p_Value2) override;
  // The energy-runs-out panel's own button: shows or hides the panel.
  void f_AdsEnerggy();
  // The mute button: flips Player_Data.m_IsMute; the settings apply the volume.
  void f_Mute();
  // The language drop-down and buttons: switches the language, then reads it back from
  // the preferences.
  void f_SetLanguage(int p_Index);
  // The mute button was pressed (Player_Data.m_IsMute holds the new state).
  engine::Signal<> mute_toggled;
  // The energy-runs-out panel's advertisement button was pressed.
  engine::Signal<> energy_ad_pressed;

  // The bad-connection panel's button: on the login screen back to the login choices;
  // in the first-login tutorial home; with server trouble the game quits; otherwise the
  // notice and the loading sign go.
  void f_BadCon();
  void f_DotDaily(int p_Index);
  // The language pointer (set by the settings page) stands at x -90 for any language but
  // the first, at 90 for the first.
  engine::Widget* m_LanguagePointer = nullptr;
  void f_PointerLanguage();
  void f_UpdateDots();
  // The global-event reward preview for the claim's rank: the amounts of the grant that
  // rank actually receives.
  void f_OpenRewardGlobal();
  // The bad-connection button was pressed on the login screen.
  engine::Signal<> login_choices_asked;
  // The preview's claim button: the reward is granted once the server recorded the claim.
  engine::Button* m_BtnClaimGlobal = nullptr;
  void f_ClaimRewardGlobal();

  // The offer banner "UI/Banner" (element 7, the frame) with its pages 0 .. 4; elements 5
  // and 6, inside page 1, offer the first and the second starter pack.
  std::array<engine::Widget*, 8> m_Banner{};
  engine::Toggle* m_BannerSwitch = nullptr;  // stops the banner from showing again
  int32_t m_IndexBanner = 0;
  std::array<engine::Button*, 3> m_BannerSocial{};  // Facebook, Twitter, Instagram
  // When the home starts outside the first-login tutorial: the banner, once a run, unless
  // switched off; `p_IndexBuy` is the number of starter packs bought.
  void f_OpenBanner(int p_IndexBuy);
  // The banner's next button.
  void f_ChangeBanner();
  void f_BannerToggel();
  // The home start: the global-event reward preview when a reward is claimable, the banner,
  // the advertisement dot.
  void f_HomeStarted(int p_IndexBuy);
  // The event-reward read answered after the home started: the preview opens then.
  void f_RewardClaimReceived();

  // The advertisement dot: the shop's advertisement is loaded and one of its two daily
  // counters is below 2.
  engine::Panel* m_AdsDot = nullptr;  // "UI/Main/AdsDot"
  bool m_ShopAdLoaded = false;        // kept by the advertisements
  void f_CheckDotAds();

  // The hideable button group "UI/Main/Hideable" and its button.
  engine::Panel* m_HideableButtons = nullptr;
  void f_HideButton();
  // The global-event corner "UI/Main/Global": slides out ("g2"), its event and campaign
  // buttons going out of sight, and back ("g1").
  engine::Animator* m_GlobalAnimator = nullptr;
  engine::Button* m_BtnHideGlobal = nullptr;
  std::array<engine::Button*, 2> m_GlobalButtons{};
  bool m_HideG = false;
  void f_HideGlobal();
  // Opens the double-progress panel (tab 12) and starts the progression advertisement.
  void f_BtnDoubleProgress();
  engine::Signal<> double_progress_asked;
  // Opens the address in the device's browser.
  void f_GoToLink(const std::string& m_Url);
  // The event corner's buttons: the global-event window and the campaign panel.
  void f_GlobalEvent();
  void f_CampaignBtn();
  engine::Signal<> global_event_asked;
  engine::Signal<> campaign_asked;

  void f_Loading() override;
  // The notice that the server could not be reached.
  void f_ShowBadConnection();
  // The offline marker on (the server is out of reach) or off (it answers again).
  void f_ShowOffline(bool p_Offline);
  bool f_OfflineShown() const { return m_Offline; }
  static constexpr float kBackOnlineTime = 3.0f;
  // The pop-up of a catalogue entry collected for the first time.
  void f_PopUpCollected(const std::string& p_Name);
  // The main menu's loading steps after the start-up reads, with the version check.
  void f_NewMainMenuScreen();
  void f_CheckVersion(const std::string& p_ServerVersion);
  // The skip button: the tutorial ends at once (the tutorial manager listens to
  // tutorial_skip_pressed).
  void f_SkipTutorial();
  void f_ShowTutorialRewards(int p_Receh, int p_Rupy, int p_Ananas, int p_Bottles) override;
  void f_ShowSkipTutorial(bool p_Show) override;

 private:
  void f_BuildWidgets(engine::Widget& ui);
  void f_ClearElements();
  void f_BuildTutorialWidgets(engine::Widget& ui, engine::Widget& main);
  // One builder per panel of the interface.
  void f_BuildMoneyBar(engine::Widget& main);
  void f_BuildEnergy(engine::Widget& main);
  void f_BuildMainButtons(engine::Widget& main);
  void f_BuildMap(engine::Widget& ui);
  void f_BuildInventory(engine::Widget& ui);
  void f_BuildEnergyRunsOut(engine::Widget& ui);
  void f_BuildLoading(engine::Widget& ui);
  void f_BuildPopUps(engine::Widget& ui);
  void f_BuildNotices(engine::Widget& ui);
  void f_BuildYouNeed(engine::Widget& ui);
  void f_BuildRewardGlobal(engine::Widget& ui);
  void f_BuildBanner(engine::Widget& ui);
  void f_BuildBannerPages(engine::Widget& frame);
  void f_BuildShellButtons(engine::Widget& ui, engine::Widget& main);
  void f_RefreshSocialButtons();
  void f_ClaimSocial(int p_Index, const std::string& p_Url);
  int m_BannerBuyIndex = 0;  // starter packs bought, as counted when the banner opened
  void f_YouNeedGo(int p_Button);
  void f_LoadStep(float p_Bar, const char* p_Key);
  engine::Routine f_LoadingSign();
  engine::Routine f_HideBackOnline();
  bool m_Offline = false;
  World& world_;
  Game_Manager& game_;
  Player_Data& player_;
  Inventory& inventory_;
  SaveManager& saves_;
  API_Manager& api_;
  Currency_Manager& currency_;
  Quest_Manager& quests_;
  engine::RoutineGroup m_Routines;
  engine::Connection m_UpdateConn, m_DailyClaimedConn, m_ClaimReadConn, m_FaceConn;
  std::vector<std::function<void(engine::Widget&)>> m_Builders;
  std::unique_ptr<Item_Slot> m_ItemSlot;
  bool m_ShowSkip = false;
  friend class UIScene;
};

}  // namespace game
