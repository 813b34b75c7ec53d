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
class UI_Manager;

class DailyPanel {
 public:
  static constexpr int kTab = 11;
  static constexpr int kDays = 7;

  DailyPanel(engine::Engine& engine, Currency_Manager& currency, UI_Manager& ui);
  DailyPanel(const DailyPanel&) = delete;
  DailyPanel& operator=(const DailyPanel&) = delete;

  engine::Panel* m_Panel = nullptr;
  struct Cell {
    engine::Widget* root = nullptr;
    engine::Image* check = nullptr;
    engine::Text* today = nullptr;
  };
  std::vector<Cell> m_Cells;
  engine::Button *m_Claim = nullptr, *m_ClaimAds = nullptr;

  // Draws the currencies' daily state.
  void f_Refresh();

 private:
  void f_Build(engine::Widget& p_UI);
  engine::Engine& engine_;
  Currency_Manager& currency_;
  UI_Manager& ui_;
  engine::Connection update_;
};

}  // namespace game
