/*
 * Places a widget over another one that may sit under a different parent.
 */
#include "game/ui/rect_position.h"

#include "engine/ui/widget.h"

namespace game {

void RectPosition::f_Update(const engine::Widget& p_Parent) {
  const engine::Vec2 at = p_Parent.world_position();
  const engine::Widget* holder = m_Position.parent();
  const engine::Vec2 origin = holder ? holder->world_position() : engine::Vec2{};
  // Subtracting the holder's origin turns world into local coordinates: target x 130, offset 10,
  // holder 100 gives 40.
  m_Position.local_position = {at.x + m_OffSite[0] - origin.x, at.y + m_OffSite[1] - origin.y};
}

}  // namespace game
