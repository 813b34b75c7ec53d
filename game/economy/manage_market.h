#pragma once
// The market street: one button per stall; opening a stall fills the market screen and
// shows it (the interface's tab 8). Its widgets live under "Market/Street".
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
class Engine;
}

namespace game {

class World;

class ManageMarket {
 public:
  static ManageMarket* m_Instance;

  // Builds the street under `p_Parent`, hides the loading screen and plays the street's music.
  ManageMarket(World& world, engine::Widget& p_Parent);
  ~ManageMarket();
  ManageMarket(const ManageMarket&) = delete;
  ManageMarket& operator=(const ManageMarket&) = delete;

  engine::Panel* m_Jump = nullptr;           // the street's content
  std::vector<engine::Button*> m_Stalls;     // stall buttons 0..4
  std::vector<engine::Widget*> m_Fingger;    // tutorial pointers

  // A stall button: in the first-login tutorial only the stall its step asks for.
  void f_MarketStore(int p_Index);
  void f_OpenMarket(int p_Index);
  // Whether the tutorial lets stall p_Index open at step p_Step.
  static bool f_TutorialAllows(int p_Index, int p_Step);

 private:
  World& world_;
  engine::Engine& engine_;
};

}  // namespace game
