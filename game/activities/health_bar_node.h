#pragma once
// The floating health bar of a resource node.
#include "engine/ui/widget.h"

namespace game {

class Health_Bar_Node {
 public:
  explicit Health_Bar_Node(engine::Slider& slide, engine::Vec2 offset = {0, 1.5f}) : m_Slide(slide), m_OffSite(offset) {}
  engine::Slider& m_Slide;
  engine::Vec2 m_OffSite;

  void f_HealthBar(float p_HP, float p_MaxHP) {
    m_Slide.max = p_MaxHP;
    m_Slide.value = p_HP;
  }
  // Per frame: follows the node (the stage's coordinates stand for the screen's).
  void f_Follow(const engine::Widget& p_Node) {
    engine::Vec2 p = p_Node.world_position();
    engine::Vec2 origin = m_Slide.parent() ? m_Slide.parent()->world_position() : engine::Vec2{};
    m_Slide.local_position = {p.x + m_OffSite.x - origin.x, p.y + m_OffSite.y - origin.y};
  }
};

}  // namespace game
