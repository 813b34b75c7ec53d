// A pantry-server killed with SIGKILL in the middle of writes keeps every write it answered:
// on SQLite the next server on the file finds them, on PostgreSQL another node does.
#include "tests/backend/harness.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace backend_test {
namespace {

// A pantry-server child on a port of its own choosing (port 0), read back from the line it
// logs when it listens: no port is picked here and freed for another process to take.
struct ServerProcess {
  pid_t pid = -1;
  uint16_t port = 0;
  int log_fd = -1;  // kept open until the child ends, so its last lines have somewhere to go
  ~ServerProcess() {
    if (log_fd >= 0) close(log_fd);
  }
};

// The port in "... listening on port N", read within a deadline (the log is flushed every second).
uint16_t read_listening_port(int fd) {
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return 0;  // the child is gone
    seen.append(buf, static_cast<size_t>(n));
    const std::string key = "listening on port ";
    const auto at = seen.find(key);
    if (at != std::string::npos && seen.find('\n', at) != std::string::npos)
      return static_cast<uint16_t>(std::stoi(seen.substr(at + key.size())));
  }
  return 0;
}

void spawn_server(const std::string& db, ServerProcess& out) {
  const std::string binary = std::string(PANTRY_BINARY_DIR) + "/pantry-server";
  const std::string master = fixture("master_data.json");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    execl(binary.c_str(), binary.c_str(), "--listen", "127.0.0.1:0", "--db", db.c_str(), "--content",
          PANTRY_TEST_CONTENT_DIR, "--master-data", master.c_str(), "--quiet", "--threads", "2", nullptr);
    _exit(127);
  }
  close(fds[1]);
  out.pid = pid;
  out.log_fd = fds[0];
  out.port = read_listening_port(fds[0]);
  ASSERT_NE(out.port, 0) << "the server did not report its port";
}

bool wait_until_up(const Http& http) {
  for (int i = 0; i < 200; ++i) {
    if (http.get("/api/users").status == 401) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

class Durability : public ::testing::TestWithParam<Db> {};

TEST_P(Durability, AnsweredWritesSurviveSigkill) {
  const std::string binary = std::string(PANTRY_BINARY_DIR) + "/pantry-server";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "pantry-server is not built";
  TestDatabase db(GetParam());
  if (!db.available()) GTEST_SKIP() << "PANTRY_TEST_PG is not set; PostgreSQL cases skipped";
  ServerProcess first;
  ASSERT_NO_FATAL_FAILURE(spawn_server(db.url(), first));
  const pid_t pid = first.pid;
  Http http(first.port);
  ASSERT_TRUE(wait_until_up(http));

  constexpr int kWriters = 4;
  std::vector<std::string> tokens;
  for (int w = 0; w < kWriters; ++w)
    tokens.push_back(http.post_form("/api/users/guest", form({{"guestid", "writer-" + std::to_string(w)}})).json()["token"]);
  std::vector<int> acknowledged(kWriters, 0);
  std::atomic<int> total{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int seq = 1;; ++seq) {
        Reply r = http.post_form("/api/users/save", form({{"save_type", "save_progress"}, {"save_data", std::to_string(seq)}}), tokens[w]);
        if (r.status != 200) return;  // the server is gone
        acknowledged[w] = seq;
        ++total;
      }
    });
  // At most 30 s for 400 answered writes; the writers end by themselves once the server is gone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (total < 400 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(total.load(), 400) << "the writes did not get through in time";
  kill(pid, SIGKILL);
  for (auto& t : writers) t.join();
  int status = 0;
  waitpid(pid, &status, 0);

  ServerProcess again;
  ASSERT_NO_FATAL_FAILURE(spawn_server(db.url(), again));
  const pid_t second = again.pid;
  Http http2(again.port);
  ASSERT_TRUE(wait_until_up(http2));
  for (int w = 0; w < kWriters; ++w) {
    const std::string token = http2.post_form("/api/users/guest", form({{"guestid", "writer-" + std::to_string(w)}})).json()["token"];
    const std::string stored = http2.get("/api/users/save/progress", token).json()["data"]["save_data"];
    EXPECT_GE(std::stoi(stored), acknowledged[w]) << "writer " << w;
  }
  kill(second, SIGTERM);
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM stops cleanly";
}

INSTANTIATE_TEST_SUITE_P(Db, Durability, ::testing::Values(Db::Sqlite, Db::Postgres), db_name);

}  // namespace
}  // namespace backend_test
