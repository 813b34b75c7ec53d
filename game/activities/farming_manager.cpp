#include "game/activities/farming_manager.h"

#include "game/activities/farming/crops_manager.h"

namespace game {

Farming_Manager::~Farming_Manager() {
  // A farm still loaded when the session ends goes after its manager.
  if (m_Area) m_Area->f_ForgetSession();
}

}  // namespace game
