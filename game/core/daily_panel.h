#pragma once
// The daily-login panel (interface panel 11, "UI/Daily"): the seven days of the round with
// their rewards, the days already claimed checked, today's highlighted, and the claim and
// advertisement-claim buttons while today's reward waits. It draws what the currencies'
// daily state says.
#include <vector>

#include "engine/loop/connection.h"
#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class Currency_Manager;
class Screen;

// One day cell of the panel: `m_Daily` the cell's "today" mark, `m_Ceklist` its check mark
// (a day already claimed in this round).
class DailyGameobject {
 public:
  DailyGameobject(engine::Widget& p_Root, engine::Widget& p_Daily, engine::Image& p_Ceklist)
      : m_Root(p_Root), m_Daily(p_Daily), m_Ceklist(p_Ceklist) {}
  // Day `p_Day` (from 0) of the panel as drawn for highlight `p_Highlight` (-1: none) and
  // `p_Checked` days checked.
  void f_Show(int p_Day, int p_Highlight, int p_Checked);
  engine::Widget& m_Root;
  engine::Widget& m_Daily;
  engine::Image& m_Ceklist;
};

class DailyPanel {
 public:
  static constexpr int kTab = 11;
  static constexpr int kDays = 7;

  DailyPanel(engine::Engine& engine, Currency_Manager& currency, Screen& ui);
  DailyPanel(const DailyPanel&) = delete;
  DailyPanel& operator=(const DailyPanel&) = delete;

  engine::Panel* m_Panel = nullptr;
  std::vector<DailyGameobject> m_Cells;
  engine::Button *m_Claim = nullptr, *m_ClaimAds = nullptr;

  // Draws the currencies' daily state.
  void f_Refresh();

 private:
  void f_Build(engine::Widget& p_UI);
  void f_BuildCell(engine::Widget& p_Days, int p_Day);
  engine::Engine& engine_;
  Currency_Manager& currency_;
  Screen& ui_;
  engine::Connection update_;
};

}  // namespace game
