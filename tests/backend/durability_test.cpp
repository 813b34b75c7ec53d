// A pantry-server killed with SIGKILL in the middle of writes keeps every write it answered.
#include "tests/backend/harness.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace backend_test {
namespace {

uint16_t free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

pid_t spawn_server(const std::string& db, uint16_t port) {
  const std::string binary = std::string(PANTRY_BINARY_DIR) + "/pantry-server";
  const std::string listen = "127.0.0.1:" + std::to_string(port);
  const std::string master = fixture("master_data.json");
  pid_t pid = fork();
  if (pid == 0) {
    execl(binary.c_str(), binary.c_str(), "--listen", listen.c_str(), "--db", db.c_str(), "--content",
          PANTRY_CONTENT_DIR, "--master-data", master.c_str(), "--quiet", "--threads", "2", nullptr);
    _exit(127);
  }
  return pid;
}

bool wait_until_up(const Http& http) {
  for (int i = 0; i < 200; ++i) {
    if (http.get("/api/users").status == 401) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

TEST(Durability, AnsweredWritesSurviveSigkill) {
  const std::string binary = std::string(PANTRY_BINARY_DIR) + "/pantry-server";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "pantry-server is not built";
  TestDatabase db(Db::Sqlite);
  const uint16_t port = free_port();
  const pid_t pid = spawn_server(db.url(), port);
  Http http(port);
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
  while (total < 400) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(pid, SIGKILL);
  for (auto& t : writers) t.join();
  int status = 0;
  waitpid(pid, &status, 0);

  const uint16_t again = free_port();
  const pid_t second = spawn_server(db.url(), again);
  Http http2(again);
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

}  // namespace
}  // namespace backend_test
