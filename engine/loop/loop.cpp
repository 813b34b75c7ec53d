/*
 * Drives subscribers and routine groups through each frame. Subscribers sit in slots found by id;
 * disconnecting only empties a slot, and call_all sweeps empty ones out after its pass. Handlers
 * may therefore subscribe or disconnect while a list is being run.
 */
#include "engine/loop/loop.h"

#include <algorithm>

#include "engine/loop/routine.h"

namespace engine {

template <class F>
Connection Loop::add(std::vector<Slot<F>>& list, F f) {
  uint64_t id = next_id_++;
  list.push_back({id, std::move(f)});
  std::weak_ptr<bool> alive = alive_;
  return Connection([&list, id, alive] {
    // The callback refers to a list inside the loop, so this test must come before any use of it.
    if (alive.expired()) return;  // the loop is gone already
    auto it = std::find_if(list.begin(), list.end(), [id](const Slot<F>& s) { return s.id == id; });
    if (it != list.end()) it->fn = nullptr;  // removed lazily so iteration stays valid
  });
}

template <class F, class... A>
void Loop::call_all(std::vector<Slot<F>>& list, A... args) {
  // Slots added during the call run from the next call on.
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    if (list[i].fn) {
      F fn = list[i].fn;  // the slot may disconnect itself while running
      fn(args...);
    }
  }
  std::erase_if(list, [](const Slot<F>& s) { return !s.fn; });
}

Connection Loop::on_update(Update f) { return add(updates_, std::move(f)); }
Connection Loop::on_late_update(Update f) { return add(late_updates_, std::move(f)); }
Connection Loop::on_fixed_update(Update f) { return add(fixed_updates_, std::move(f)); }
Connection Loop::on_pause(PauseHandler f) { return add(pause_handlers_, std::move(f)); }

void Loop::frame(float real_dt) {
  if (real_dt < 0) real_dt = 0;
  unscaled_delta_ = std::min(real_dt, kMaxFrame);
  // At time scale 0 updates still run, with a dt of 0, but no time builds up for fixed steps.
  delta_ = unscaled_delta_ * time_scale_;
  time_ += delta_;
  realtime_ += unscaled_delta_;
  ++frame_count_;

  queue_.drain();

  accumulator_ += delta_;
  fixed_steps_last_ = 0;
  // A small tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
  while (accumulator_ + 1e-6f >= kFixedStep) {
    // The remainder carries over: at 1/60 s the first frame runs no step, the second reaches
    // 0.0333, runs one and keeps 0.0133.
    accumulator_ -= kFixedStep;
    ++fixed_steps_last_;
    call_all(fixed_updates_, kFixedStep);
  }

  call_all(updates_, delta_);
  call_all(late_updates_, delta_);

  const std::vector<RoutineGroup*> groups = groups_;
  for (RoutineGroup* g : groups) {
    // A step may remove groups, so each pointer in the copy is looked up again before use; groups
    // added meanwhile start next frame.
    if (std::find(groups_.begin(), groups_.end(), g) != groups_.end()) g->step();
  }
}

void Loop::notify_pause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  call_all(pause_handlers_, paused);
}

void Loop::add_group(RoutineGroup* g) { groups_.push_back(g); }
void Loop::remove_group(RoutineGroup* g) { std::erase(groups_, g); }

}  // namespace engine
