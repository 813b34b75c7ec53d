// The pier: the first login's arrival clip from the guide's greeting to the home, the
// scenery by the weather, and a returning player who sees no clip.
#include <gtest/gtest.h>

#include "engine/media/skeleton.h"
#include "engine/scene/scenes.h"
#include "game/activities/pier.h"
#include "game/ui/ui_manager.h"
#include "tests/game/activities/session_fixture.h"

namespace game::testing {
namespace {

struct PierSession : Session {
  // Travels to the pier and returns once its controller exists, with the loop time then.
  double arrive(bool first_login, Enumerator::e_Weather weather = Enumerator::e_Weather::night) {
    player().m_FirstLogin = first_login;
    player().m_Weather = weather;
    Game_Manager::m_Instance->f_Load("Pier", static_cast<int>(e_Activities::Pier));
    for (int i = 0; i < 600 && !Pier::m_Instance; ++i) engine.frame(verbs::kFrame);
    return engine.loop().time();
  }
  void run_until(double t) {
    while (engine.loop().time() + 1e-6 < t) engine.frame(verbs::kFrame);
  }
  e_Activities area() const { return Game_Manager::m_Instance->m_GameActivity; }
  Pier& pier() { return *Pier::m_Instance; }
  UI_Manager& ui() { return *UI_Manager::m_Instance; }
};

TEST(Pier, ArrivalClipGreetsWalksOffAndLoadsTheHomeAfterTenPointSevenSeconds) {
  PierSession s;
  const double start = s.arrive(true);
  ASSERT_NE(Pier::m_Instance, nullptr);
  EXPECT_TRUE(s.pier().m_Guide->active());
  EXPECT_FALSE(s.pier().m_GuideWalk->active());
  EXPECT_TRUE(Game_Manager::m_Instance->m_IsHideUI);

  s.run_until(start + 2.05);  // the greeting, once, at twice the speed
  ASSERT_NE(s.pier().m_Guide->track(0), nullptr);
  EXPECT_EQ(s.pier().m_Guide->track(0)->animation, "wave");
  EXPECT_FALSE(s.pier().m_Guide->track(0)->loop);
  EXPECT_FLOAT_EQ(s.pier().m_Guide->time_scale, 2);
  EXPECT_EQ(s.pier().m_Guide->skin, "default");

  s.run_until(start + 4.05);  // the second figure turns
  EXPECT_FALSE(s.pier().m_Guide->active());
  EXPECT_TRUE(s.pier().m_GuideWalk->active());
  EXPECT_EQ(s.pier().m_GuideWalk->track(0)->animation, "turn");

  s.run_until(start + 6.25);  // walks, looping, and moves left
  EXPECT_EQ(s.pier().m_GuideWalk->track(0)->animation, "walk");
  EXPECT_TRUE(s.pier().m_GuideWalk->track(0)->loop);
  EXPECT_TRUE(s.pier().m_IsMove);
  const float x = s.pier().m_GuideWalk->local_position.x;
  s.run_until(start + 7.25);
  EXPECT_NEAR(s.pier().m_GuideWalk->local_position.x, x - Pier::kWalkSpeed, 0.05);

  s.run_until(start + 8.75);  // the fade comes in
  EXPECT_TRUE(s.ui().m_Fade->active());
  EXPECT_EQ(s.area(), e_Activities::Pier);

  s.run_until(start + 10.65);
  EXPECT_EQ(s.area(), e_Activities::Pier);
  EXPECT_TRUE(s.pier().f_ArrivalPlaying());
  s.run_until(start + 10.72);
  EXPECT_EQ(s.area(), e_Activities::Home);
  EXPECT_FALSE(s.ui().m_Fade->active());
  s.engine.run_for(1.5);
  EXPECT_EQ(Pier::m_Instance, nullptr);
  EXPECT_TRUE(s.engine.scenes().loaded("Home"));
}

TEST(Pier, AReturningPlayerSeesTheSceneryOfTheWeatherAndNoClip) {
  struct Case {
    Enumerator::e_Weather weather;
    bool night;
    const char* sky;
  };
  for (const Case& c : {Case{Enumerator::e_Weather::day, false, "sky_day"},
                        Case{Enumerator::e_Weather::night, true, "sky_night"}}) {
    PierSession s;
    const double start = s.arrive(false, c.weather);
    ASSERT_NE(Pier::m_Instance, nullptr);
    EXPECT_EQ(s.pier().m_Night->active(), c.night);
    EXPECT_EQ(s.pier().m_Day->active(), !c.night);
    EXPECT_EQ(s.pier().m_Sky->sprite, c.sky);
    EXPECT_FALSE(s.pier().m_Guide->active());
    EXPECT_FALSE(Game_Manager::m_Instance->m_IsHideUI);
    s.run_until(start + 12);
    EXPECT_EQ(s.area(), e_Activities::Pier);
    EXPECT_FALSE(s.pier().f_ArrivalPlaying());
    EXPECT_FALSE(s.ui().m_Fade->active());
  }
}

TEST(Pier, LeavingDuringTheClipsFadeTakesTheFadeAlong) {
  PierSession s;
  const double start = s.arrive(true);
  s.run_until(start + 9.5);
  ASSERT_TRUE(s.ui().m_Fade->active());
  s.ui().f_SkipTutorial();  // the tutorial's skip goes home at once
  s.engine.run_for(1.5);
  EXPECT_EQ(Pier::m_Instance, nullptr);
  EXPECT_EQ(s.area(), e_Activities::Home);
  EXPECT_FALSE(s.ui().m_Fade->active());
  s.engine.run_for(2);  // the clip ended with the pier: no second trip home
  EXPECT_TRUE(s.engine.scenes().loaded("Home"));
}

}  // namespace
}  // namespace game::testing
