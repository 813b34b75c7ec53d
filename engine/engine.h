#pragma once
// The engine context of one run: frame driver, scenes, the widget stage, input, texts,
// device services and media. The game receives it when its session is built.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/content/content.h"
#include "engine/device/clock.h"
#include "engine/device/device.h"
#include "engine/device/preferences.h"
#include "engine/device/random.h"
#include "engine/loop/frame.h"
#include "engine/loop/loop.h"
#include "engine/media/audio.h"
#include "engine/scene/scenes.h"
#include "engine/text/strings.h"
#include "engine/ui/input.h"
#include "engine/ui/widget.h"

namespace engine {

struct EngineOptions {
  // The persistent data folder (created when missing). Empty: nothing is written to disk.
  std::filesystem::path data_dir;
  std::filesystem::path content_dir = Content::default_dir();
  uint64_t seed = 0;                       // 0: a random seed
  std::optional<DateTime> fixed_time;      // the clock starts here and follows game time
  bool fixed_time_local = false;           // ... on the system's local time (else on UTC)
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame of `dt` seconds: input, loop (queue, fixed steps, updates, routines),
  // moves and timed destruction on the stage, removal of destroyed widgets, the clock.
  void frame(float dt);
  // Runs frames of 1/60 s until `seconds` of unscaled time have passed, or a quit signal
  // arrived.
  void run_for(double seconds, float frame_dt = kFrameSeconds);

  Loop& loop() { return loop_; }
  Scenes& scenes() { return *scenes_; }
  Widget& stage() { return stage_; }
  Input& input() { return input_; }
  Strings& strings() { return strings_; }
  Preferences& prefs() { return *prefs_; }
  Clock& clock() { return *clock_; }
  void set_clock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
  Random& random() { return random_; }
  Device& device() { return device_; }
  Audio& audio() { return audio_; }
  const Content& content() const { return content_; }
  const std::filesystem::path& data_dir() const { return options_.data_dir; }
  const EngineOptions& options() const { return options_; }
  // Texts could not be loaded (message), or empty.
  const std::string& strings_error() const { return strings_error_; }

 private:
  EngineOptions options_;
  Loop loop_;
  Widget stage_;
  Input input_;
  Strings strings_;
  std::string strings_error_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<Clock> clock_;
  Random random_;
  Device device_;
  Audio audio_;
  Content content_;
  std::unique_ptr<Scenes> scenes_;  // last: scene contents go before the rest
};

}  // namespace engine
