// An interrupt or termination signal ends the run through the session's shutdown, whether
// the console is waiting for a command or running a long wait. Each case runs in a child
// process, which the signal would otherwise kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ext/stdio_sync_filebuf.h>
#include <istream>
#include <sstream>
#include <thread>

#include "engine/device/quit_signal.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "frontend/console/console.h"
#include "game/world.h"

namespace {

constexpr double kLongWait = 600000;  // seconds of game time, far more than the test runs

// The child's exit: 0 once the console returned early (a long wait cut short) and the
// session shut down.
[[noreturn]] void run_child(int read_fd, int ready_fd) {
  engine::log::to_nothing();
  engine::Engine e{{.data_dir = {},
                    .content_dir = PANTRY_FIXTURES_DIR "/engine",
                    .seed = 1,
                    .fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z")}};
  game::World world{e, {}};
  engine::install_quit_signals();
  const char ready = 1;
  if (write(ready_fd, &ready, 1) != 1) _exit(5);
  // Read as standard input is: through the C library, whose read returns on a signal.
  __gnu_cxx::stdio_sync_filebuf<char> buf(fdopen(read_fd, "r"));
  std::istream in(&buf);
  std::ostringstream out;
  frontend::Console console(e, world, out);
  console.run(in, false);
  const bool cut_short = e.loop().realtime() < kLongWait - 1;
  world.shutdown();
  _exit(!engine::quit_signalled() ? 3 : !cut_short ? 4 : 0);
}

TEST(QuitSignal, EndsABlockedReadAndALongWaitThroughTheShutdown) {
  struct Case {
    const char* input;  // written before the signal; the pipe then stays open
    int signal;
  } cases[] = {{"", SIGINT}, {"wait 600000\n", SIGTERM}, {"look\n", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    int fds[2], ready[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[1]);
      close(ready[0]);
      run_child(fds[0], ready[1]);
    }
    close(fds[0]);
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);  // the handlers are in place
    close(ready[0]);
    const std::string input = c.input;
    if (!input.empty()) {
      ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, c.signal);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
      done = waitpid(child, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the run did not end within 10 s of the signal";
    } else {
      EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
    }
    close(fds[1]);
  }
}

}  // namespace
