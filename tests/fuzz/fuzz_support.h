// What the fuzz targets share: a quiet log, a scratch folder, a fresh session on the authored
// content with a fixed clock and seed, and the check that stops the run on a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/server/api_manager.h"
#include "game/world.h"

namespace fuzz {

// A finding: says what was wrong and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void finding(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "finding: %.*s\n%.*s\n", int(what.size()), what.data(), int(detail.size()), detail.data());
  std::abort();
}

inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A folder of its own under the system's temporary folder, removed at exit.
inline const std::filesystem::path& scratch_dir() {
  struct Dir {
    std::filesystem::path path;
    Dir() {
      std::string tmpl = (std::filesystem::temp_directory_path() / "pantry-fuzz-XXXXXX").string();
      if (!mkdtemp(tmpl.data())) finding("cannot make a scratch folder");
      path = tmpl;
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

inline engine::EngineOptions engine_options(std::filesystem::path content = PANTRY_CONTENT_DIR) {
  engine::EngineOptions o;
  o.content_dir = std::move(content);
  o.seed = 1;
  o.fixed_time = engine::parse_iso8601("2026-12-22T10:00:00Z");
  return o;
}

// The production session with nothing written to disk and a server that never answers.
struct Session {
  engine::Engine engine;
  game::World world;
  explicit Session(std::filesystem::path content = PANTRY_CONTENT_DIR)
      : engine(engine_options(std::move(content))), world(engine, settings()) {
    // Frames do not wait for the network: nothing will answer, and an input stays quick.
    if (auto* api = game::API_Manager::m_Instance) api->http().set_frame_wait(false);
  }
  static game::Settings settings() {
    game::Settings s;
    s.api_base_url = "http://127.0.0.1:9/";  // the discard port: every exchange fails
    return s;
  }
};

// Log lines cost more than most inputs: none while fuzzing.
inline void quiet() { engine::log::to_nothing(); }

}  // namespace fuzz
