/*
 * Collects tasks under a mutex and runs them on the draining thread. A count of promised work lets
 * that thread wait briefly for a post.
 */
#include "engine/loop/main_queue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_all();
}

void MainThreadQueue::expect() {
  std::lock_guard lock(mutex_);
  ++expected_;
}

void MainThreadQueue::fulfil() {
  {
    std::lock_guard lock(mutex_);
    if (expected_ > 0) --expected_;
  }
  cv_.notify_all();
}

void MainThreadQueue::wait_for_work(std::chrono::microseconds timeout) {
  std::unique_lock lock(mutex_);
  if (expected_ == 0 || !tasks_.empty()) return;
  // Ends on a post, on the last promise being fulfilled, or at the timeout.
  cv_.wait_for(lock, timeout, [this] { return expected_ == 0 || !tasks_.empty(); });
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  // Runs unlocked, so a task may post another, which waits for the next drain.
  for (auto& t : batch) t();
  return batch.size();
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return tasks_.empty();
}

}  // namespace engine
