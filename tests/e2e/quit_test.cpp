// What a player does is kept when the area is left at once, and when the run ends at
// once: each action of the table, then a restart on the same account against the real
// game server shows it.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "frontend/console/console.h"
#include "game/core/game_manager.h"
#include "game/core/player_data.h"
#include "game/server/api_manager.h"
#include "game/ui/register.h"
#include "game/ui/ui_manager.h"
#include "game/world.h"
#include "tests/e2e/actions.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;
using nlohmann::json;

// A new account through the account sign-in, its tutorial skipped.
class SignedIn : public ServerFixture {
 protected:
  void sign_in(Client& c, bool first) { enter_game(c, first); }
};

class QuitKeepsProgress : public SignedIn, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

// The bottle button through the console, tapped twice at once: one bottle is spent, and the
// server's balance shows it on the next start.
TEST_F(SignedIn, ABottleUsedThroughTheConsoleIsSpentOnceAtTheServer) {
  int before = 0;
  engine::DateTime ended;
  {
    Client c(dir / "phone", settings("phone", "bottler"));
    sign_in(c, true);
    if (HasFatalFailure()) return;
    before = c.player().m_EnergyBottle[2];
    ASSERT_GE(before, 1);
    std::ostringstream out;
    frontend::Console console(c.engine, c.world, out);
    console.execute("tap Bottle 60 min");
    console.execute("tap Bottle 60 min");
    console.execute("quit");
    c.world.shutdown();
    EXPECT_NEAR(c.player().m_UnlimitedTime(), 3600, 60) << out.str();
    ended = c.engine.clock().now();
  }
  Client c(dir / "phone", settings("phone", "bottler"));
  static_cast<engine::ManualClock&>(c.engine.clock()).set(ended + std::chrono::minutes(1));
  sign_in(c, false);
  EXPECT_EQ(c.player().m_EnergyBottle[2], before - 1);
  EXPECT_TRUE(c.player().m_IsunlimitedTime);
}

TEST_P(QuitKeepsProgress, ARestartShowsTheActionKept) {
  const auto [index, quit_at_once] = GetParam();
  const Action& a = actions()[index];
  const std::string account = "keeper" + std::to_string(index) + (quit_at_once ? "q" : "l");
  json before;
  engine::DateTime ended;
  {
    Client c(dir / "phone", settings("phone", account));
    sign_in(c, true);
    if (HasFatalFailure()) return;
    a.setup(c);
    if (HasFatalFailure()) return;
    // What the setup did is saved before the action, so the check sees only the action.
    c.engine.run_for(6);
    before = c.state();
    a.ready(c);
    if (HasFatalFailure()) return;
    a.act(c);
    if (HasFatalFailure()) return;
    if (quit_at_once) {
      c.world.shutdown();
    } else {
      // Leaving at once; the run then ends without its shutdown, after the delayed save.
      go(c, "Home");
      c.engine.run_for(6);
      ASSERT_TRUE(pump_until(c.engine, [] { return game::API_Manager::m_Instance->f_RequestsInFlight() == 0; }));
    }
    ended = c.engine.clock().now();
  }
  // The player comes back a minute later.
  Client c(dir / "phone", settings("phone", account));
  static_cast<engine::ManualClock&>(c.engine.clock()).set(ended + std::chrono::minutes(1));
  sign_in(c, false);
  if (HasFatalFailure()) return;
  c.engine.run_for(1.0);
  a.check(before, c.state());
}

INSTANTIATE_TEST_SUITE_P(Actions, QuitKeepsProgress,
                         ::testing::Combine(::testing::Range<size_t>(0, actions().size()), ::testing::Bool()),
                         [](const auto& info) {
                           std::string n = actions()[std::get<0>(info.param)].name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n + (std::get<1>(info.param) ? "_then_quit" : "_then_leave");
                         });

}  // namespace
