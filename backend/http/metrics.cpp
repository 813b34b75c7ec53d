#include "backend/http/metrics.h"

#include <cstdio>

namespace backend::http {
namespace {

constexpr double kBounds[] = {0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 1, 5};

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

}  // namespace

void Metrics::request(std::string_view route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  // looked up by the route's view: a known route costs no allocation
  auto counts = requests_.find(route);
  if (counts == requests_.end()) counts = requests_.emplace(std::string(route), std::map<int, int64_t>{}).first;
  ++counts->second[status];
  auto lat = latency_.find(route);
  if (lat == latency_.end()) lat = latency_.emplace(std::string(route), Latency{}).first;
  Latency& l = lat->second;
  for (int i = 0; i < Latency::kBuckets; ++i)
    if (seconds <= kBounds[i]) ++l.counts[i];
  ++l.count;
  l.sum += seconds;
}

void Metrics::refusal(std::string_view reason) {
  std::lock_guard lock(mutex_);
  auto it = refusals_.find(reason);
  if (it == refusals_.end()) it = refusals_.emplace(std::string(reason), 0).first;
  ++it->second;
}

int64_t Metrics::refusals(std::string_view reason) const {
  std::lock_guard lock(mutex_);
  auto it = refusals_.find(reason);
  return it == refusals_.end() ? 0 : it->second;
}

std::string Metrics::text(double database_seconds, int64_t database_uses) const {
  std::lock_guard lock(mutex_);
  std::string out;
  out += "# HELP pantry_http_requests_total Requests answered, by route and status.\n";
  out += "# TYPE pantry_http_requests_total counter\n";
  for (const auto& [route, by_status] : requests_)
    for (const auto& [status, n] : by_status)
      out += "pantry_http_requests_total{route=\"" + route + "\",status=\"" + std::to_string(status) + "\"} " +
             std::to_string(n) + "\n";
  out += "# HELP pantry_http_request_duration_seconds Time from the end of the request header to the answer.\n";
  out += "# TYPE pantry_http_request_duration_seconds histogram\n";
  for (const auto& [route, l] : latency_) {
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
