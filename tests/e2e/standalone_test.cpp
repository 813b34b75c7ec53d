// The game against a server run alone on loopback with no key configured, as `pantry-server
// --listen 127.0.0.1:PORT` runs it: the server trusts the public keys of the game's data folder
// on this machine, even when the game makes them after the server started.
#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;

class StandaloneServer : public ServerFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("PANTRY_E2E_LOG")) engine::log::to_nothing();
    folder = std::make_unique<test_support::TempFolder>("pantry-standalone");
    dir = folder->path();
    game_data = dir / "game";
    server_options.listen = "127.0.0.1:0";
    server_options.db = "sqlite:" + (dir / "server.db").string();
    server_options.content_dir = PANTRY_TEST_CONTENT_DIR;
    server_options.game_data_dir = game_data.string();
    server_options.threads = 2;
    server_options.log_requests = false;
    start_server();
  }

  // The game's own settings: no device id and its stand-ins in its data folder.
  game::Settings own_settings(const std::string& account = {}, const std::string& password = {}) {
    game::Settings s = settings("", account);
    s.password = password;
    s.identity = nullptr;
    return s;
  }

  fs::path game_data;
};

TEST_F(StandaloneServer, AGuestAndAnAccountWithItsPasswordSignInAndComeBackAsThemselves) {
  struct Case {
    const char* kind;
    std::string account, password, name;
  };
  for (const Case& k : {Case{"guest", "", "", "Rosalía"}, Case{"google", "Zoë", "pw-zoë", "Zoëlina"}}) {
    SCOPED_TRACE(k.kind);
    // Each player's own machine: its game data folder, trusted by the server started before it.
    stop_server();
    game_data = dir / k.kind;
    server_options.game_data_dir = game_data.string();
    start_server();
    ASSERT_FALSE(fs::exists(game_data));
    {
      Client c(game_data, own_settings(k.account, k.password));
      bool asked_name = false;
      sign_in(c, k.kind, k.name, &asked_name);
      ASSERT_FALSE(HasFatalFailure());
      EXPECT_TRUE(asked_name) << "a new account is asked for its name";
    }
    // The next start signs in by itself, as the same player.
    Client again(game_data, own_settings(k.account, k.password));
    ASSERT_TRUE(pump_until(again.engine, [&] { return again.area() != game::e_Activities::Register; }));
    EXPECT_EQ(again.state()["username"], k.name);
  }
}

TEST_F(StandaloneServer, AGameDataFolderIsTrustedOnlyOnLoopback) {
  stop_server();
  server_options.listen = "0.0.0.0:0";
  backend::Server outside(server_options);
  std::string error;
  EXPECT_FALSE(outside.start(&error));
  EXPECT_NE(error.find("needs the identity and store public keys"), std::string::npos) << error;
}

}  // namespace
