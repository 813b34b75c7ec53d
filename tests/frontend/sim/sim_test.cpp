// Simulated players against a real game server on a loopback port, on a copy of the content
// with the few values each case depends on set by the case: the report's columns and files,
// a seeded run played twice (and in several processes) giving the same rows, and each
// balance check failing on content built to break it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/server.h"
#include "engine/log/log.h"
#include "engine/services/identity_provider.h"
#include "engine/services/store_sandbox.h"
#include "frontend/sim/checks.h"
#include "frontend/sim/report.h"
#include "frontend/sim/sim.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Changes one file of a content folder in place.
void edit(const fs::path& content, const char* file, const std::function<void(json&)>& change) {
  json j = json::parse(slurp(content / file));
  change(j);
  std::ofstream(content / file) << j.dump(1);
}

// Every mastery's first level-up after `exp` points.
void first_level_after(const fs::path& content, int exp) {
  edit(content, "activities/masteries.json", [exp](json& j) {
    for (auto& [name, m] : j.items()) m["required_exp"][1] = exp;
  });
}

// Targets of the test's own, whatever the shipped ones say.
void fixture_targets(const fs::path& content) {
  edit(content, "sim/targets.json", [](json& j) {
    j = {{"first_mastery_minutes", 5}, {"first_house_sessions", 1},
         {"activities", {"Mining", "Carpentry"}}, {"activities_days", 14},
         {"most_per_day", {{"receh", 100000}}}, {"dead_end_days", 1}};
  });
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
  // The tests' content copied for the case, its targets replaced, the first mastery level
  // one point away, a small energy bar and an easy first house step; `change` edits it further.
  void make_content(const std::function<void(const fs::path&)>& change = nullptr) {
    content = dir.path() / "content";
    fs::remove_all(content);
    fs::copy(test_support::content_dir(), content, fs::copy_options::recursive);
    fixture_targets(content);
    first_level_after(content, 1);
    // A short bar of energy keeps the sessions, and the test, short; the first house step asks
    // for one ore.
    edit(content, "scene_values.json", [](json& j) { j["m_MaxEnergy"] = j["m_CurrEnergy"] = 20; });
    edit(content, "upgrades.json", [](json& j) { j["houses"][0]["items"] = {{{"name", "Copper Ore"}, {"amount", 1}}}; });
    if (change) change(content);
    options.content_dir = content;
  }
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
    so.content_dir = content.string();
    so.threads = 2;
    so.log_requests = false;
    server = std::make_unique<backend::Server>(so);
    std::string why;
    ASSERT_TRUE(server->start(&why)) << why;
    options.api_base_url = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
  }
  frontend::sim::Run run_into(const std::string& name) {
    if (content.empty()) make_content();
    start_server(name);
    options.out = dir.path() / name;
    return frontend::sim::run(options);
  }

  test_support::TempFolder dir{"pantry-sim"};
  fs::path content;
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
  EXPECT_EQ(r.rows.front().tutorial, "skipped");
}

// A casual new player plays the tutorial through as it asks, step by step: it ends played,
// not skipped, with the house and the pickaxe it has the player build.
TEST_F(SimTest, ANewPlayerPlaysTheTutorialThrough) {
  options.players = 1;
  const auto r = run_into("tutorial");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows.front().tutorial, "played");
  EXPECT_GE(r.rows.front().home_level, 1);
  EXPECT_GE(r.rows.front().tools.at(0), 1);
  const std::string log = slurp(options.out / "players" / "player-0" / "commands.log");
  EXPECT_NE(log.find("Step 103"), std::string::npos);
  EXPECT_EQ(log.find("tap Skip tutorial"), std::string::npos);
}

TEST_F(SimTest, ASeededRunRepeatsExactly) {
  const std::string first = frontend::sim::csv(run_into("a").rows);
  const std::string second = frontend::sim::csv(run_into("b").rows);
  EXPECT_EQ(first, second);
  // Shared between processes (each its own server here), the players play the same rows.
  // The processes start from this one with no server running in it.
  server.reset();
  options.out = dir.path() / "c";
  const auto shared = frontend::sim::run_in_processes(options, 2, [this](frontend::sim::Options& o) {
    start_server("c" + std::to_string(o.first_player));
    o.api_base_url = options.api_base_url;
    o.identity = options.identity;
    o.store = options.store;
    return std::shared_ptr<void>();
  });
  EXPECT_EQ(frontend::sim::csv(shared.rows), first);
  EXPECT_GT(shared.requests, 0);
}

// Content built to break one target: a one-day run fails that check, and only that one.
TEST_F(SimTest, EachCheckFailsOnContentBuiltToBreakIt) {
  struct Case {
    const char* check;
    std::function<void(const fs::path&)> breaks;
    const char* where;
  };
  const Case cases[] = {
      {"first mastery level", [](const fs::path& c) { first_level_after(c, 1000000); }, "never reached"},
      {"first house upgrade",
       [](const fs::path& c) {
         edit(c, "upgrades.json", [](json& j) {
           j["houses"][0]["items"][0]["amount"] = 1000000;
           j["houses"][0]["rupy"] = 1000000;  // nor can Rupy pay for what is short
         });
       },
       "home level 0"},
      {"every activity used",
       [](const fs::path& c) { edit(c, "sim/targets.json", [](json& j) { j["activities"].push_back("Skydiving"); }); },
       "never used Skydiving"},
      {"currency growth",
       [](const fs::path& c) {
         edit(c, "master_data.json", [](json& j) {
           for (auto& [kind, list] : j["Sellable"].items())
             for (auto& entry : list) entry["price"] = 100000;
         });
       },
       "receh grew"},
  };
  // The tutorial hands its player the first house whatever it costs: these players skip it.
  options.policy = "skipper";
  options.players = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check);
    make_content(c.breaks);
    server.reset();
    const auto r = run_into(std::string("check-") + std::to_string(&c - cases));
    const auto failures = frontend::sim::check(r.rows, frontend::sim::read_targets(content));
    ASSERT_EQ(failures.size(), 1u) << (failures.empty() ? "" : failures[0].check + ": " + failures[0].where);
    EXPECT_EQ(failures[0].check, c.check);
    EXPECT_NE(failures[0].where.find(c.where), std::string::npos) << failures[0].where;
  }
}

}  // namespace
