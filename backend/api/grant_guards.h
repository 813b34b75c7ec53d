// What the server remembers to judge a grant that the client asks for: the Rupy an account
// has just spent (a bottle offer is paid by it, once) and how many event points an account
// could have earned since its last report. In memory, safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace backend::api {

class PendingSpends {
 public:
  static constexpr int64_t kValidSeconds = 300;
  void spent(int64_t account, int64_t rupy, int64_t now);
  // True (and forgotten) when the account's last spend was exactly `rupy`, recently.
  bool consume(int64_t account, int64_t rupy, int64_t now);

 private:
  struct Spend {
    int64_t rupy = 0, at = 0;
  };
  std::mutex mutex_;
  std::map<int64_t, Spend> last_;
};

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
