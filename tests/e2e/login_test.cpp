// The client against the real game server on a loopback port: login, start-up, the move
// into the game and a currency answer reaching the player state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/server/api_manager.h"
#include "game/server/login_script.h"
#include "game/ui/register.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;

class LoginEndToEnd : public ServerFixture {
 protected:
  // Logs in with the kind, names a new account, and waits for the move into the game.
  void play_first_login(Client& c, const std::string& kind, const std::string& name) {
    bool asked_name = false;
    sign_in(c, kind, name, &asked_name);
    EXPECT_TRUE(asked_name) << "a new account is asked for its name";
  }
};

TEST_F(LoginEndToEnd, GuestReachesThePierThenHomeAndSeesTheServersCurrencies) {
  int kept_rupy = -1;
  {
    Client c(dir / "device-a", settings("device-a"));
    play_first_login(c, "guest", "farmer1");
    EXPECT_EQ(c.area(), game::e_Activities::Pier);  // a new account starts with the tutorial
    EXPECT_EQ(c.engine.prefs().get_string("loginData"), "guest");

    // A currency change is the server's answer, mirrored into the player state.
    auto& api = *game::API_Manager::m_Instance;
    bool added = false;
    const int before = api.m_UserData.data.rupy_count;
    api.f_AddRupy(5, [&] { added = true; }, "tutorial1");
    ASSERT_TRUE(pump_until(c.engine, [&] { return added; }));
    const auto state = nlohmann::json::parse(c.world.state_json());
    EXPECT_EQ(api.m_UserData.data.rupy_count, before + 5);
    EXPECT_EQ(state["m_RupyCurrency"], api.m_UserData.data.rupy_count);
    EXPECT_EQ(state["username"], "farmer1");

    // Skipping the tutorial goes home with the rewards of the skipped steps.
    auto* skip = game::UI_Manager::m_Instance->m_BtnSkipT;
    ASSERT_TRUE(skip && skip->active_in_hierarchy());
    skip->click();
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == game::e_Activities::Home; }));
    EXPECT_FALSE(game::Player_Data::m_Instance->m_FirstLogin);
    EXPECT_FALSE(skip->active_in_hierarchy());
    ASSERT_TRUE(testing_support::settle_requests(c.engine));  // the server confirms the rewards
    const auto home = nlohmann::json::parse(c.world.state_json());
    EXPECT_EQ(home["m_Receh"], 8500);
    EXPECT_EQ(home["m_RupyCurrency"], api.m_UserData.data.rupy_count);
    EXPECT_EQ(home["m_EnergyBottle"][2], 1);
    kept_rupy = api.m_UserData.data.rupy_count;
  }
  // The same device again: automatic guest login, a returning player goes home.
  Client again(dir / "device-a", settings("device-a"));
  ASSERT_TRUE(pump_until(again.engine, [&] { return again.area() != game::e_Activities::Register; }));
  EXPECT_EQ(again.area(), game::e_Activities::Home);
  // The login record carries the balance the server kept.
  EXPECT_EQ(game::API_Manager::m_Instance->m_UserData.data.rupy_count, kept_rupy);
}

TEST_F(LoginEndToEnd, AnAccountNameIsOneAccountOnEveryDeviceAndGuestsAreNot) {
  std::string first_id;
  {
    Client c(dir / "phone", settings("phone", "ann"));
    play_first_login(c, "google", "annabel");
    ASSERT_TRUE(pump_until(c.engine, [&] { return !game::API_Manager::m_Instance->m_IdExternal.data.id.empty(); }));
    first_id = game::API_Manager::m_Instance->m_IdExternal.data.id;
  }
  {
    Client c(dir / "tablet", settings("tablet", "ann"));
    c.engine.run_for(game::Register::kLaunchWait + 0.1);
    ASSERT_TRUE(c.verb("login", {"google"}).ok);
    auto& api = *game::API_Manager::m_Instance;
    ASSERT_TRUE(pump_until(c.engine, [&] { return !api.m_IdExternal.data.id.empty(); }));
    EXPECT_EQ(api.m_IdExternal.data.id, first_id);
    EXPECT_EQ(api.m_UserData.data.username, "annabel");
    EXPECT_EQ(c.engine.prefs().get_string("loginData"), "google");
  }
  {
    Client c(dir / "other", settings("other-device"));
    c.engine.run_for(game::Register::kLaunchWait + 0.1);
    ASSERT_TRUE(c.verb("login", {"guest"}).ok);
    auto& api = *game::API_Manager::m_Instance;
    ASSERT_TRUE(pump_until(c.engine, [&] { return !api.m_IdExternal.data.id.empty(); }));
    EXPECT_NE(api.m_IdExternal.data.id, first_id);
  }
}

// One sign-in at a time: a second tap on the login tab while the first sign-in is under way,
// or the tab used while a returning player's own sign-in runs, starts nothing more (each extra
// sign-in read every section again and resent the uploads kept from offline play).
TEST_F(LoginEndToEnd, ASecondSignInWhileOneIsUnderWayStartsNothing) {
  int start_ups = 0;
  {
    Client c(dir / "phone", settings("phone", "ann"));
    engine::Connection counted =
        game::API_Manager::m_Instance->start_up_requested.connect([&] { ++start_ups; });
    c.engine.run_for(game::Register::kLaunchWait + 0.1);
    ASSERT_TRUE(c.verb("login", {"google"}).ok);  // accepts the privacy policy, taps Google
    auto& reg = *game::Register::m_Instance;
    reg.m_TabLogin->find_as<engine::Button>("Google")->click();  // the second tap of a double tap
    ASSERT_TRUE(pump_until(c.engine, [&] { return reg.m_TabUserName->active(); }));
    reg.m_InputName->type("annabel");
    reg.m_TabUserName->find_as<engine::Button>("OK")->click();
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() != game::e_Activities::Register; }));
    ASSERT_TRUE(testing_support::settle_requests(c.engine));
    EXPECT_EQ(start_ups, 1);
    EXPECT_EQ(game::API_Manager::m_Instance->m_UserData.data.username, "annabel");
  }
  start_ups = 0;
  Client again(dir / "phone", settings("phone", "ann"));
  engine::Connection counted =
      game::API_Manager::m_Instance->start_up_requested.connect([&] { ++start_ups; });
  again.engine.run_for(game::Register::kLaunchWait + 0.1);
  again.verb("login", {"google"});  // the tab while the automatic sign-in runs
  ASSERT_TRUE(pump_until(again.engine, [&] { return again.area() != game::e_Activities::Register; }));
  ASSERT_TRUE(testing_support::settle_requests(again.engine));
  EXPECT_EQ(start_ups, 1);
}

}  // namespace
