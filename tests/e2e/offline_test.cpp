// Play goes on while the game server is out of reach: the real server is stopped in the
// middle of a session and started again later, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/core/player_data.h"
#include "game/persistence/encryption_manager.h"
#include "game/persistence/pending_uploads.h"
#include "game/persistence/save_manager.h"
#include "game/server/api_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/backend/harness.h"
#include "tests/e2e/actions.h"
#include "tests/e2e/server_fixture.h"

namespace {

using namespace e2e;
using backend_test::Db;

const Action& action_named(const std::string& name) {
  for (const auto& a : actions())
    if (a.name == name) return a;
  throw std::runtime_error("no action " + name);
}

engine::ManualClock& clock_of(Client& c) { return static_cast<engine::ManualClock&>(c.engine.clock()); }

game::API_Manager& api() { return *game::API_Manager::m_Instance; }
const game::PendingUploads& pending() { return game::SaveManager::m_Instance->f_Pending(); }

// Waits until the server has every upload this device kept.
void synced(Client& c) {
  ASSERT_TRUE(pump_until(c.engine, [] { return pending().empty() && !api().f_Offline(); }))
      << pending().size() << " uploads not confirmed";
}

void visible_texts(const engine::Widget& w, std::string& out) {
  if (!w.active() || w.destroyed()) return;
  if (auto* t = dynamic_cast<const engine::Text*>(&w)) out += t->text + "\n";
  for (const auto& child : w.children()) visible_texts(*child, out);
}

// The game server on the database of the test's parameter.
class OfflineFixture : public ServerFixture {
 protected:
  virtual Db kind() const { return Db::Sqlite; }
  std::string database() override {
    if (kind() == Db::Sqlite) return ServerFixture::database();
    pg = std::make_unique<backend_test::TestDatabase>(Db::Postgres);
    return pg->available() ? pg->url() : "";
  }
  // The server goes away and the first upload after it finds nobody.
  void lose_server(Client& c) {
    stop_server();
    game::SaveManager::m_Instance->f_SaveMarket();
    ASSERT_TRUE(pump_until(c.engine, [] { return api().f_Offline(); }));
  }
  // A new player sells ore while the server is away; `before` is the state before the sale.
  void sell_offline(Client& c, json& before) {
    enter_game(c, true);
    if (HasFatalFailure()) return;
    const Action& sell = action_named("sell");
    sell.setup(c);
    c.engine.run_for(6);
    before = c.state();
    lose_server(c);
    if (HasFatalFailure()) return;
    sell.act(c);
  }
  std::unique_ptr<backend_test::TestDatabase> pg;
};

template <class... Rest>
class OnEitherDatabase : public OfflineFixture, public ::testing::WithParamInterface<std::tuple<Rest..., Db>> {
 protected:
  Db kind() const override { return std::get<sizeof...(Rest)>(this->GetParam()); }
};

std::string db_name(Db db) { return db == Db::Sqlite ? "sqlite" : "postgres"; }
const auto kDatabases = ::testing::Values(Db::Sqlite, Db::Postgres);

class OfflineActions : public OnEitherDatabase<const char*> {};

// Each action done while the server is down is there after the server is back: on the same
// device at its next start, and on a second device once the first has synced.
TEST_P(OfflineActions, AnActionDoneOfflineIsKeptOnThisDeviceAndTheNext) {
  const Action& a = action_named(std::get<0>(GetParam()));
  json before;
  engine::DateTime ended;
  {
    Client c(dir / "phone", settings("phone", "wanderer"));
    enter_game(c, true);
    if (HasFatalFailure()) return;
    a.setup(c);
    if (HasFatalFailure()) return;
    c.engine.run_for(6);
    before = c.state();
    lose_server(c);
    if (HasFatalFailure()) return;
    a.ready(c);
    if (HasFatalFailure()) return;
    a.act(c);
    if (HasFatalFailure()) return;
    c.engine.run_for(2);
    EXPECT_TRUE(c.state()["offline"].get<bool>());
    c.world.shutdown();
    ended = c.engine.clock().now();
  }
  EXPECT_TRUE(fs::exists(dir / "phone" / game::PendingUploads::kFileName));
  start_server();
  if (HasFatalFailure()) return;
  {
    Client c(dir / "phone", settings("phone", "wanderer"));
    clock_of(c).set(ended + std::chrono::minutes(1));
    enter_game(c, false);
    if (HasFatalFailure()) return;
    synced(c);
    c.engine.run_for(1.0);
    {
      SCOPED_TRACE("the same device");
      a.check(before, c.state());
    }
    c.world.shutdown();
    ended = c.engine.clock().now();
  }
  Client tablet(dir / "tablet", settings("tablet", "wanderer"));
  clock_of(tablet).set(ended + std::chrono::minutes(1));
  enter_game(tablet, false);
  if (HasFatalFailure()) return;
  tablet.engine.run_for(1.0);
  SCOPED_TRACE("a second device");
  a.check(before, tablet.state());
}

INSTANTIATE_TEST_SUITE_P(Actions, OfflineActions,
                         ::testing::Combine(::testing::Values("mine", "sell", "plant", "harvest", "place a parent"),
                                            kDatabases),
                         [](const auto& info) {
                           std::string n = std::get<0>(info.param);
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n + "_" + db_name(std::get<1>(info.param));
                         });

class Offline : public OnEitherDatabase<> {};

// What a crash leaves on disk (the data folder as it is in the middle of the session) holds
// the uploads the server never confirmed, and the next start sends them.
TEST_P(Offline, UploadsKeptBeforeACrashReachTheServerAtTheNextStart) {
  const Action& sell = action_named("sell");
  json before;
  engine::DateTime crashed;
  {
    Client c(dir / "phone", settings("phone", "wanderer"));
    sell_offline(c, before);
    if (HasFatalFailure()) return;
    c.engine.run_for(2);
    ASSERT_TRUE(game::SaveManager::m_Instance->f_FlushLocalFile());
    fs::copy(dir / "phone", dir / "crashed", fs::copy_options::recursive);
    crashed = c.engine.clock().now();
  }
  start_server();
  if (HasFatalFailure()) return;
  Client c(dir / "crashed", settings("phone", "wanderer"));
  clock_of(c).set(crashed + std::chrono::minutes(1));
  enter_game(c, false);
  if (HasFatalFailure()) return;
  synced(c);
  sell.check(before, c.state());
}

// Another account signed in on this device neither sends nor applies the uploads kept for the
// first one, and they are still there when the first account comes back.
TEST_P(Offline, AnotherAccountOnThisDeviceLeavesTheKeptUploadsAlone) {
  const Action& sell = action_named("sell");
  json before;
  engine::DateTime ended;
  {
    Client c(dir / "phone", settings("phone", "wanderer"));
    sell_offline(c, before);
    if (HasFatalFailure()) return;
    c.world.shutdown();
    ended = c.engine.clock().now();
  }
  start_server();
  if (HasFatalFailure()) return;
  {
    Client c(dir / "phone", settings("phone", "stranger"));
    clock_of(c).set(ended + std::chrono::minutes(1));
    enter_game(c, true, "stranger");
    if (HasFatalFailure()) return;
    synced(c);
    // A new account's coins: the first account's sale is not applied here.
    EXPECT_EQ(c.state()["m_Receh"], before["m_Receh"]);
    c.world.shutdown();
    ended = c.engine.clock().now();
  }
  Client c(dir / "phone", settings("phone", "wanderer"));
  clock_of(c).set(ended + std::chrono::minutes(1));
  enter_game(c, false);
  if (HasFatalFailure()) return;
  synced(c);
  sell.check(before, c.state());
}

// Offline, the client tries again with growing pauses (a few requests a minute), refuses to
// spend what only the server can confirm and says why, shows the offline marker and, once
// the server is back, that it is back.
TEST_P(Offline, RetriesStayFewSpendingWaitsForTheServerAndTheMarkerFollows) {
  Client c(dir / "phone", settings("phone", "wanderer"));
  enter_game(c, true);
  if (HasFatalFailure()) return;
  auto& ui = *game::UI_Manager::m_Instance;
  lose_server(c);
  if (HasFatalFailure()) return;
  ASSERT_NE(ui.m_OfflineMarker, nullptr);
  EXPECT_TRUE(ui.m_OfflineMarker->active());
  auto marker = [&] { return ui.m_OfflineMarker->find_as<engine::Text>("Text")->text; };
  EXPECT_NE(marker().find("Offline"), std::string::npos) << marker();

  // Two minutes of play that saves again and again.
  const size_t started = api().http().started();
  enter(c, "Mining");
  for (int i = 0; i < 120; ++i) {
    c.verb("strike", {});
    c.engine.run_for(1.0);
  }
  const size_t requests = api().http().started() - started;
  EXPECT_GE(requests, 3u);
  EXPECT_LE(requests, 12u) << "requests in two minutes offline";
  EXPECT_TRUE(api().f_Offline());

  const int bottles = c.player().m_EnergyBottle[2];
  ui.m_BtnBottle[2]->click();
  c.engine.run_for(0.2);
  EXPECT_EQ(c.player().m_EnergyBottle[2], bottles);
  EXPECT_FALSE(c.player().m_IsunlimitedTime);
  std::string look;
  visible_texts(c.engine.stage(), look);
  EXPECT_NE(look.find("only when the server confirms it"), std::string::npos) << look;
  c.engine.strings().select(1);
  c.engine.strings().refresh_tree(c.engine.stage());
  EXPECT_NE(marker().find("Sin conexión"), std::string::npos) << marker();
  c.engine.strings().select(0);
  c.engine.strings().refresh_tree(c.engine.stage());

  start_server();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pump_until(c.engine, [] { return !api().f_Offline(); }));
  EXPECT_NE(marker().find("Back online"), std::string::npos) << marker();
  synced(c);
  c.engine.run_for(game::UI_Manager::kBackOnlineTime + 0.5);
  EXPECT_FALSE(ui.m_OfflineMarker->active());
}

INSTANTIATE_TEST_SUITE_P(Databases, Offline, ::testing::Combine(kDatabases),
                         [](const auto& info) { return db_name(std::get<0>(info.param)); });

struct Conflict {
  const char* name;
  // The other device's market save, against the time this one lost the server.
  std::chrono::minutes other_saved;
  bool this_device_wins;
};

class Conflicts : public OnEitherDatabase<Conflict> {};

// Both devices changed the market while this one was offline: the newer save by its own time
// wins, the older is set aside in the data folder, with one log line.
TEST_P(Conflicts, TheNewerSaveWinsAndTheOlderIsSetAside) {
  const Conflict& k = std::get<0>(GetParam());
  engine::DateTime lost, ended;
  int offline_receh = 0;
  {
    Client c(dir / "phone", settings("phone", "wanderer"));
    enter_game(c, true);
    if (HasFatalFailure()) return;
    c.engine.run_for(6);
    lost = c.engine.clock().now();
    lose_server(c);
    if (HasFatalFailure()) return;
    clock_of(c).set(lost + std::chrono::minutes(30));
    c.player().m_RecehCurrency(c.player().m_RecehCurrency() + 111);
    offline_receh = c.player().m_RecehCurrency();
    c.world.shutdown();
    ended = c.engine.clock().now();
  }
  start_server();
  if (HasFatalFailure()) return;
  int other_receh = 0;
  {
    Client tablet(dir / "tablet", settings("tablet", "wanderer"));
    clock_of(tablet).set(lost + k.other_saved);
    enter_game(tablet, false);
    if (HasFatalFailure()) return;
    tablet.player().m_RecehCurrency(tablet.player().m_RecehCurrency() + 7);
    other_receh = tablet.player().m_RecehCurrency();
    synced(tablet);
    tablet.world.shutdown();
  }
  std::vector<std::string> lines;
  engine::log::observe([&](std::string_view l) {
    if (l.find("save_market changed here and on another device") != std::string_view::npos) lines.emplace_back(l);
  });
  Client c(dir / "phone", settings("phone", "wanderer"));
  clock_of(c).set(ended + std::chrono::minutes(5));
  enter_game(c, false);
  engine::log::observe(nullptr);
  if (HasFatalFailure()) return;
  synced(c);
  EXPECT_EQ(c.player().m_RecehCurrency(), k.this_device_wins ? offline_receh : other_receh);
  EXPECT_EQ(lines.size(), 1u);
  ASSERT_TRUE(game::SaveManager::m_Instance->f_FlushLocalFile());
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(dir / "phone")) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(game::SaveManager::kSetAsidePrefix + std::string("save_market")) && name.ends_with(".JSON"))
      aside.push_back(e.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  auto text = game::Module::Encryption::Encryption_Manager::f_ReadFile(aside[0]);
  ASSERT_TRUE(text);
  game::SavaMarket older;
  ASSERT_TRUE(game::f_FromJson(*text, older));
  EXPECT_EQ(older.m_RecehCurrency, k.this_device_wins ? other_receh : offline_receh);
}

INSTANTIATE_TEST_SUITE_P(Saves, Conflicts,
                         ::testing::Combine(::testing::Values(Conflict{"this_device_newer", std::chrono::minutes(10), true},
                                                              Conflict{"other_device_newer", std::chrono::minutes(50), false}),
                                            kDatabases),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + db_name(std::get<1>(info.param));
                         });

}  // namespace
