#include "game/ui/cloud.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/player_data.h"

namespace game {

Cloud::Cloud(engine::Engine& engine, const Player_Data& player, engine::Image& p_Cloud,
             std::vector<std::string> p_CloudDay, std::vector<std::string> p_CloudNight, float p_Speed, float p_Start,
             float p_End)
    : m_Cloud(p_Cloud),
      m_CloudDay(std::move(p_CloudDay)),
      m_CloudNight(std::move(p_CloudNight)),
      m_Speed(p_Speed),
      m_Start(p_Start),
      m_End(p_End),
      engine_(engine),
      player_(player) {
  f_PickPicture();
  m_UpdateConn = engine.loop().on_update([this](float dt) { f_Update(dt); });
}

void Cloud::f_PickPicture() {
  const int count = static_cast<int>(std::min(m_CloudDay.size(), m_CloudNight.size()));
  m_IdCloud = count > 0 ? engine_.random().range(0, count) : 0;
}

void Cloud::f_Update(float p_Dt) {
  m_Cloud.local_position.x += m_Speed * p_Dt;
  const bool night = player_.m_Weather == Enumerator::e_Weather::night;
  const auto& pictures = night ? m_CloudNight : m_CloudDay;
  if (m_IdCloud < static_cast<int>(pictures.size())) m_Cloud.sprite = pictures[static_cast<size_t>(m_IdCloud)];
  if (m_Cloud.local_position.x >= m_Start) {
    m_Cloud.local_position.x = m_End;
    f_PickPicture();
  }
}

}  // namespace game
