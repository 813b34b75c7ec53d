// Counters of the running server in the Prometheus text format: requests by route and status,
// latencies, open connections, database time and refusals by reason. Safe from any thread.
// Requests are counted in shards, each thread in its own one mostly, and merged when the text
// is asked for: the threads answering requests do not wait on each other to count them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace backend::http {

class Metrics {
 public:
  Metrics();
  ~Metrics();
  void request(std::string_view route, int status, double seconds);
  void refusal(std::string_view reason);
  void connection_opened() { ++open_connections_; }
  void connection_closed() { --open_connections_; }
  int64_t open_connections() const { return open_connections_.load(); }
  int64_t refusals(std::string_view reason) const;
  // The exposition (text format 0.0.4), with the database's busy time and uses.
  std::string text(double database_seconds, int64_t database_uses) const;

 private:
  struct Shard;
  Shard& shard() const;
  std::unique_ptr<Shard[]> shards_;
  mutable std::mutex mutex_;  // of refusals_
  std::map<std::string, int64_t, std::less<>> refusals_;
  std::atomic<int64_t> open_connections_{0};
};

}  // namespace backend::http
