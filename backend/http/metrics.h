// Counters of the running server in the Prometheus text format: requests by route and status,
// latencies, open connections, database time and refusals by reason. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace backend::http {

class Metrics {
 public:
  void request(std::string_view route, int status, double seconds);
  void refusal(std::string_view reason);
  void connection_opened() { ++open_connections_; }
  void connection_closed() { --open_connections_; }
  int64_t open_connections() const { return open_connections_.load(); }
  int64_t refusals(std::string_view reason) const;
  // The exposition (text format 0.0.4), with the database's busy time and uses.
  std::string text(double database_seconds, int64_t database_uses) const;

 private:
  struct Latency {
    static constexpr int kBuckets = 9;
    int64_t counts[kBuckets] = {};
    int64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::string, std::map<int, int64_t>, std::less<>> requests_;  // route -> status -> count
  std::map<std::string, Latency, std::less<>> latency_;
  std::map<std::string, int64_t, std::less<>> refusals_;
  std::atomic<int64_t> open_connections_{0};
};

}  // namespace backend::http
