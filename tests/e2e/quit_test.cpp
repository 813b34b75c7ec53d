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
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;
using nlohmann::json;

int held(const json& state, const char* list, const std::string& name) {
  int n = 0;
  for (const auto& s : state[list]) {
    const std::string key = std::string(list) == "inventory" ? "m_ItemName" : "m_NameId";
    if (s[key] == name) n += s["m_Amount"].get<int>();
  }
  return n;
}

struct Action {
  const char* name;
  std::function<void(Client&)> setup;  // not part of what is checked; saved before the action
  std::function<void(Client&)> ready;  // right before the action (nothing saved in between)
  std::function<void(Client&)> act;
  // The restarted session shows the action kept; `before` is the state just before it.
  std::function<void(const json& before, const json& after)> check;
};

void ok(Client& c, const std::string& verb, std::vector<std::string> args) {
  auto r = c.verb(verb, args);
  ASSERT_TRUE(r.ok) << verb << ": " << r.message;
}

void go(Client& c, const std::string& area) { ok(c, "go", {area}); }

// Goes to an area and waits for it to load.
void enter(Client& c, const std::string& area) {
  go(c, area);
  c.engine.run_for(1.5);
}

void buy_side(Client& c, const std::string& stall, const std::string& id, const std::string& amount) {
  enter(c, "Market");
  ok(c, "stall", {stall});
  ok(c, "buy", {id, amount});
}

void own_lot_with_seeds(Client& c) {
  buy_side(c, "3", "1", "3");
  enter(c, "Farming");
  ok(c, "lot", {"1"});
}

void own_pen_with_hens(Client& c) {
  buy_side(c, "4", "1", "2");
  enter(c, "Breeding");
  ok(c, "pen", {"1"});
}

void nothing(Client&) {}

const std::vector<Action>& actions() {
  static const std::vector<Action> table = {
      {"harvest",
       [](Client& c) {
         own_lot_with_seeds(c);
         ok(c, "plant", {"1", "1"});
         c.engine.run_for(65);
       },
       nothing, [](Client& c) { ok(c, "harvest", {"1"}); },
       [](const json& before, const json& after) {
         EXPECT_GT(held(after, "inventory", "Radish"), held(before, "inventory", "Radish"));
         EXPECT_EQ(after["m_FarmField"][0]["m_Amount"], 0);
       }},
      {"buy a lot", [](Client& c) { enter(c, "Farming"); }, nothing, [](Client& c) { ok(c, "lot", {"1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_FarmField"][0]["m_Lock"], false);
         EXPECT_LT(after["m_Receh"].get<int>(), before["m_Receh"].get<int>());
       }},
      {"plant", own_lot_with_seeds, nothing, [](Client& c) { ok(c, "plant", {"1", "1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_FarmField"][0]["m_Planted"], true);
         EXPECT_EQ(after["m_FarmField"][0]["m_CropType"], 1);
         EXPECT_EQ(held(after, "side_inventory", "Radish Seed"), held(before, "side_inventory", "Radish Seed") - 1);
       }},
      {"buy a pen", [](Client& c) { enter(c, "Breeding"); }, nothing, [](Client& c) { ok(c, "pen", {"1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_BreedingAmount"], 1);
         EXPECT_LT(after["m_Receh"].get<int>(), before["m_Receh"].get<int>());
       }},
      {"place a parent", own_pen_with_hens, nothing, [](Client& c) { ok(c, "parent", {"1", "1"}); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_BreedingField"][0]["m_MobType"], 1);
         EXPECT_EQ(held(after, "side_inventory", "Hen"), held(before, "side_inventory", "Hen") - 1);
       }},
      {"sell",
       [](Client& c) {
         ASSERT_TRUE(game::Game_Manager::m_Instance->f_ItemDrops({0, 0}, "Copper Ore", game::e_Goaltype::Mineral, 4, 1));
         enter(c, "Market");
         ok(c, "stall", {"0"});
       },
       nothing, [](Client& c) { ok(c, "sell", {"Copper Ore"}); },
       [](const json& before, const json& after) {
         EXPECT_LT(held(after, "inventory", "Copper Ore"), held(before, "inventory", "Copper Ore"));
         EXPECT_GT(after["m_Receh"].get<int>(), before["m_Receh"].get<int>());
       }},
      {"catch a fish",
       [](Client& c) {
         buy_side(c, "2", "1", "3");
         enter(c, "Fishing");
       },
       [](Client& c) {
         ok(c, "bait", {"1"});
         ok(c, "fish", {});
         for (int i = 0; i < 60 * 30 && !c.state()["fishing"]["bite"].get<bool>(); ++i) c.engine.frame(1.0f / 60);
         ASSERT_TRUE(c.state()["fishing"]["bite"].get<bool>());
       },
       [](Client& c) { ok(c, "fish", {}); },
       [](const json& before, const json& after) {
         int fish = 0;
         for (const auto& s : after["inventory"]) fish += s["m_Type"] == 2 ? s["m_Amount"].get<int>() : 0;
         EXPECT_EQ(fish, 1) << after["inventory"].dump();
         EXPECT_EQ(held(after, "side_inventory", "Earthworm"), held(before, "side_inventory", "Earthworm") - 1);
       }},
      {"use a bottle", nothing, nothing,
       [](Client&) { game::UI_Manager::m_Instance->m_BtnBottle[2]->click(); },
       [](const json& before, const json& after) {
         EXPECT_EQ(after["m_EnergyBottle"][2], before["m_EnergyBottle"][2].get<int>() - 1);
         EXPECT_EQ(after["m_IsunlimitedTime"], true);
       }},
  };
  return table;
}

// A new account through the account sign-in, its tutorial skipped.
class SignedIn : public ServerFixture {
 protected:
  void sign_in(Client& c, bool first) {
    ServerFixture::sign_in(c, "google", "keeper");
    if (HasFatalFailure() || !first) return;
    game::UI_Manager::m_Instance->m_BtnSkipT->click();
    ASSERT_TRUE(pump_until(c.engine, [&] { return c.area() == game::e_Activities::Home; }));
    c.engine.run_for(1.0);
  }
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
                         ::testing::Combine(::testing::Range<size_t>(0, 8), ::testing::Bool()),
                         [](const auto& info) {
                           std::string n = actions()[std::get<0>(info.param)].name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n + (std::get<1>(info.param) ? "_then_quit" : "_then_leave");
                         });

}  // namespace
