#include "backend/api/grant_guards.h"

#include <algorithm>

namespace backend::api {

void PendingSpends::spent(int64_t account, int64_t rupy, int64_t now) {
  std::lock_guard lock(mutex_);
  if (last_.size() > 100000)
    std::erase_if(last_, [now](const auto& e) { return now - e.second.at > kValidSeconds; });
  last_[account] = {rupy, now};
}

bool PendingSpends::consume(int64_t account, int64_t rupy, int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = last_.find(account);
  if (it == last_.end() || it->second.rupy != rupy || now - it->second.at > kValidSeconds) return false;
  last_.erase(it);
  return true;
}

bool PointBudget::take(int64_t account, int64_t points, int64_t now) {
  std::lock_guard lock(mutex_);
  auto [it, fresh] = buckets_.try_emplace(account, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh && now > b.at) b.points = std::min(burst_, b.points + (now - b.at) * per_second_);
  b.at = std::max(b.at, now);
  if (points > b.points) return false;
  b.points -= points;
  return true;
}

}  // namespace backend::api
