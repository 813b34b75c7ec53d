#pragma once
// End-to-end tests: the real game server on a loopback port with its own SQLite file,
// and game clients, each with its own data folder, talking to it over HTTP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/server.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/services/identity_provider.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/ui/register.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"
#include "tests/game/server/server_test_util.h"
#include "tests/support/test_support.h"

namespace e2e {

namespace fs = std::filesystem;
using testing_support::pump_until;

// One device: an engine with its data folder and a game session.
struct Client {
  engine::Engine engine;
  game::World world;
  Client(const fs::path& data, game::Settings s) : engine(options(data)), world(engine, std::move(s)) {}
  static engine::EngineOptions options(const fs::path& data) { return test_support::engine_options(3, data); }
  game::World::VerbResult verb(const std::string& name, std::vector<std::string> args) {
    return world.verbs().run(name, args);
  }
  game::e_Activities area() const { return game::Game_Manager::m_Instance->m_GameActivity; }
  nlohmann::json state() const { return nlohmann::json::parse(world.state_json()); }
  game::Player_Data& player() { return *game::Player_Data::m_Instance; }
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("PANTRY_E2E_LOG")) engine::log::to_nothing();
    folder = std::make_unique<test_support::TempFolder>("pantry-e2e");
    dir = folder->path();
    // One identity provider for every device, as a platform's account service is.
    auto opened = engine::services::IdentityProvider::open(dir / "identity");
    ASSERT_TRUE(opened) << opened.error();
    identity = std::move(*opened);
    server_options.identity_public_key = identity->public_key();
    server_options.listen = "127.0.0.1:0";
    server_options.db = database();
    if (server_options.db.empty()) GTEST_SKIP() << "PANTRY_TEST_PG is not set; PostgreSQL cases skipped";
    server_options.content_dir = PANTRY_TEST_CONTENT_DIR;
    server_options.threads = 2;
    server_options.log_requests = false;
    start_server();
  }
  void TearDown() override {
    stop_server();
    engine::log::to_stderr();
    folder.reset();
  }

  // The server's database: a SQLite file of the test's folder (empty: none available).
  virtual std::string database() { return "sqlite:" + (dir / "server.db").string(); }

  // Starts the server (again, on the same port and database, after stop_server).
  void start_server() {
    server = std::make_unique<backend::Server>(server_options);
    std::string err;
    ASSERT_TRUE(server->start(&err)) << err;
    port = server->port();
    server_options.listen = "127.0.0.1:" + std::to_string(port);
  }
  void stop_server() {
    if (!server) return;
    server->stop();
    server.reset();
  }

  // Signs in through the launch screen with `kind` ("guest", "google"), names a new
  // account `name` when the name tab is asked for, and waits for the move into the game.
  void sign_in(Client& c, const std::string& kind, const std::string& name, bool* asked_name = nullptr) {
    c.engine.run_for(game::Register::kLaunchWait + 0.1);
    auto r = c.verb("login", {kind});
    ASSERT_TRUE(r.ok) << r.message;
    auto& reg = *game::Register::m_Instance;
    ASSERT_TRUE(pump_until(c.engine, [&] { return reg.m_TabUserName->active() || c.area() != game::e_Activities::Register; }));
    if (asked_name) *asked_name = reg.m_TabUserName->active();
    if (reg.m_TabUserName->active()) {
      reg.m_InputName->type(name);
      reg.m_TabUserName->find_as<engine::Button>("OK")->click();
    }
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() != game::e_Activities::Register; }));
  }

  // The account sign-in; a new account (`first`) is named and its tutorial skipped.
  void enter_game(Client& c, bool first, const std::string& name = "keeper") {
    sign_in(c, "google", name);
    if (HasFatalFailure() || !first) return;
    game::UI_Manager::m_Instance->m_BtnSkipT->click();
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == game::e_Activities::Home; }));
    c.engine.run_for(1.0);
  }

  game::Settings settings(const std::string& device, const std::string& account = {}) {
    game::Settings s;
    s.api_base_url = "http://127.0.0.1:" + std::to_string(port) + "/";
    s.device_id = device;
    s.account = account;
    s.password = account.empty() ? "" : "pw-" + account;
    s.identity = identity;
    return s;
  }

  std::unique_ptr<test_support::TempFolder> folder;
  fs::path dir;
  std::shared_ptr<engine::services::IdentityProvider> identity;
  backend::ServerOptions server_options;
  std::unique_ptr<backend::Server> server;
  uint16_t port = 0;
};

}  // namespace e2e
