#include "game/core/daily_panel.h"

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/ui/ui_manager.h"

namespace game {

DailyPanel::DailyPanel(engine::Engine& engine, Currency_Manager& currency, UI_Manager& ui)
    : engine_(engine), currency_(currency), ui_(ui) {
  ui.f_OnBuilt([this](engine::Widget& p_UI) { f_Build(p_UI); });
  update_ = engine.loop().on_update([this](float) {
    if (m_Panel && m_Panel->active_in_hierarchy()) f_Refresh();
  });
}

void DailyPanel::f_Build(engine::Widget& p_UI) {
  const engine::Strings& s = engine_.strings();
  m_Panel = &p_UI.add<engine::Panel>("Daily");
  m_Panel->set_active(false);
  s.add_text(*m_Panel, "Title", "Daily", "Title");
  auto& days = m_Panel->add<engine::Panel>("Days");
  m_Cells.clear();
  for (int d = 0; d < kDays; ++d) {
    Cell c;
    c.root = &days.add<engine::Panel>("Day" + std::to_string(d + 1));
    s.add_text(*c.root, "Reward", "Daily", "Day" + std::to_string(d + 1));
    c.check = &c.root->add<engine::Image>("Check");
    c.check->sprite = "icon_check";
    c.today = &s.add_text(*c.root, "Today", "Daily", "Today");
    m_Cells.push_back(c);
  }
  m_Claim = &s.add_button(*m_Panel, "Claim", "Daily", "Claim", [this] { currency_.f_ClaimDailyButton(); });
  m_ClaimAds = &s.add_button(*m_Panel, "ClaimAds", "Daily", "ClaimAds", [this] { currency_.f_ClaimDailyAds(); });
  s.add_button(*m_Panel, "Close", "Daily", "Close", [this] { m_Panel->set_active(false); });
  ui_.m_Tabs[kTab] = m_Panel;
  f_Refresh();
}

void DailyPanel::f_Refresh() {
  const auto& d = currency_.m_DailyPanel;
  for (int i = 0; i < static_cast<int>(m_Cells.size()); ++i) {
    m_Cells[static_cast<size_t>(i)].check->set_active(i < d.checked);
    m_Cells[static_cast<size_t>(i)].today->set_active(i == d.highlight);
  }
  m_Claim->set_active(d.claim_button);
  m_ClaimAds->set_active(d.claim_button && d.ads_button);
}

}  // namespace game
