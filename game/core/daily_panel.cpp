/*
 * Builds the widgets of the daily-login panel and redraws them from
 * Currency_Manager::m_DailyPanel. The constructor only registers callbacks; f_Build sets the
 * widget pointers once the interface is built, and from then on the state is polled each frame
 * while the panel is visible. The claim buttons call the currencies, and the outcome shows at a
 * later redraw.
 */
#include "game/core/daily_panel.h"

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/screen.h"

namespace game {

DailyPanel::DailyPanel(engine::Engine& engine, Currency_Manager& currency, Screen& ui)
    : engine_(engine), currency_(currency), ui_(ui) {
  ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
  update_ = engine.loop().on_update([this](float) {
    // m_Panel is null until f_Build has run, and f_Refresh uses the buttons without testing them.
    if (m_Panel && m_Panel->active_in_hierarchy()) f_Refresh();
  });
}

void DailyPanel::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = engine_.strings();
  m_Panel = &p_UI.add<engine::Panel>("Daily");
  m_Panel->set_active(false);
  s.add_text(*m_Panel, "Title", "Daily", "Title");
  auto& days = m_Panel->add<engine::Panel>("Days");
  // Cells hold references to widgets, so those of an earlier build must not stay in the list.
  m_Cells.clear();
  for (int d = 0; d < kDays; ++d) f_BuildCell(days, d);
  m_Claim = &s.add_button(*m_Panel, "Claim", "Daily", "Claim", [this] { currency_.f_ClaimDailyButton(); });
  m_ClaimAds = &s.add_button(*m_Panel, "ClaimAds", "Daily", "ClaimAds", [this] { currency_.f_ClaimDailyAds(); });
  s.add_button(*m_Panel, "Close", "Daily", "Close", [this] { m_Panel->set_active(false); });
  ui_.m_Tabs[kTab] = m_Panel;
  f_Refresh();
}

void DailyPanel::f_BuildCell(engine::Widget& p_Days, int p_Day) {
  const engine::Strings& s = engine_.strings();
  auto& root = p_Days.add<engine::Panel>("Day" + std::to_string(p_Day + 1));
  s.add_text(root, "Reward", "Daily", "Day" + std::to_string(p_Day + 1));
  auto& check = root.add<engine::Image>("Check");
  check.sprite = "icon_check";
  auto& today = s.add_text(root, "Today", "Daily", "Today");
  m_Cells.emplace_back(root, today, check);
}

// With highlight 2 and 2 days checked, days 0 and 1 carry the check and day 2 the mark; -1 matches
// no day.
void DailyGameobject::f_Show(int p_Day, int p_Highlight, int p_Checked) {
  m_Daily.set_active(p_Day == p_Highlight);
  m_Ceklist.set_active(p_Day < p_Checked);
}

void DailyPanel::f_Refresh() {
  const auto& d = currency_.m_DailyPanel;
  for (size_t i = 0; i < m_Cells.size(); ++i) m_Cells[i].f_Show(static_cast<int>(i), d.highlight, d.checked);
  m_Claim->set_active(d.claim_button);
  m_ClaimAds->set_active(d.claim_button && d.ads_button);
}

}  // namespace game
