#pragma once
// The flying drop icons: pooled widgets named "obj" (tag "idrop") under the top-level
// widget "ItemDrops", thrown up and flown to the interface object tagged "Player".
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/routine.h"
#include "engine/ui/widget.h"
#include "game/items/enumerator.h"

namespace game {

class World;

class Item_Drops {
 public:
  static constexpr const char* kRoot = "ItemDrops";

  // One icon of the pool.
  struct Icon {
    engine::Panel* m_Widget = nullptr;
    float m_SideForce = 2;
    std::pair<float, float> m_UpForce{3, 5};
    float m_SideMove = 50;
    float m_Timer = 1;
    int t_Trigger = 1;
    bool m_Returning = false;  // the 1-second wait before going back to the pool
  };

  // `p_Area` is the owner's current area (icons fly faster on the farm and in the pens).
  Item_Drops(World& world, const e_Activities& p_Area);
  ~Item_Drops();
  Item_Drops(const Item_Drops&) = delete;
  Item_Drops& operator=(const Item_Drops&) = delete;

  // Takes an icon from the pool at p_Pos with the picture and the amount label.
  engine::Panel* f_Spawn(engine::Vec2 p_Pos, const std::string& p_Image, const std::string& p_Label);
  // Returns every icon out of the pool (dropped items still lying in the area).
  void f_ReturnAll();
  // True for a widget of this pool.
  bool f_Owns(const engine::Widget* w) const;
  size_t f_Active() const;
  const std::vector<std::unique_ptr<Icon>>& f_Icons() const { return m_Icons; }

 private:
  void f_Init(Icon& icon);
  void f_Return(Icon& icon);
  void f_FixedStep(float step);
  void f_Frame(float dt);
  engine::Routine f_ReturnLater(Icon* icon);
  engine::Widget* f_Root();
  engine::Widget* f_Target() const;

  World& world_;
  const e_Activities& area_;
  std::vector<std::unique_ptr<Icon>> m_Icons;
  engine::RoutineGroup m_Routines;
  engine::Connection m_FixedConn, m_FrameConn;
};

}  // namespace game
