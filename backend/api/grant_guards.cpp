/*
 * Rations points through one refilling balance per account, with refill and withdrawal under the
 * same lock.
 */
#include "backend/api/grant_guards.h"

#include <algorithm>

namespace backend::api {

bool PointBudget::take(int64_t account, int64_t points, int64_t now) {
  std::lock_guard lock(mutex_);
  auto [it, fresh] = buckets_.try_emplace(account, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh && now > b.at) b.points = std::min(burst_, b.points + (now - b.at) * per_second_);
  // A clock reading older than the last must not move the time back, or the same seconds would
  // refill twice.
  b.at = std::max(b.at, now);
  if (points > b.points) return false;
  b.points -= points;
  return true;
}

}  // namespace backend::api
