#pragma once
// The floating health bar of a resource node.
#include "engine/ui/widget.h"
#include "game/ui/rect_position.h"

namespace game {

class Health_Bar_Node {
 public:
  explicit Health_Bar_Node(engine::Slider& slide, engine::Vec2 offset = {0, 1.5f})
      : m_Slide(slide), m_Rect(slide, {offset.x, offset.y, 0}) {}
  engine::Slider& m_Slide;
  RectPosition m_Rect;  // the bar stands over the node it shows

  void f_HealthBar(float p_HP, float p_MaxHP) {
    m_Slide.max = p_MaxHP;
    m_Slide.value = p_HP;
  }
  // Per frame: follows the node.
  void f_Follow(const engine::Widget& p_Node) { m_Rect.f_Update(p_Node); }
};

}  // namespace game
