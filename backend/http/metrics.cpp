/*
 * Counts answered requests in shards picked per thread and writes the sums as Prometheus text.
 * request() locks only the calling thread's shard, while text() visits the shards one after
 * another, merges them into a map of its own and then adds the refusals, which share one map under
 * mutex_. No two of these locks are held at once, so their order cannot cause a deadlock.
 */
#include "backend/http/metrics.h"

#include <cstdio>

namespace backend::http {
namespace {

// Upper bounds in seconds, one for each entry of Latency::counts. The loops run to kBuckets, so a
// bound added or removed here needs the same change there.
constexpr double kBounds[] = {0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 1, 5};

// Histogram of request durations, with the upper bounds of kBounds.
struct Latency {
  static constexpr int kBuckets = 9;
  // Cumulative: counts[i] holds the requests that took at most kBounds[i], so text() prints the
  // entries as they stand.
  int64_t counts[kBuckets] = {};
  int64_t count = 0;
  double sum = 0;
};

struct RouteCounts {
  std::map<int, int64_t> by_status;
  Latency latency;

  void add(int status, double seconds) {
    ++by_status[status];
    // A request of 0.03 s is within 0.05 and the larger bounds, so counts[4] to counts[8] grow by
    // one. One of 7 s raises none of them and shows only in count, which becomes the +Inf bucket.
    for (int i = 0; i < Latency::kBuckets; ++i)
      if (seconds <= kBounds[i]) ++latency.counts[i];
    ++latency.count;
    latency.sum += seconds;
  }
  void merge(const RouteCounts& o) {
    for (const auto& [status, n] : o.by_status) by_status[status] += n;
    for (int i = 0; i < Latency::kBuckets; ++i) latency.counts[i] += o.latency.counts[i];
    latency.count += o.latency.count;
    latency.sum += o.latency.sum;
  }
};

// Threads take shards in turn, so a few threads answering requests each count in their own.
constexpr std::size_t kShards = 16;

// The shared counter is drawn from once per thread, at its first call. The 17th thread gets slot 0
// again and shares a shard with the first, which is one reason the shards still need a mutex.
std::size_t thread_slot() {
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t slot = next++ % kShards;
  return slot;
}

// Six significant digits: 0.025 stays "0.025", 1 becomes "1", and 1234567.8 becomes "1.23457e+06".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

// The alignment starts each shard on its own 64-byte boundary, so threads that lock neighbouring
// shards do not pull one cache line back and forth. The mutex guards routes.
struct alignas(64) Metrics::Shard {
  std::mutex mutex;
  std::map<std::string, RouteCounts, std::less<>> routes;
};

Metrics::Metrics() : shards_(std::make_unique<Shard[]>(kShards)) {}

Metrics::~Metrics() = default;

Metrics::Shard& Metrics::shard() const { return shards_[thread_slot()]; }

void Metrics::request(std::string_view route, int status, double seconds) {
  Shard& s = shard();
  std::lock_guard lock(s.mutex);
  // looked up by the route's view: a known route costs no allocation
  auto it = s.routes.find(route);
  if (it == s.routes.end()) it = s.routes.emplace(std::string(route), RouteCounts{}).first;
  it->second.add(status, seconds);
}

void Metrics::refusal(std::string_view reason) {
  std::lock_guard lock(mutex_);
  auto it = refusals_.find(reason);
  if (it == refusals_.end()) it = refusals_.emplace(std::string(reason), 0).first;
  ++it->second;
}

// Asking for a reason not seen so far gives 0 and adds no entry to the map.
int64_t Metrics::refusals(std::string_view reason) const {
  std::lock_guard lock(mutex_);
  auto it = refusals_.find(reason);
  return it == refusals_.end() ? 0 : it->second;
}

std::string Metrics::text(double database_seconds, int64_t database_uses) const {
  std::map<std::string, RouteCounts, std::less<>> routes;
  // Each shard is locked only while it is copied. The result is therefore no snapshot of one
  // instant: a request counted in a shard already visited appears in the next text.
  for (std::size_t i = 0; i < kShards; ++i) {
    std::lock_guard lock(shards_[i].mutex);
    for (const auto& [route, counts] : shards_[i].routes) routes[route].merge(counts);
  }
  std::lock_guard lock(mutex_);
  std::string out;
  out += "# HELP pantry_http_requests_total Requests answered, by route and status.\n";
  out += "# TYPE pantry_http_requests_total counter\n";
  for (const auto& [route, counts] : routes)
    for (const auto& [status, n] : counts.by_status)
      out += "pantry_http_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"} " +
             std::to_string(n) + "\n";
  out += "# HELP pantry_http_request_duration_seconds Time from the end of the request header to the answer.\n";
  out += "# TYPE pantry_http_request_duration_seconds histogram\n";
  for (const auto& [route, counts] : routes) {
    const Latency& l = counts.latency;
    const std::string name = "pantry_http_request_duration_seconds";
    for (int i = 0; i < Latency::kBuckets; ++i)
      out += name + "_bucket{route=\"" + route + "\",le=\"" + number(kBounds[i]) + "\"} " +
             std::to_string(l.counts[i]) + "\n";
    out += name + "_bucket{route=\"" + route + "\",le=\"+Inf\"} " + std::to_string(l.count) + "\n";
    out += name + "_sum{route=\"" + route + "\"} " + number(l.sum) + "\n";
    out += name + "_count{route=\"" + route + "\"} " + std::to_string(l.count) + "\n";
  }
  out += "# HELP pantry_http_open_connections Connections open now.\n";
  out += "# TYPE pantry_http_open_connections gauge\n";
  out += "pantry_http_open_connections " + std::to_string(open_connections_.load()) + "\n";
  out += "# HELP pantry_refusals_total Requests and connections refused, by reason.\n";
  out += "# TYPE pantry_refusals_total counter\n";
  for (const auto& [reason, n] : refusals_)
    out += "pantry_refusals_total{reason=\"" + reason + "\"} " + std::to_string(n) + "\n";
  out += "# HELP pantry_database_seconds_total Time database connections were held by requests.\n";
  out += "# TYPE pantry_database_seconds_total counter\n";
  out += "pantry_database_seconds_total " + number(database_seconds) + "\n";
  out += "# HELP pantry_database_uses_total Times a request took a database connection.\n";
  out += "# TYPE pantry_database_uses_total counter\n";
  out += "pantry_database_uses_total " + std::to_string(database_uses) + "\n";
  return out;
}

}  // namespace backend::http
