// Simulated players against a real game server on a loopback port: the report's columns and
// files, and a seeded run played twice giving the same rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/server.h"
#include "engine/log/log.h"
#include "engine/services/identity_provider.h"
#include "engine/services/store_sandbox.h"
#include "frontend/sim/report.h"
#include "frontend/sim/sim.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::to_nothing();
    options.players = 2;
    options.days = 1;
    options.seed = 3;
  }
  void TearDown() override {
    server.reset();
    engine::log::to_stderr();
  }
  // A fresh server with its own database and identity provider for each run: the devices of
  // a seed are the same in every run, so a second run on the same server would find their
  // accounts.
  void start_server(const std::string& name) {
    auto identity = engine::services::IdentityProvider::open(dir.path() / (name + "-identity"));
    auto store = engine::services::SandboxStore::open(dir.path() / (name + "-store"));
    ASSERT_TRUE(identity && store) << identity.error() << store.error();
    options.identity = std::move(*identity);
    options.store = std::move(*store);
    backend::ServerOptions so;
    so.listen = "127.0.0.1:0";
    so.db = "sqlite:" + (dir.path() / (name + ".db")).string();
    so.identity_public_key = options.identity->public_key();
    so.store_public_key = options.store->public_key();
    so.accept_sandbox_receipts = true;
    so.content_dir = PANTRY_CONTENT_DIR;
    so.threads = 2;
    so.log_requests = false;
    server = std::make_unique<backend::Server>(so);
    std::string why;
    ASSERT_TRUE(server->start(&why)) << why;
    options.api_base_url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
  }
  frontend::sim::Run run_into(const std::string& name) {
    start_server(name);
    options.out = dir.path() / name;
    return frontend::sim::run(options);
  }

  test_support::TempFolder dir{"pantry-sim"};
  frontend::sim::Options options;
  std::unique_ptr<backend::Server> server;
};

TEST_F(SimTest, TinyRunWritesEverySessionWithItsColumns) {
  options.policy = "skipper";
  const auto r = run_into("out");
  ASSERT_EQ(r.rows.size(), 4u);  // 2 players x 2 sessions
  const auto files = frontend::sim::write_report(r, options.out);
  const std::string csv = slurp(options.out / "sessions.csv");
  std::istringstream lines(csv);
  std::string header;
  std::getline(lines, header);
  for (const char* column : {"player", "day", "session", "minutes_played", "receh", "rupy", "ananas", "bottles",
                             "energy", "home_level", "tool_pickaxe", "tool_pen", "mastery_mining", "items",
                             "quests_claimed"})
    EXPECT_NE(header.find(column), std::string::npos) << column;
  int n = 0;
  for (std::string l; std::getline(lines, l);) ++n;
  EXPECT_EQ(n, 4);
  // The players really played: time passed in sessions, mining was used and levelled.
  EXPECT_GT(r.rows.back().minutes_played, 1.0);
  EXPECT_GE(r.rows.back().mastery.at(0), 2);
  EXPECT_NE(csv.find("Mining"), std::string::npos);
  for (const auto& f : files) EXPECT_GT(fs::file_size(f), 0u) << f;
  for (const char* plot : {"receh.svg", "tokens.svg", "progress.svg", "spread.svg"})
    EXPECT_EQ(slurp(options.out / plot).rfind("<svg", 0), 0u) << plot;
  // The page stands alone: the plots inline, the milestone table with the first mastery level
  // reached by both players.
  const std::string page = slurp(options.out / "index.html");
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_NE(slurp(options.out / "milestones.csv").find("first mastery level,2,2,1,"), std::string::npos);
}

TEST_F(SimTest, ASeededRunRepeatsExactly) {
  const std::string first = frontend::sim::csv(run_into("a").rows);
  const std::string second = frontend::sim::csv(run_into("b").rows);
  EXPECT_EQ(first, second);
}

}  // namespace
