#pragma once
// An interface element that follows a world object: each frame it stands at the object's
// position plus an offset in world units (the stage's coordinates stand for the screen's).
#include <array>

namespace engine {
class Widget;
}

namespace game {

class RectPosition {
 public:
  RectPosition(engine::Widget& p_Position, std::array<float, 3> p_OffSite) : m_OffSite(p_OffSite), m_Position(p_Position) {}

  std::array<float, 3> m_OffSite;  // x, y and depth (the flat stage has no depth)
  engine::Widget& m_Position;

  // Places the element over `p_Parent`, the object it follows.
  void f_Update(const engine::Widget& p_Parent);
};

}  // namespace game
