// A cloud drifts right, wraps to its start with a new picture, and shows the night picture
// of the same index at night.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/ui/widget.h"
#include "game/core/game_manager.h"
#include "game/ui/cloud.h"
#include "tests/game/ui/ui_session.h"

namespace {

TEST(Cloud, DriftsWrapsWithANewPictureAndFollowsTheNight) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  auto& player = *game::Player_Data::m_Instance;
  player.m_Weather = game::Enumerator::e_Weather::day;
  engine::Image image("Cloud");
  image.local_position.x = -50;
  game::Cloud cloud(s.engine, player, image, {"d0", "d1", "d2", "d3"}, {"n0", "n1", "n2", "n3"}, 100, 50, -50);
  s.engine.frame(0.1f);
  EXPECT_NEAR(image.local_position.x, -40, 0.01);
  EXPECT_EQ(image.sprite, "d" + std::to_string(cloud.m_IdCloud));
  player.m_Weather = game::Enumerator::e_Weather::night;
  s.engine.frame(0.1f);
  EXPECT_EQ(image.sprite, "n" + std::to_string(cloud.m_IdCloud));
  std::set<int> picked;
  for (int wrap = 0; wrap < 40; ++wrap) {
    image.local_position.x = 49;
    s.engine.frame(0.1f);  // reaches the end of its way: back to the start
    EXPECT_FLOAT_EQ(image.local_position.x, -50);
    EXPECT_GE(cloud.m_IdCloud, 0);
    EXPECT_LT(cloud.m_IdCloud, 4);
    picked.insert(cloud.m_IdCloud);
  }
  EXPECT_EQ(picked.size(), 4u);  // every picture comes up
}

}  // namespace

namespace {

// The home's sky has the authored clouds, drifting, in the day or night pictures of the
// weather, and they go with the home.
TEST(Cloud, TheHomeSkyHasItsAuthoredCloudsDrifting) {
  test_support::TempFolder data;
  uitest::UISession s(data.path());
  const game::CloudSky sky = game::CloudSky::load(s.engine.content());
  ASSERT_FALSE(sky.clouds.empty());
  auto* clouds = s.engine.stage().find("Home/Clouds");
  ASSERT_NE(clouds, nullptr);
  ASSERT_EQ(clouds->children().size(), sky.clouds.size());
  auto& first = *clouds->find_as<engine::Image>("Lane0/Cloud");
  const float x = first.local_position.x;
  s.engine.run_for(1);
  EXPECT_GT(first.local_position.x, x);
  EXPECT_NE(std::find(sky.day.begin(), sky.day.end(), first.sprite), sky.day.end()) << first.sprite;
  game::Player_Data::m_Instance->m_Weather = game::Enumerator::e_Weather::night;
  s.engine.run_for(0.1);
  EXPECT_NE(std::find(sky.night.begin(), sky.night.end(), first.sprite), sky.night.end()) << first.sprite;
  game::Game_Manager::m_Instance->f_Load("Mining", static_cast<int>(game::e_Activities::Mining));
  s.engine.run_for(2);
  EXPECT_EQ(s.engine.stage().find("Home/Clouds"), nullptr);
}

}  // namespace
