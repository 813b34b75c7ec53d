#pragma once
// Shared helpers of the server-connection tests.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/log/log.h"

namespace testing_support {

inline engine::EngineOptions test_engine_options(std::filesystem::path data_dir = {}) {
  engine::EngineOptions o;
  o.data_dir = std::move(data_dir);
  o.content_dir = PANTRY_CONTENT_DIR;
  o.seed = 7;
  o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
  return o;
}

// Runs frames of 1/60 s until the predicate holds (or a few seconds of wall time pass).
inline bool pump_until(engine::Engine& e, const std::function<bool()>& done, double wall_seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    e.frame(1.0f / 60.0f);
  }
  return true;
}

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    engine::log::observe([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() { engine::log::observe(nullptr); }
  bool has(std::string_view line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace testing_support
