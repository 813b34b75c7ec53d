#pragma once
// Timed routines as C++20 coroutines.
//
//   engine::Routine Foo::f_Sequence() {
//     co_await engine::wait(1.0f);          // game seconds (scaled by the time scale)
//     co_await engine::next_frame();
//     co_await engine::until([this] { return m_Ready; });
//   }
//   m_Routines.start(f_Sequence());
//
// A routine belongs to a RoutineGroup, normally a member of the object that started it;
// destroying the group (or calling stop_all) destroys its suspended coroutines, so a
// routine never runs after its owner is gone. Member-function coroutines are safe; a
// capturing lambda coroutine is not (its captures die with the lambda object).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Loop;
class RoutineGroup;

struct RoutineWait {
  enum class Kind { None, Seconds, RealSeconds, Frame, Until, Child };
  Kind kind = Kind::None;
  double until_time = 0;            // Seconds / RealSeconds: resume when the clock reaches it
  uint64_t frame = 0;               // Frame: resume on a later frame than this one
  std::function<bool()> predicate;  // Until
  std::coroutine_handle<> child;    // Child: resume when the child finished
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    bool done = false;
    std::coroutine_handle<> parent;
    Loop* loop = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, nullptr); }

  // Awaiting a routine inside another runs it as a child; the parent resumes after it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.promise().done; }
  void await_suspend(std::coroutine_handle<> parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaitable {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits the given number of scaled game seconds.
detail::WaitAwaitable wait(float seconds);
// Waits the given number of unscaled seconds.
detail::WaitAwaitable wait_realtime(float seconds);
// Resumes on the next frame.
detail::WaitAwaitable next_frame();
// Resumes on the first frame on which the predicate holds (checked once per frame).
detail::WaitAwaitable until(std::function<bool()> predicate);

// A set of routines owned by one object.
class RoutineGroup {
 public:
  explicit RoutineGroup(Loop& loop);
  ~RoutineGroup();
  RoutineGroup(const RoutineGroup&) = delete;
  RoutineGroup& operator=(const RoutineGroup&) = delete;

  // Starts the routine; it runs up to its first wait at once.
  void start(Routine r);
  void stop_all();
  size_t running() const;

  // Called by the loop every frame: resumes routines whose wait is over.
  void step();

  struct Entry;  // one running routine with its awaited children

 private:
  Loop& loop_;
  std::vector<std::unique_ptr<Entry>> entries_;
  bool stepping_ = false;
  uint64_t registration_ = 0;
  void resume(Routine::Handle h);
  void sweep();
};

}  // namespace engine
