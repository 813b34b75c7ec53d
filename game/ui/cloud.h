#pragma once
// A drifting cloud: its picture moves right at its speed, shows the night picture of the
// same index at night, and wraps back to its start with a new picture.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/connection.h"

namespace engine {
class Content;
class Engine;
class Image;
class Widget;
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

// The authored clouds of a sky (scene values "home_clouds"): the day and night pictures,
// where each cloud starts and how fast it drifts, in world units, and its way.
struct CloudSky {
  struct Lane {
    float x = 0, y = 0, speed = 0;
  };
  std::vector<std::string> day, night;
  std::vector<Lane> clouds;
  float start = 0, end = 0;
  // Raises engine::ContentError on a bad entry; a file without clouds gives an empty sky.
  static CloudSky load(const engine::Content& content);
};

// The clouds of `sky` as images "Lane0/Cloud", "Lane1/Cloud", .. under a panel "Clouds" of
// `parent`, each drifting.
std::vector<std::unique_ptr<Cloud>> place_clouds(engine::Engine& engine, const Player_Data& player,
                                                 engine::Widget& parent, const CloudSky& sky);

}  // namespace game
