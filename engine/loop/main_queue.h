#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// The one hand-off from other threads to the main loop: post() from any thread,
// drain() on the main thread once per frame.
class MainThreadQueue {
 public:
  void post(std::function<void()> task);
  // Runs every task posted before the call, in posting order. Returns how many ran.
  size_t drain();
  bool empty() const;

  // Work another thread has promised to post (a sign-in completing, say): expect() before
  // the thread starts, fulfil() once it has posted. A frame may then wait for that work
  // as long as a real frame lasts instead of racing past it.
  void expect();
  void fulfil();
  // Blocks up to `timeout` while work is expected and nothing is posted yet.
  void wait_for_work(std::chrono::microseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::function<void()>> tasks_;
  int expected_ = 0;
};

}  // namespace engine
