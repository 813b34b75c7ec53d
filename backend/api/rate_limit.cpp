/*
 * Keeps a queue of times for each key: allows drops expired ones from the front and compares the
 * rest with the limit, while record appends one. Asking does not count, so the caller must record
 * what it let through.
 */
#include "backend/api/rate_limit.h"

namespace backend::api {

// With a window of 60, a time recorded at 100 stops counting at 160.
bool RateLimit::allows(std::string_view key, int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = times_.find(key);
  if (it == times_.end()) return true;
  while (!it->second.empty() && it->second.front() <= now - window_) it->second.pop_front();
  return int64_t(it->second.size()) < limit_;
}

void RateLimit::record(std::string_view key, int64_t now) {
  std::lock_guard lock(mutex_);
  if (now - last_sweep_ >= window_) forget_before(now - window_);
  auto it = times_.find(key);
  if (it == times_.end()) it = times_.emplace(std::string(key), std::deque<int64_t>{}).first;
  it->second.push_back(now);
}

// Adding the window back to since gives the current time of the sweep.
void RateLimit::forget_before(int64_t since) {
  last_sweep_ = since + window_;
  for (auto it = times_.begin(); it != times_.end();) {
    if (it->second.empty() || it->second.back() <= since)
      it = times_.erase(it);
    else
      ++it;
  }
}

}  // namespace backend::api
