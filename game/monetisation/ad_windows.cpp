/*
 * Loads the offer windows from JSON and builds them as panels inside one shared frame once the
 * interface exists. The window definitions, the button lists and the panels share one index, with
 * the frame itself added last to the panel list. Opening a window shows the frame and refreshes
 * which offers can be tapped; a tap closes the frame and hands the offer to the owner's hook, so
 * this class does not know how an advertisement is shown.
 */
#include "game/monetisation/ad_windows.h"

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/screen.h"

namespace game {

namespace {

constexpr const char* kFile = "ads/windows.json";
constexpr const char* kTable = "Ads";

std::optional<AdOffer::Action> parse_action(std::string_view s) {
  if (s == "choose") return AdOffer::Action::Choose;
  if (s == "everywhere") return AdOffer::Action::Everywhere;
  if (s == "kind") return AdOffer::Action::Kind;
  return std::nullopt;
}

AdOffer read_offer(const nlohmann::json& j, const std::string& window) {
  AdOffer o;
  o.label = engine::require<std::string>(j, "label", kFile, window);
  o.action = engine::optional_name(j, "action", AdOffer::Action::Kind, parse_action, kFile, window);
  o.value = engine::require<int>(j, "value", kFile, window);
  return o;
}

}  // namespace

std::vector<AdWindowDef> load_ad_windows(const engine::Content& content) {
  const nlohmann::json root = content.load(kFile);
  std::vector<AdWindowDef> defs;
  const auto& list = engine::require_list(root, "windows", kFile, "root");
  for (size_t i = 0; i < list.size(); ++i) {
    AdWindowDef d;
    d.name = engine::require<std::string>(list[i], "name", kFile, engine::entry_label(list[i], "name", i));
    for (const auto& o : engine::require_list(list[i], "offers", kFile, d.name)) d.offers.push_back(read_offer(o, d.name));
    defs.push_back(std::move(d));
  }
  return defs;
}

AdWindows::AdWindows(engine::Engine& engine, Game_Manager& game, Screen& ui, std::vector<AdWindowDef> defs,
                     Hooks hooks)
    : engine_(engine), game_(game), defs_(std::move(defs)), hooks_(std::move(hooks)) {
  ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
}

void AdWindows::f_Build(engine::Widget& p_UI) {
  auto& frame = p_UI.add<engine::Panel>("AdsWindows");
  frame.set_active(false);
  // A second build starts from empty lists, so the indices match the definitions again and no
  // pointer to an earlier widget remains.
  m_AdsWindows.clear();
  offers_.clear();
  for (size_t i = 0; i < defs_.size(); ++i) f_BuildWindow(frame, i);
  engine_.strings().add_button(frame, "Close", kTable, "Close", [this] { f_Close(); });
  // The frame goes in last because the other methods take back() as the frame and stop their loops
  // one entry before it.
  m_AdsWindows.push_back(&frame);
}

void AdWindows::f_BuildWindow(engine::Widget& p_Frame, size_t p_Index) {
  const engine::Strings& s = engine_.strings();
  const AdWindowDef& d = defs_[p_Index];
  auto& w = p_Frame.add<engine::Panel>(d.name);
  w.set_active(false);
  s.add_text(w, "Title", kTable, d.name + "Title");
  s.add_text(w, "Text", kTable, d.name + "Text");
  std::vector<engine::Button*> buttons;
  for (size_t k = 0; k < d.offers.size(); ++k) {
    // The handler keeps two indices and looks the offer up in defs_ at the tap. The frame closes
    // before the hook runs, so a window that the hook opens stays on screen.
    buttons.push_back(&s.add_button(w, "Offer" + std::to_string(k + 1), kTable, d.offers[k].label, [this, p_Index, k] {
      engine_.audio().play("click4");
      f_Close();
      hooks_.chosen(defs_[p_Index].offers[k]);
    }));
  }
  offers_.push_back(std::move(buttons));
  m_AdsWindows.push_back(&w);
}

void AdWindows::f_AdsWindows(int p_Index) {
  if (m_AdsWindows.empty()) return;
  engine::Panel* frame = m_AdsWindows.back();
  frame->set_active(true);
  // With five windows the frame is entry 5 and the loop covers 0 to 4, so an index of 5 or -1
  // matches none and hides them all.
  for (size_t i = 0; i + 1 < m_AdsWindows.size(); ++i) m_AdsWindows[i]->set_active(static_cast<int>(i) == p_Index);
  f_Refresh();
  game_.f_ESC(frame);
}

void AdWindows::f_Close() {
  if (!m_AdsWindows.empty()) m_AdsWindows.back()->set_active(false);
}

void AdWindows::f_Refresh() {
  for (size_t i = 0; i < offers_.size(); ++i)
    for (size_t k = 0; k < offers_[i].size(); ++k) offers_[i][k]->usable = hooks_.ready(defs_[i].offers[k]);
}

int AdWindows::f_OpenWindow() const {
  // Closing hides just the frame and leaves the chosen window's own flag set, so the frame has to
  // be tested first.
  if (m_AdsWindows.empty() || !m_AdsWindows.back()->active_in_hierarchy()) return -1;
  for (size_t i = 0; i + 1 < m_AdsWindows.size(); ++i)
    if (m_AdsWindows[i]->active()) return static_cast<int>(i);
  return -1;
}

engine::Button* AdWindows::f_OfferButton(int p_Window, int p_Offer) const {
  // Both bounds are tested while the index is still signed; cast first, -1 would become a huge
  // position.
  if (p_Window < 0 || p_Window >= static_cast<int>(offers_.size())) return nullptr;
  const auto& list = offers_[static_cast<size_t>(p_Window)];
  if (p_Offer < 0 || p_Offer >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(p_Offer)];
}

}  // namespace game
