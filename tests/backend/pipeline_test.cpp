// The event loops' own PostgreSQL connections: answers matched to their statements in order,
// a lost connection failing what it had in flight (and opening again), and requests served
// through them on a running server, up to its stop.
#include "tests/backend/harness.h"

#include "backend/http/tokens.h"
#include "backend/store/db.h"
#include "backend/store/pipeline.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace backend_test {
namespace {

using backend::store::Pipeline;
using backend::store::Result;
using backend::store::Value;

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(Db::Postgres);
    if (!db_->available()) GTEST_SKIP() << "PANTRY_TEST_PG is not set; PostgreSQL cases skipped";
    pipeline_ = std::make_unique<Pipeline>(ioc_, db_->url(), std::chrono::milliseconds(50));
    ASSERT_TRUE(run_until([&] { return pipeline_->connected(); }));
  }
  // Runs the loop until `done` holds, for at most 10 s.
  template <typename F>
  bool run_until(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      ioc_.restart();
      ioc_.run_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // Sends one statement; its answer lands in `answers[slot]` (first: whether it came at all).
  void send(const std::string& sql, Value param, std::size_t slot) {
    const std::vector<Value> params{std::move(param)};
    ASSERT_TRUE(pipeline_->run(sql, params, [this, slot](std::optional<Result> r) {
      answers_[slot] = {true, r && !r->rows.empty() ? std::optional<std::string>(text_of(r->rows[0])) : std::nullopt};
    }));
  }
  static std::string text_of(const backend::store::Row& row) {
    if (auto i = std::get_if<int64_t>(&row.cols[0])) return std::to_string(*i);
    return row.text(0);
  }
  std::size_t answered() const {
    std::size_t n = 0;
    for (const auto& a : answers_) n += a.first;
    return n;
  }

  boost::asio::io_context ioc_{1};
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<Pipeline> pipeline_;
  std::vector<std::pair<bool, std::optional<std::string>>> answers_;
};

TEST_F(PipelineTest, AnswersMatchTheirStatementsInOrderAndAFailureEndsOnlyItsBatch) {
  struct Case {
    int batch;  // statements of one batch are sent in one turn of the loop
    std::string sql;
    Value param;
    std::optional<std::string> expected;  // nullopt: not answered on the pipeline
  };
  std::vector<Case> cases;
  for (int i = 0; i < 300; ++i) {  // three statements in turn, all prepared on their first use
    const char* sql[] = {"SELECT CAST(? AS BIGINT)", "SELECT CAST(? AS BIGINT) + 1000000", "SELECT 'v' || ?"};
    const int64_t v = i;
    cases.push_back({i / 100, sql[i % 3], Value(v),
                     i % 3 == 0 ? std::to_string(v) : i % 3 == 1 ? std::to_string(v + 1000000) : "v" + std::to_string(v)});
  }
  const std::vector<Case> faults = {
      {3, "SELECT CAST(? AS BIGINT)", Value(int64_t(7)), "7"},
      {3, "SELECT 1 / CAST(? AS BIGINT)", Value(int64_t(0)), std::nullopt},  // fails when run
      {3, "SELECT CAST(? AS BIGINT)", Value(int64_t(8)), std::nullopt},      // after it in its batch
      {4, "SELECT missing FROM nowhere WHERE 1 = ?", Value(int64_t(1)), std::nullopt},  // cannot be prepared
      {4, "SELECT CAST(? AS BIGINT)", Value(int64_t(9)), std::nullopt},
      {5, "SELECT missing FROM nowhere WHERE 1 = ?", Value(int64_t(1)), std::nullopt},  // prepared anew, fails again
      {6, "SELECT 1 / CAST(? AS BIGINT)", Value(int64_t(2)), "0"},
      {6, "SELECT 'v' || ?", Value(std::string("after")), "vafter"},
  };
  cases.insert(cases.end(), faults.begin(), faults.end());
  answers_.assign(cases.size(), {});
  int sent = -1;
  for (int batch = 0; batch <= 6; ++batch) {
    boost::asio::post(ioc_, [&, batch] {
      for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].batch == batch) send(cases[i].sql, cases[i].param, i);
      sent = batch;
    });
    // the first three batches go out together; each later one after the one before is answered
    if (batch >= 2) {
      ASSERT_TRUE(run_until([&] { return sent == batch && pipeline_->in_flight() == 0; }));
    }
  }
  ASSERT_TRUE(run_until([&] { return answered() == cases.size(); }));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(answers_[i].second, cases[i].expected) << "statement " << i << ": " << cases[i].sql;
  EXPECT_TRUE(pipeline_->connected());
}

TEST_F(PipelineTest, ACommittedStatementStandsAloneInItsBatch) {
  auto admin = backend::store::open_postgres(db_->url());
  admin->run("CREATE TABLE kv (k BIGINT PRIMARY KEY, v TEXT)");
  struct Case {
    int batch;
    bool committed;  // else a plain read
    std::string sql;
    int64_t key;
    bool answered;  // on the pipeline
    bool stored;    // the key is in the table afterwards
  };
  const std::vector<Case> cases = {
      {0, true, "INSERT INTO kv (k, v) VALUES (?, 'a')", 1, true, true},
      {0, false, "SELECT v FROM kv WHERE k = ?", 1, true, true},
      {0, true, "INSERT INTO kv (k, v) VALUES (?, 'b')", 1, false, true},  // the key is taken
      {0, true, "INSERT INTO kv (k, v) VALUES (?, 'c')", 3, true, true},   // a batch of its own
      {0, false, "SELECT 1 / (CAST(? AS BIGINT) - 5)", 5, false, false},   // fails
      {0, true, "INSERT INTO kv (k, v) VALUES (?, 'd')", 6, false, false}, // in the failed batch
      {1, true, "INSERT INTO kv (k, v) VALUES (?, 'd')", 4, true, true},
  };
  answers_.assign(cases.size(), {});
  for (int batch = 0; batch <= 1; ++batch) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].batch != batch) continue;
      const std::vector<Value> params{Value(cases[i].key)};
      auto done = [this, i](std::optional<Result> r) { answers_[i] = {true, r ? "yes" : std::optional<std::string>()}; };
      ASSERT_TRUE(cases[i].committed ? pipeline_->run_committed(cases[i].sql, params, done)
                                     : pipeline_->run(cases[i].sql, params, done));
    }
    ASSERT_TRUE(run_until([&] { return pipeline_->in_flight() == 0; }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(answers_[i].second.has_value(), cases[i].answered) << "statement " << i;
    const auto rows = admin->run("SELECT v FROM kv WHERE k = ?", std::vector<Value>{Value(cases[i].key)}).rows;
    EXPECT_EQ(!rows.empty(), cases[i].stored) << "statement " << i;
  }
  EXPECT_EQ(admin->run("SELECT v FROM kv WHERE k = 1").rows.at(0).text(0), "a");
}

TEST_F(PipelineTest, ALostConnectionFailsWhatWasInFlightAndOpensAgain) {
  const int pid = pipeline_->backend_pid();
  ASSERT_NE(pid, 0);
  answers_.assign(40, {});
  for (std::size_t i = 0; i < answers_.size(); ++i)
    send("SELECT CAST(? AS BIGINT) FROM pg_sleep(0.05)", Value(int64_t(i)), i);
  ioc_.run_for(std::chrono::milliseconds(20));  // sent, the server busy with them
  auto admin = backend::store::open_postgres(db_->url());
  admin->run("SELECT pg_terminate_backend(CAST(? AS INTEGER))", std::vector<Value>{int64_t(pid)});

  ASSERT_TRUE(run_until([&] { return answered() == answers_.size(); })) << answered() << " answered";
  EXPECT_FALSE(answers_.back().second) << "the last statement cannot have finished before the connection went";
  EXPECT_EQ(pipeline_->in_flight(), 0u);
  // a new connection, once the old one is known to be gone
  ASSERT_TRUE(run_until([&] { return pipeline_->connected() && pipeline_->backend_pid() != pid; }));
  answers_.assign(1, {});
  send("SELECT CAST(? AS BIGINT)", Value(int64_t(5)), 0);
  ASSERT_TRUE(run_until([&] { return answered() == 1; }));
  EXPECT_EQ(answers_[0].second, "5");
}

TEST_F(PipelineTest, GoingAwayWithStatementsInFlightCallsNothing) {
  auto alive = std::make_shared<int>(0);
  std::atomic<int> called{0};
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(pipeline_->run("SELECT 1 FROM pg_sleep(0.01)", {}, [&called, alive](std::optional<Result>) { ++called; }));
  ioc_.run_for(std::chrono::milliseconds(5));
  pipeline_.reset();
  ioc_.restart();
  ioc_.run_for(std::chrono::milliseconds(50));  // what the connection had queued on the loop is harmless
  EXPECT_EQ(called, 0);
  EXPECT_EQ(alive.use_count(), 1) << "the callbacks were released";
}

// A server whose connection threads read the sections through their own connections.
class PipelinedServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    name_ = "t" + backend::http::random_hex(4);
    if (GetParam() == Db::Postgres) options_.db = db_->url() + "&application_name=" + name_;
    options_.db_pipeline = true;
    start();
    for (int i = 0; i < kAccounts; ++i) {
      tokens_.push_back(guest_login("device-" + std::to_string(i)));
      ASSERT_EQ(http_->post_form("/api/users/save", form({{"save_type", "save_progress"}, {"save_data", data(i)}}),
                                 tokens_.back())
                    .status,
                200);
    }
  }
  static std::string data(int account) { return "{\"account\":" + std::to_string(account) + "}"; }
  int64_t database_uses() const {
    const std::string text = http_->get("/metrics").body;
    const auto at = text.find("\npantry_database_uses_total ");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + 28));
  }
  // `per_thread` rounds by each of 16 threads, each thread an account of its own: a read, or a
  // write of new data and a read of it when `writing`; the reads that came back with that
  // account's latest data, and those that came back at all.
  std::pair<int, int> read_all(int per_thread, bool writing = false) {
    std::atomic<int> right{0}, answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kAccounts; ++t)
      threads.emplace_back([&, t] {
        std::string latest = data(t);
        for (int i = 0; i < per_thread; ++i) {
          if (writing) {
            const std::string next = data(t) + std::to_string(i);
            if (http_->post_form("/api/users/save", form({{"save_type", "save_progress"}, {"save_data", next}}),
                                 tokens_[t]).status == 200)
              latest = next;
          }
          Reply r = http_->get("/api/users/save/progress", tokens_[t]);
          if (r.status == 0) continue;
          ++answered;
          if (r.status == 200 && r.json()["data"]["save_data"] == latest) ++right;
        }
      });
    for (auto& t : threads) t.join();
    return {right, answered};
  }
  // Reads, then writes each followed by a read, from every thread at once: each sees its own
  // account's latest data, and none of them takes a connection of the pool.
  void expect_own_sections_without_the_pool() {
    for (bool writing : {false, true}) {
      const int64_t before = database_uses();
      const auto [right, answered] = read_all(25, writing);
      EXPECT_EQ(answered, kAccounts * 25) << "writing " << writing;
      EXPECT_EQ(right, kAccounts * 25) << "writing " << writing;
      EXPECT_LT(database_uses() - before, 20) << "the requests went through the pool; writing " << writing;
    }
  }
  void terminate_pipelines() {
    auto admin = backend::store::open_postgres(db_->url());
    admin->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = ?",
               std::vector<Value>{name_ + " pipeline"});
  }

  static constexpr int kAccounts = 16;
  std::string name_;
  std::vector<std::string> tokens_;
};

TEST_P(PipelinedServerTest, ConcurrentReadsAndWritesEachMeetTheirOwnAccountsSectionWithoutThePool) {
  expect_own_sections_without_the_pool();
}

TEST_P(PipelinedServerTest, ReadsFallBackToThePoolWhileThePipelinesAreLost) {
  std::atomic<bool> reading{true};
  std::thread killer([&] {
    while (reading) {
      terminate_pipelines();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  });
  const auto [right, answered] = read_all(20, true);
  reading = false;
  killer.join();
  EXPECT_EQ(answered, kAccounts * 20);
  EXPECT_EQ(right, kAccounts * 20);
}

TEST_P(PipelinedServerTest, StopWithReadsInFlightAnswersOrClosesEveryOne) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kAccounts; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        Reply r = http_->get("/api/users/save/progress", tokens_[t]);
        if (r.status == 0) return;  // the server went
        if (r.status != 200 || r.json()["data"]["save_data"] != data(t)) ++wrong;
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const auto began = std::chrono::steady_clock::now();
  server_->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
  for (auto& t : threads) t.join();  // each thread ends: no request hangs
  EXPECT_EQ(wrong, 0);
}

// On SQLite the connection threads write the sections, then read them, in one transaction each
// per turn of their loop.
class SqliteLoopTest : public PipelinedServerTest {
 protected:
  std::string path() const { return db_->url().substr(std::string("sqlite:").size()); }
};

TEST_P(SqliteLoopTest, ConcurrentReadsAndWritesEachMeetTheirOwnLatestWriteWithoutThePool) {
  expect_own_sections_without_the_pool();
}

// Another process holding the write lock for longer than the loop waits: the write goes the
// ordinary way, waits for the lock there, and is answered once it is stored.
TEST_P(SqliteLoopTest, AWriteMeetingALongHeldLockIsStoredOnceTheLockGoes) {
  backend::store::SqliteSettings settings;
  settings.path = path();
  auto other = backend::store::open_sqlite(settings);
  other->begin(true);
  std::atomic<long> status{0};
  std::thread writer([&] {
    status = http_->post_form("/api/users/save", form({{"save_type", "save_progress"}, {"save_data", "{\"late\":1}"}}),
                              tokens_[0]).status;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(status.load(), 0) << "answered while the lock was held";
  other->commit();
  writer.join();
  EXPECT_EQ(status.load(), 200);
  EXPECT_EQ(http_->get("/api/users/save/progress", tokens_[0]).json()["data"]["save_data"], "{\"late\":1}");
}

INSTANTIATE_TEST_SUITE_P(Db, SqliteLoopTest, ::testing::Values(Db::Sqlite), db_name);
INSTANTIATE_TEST_SUITE_P(Db, PipelinedServerTest, ::testing::Values(Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
