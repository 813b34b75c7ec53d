/*
 * Moves clouds across a sky and loads their layout from the scene values. CloudSky::load checks
 * the authored entry, place_clouds makes one image and one Cloud per lane, and from then on each
 * Cloud drives its image from the engine's update signal. The image is held by reference, so it
 * must outlive its Cloud.
 */
#include "game/ui/cloud.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/content.h"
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
  // The callback captures this, so a connected Cloud must stay at one address; place_clouds keeps
  // each in a unique_ptr for that.
  m_UpdateConn = engine.loop().on_update([this](float dt) { f_Update(dt); });
}

void Cloud::f_PickPicture() {
  // One index serves both lists, so the shorter sets the limit: 4 day and 3 night pictures give a
  // count of 3. With an empty list the index stays 0.
  const int count = static_cast<int>(std::min(m_CloudDay.size(), m_CloudNight.size()));
  m_IdCloud = count > 0 ? engine_.random().range(0, count) : 0;
}

void Cloud::f_Update(float p_Dt) {
  m_Cloud.local_position.x += m_Speed * p_Dt;
  const bool night = player_.m_Weather == Enumerator::e_Weather::night;
  const auto& pictures = night ? m_CloudNight : m_CloudDay;
  // Set on each update, so a change between day and night shows without waiting for a wrap. The
  // size check covers an empty list.
  if (m_IdCloud < static_cast<int>(pictures.size())) m_Cloud.sprite = pictures[static_cast<size_t>(m_IdCloud)];
  // m_Start is the right-hand limit and m_End the place to resume from: with 900 and -900, a cloud
  // reaching 905 is put at -900.
  if (m_Cloud.local_position.x >= m_Start) {
    m_Cloud.local_position.x = m_End;
    f_PickPicture();
  }
}

namespace {
constexpr const char* kSkyFile = "scene_values.json";
constexpr const char* kSkyEntry = "home_clouds";
}  // namespace

CloudSky CloudSky::load(const engine::Content& content) {
  CloudSky sky;
  if (!content.exists(kSkyFile)) return sky;
  const nlohmann::json j = content.load(kSkyFile);
  if (!engine::has_field(j, kSkyEntry)) return sky;
  const nlohmann::json& e = j.at(kSkyEntry);
  sky.day = engine::require_values<std::string>(e, "day", kSkyFile, kSkyEntry);
  sky.night = engine::require_values<std::string>(e, "night", kSkyFile, kSkyEntry);
  // Cloud uses the same index for day and night, so each day picture needs its night partner.
  if (sky.day.size() != sky.night.size())
    throw engine::ContentError(kSkyFile, kSkyEntry, "\"day\" and \"night\" must list as many pictures");
  sky.start = engine::require<float>(e, "start", kSkyFile, kSkyEntry);
  sky.end = engine::require<float>(e, "end", kSkyFile, kSkyEntry);
  const nlohmann::json& clouds = engine::require_list(e, "clouds", kSkyFile, kSkyEntry);
  for (size_t i = 0; i < clouds.size(); ++i) {
    const std::string name = std::string(kSkyEntry) + " cloud " + engine::entry_label(clouds[i], "", i);
    sky.clouds.push_back({engine::require<float>(clouds[i], "x", kSkyFile, name),
                          engine::require<float>(clouds[i], "y", kSkyFile, name),
                          engine::require<float>(clouds[i], "speed", kSkyFile, name)});
  }
  return sky;
}

std::vector<std::unique_ptr<Cloud>> place_clouds(engine::Engine& engine, const Player_Data& player,
                                                 engine::Widget& parent, const CloudSky& sky) {
  std::vector<std::unique_ptr<Cloud>> clouds;
  // Without lanes or pictures, not even the "Clouds" panel is added.
  if (sky.clouds.empty() || sky.day.empty()) return clouds;
  auto& panel = parent.add<engine::Panel>("Clouds");
  for (size_t i = 0; i < sky.clouds.size(); ++i) {
    // Each cloud on a lane of its own, which a screen may place by where the cloud starts.
    auto& image = panel.add<engine::Panel>("Lane" + std::to_string(i)).add<engine::Image>("Cloud");
    image.local_position = {sky.clouds[i].x, sky.clouds[i].y};
    clouds.push_back(std::make_unique<Cloud>(engine, player, image, sky.day, sky.night, sky.clouds[i].speed,
                                             sky.start, sky.end));
  }
  return clouds;
}

}  // namespace game
