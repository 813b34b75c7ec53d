#pragma once
// What the game's managers drive on the shared screen: the elements every area and panel
// reaches (the loading screen, the fade, the tab panels, the map...) and the operations
// they ask of it. The interface manager builds the elements and implements the operations;
// every element pointer is null until the interface is built.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/signal.h"
#include "engine/ui/widget.h"

namespace engine {
class SceneContents;
}  // namespace engine

namespace game {

class Screen {
 public:
  static constexpr int kTabCount = 14;  // f_OpenTabGame panels 1..13

  // --- shared elements
  engine::Widget* m_InterfaceRoot = nullptr;  // "UI/Main": hidden in Register
  engine::Panel* m_LoadingScreen = nullptr;   // "UI/Loading"
  engine::Slider* m_LoadingBar = nullptr;
  engine::Widget* m_PopUpParent = nullptr;    // "UI/PopUps": the pop-up anchor
  engine::Panel* m_PopUpTemplate = nullptr;   // plain pop-up template (inactive)
  engine::Panel* m_Fade = nullptr;            // "UI/Fade"
  engine::Animator* m_FadeAnimator = nullptr;
  engine::Panel* m_MoneyBar = nullptr;        // "UI/Main/MoneyBar"
  engine::Panel* m_EnergyRunsOut = nullptr;
  engine::Button* m_BtnAdsEnergy = nullptr;
  engine::Image* m_LocationIcon = nullptr;
  std::vector<std::string> m_LocationPictures;  // 0 Market .. 7 Pier
  engine::Panel* m_Map = nullptr;               // tab 1
  engine::Panel* m_BannedPanel = nullptr;
  engine::Panel* m_BadConnection = nullptr;   // with its Text and OK button (f_BadCon)
  engine::Text* m_QuestBonusText = nullptr;
  // Panels of f_OpenTabGame by index; null where the panel does not exist yet.
  std::array<engine::Widget*, kTabCount> m_Tabs{};
  std::string m_PreBGM;

  // --- the fade over the whole screen
  // The fade shows and its animator plays `p_Trigger` ("in" or "out").
  void f_Fade(const char* p_Trigger);
  // The fade's animator plays `p_Trigger`; whether it shows is left as it is.
  void f_FadeTrigger(const char* p_Trigger);
  void f_HideFade();
  void f_HideLoadingScreen();

  // --- operations
  // The contents of the interface scene: builds the widgets and runs the builders.
  virtual std::unique_ptr<engine::SceneContents> f_BuildScene() = 0;
  virtual bool f_Built() const = 0;
  // Runs `builder(UI root)` when the interface is built (at once when it already is).
  virtual void f_OnBuilt(std::function<void(engine::Widget& p_UI)> p_Builder) = 0;
  // The money bar shows the balances the player holds now.
  virtual void f_UpdateCurrency() = 0;
  // Energy figure, bar, unlimited and sleep timers.
  virtual void f_UpdateEnergy() = 0;
  // The bottle buttons show the bottles held.
  virtual void f_HideBtnEnergy() = 0;
  // Travel by the map: 1..8 switch area and empty the hide list; any value hides the map.
  virtual void f_Map(int p_index) = 0;
  // The pop-up that names what is missing (kind 1 Rupy, 2 Receh, 3 Ananas, 4 energy
  // bottle) with the picture and the ways to get it of that kind; the text is "Etc" entry
  // "Y1" with p1 = p_Value and p2 = p_Value2, or "Y2" with p1 = p_Value.
  virtual void f_PopUpYouNeed(int p_Kind, const std::string& p_Key, const std::string& p_Value,
                              const std::string& p_Value2) = 0;
  // The small loading sign for a second.
  virtual void f_Loading() = 0;
  // The panel listing what skipping the first-login tutorial granted; no bottle hides the
  // bottle line.
  virtual void f_ShowTutorialRewards(int p_Receh, int p_Rupy, int p_Ananas, int p_Bottles) = 0;
  virtual void f_ShowSkipTutorial(bool p_Show) = 0;

  // The first-login tutorial's skip button was pressed.
  engine::Signal<> tutorial_skip_pressed;

 protected:
  Screen() = default;
  ~Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
};

}  // namespace game
