#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/connection.h"
#include "engine/loop/main_queue.h"

namespace engine {

class RoutineGroup;

// The frame driver: per-frame updates, fixed steps of 0.02 s, timed routines, the
// application's pause and resume notifications and the main-thread queue.
//
// Order within one frame: main-thread queue, fixed steps, updates, late updates, routines.
class Loop {
 public:
  static constexpr float kFixedStep = 0.02f;
  // Longest frame time taken into account (a long stall does not run hundreds of steps).
  static constexpr float kMaxFrame = 1.0f / 3.0f;

  using Update = std::function<void(float dt)>;
  using PauseHandler = std::function<void(bool paused)>;

  // Advances one frame of `real_dt` seconds (unscaled).
  void frame(float real_dt);

  float delta_time() const { return delta_; }              // scaled frame time
  float unscaled_delta_time() const { return unscaled_delta_; }
  double time() const { return time_; }                   // scaled seconds since start
  double realtime() const { return realtime_; }           // unscaled seconds since start
  uint64_t frame_count() const { return frame_count_; }
  int fixed_steps_last_frame() const { return fixed_steps_last_; }

  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }

  [[nodiscard]] Connection on_update(Update f);
  [[nodiscard]] Connection on_late_update(Update f);
  [[nodiscard]] Connection on_fixed_update(Update f);  // receives kFixedStep
  [[nodiscard]] Connection on_pause(PauseHandler f);   // true = paused, false = resumed

  // The application's pause (true) and resume (false) notification.
  void notify_pause(bool paused);
  bool paused() const { return paused_; }

  MainThreadQueue& main_queue() { return queue_; }

  // Routine groups register themselves here.
  void add_group(RoutineGroup* g);
  void remove_group(RoutineGroup* g);

 private:
  template <class F>
  struct Slot {
    uint64_t id;
    F fn;
  };
  template <class F>
  Connection add(std::vector<Slot<F>>& list, F f);
  template <class F, class... A>
  void call_all(std::vector<Slot<F>>& list, A... args);

  std::vector<Slot<Update>> updates_, late_updates_, fixed_updates_;
  std::vector<Slot<PauseHandler>> pause_handlers_;
  std::vector<RoutineGroup*> groups_;
  MainThreadQueue queue_;
  uint64_t next_id_ = 1;
  float delta_ = 0, unscaled_delta_ = 0, time_scale_ = 1, accumulator_ = 0;
  double time_ = 0, realtime_ = 0;
  uint64_t frame_count_ = 0;
  int fixed_steps_last_ = 0;
  bool paused_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
