#pragma once
// A drifting cloud: its picture moves right at its speed, shows the night picture of the
// same index at night, and wraps back to its start with a new picture.
#include <string>
#include <vector>

#include "engine/loop/connection.h"

namespace engine {
class Engine;
class Image;
}  // namespace engine

namespace game {

class Player_Data;

class Cloud {
 public:
  // The day and night lists are of equal length (the shorter one counts).
  Cloud(engine::Engine& engine, const Player_Data& player, engine::Image& p_Cloud, std::vector<std::string> p_CloudDay,
        std::vector<std::string> p_CloudNight, float p_Speed, float p_Start, float p_End);

  int32_t m_IdCloud = 0;
  engine::Image& m_Cloud;
  std::vector<std::string> m_CloudDay, m_CloudNight;
  float m_Speed, m_Start, m_End;

 private:
  void f_Update(float p_Dt);
  void f_PickPicture();
  engine::Engine& engine_;
  const Player_Data& player_;
  engine::Connection m_UpdateConn;
};

}  // namespace game
