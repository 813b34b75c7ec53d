/*
 * Drives the frame loop by hand with chosen frame lengths, so the timing checks of routines and
 * fixed steps need no real clock. Routines append to a log, and the tests read its last entry
 * after a counted number of frames to see how far the routine got. Loop callbacks last as long as
 * the connection object returned for them. The queue tests at the end use real threads and real
 * timeouts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/loop.h"
#include "engine/loop/routine.h"

namespace {

struct Recorder {
  engine::Loop& loop;
  std::vector<std::string>& log;
  // Must stay below `loop`, since members initialise in declaration order and this one is built
  // from it. The group's destruction also ends routines that still hold `this`.
  engine::RoutineGroup routines{loop};

  engine::Routine child() {
    log.push_back("child start");
    co_await engine::wait(0.5f);
    log.push_back("child end");
  }
  engine::Routine sequence() {
    log.push_back("start");
    co_await engine::next_frame();
    log.push_back("frame");
    co_await engine::wait(1.0f);
    log.push_back("waited");
    co_await child();
    log.push_back("after child");
    // The condition is checked again as frames pass, so setting `ready` from outside is enough to
    // let the routine go on.
    co_await engine::until([this] { return ready; });
    log.push_back("ready");
  }
  bool ready = false;
};

void frames(engine::Loop& loop, int n, float dt = 0.1f) {
  for (int i = 0; i < n; ++i) loop.frame(dt);
}

TEST(Routine, RunsTopToBottomThroughEveryKindOfWait) {
  engine::Loop loop;
  std::vector<std::string> log;
  Recorder r{loop, log};
  r.routines.start(r.sequence());
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // runs up to its first wait at once
  frames(loop, 1);
  EXPECT_EQ(log.back(), "frame");
  // The first frame ended the frame wait and began the 1.0 s wait. Nine frames of 0.1 s reach 0.9
  // s, and the tenth completes it and runs straight on into the child.
  frames(loop, 9);  // 0.9 s after the frame wait
  EXPECT_EQ(log.back(), "frame");
  frames(loop, 1);
  EXPECT_EQ(log.back(), "child start");
  frames(loop, 5);
  EXPECT_EQ(log.back(), "after child");
  frames(loop, 3);
  EXPECT_EQ(log.back(), "after child");
  r.ready = true;
  frames(loop, 1);
  EXPECT_EQ(log.back(), "ready");
  EXPECT_EQ(r.routines.running(), 0u);
}

TEST(Routine, WaitsFollowTheTimeScale) {
  engine::Loop loop;
  std::vector<std::string> log;
  Recorder r{loop, log};
  r.routines.start(r.sequence());
  frames(loop, 1);
  loop.set_time_scale(0.5f);
  // At half scale a 0.1 s frame counts as 0.05 s: 19 frames make 0.95 s, the twentieth makes 1.0
  // s.
  frames(loop, 19);
  EXPECT_EQ(log.back(), "frame");
  frames(loop, 1);
  EXPECT_EQ(log.back(), "child start");
}

TEST(Routine, DiesWithItsOwner) {
  engine::Loop loop;
  std::vector<std::string> log;
  {
    Recorder r{loop, log};
    r.routines.start(r.sequence());
    frames(loop, 1);
  }
  frames(loop, 30);  // the owner is gone: nothing more runs, nothing crashes
  EXPECT_EQ(log.back(), "frame");
}

TEST(Loop, FixedStepsFollowAccumulatedFrameTime) {
  struct Case {
    std::vector<float> frames;
    int steps;
  };
  // With a 0.02 s step, three frames of 1/60 s add up to 0.05 s: two steps run and 0.01 s is left
  // over.
  const Case cases[] = {
      {{0.02f}, 1},
      {{0.01f, 0.01f}, 1},
      {{1.0f / 60, 1.0f / 60, 1.0f / 60}, 2},
      {{0.1f}, 5},
      {{0.05f, 0.05f}, 5},
      {{5.0f}, 16},  // a long stall counts as kMaxFrame
  };
  for (const auto& c : cases) {
    // A new loop per case, so leftover time from one case can't add a step to the next.
    engine::Loop loop;
    int steps = 0;
    auto conn = loop.on_fixed_update([&](float dt) {
      EXPECT_FLOAT_EQ(dt, engine::Loop::kFixedStep);
      ++steps;
    });
    for (float f : c.frames) loop.frame(f);
    EXPECT_EQ(steps, c.steps) << "frames: " << c.frames.size();
  }
}

TEST(Loop, PauseNotificationsAndDisconnect) {
  engine::Loop loop;
  std::vector<bool> seen;
  int updates = 0;
  {
    auto p = loop.on_pause([&](bool paused) { seen.push_back(paused); });
    auto u = loop.on_update([&](float) { ++updates; });
    loop.notify_pause(true);
    loop.notify_pause(true);  // no second notification for the same state
    loop.notify_pause(false);
    loop.frame(0.1f);
  }
  loop.frame(0.1f);
  // The last state sent was false, so this is a real change; it stays out of `seen` only because
  // the connection has ended.
  loop.notify_pause(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(updates, 1);
}

TEST(Loop, MainThreadQueueRunsPostedWorkOnTheNextFrame) {
  engine::Loop loop;
  int ran = 0;
  std::thread t([&] { loop.main_queue().post([&] { ++ran; }); });
  t.join();
  EXPECT_EQ(ran, 0);
  loop.frame(0.01f);
  EXPECT_EQ(ran, 1);
}

}  // namespace

namespace {

TEST(MainThreadQueue, AFrameWaitsForExpectedWorkButNotForever) {
  engine::MainThreadQueue q;
  q.wait_for_work(std::chrono::seconds(5));  // nothing expected: returns at once
  // Announced before the thread starts, otherwise the wait could find nothing expected and return
  // early.
  q.expect();
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Posting before fulfilling means the work is already queued when the promise is settled, so
    // the drain finds it.
    q.post([] {});
    q.fulfil();
  });
  q.wait_for_work(std::chrono::seconds(5));
  EXPECT_EQ(q.drain(), 1u);
  t.join();
  q.expect();  // promised work that never comes costs one timeout, not a hang
  auto start = std::chrono::steady_clock::now();
  q.wait_for_work(std::chrono::milliseconds(20));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
