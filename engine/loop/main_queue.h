#pragma once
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

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
