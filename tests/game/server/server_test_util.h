#pragma once
// Shared helpers of the server-connection tests.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/server/api_manager.h"
#include "game/server/rest_api_manager.h"
#include "tests/support/test_support.h"

namespace testing_support {

constexpr float kFrame = 1.0f / 60.0f;

inline engine::EngineOptions test_engine_options(std::filesystem::path data_dir = {}) {
  return test_support::engine_options(7, std::move(data_dir));
}

// The session's HTTP client (the API manager's), or none before one is built.
inline engine::net::HttpClient* session_http() {
  auto* api = game::API_Manager::m_Instance;
  return api ? &api->http() : nullptr;
}

// Waits for the answers to every request the client has in flight; no game time passes
// meanwhile. The clock here only ends a hung test (a server that never answers).
inline bool wait_for_answers(engine::net::HttpClient& http) {
  const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (http.in_flight() > 0) {
    if (std::chrono::steady_clock::now() > hung) return false;
    http.poll(10);
  }
  return true;
}

// Runs frames of 1/60 s until the predicate holds, at most `max_frames` of them. Before
// each frame the answers in flight are awaited, so what the test waits for is the client's
// own count of open requests: a slow machine waits longer instead of failing, and no game
// time passes while the server works.
inline bool pump_until(engine::Engine& e, const std::function<bool()>& done, int max_frames = 3000) {
  for (int i = 0; !done(); ++i) {
    if (i >= max_frames) return false;
    if (auto* http = session_http(); http && !wait_for_answers(*http)) return false;
    e.frame(kFrame);
  }
  return true;
}

// Runs frames until the client has nothing in flight and nothing more starts within a
// few frames: every exchange the last action started has been answered and handled.
inline bool settle_requests(engine::Engine& e, int quiet_frames = 12) {
  int quiet = 0;
  for (int i = 0; i < 3000 && quiet < quiet_frames; ++i) {
    auto* http = session_http();
    if (http && !wait_for_answers(*http)) return false;
    e.frame(kFrame);
    quiet = http && http->in_flight() > 0 ? 0 : quiet + 1;
  }
  return quiet >= quiet_frames;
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
