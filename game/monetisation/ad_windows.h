#pragma once
// The advertisement offer windows ("UI/AdsWindows"): one panel per place that offers a
// rewarded advertisement, inside a common frame with a Close button. Each window lists its
// offers (authored in ads/windows.json, texts in the "Ads" table); an offer is usable while
// the advertisement behind it is loaded, and tapping it closes the frame and asks for that
// advertisement.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
class Content;
class Engine;
}  // namespace engine

namespace game {

class Game_Manager;
class Screen;

struct AdOffer {
  enum class Action { Choose, Everywhere, Kind };
  std::string label;  // the "Ads" entry of its button
  Action action = Action::Kind;
  int value = 0;      // f_NewChooseAds index, daily reward kind, or reward kind
};

struct AdWindowDef {
  std::string name;  // the panel's name; "<name>Title" and "<name>Text" are its "Ads" entries
  std::vector<AdOffer> offers;
};

// Reads ads/windows.json; raises engine::ContentError.
std::vector<AdWindowDef> load_ad_windows(const engine::Content& content);

class AdWindows {
 public:
  struct Hooks {
    std::function<void(const AdOffer&)> chosen;     // an offer was tapped
    std::function<bool(const AdOffer&)> ready;      // its advertisement is loaded
  };
  AdWindows(engine::Engine& engine, Game_Manager& game, Screen& ui, std::vector<AdWindowDef> defs, Hooks hooks);
  AdWindows(const AdWindows&) = delete;
  AdWindows& operator=(const AdWindows&) = delete;

  // Windows 0 .. n-1, then the common frame; empty until the interface is built.
  std::vector<engine::Panel*> m_AdsWindows;

  // Shows the frame and window `p_Index` only (an index outside the list: the frame alone).
  void f_AdsWindows(int p_Index);
  void f_Close();
  // Offers are usable while their advertisement is loaded.
  void f_Refresh();
  // The window on screen, or -1.
  int f_OpenWindow() const;
  // Button `p_Offer` (0-based) of window `p_Window`, or null.
  engine::Button* f_OfferButton(int p_Window, int p_Offer) const;

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildWindow(engine::Widget& p_Frame, size_t p_Index);
  engine::Engine& engine_;
  Game_Manager& game_;
  std::vector<AdWindowDef> defs_;
  Hooks hooks_;
  std::vector<std::vector<engine::Button*>> offers_;
};

}  // namespace game
