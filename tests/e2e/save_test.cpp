// The save against the real game server: progress made on one device comes back on a
// fresh device signed in with the same account, and a resume after a pause advances the
// game clock by the whole time away.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/register.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;

class SaveEndToEnd : public ServerFixture {
 protected:
  // The account-sign-in stand-in, then the move into the game.
  void sign_in(Client& c) { ServerFixture::sign_in(c, "google", "saverone"); }

  // Waits until the server has answered every request in flight (the uploads).
  static void settle(Client& c) { ASSERT_TRUE(testing_support::settle_requests(c.engine)); }
};

TEST_F(SaveEndToEnd, ProgressComesBackOnAFreshDeviceAndAResumeAddsTheTimeAway) {
  nlohmann::json kept;
  {
    Client c(dir / "phone", settings("phone", "sam"));
    sign_in(c);
    // The player skips the tutorial: home, its rewards, every section written once.
    ASSERT_EQ(c.area(), game::e_Activities::Pier);
    ASSERT_TRUE(c.player().m_FirstLogin);
    game::UI_Manager::m_Instance->m_BtnSkipT->click();
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == game::e_Activities::Home; }));
    EXPECT_FALSE(c.player().m_FirstLogin);

    // Items through the drop (the delayed save sends progress five seconds later), Receh
    // through a sale's addition (the market section at once), experience and levels.
    auto& gm = *game::Game_Manager::m_Instance;
    c.player().m_CurrExpPlayer[0] = 40;
    gm.f_PlayerLevel();
    ASSERT_TRUE(gm.f_ItemDrops({0, 0}, "Copper Ore", game::e_Goaltype::Mineral, 7, 1));
    ASSERT_TRUE(gm.f_ItemDrops({0, 0}, "Tin Ore", game::e_Goaltype::Mineral, 2, 1));
    const int receh = c.state()["m_Receh"].get<int>();
    game::Currency_Manager::m_Instance->f_AddReceh(345);
    c.engine.run_for(6);  // the delayed save runs out
    settle(c);
    kept = c.state();
    EXPECT_EQ(kept["m_Receh"].get<int>(), receh + 345);
    c.engine.loop().notify_pause(true);
    ASSERT_TRUE(game::SaveManager::m_Instance->f_FlushLocalFile());
    EXPECT_TRUE(fs::exists(dir / "phone" / "SaveJSON.JSON"));
  }  // quit

  Client c(dir / "tablet", settings("tablet", "sam"));
  sign_in(c);
  EXPECT_EQ(c.area(), game::e_Activities::Home);
  const auto got = c.state();
  EXPECT_EQ(got["inventory"], kept["inventory"]);
  EXPECT_EQ(got["m_Receh"], kept["m_Receh"]);
  EXPECT_EQ(got["m_PlayerLevelMastery"], kept["m_PlayerLevelMastery"]);
  EXPECT_EQ(got["m_CurrExpPlayer"], kept["m_CurrExpPlayer"]);
  EXPECT_EQ(got["inventory"].size(), 3u) << got.dump();  // the two ores and the home's placeholder

  // Pause, two hours and ten minutes away, resume: the game clock moves by all of it.
  c.engine.loop().notify_pause(true);
  const float before = c.player().m_CurrTime;
  auto& clock = static_cast<engine::ManualClock&>(c.engine.clock());
  clock.set(clock.now() + std::chrono::minutes(130));
  c.engine.loop().notify_pause(false);
  EXPECT_NEAR(c.player().m_CurrTime, before + 130 * 60, 0.01);
}

}  // namespace
