// The save against the real game server: progress made on one device comes back on a
// fresh device signed in with the same account, and a resume after a pause advances the
// game clock by the whole time away.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "backend/server.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/core/currency.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/register.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"

namespace {

namespace fs = std::filesystem;

bool pump_until(engine::Engine& e, const std::function<bool()>& done, double wall_seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    e.frame(1.0f / 60.0f);
  }
  return true;
}

class SaveEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::to_nothing();
    dir = fs::temp_directory_path() / ("pantry-e2e-save-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    backend::ServerOptions so;
    so.listen = "127.0.0.1:0";
    so.db = "sqlite:" + (dir / "server.db").string();
    so.content_dir = PANTRY_CONTENT_DIR;
    so.threads = 2;
    so.log_requests = false;
    server = std::make_unique<backend::Server>(so);
    std::string err;
    ASSERT_TRUE(server->start(&err)) << err;
  }
  void TearDown() override {
    server->stop();
    server.reset();
    engine::log::to_stderr();
    fs::remove_all(dir);
  }

  struct Client {
    engine::Engine engine;
    game::World world;
    Client(const fs::path& data, game::Settings s) : engine(options(data)), world(engine, std::move(s)) {}
    static engine::EngineOptions options(const fs::path& data) {
      engine::EngineOptions o;
      o.data_dir = data;
      o.content_dir = PANTRY_CONTENT_DIR;
      o.seed = 3;
      o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
      return o;
    }
    game::World::VerbResult verb(const std::string& name, std::vector<std::string> args) {
      return world.verbs().at(name).run(args);
    }
    game::e_Activities area() const { return game::Game_Manager::m_Instance->m_GameActivity; }
    nlohmann::json state() const { return nlohmann::json::parse(world.state_json()); }
    game::Player_Data& player() { return *game::Player_Data::m_Instance; }
  };

  game::Settings settings(const std::string& device, const std::string& account) {
    game::Settings s;
    s.api_base_url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
    s.device_id = device;
    s.account = account;
    return s;
  }

  // The account-sign-in stand-in, then the move into the game.
  void sign_in(Client& c) {
    c.engine.run_for(game::Register::kLaunchWait + 0.1);
    auto r = c.verb("login", {"google"});
    ASSERT_TRUE(r.ok) << r.message;
    auto& reg = *game::Register::m_Instance;
    ASSERT_TRUE(pump_until(c.engine, [&] { return reg.m_TabUserName->active() || c.area() != game::e_Activities::Register; }));
    if (reg.m_TabUserName->active()) {
      reg.m_InputName->type("saverone");
      reg.m_TabUserName->find_as<engine::Button>("OK")->click();
    }
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() != game::e_Activities::Register; }));
  }

  // Waits until the server has answered every request in flight (the uploads).
  static void settle(Client& c) { c.engine.run_for(1.0); }

  fs::path dir;
  std::unique_ptr<backend::Server> server;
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
    game::Currency_Manager::m_Instance->f_AddReceh(345);
    c.engine.run_for(6);  // the delayed save runs out
    settle(c);
    kept = c.state();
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
  EXPECT_GE(got["m_Receh"].get<int>(), 345);
  EXPECT_EQ(got["m_PlayerLevelMastery"], kept["m_PlayerLevelMastery"]);
  EXPECT_EQ(got["m_CurrExpPlayer"], kept["m_CurrExpPlayer"]);
  EXPECT_EQ(got["inventory"].size(), 2u) << got.dump();

  // Pause, two hours and ten minutes away, resume: the game clock moves by all of it.
  c.engine.loop().notify_pause(true);
  const float before = c.player().m_CurrTime;
  auto& clock = static_cast<engine::ManualClock&>(c.engine.clock());
  clock.set(clock.now() + std::chrono::minutes(130));
  c.engine.loop().notify_pause(false);
  EXPECT_NEAR(c.player().m_CurrTime, before + 130 * 60, 0.01);
}

}  // namespace
