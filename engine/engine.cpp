#include "engine/engine.h"

#include <random>

#include "engine/device/quit_signal.h"

namespace engine {

namespace {
uint64_t pick_seed(uint64_t s) {
  if (s != 0) return s;
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      stage_(""),
      random_(pick_seed(options_.seed)),
      content_(options_.content_dir) {
  std::filesystem::path prefs_file;
  if (!options_.data_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.data_dir, ec);
    prefs_file = options_.data_dir / "prefs.json";
  }
  prefs_ = std::make_unique<Preferences>(prefs_file);
  if (options_.fixed_time) clock_ = std::make_unique<ManualClock>(*options_.fixed_time, options_.fixed_time_local);
  else clock_ = std::make_unique<ServerCorrectedClock>();
  if (auto loaded = strings_.load(options_.content_dir / "locale"); !loaded) {
    strings_error_ = loaded.error();
    strings_ = Strings{};
  }
  scenes_ = std::make_unique<Scenes>(loop_);
}

Engine::~Engine() {
  // Scene contents may still reference the stage and the loop.
  scenes_.reset();
}

void Engine::frame(float dt) {
  // Work promised by another thread gets at most one frame's length of real time.
  loop_.main_queue().wait_for_work(std::chrono::microseconds(static_cast<long long>(dt * 1e6f)));
  input_.begin_frame();
  loop_.frame(dt);
  stage_.advance(loop_.delta_time());
  stage_.collect_destroyed();
  clock_->advance(loop_.unscaled_delta_time());
}

void Engine::run_for(double seconds, float frame_dt) {
  double done = 0;
  // A quit signal ends a long run of frames early; the front end then ends the run.
  while (done + 1e-9 < seconds && !quit_signalled()) {
    float dt = static_cast<float>(std::min<double>(frame_dt, seconds - done));
    frame(dt);
    done += dt;
  }
}

}  // namespace engine
