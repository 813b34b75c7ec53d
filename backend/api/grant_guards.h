// How many event points an account could have earned since its last reports, to judge the
// scores and counter contributions the client sends. In memory, safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace backend::api {

// A bucket per account that fills at `per_second` up to `burst`; a report takes its points.
class PointBudget {
 public:
  PointBudget(int64_t per_second, int64_t burst) : per_second_(per_second), burst_(burst) {}
  bool take(int64_t account, int64_t points, int64_t now);

 private:
  struct Bucket {
    int64_t points = 0, at = 0;
  };
  int64_t per_second_, burst_;
  std::mutex mutex_;
  std::map<int64_t, Bucket> buckets_;
};

}  // namespace backend::api
