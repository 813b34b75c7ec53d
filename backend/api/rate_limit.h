// How many times a key (a remote address) did something within a sliding window, to refuse
// the next time beyond a bound. In memory, safe from any thread; keys idle for a whole window
// are forgotten.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace backend::api {

class RateLimit {
 public:
  RateLimit(int64_t limit, int64_t window_seconds) : limit_(limit), window_(window_seconds) {}
  bool allows(std::string_view key, int64_t now);
  void record(std::string_view key, int64_t now);

 private:
  void forget_before(int64_t since);
  int64_t limit_, window_;
  std::mutex mutex_;
  std::map<std::string, std::deque<int64_t>, std::less<>> times_;
  int64_t last_sweep_ = 0;
};

}  // namespace backend::api
