/*
 * Drives coroutines as stacks: an entry of a group holds a root routine and the children being
 * awaited below it. A co_await stores a RoutineWait in the suspended routine's promise; step()
 * checks the leaf's wait against the loop's clocks and resumes it through run_entry, which pops
 * finished children and continues their parents. The thread-local g_current and g_loop tell the
 * await_suspend functions which entry and loop they run under, so they are set only while
 * run_entry is on the call stack.
 */
#include "engine/loop/routine.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/loop/loop.h"

namespace engine {

struct RoutineGroup::Entry {
  std::vector<Routine::Handle> stack;  // root first, the running leaf last
  bool dead = false;
  ~Entry() {
    // Destroys leaf first, since a child may still refer to locals in its parent's frame.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
  }
};

namespace {
thread_local RoutineGroup::Entry* g_current = nullptr;
thread_local Loop* g_loop = nullptr;

Routine::Handle as_routine(std::coroutine_handle<> h) { return Routine::Handle::from_address(h.address()); }
}  // namespace

namespace {
RoutineWait make_wait(RoutineWait::Kind kind, double seconds = 0) {
  RoutineWait w;
  w.kind = kind;
  w.until_time = seconds;
  return w;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  log::error("a routine ended with an exception");
  done = true;
}

void Routine::await_suspend(std::coroutine_handle<> parent) {
  // Takes the handle out of the awaited Routine, which would otherwise destroy it a second time;
  // from here the entry's stack owns the child.
  Handle child = release();
  as_routine(parent).promise().wait = make_wait(RoutineWait::Kind::Child);
  if (g_current) {
    g_current->stack.push_back(child);
    child.resume();  // runs up to its first wait; the group takes over from there
  } else {
    child.destroy();  // awaited outside a group: nothing could drive it
  }
}

void detail::WaitAwaitable::await_suspend(std::coroutine_handle<> h) {
  RoutineWait w = std::move(wait);
  if (g_loop) {
    // Turns the duration into a deadline: wait(0.5f) at loop time 2.0 stores 2.5.
    if (w.kind == RoutineWait::Kind::Seconds) w.until_time += g_loop->time();
    if (w.kind == RoutineWait::Kind::RealSeconds) w.until_time += g_loop->realtime();
    if (w.kind == RoutineWait::Kind::Frame) w.frame = g_loop->frame_count();
  }
  as_routine(h).promise().wait = std::move(w);
}

detail::WaitAwaitable wait(float seconds) { return {make_wait(RoutineWait::Kind::Seconds, seconds)}; }
detail::WaitAwaitable wait_realtime(float seconds) { return {make_wait(RoutineWait::Kind::RealSeconds, seconds)}; }
detail::WaitAwaitable next_frame() { return {make_wait(RoutineWait::Kind::Frame)}; }
detail::WaitAwaitable until(std::function<bool()> predicate) {
  RoutineWait w = make_wait(RoutineWait::Kind::Until);
  w.predicate = std::move(predicate);
  return {std::move(w)};
}

RoutineGroup::RoutineGroup(Loop& loop) : loop_(loop) { loop_.add_group(this); }

RoutineGroup::~RoutineGroup() {
  loop_.remove_group(this);
  entries_.clear();
}

namespace {
// Runs the leaf of an entry until it waits again; finished children hand back to their parent.
void run_entry(RoutineGroup::Entry& e, Loop& loop) {
  // A running routine may call start(), which nests run_entry. Restoring the previous values lets
  // the outer routine push its later children onto its own entry.
  RoutineGroup::Entry* prev_entry = g_current;
  Loop* prev_loop = g_loop;
  g_current = &e;
  g_loop = &loop;
  e.stack.back().resume();
  // A child that ends inside its first resume is also caught here, because its parent's
  // await_suspend has left it on top of the stack.
  while (!e.stack.empty() && e.stack.back().promise().done) {
    e.stack.back().destroy();
    e.stack.pop_back();
    if (!e.stack.empty()) e.stack.back().resume();
  }
  g_current = prev_entry;
  g_loop = prev_loop;
}

bool wait_over(const RoutineWait& w, const Loop& loop) {
  switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    // The small tolerance keeps rounding in the clock from costing an extra frame.
    case RoutineWait::Kind::Seconds: return loop.time() + 1e-9 >= w.until_time;
    case RoutineWait::Kind::RealSeconds: return loop.realtime() + 1e-9 >= w.until_time;
    case RoutineWait::Kind::Frame: return loop.frame_count() > w.frame;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    // A waiting parent is not the leaf; run_entry resumes it directly when the child is popped.
    case RoutineWait::Kind::Child: return false;
  }
  return true;
}
}  // namespace

void RoutineGroup::start(Routine r) {
  auto e = std::make_unique<Entry>();
  e->stack.push_back(r.release());
  if (!e->stack.back()) return;
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  run_entry(ref, loop_);
  // During step() the sweep is left to its end, as erasing now would shift the indices it walks.
  if (!stepping_) sweep();
}

void RoutineGroup::step() {
  stepping_ = true;
  // Routines started during this step wait for the next one.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    // Entries are held by pointer, so this reference survives a start() that grows the vector.
    Entry& e = *entries_[i];
    if (e.dead || e.stack.empty()) continue;
    if (wait_over(e.stack.back().promise().wait, loop_)) run_entry(e, loop_);
  }
  stepping_ = false;
  sweep();
}

void RoutineGroup::stop_all() {
  if (stepping_) {
    // The caller may be one of these routines, so its frame must not be destroyed while it runs;
    // step() sweeps afterwards.
    for (auto& e : entries_) e->dead = true;
  } else {
    entries_.clear();
  }
}

size_t RoutineGroup::running() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const auto& e) { return !e->dead && !e->stack.empty(); });
}

void RoutineGroup::sweep() {
  std::erase_if(entries_, [](const auto& e) { return e->dead || e->stack.empty(); });
}

}  // namespace engine
