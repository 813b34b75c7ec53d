// What a player does is kept when the area is left at once, and when the run ends at
// once: each action of the table, then a restart on the same account against the real
// game server shows it.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backend/http/tokens.h"
#include "backend/store/store.h"
#include "engine/engine.h"
#include "frontend/console/console.h"
#include "game/economy/market.h"
#include "game/economy/upgrade_home.h"
#include "game/economy/upgrade_tool.h"
#include "game/persistence/pending_spends.h"
#include "game/persistence/save_manager.h"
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

// The Rupy of a house build or a tool upgrade reach the server and the run ends before their
// answer is read: the next start finishes the purchase with that payment, spending nothing
// twice, and the start after it changes nothing more.
TEST_F(SignedIn, APurchasePaidJustBeforeTheRunEndedIsFinishedOnceOnTheNextStart) {
  struct Row {
    const char* account;
    std::vector<std::string> verb;  // the verb and its arguments, which open the Rupy prompt
    std::string purchase;
    std::function<int(Client&)> level;
    std::function<std::pair<int, int>()> price;  // the step's Ananas and Receh
  };
  const Row rows[] = {
      {"builder", {"build"}, game::UpgradeHome::f_Purchase(0), [](Client& c) { return c.player().m_Homelevel; },
       [] {
         const game::UpgradeHome& home = *game::UpgradeHome::m_Instance;
         return std::pair{home.m_Home.m_Upgrades[0].m_AnanasRequired, home.f_Price(0)};
       }},
      {"miner", {"upgrade", "pickaxe"}, game::UpgradeToolManager::f_Purchase(0, 0, 0),
       [](Client& c) { return c.player().m_LevelTool[0]; },
       [] {
         const game::UpgradeToolManager& tools = *game::UpgradeToolManager::m_Instance;
         return std::pair{tools.f_Step(0, 0)->m_AnanasRequired, tools.f_Price(*tools.f_Step(0, 0))};
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.account);
    int rupy = 0, ananas = 0, receh = 0, paid = 0;
    std::pair<int, int> price;
    engine::DateTime ended;
    std::unique_ptr<backend::store::Store> store;
    int64_t account = 0;
    {
      Client c(dir / r.account, settings(r.account, r.account));
      enter_game(c, true, std::string("Keeper") + r.account);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(testing_support::settle_requests(c.engine));
      rupy = c.player().m_RupyCurrency;
      ananas = c.player().m_AnanasToken;
      receh = c.player().m_RecehCurrency();
      price = r.price();
      enter(c, "Market");
      EXPECT_FALSE(c.verb(r.verb[0], {r.verb.begin() + 1, r.verb.end()}).ok);  // items short: the Rupy prompt
      ASSERT_TRUE(game::Market::m_Instance->m_PopupRupy->active());
      game::Market::m_Instance->f_YessUseRupy();
      const game::PendingSpend* kept = game::SaveManager::m_Instance->f_Spends().find(r.purchase);
      ASSERT_TRUE(kept) << "the payment is kept before it goes";
      paid = kept->rupy;
      ASSERT_GT(paid, 0);
      // The server takes the Rupy as the request named them; no frame of this run reads the answer.
      std::string error;
      store = backend::store::Store::open(server_options.db, {}, &error);
      ASSERT_TRUE(store) << error;
      const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
      account =
          *store->account_for_token(backend::http::token_hash(game::API_Manager::m_Instance->m_UserData.token), now);
      ASSERT_TRUE(store->subtract_once(account, backend::store::Currency::Rupy, paid, kept->request_id + "-rupy",
                                       "spend", now).balance.ok);
      ended = c.engine.clock().now();
    }
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      Client c(dir / r.account, settings(r.account, r.account));
      static_cast<engine::ManualClock&>(c.engine.clock()).set(ended + std::chrono::minutes(1));
      sign_in(c, false);
      if (HasFatalFailure()) return;
      c.engine.run_for(1.0);
      ASSERT_TRUE(testing_support::settle_requests(c.engine));
      EXPECT_EQ(r.level(c), 1);
      EXPECT_EQ(c.player().m_RupyCurrency, rupy - paid);
      EXPECT_EQ(c.player().m_AnanasToken, ananas - price.first);
      EXPECT_EQ(c.player().m_RecehCurrency(), receh - price.second);
      EXPECT_EQ(game::SaveManager::m_Instance->f_Spends().purchases(""), std::vector<std::string>{});
      ended = c.engine.clock().now();
    }
    int spends = 0;
    for (const auto& e : store->ledger(account)) spends += e.delta < 0 ? 1 : 0;
    EXPECT_EQ(spends, 2) << "the Rupy and the Ananas, once each";
  }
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
