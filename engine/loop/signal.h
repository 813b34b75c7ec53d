#pragma once
// A typed event that code added later plugs into without the emitter knowing who listens:
//
//   engine::Signal<int> lot_planted;                          // a member of the emitter
//   engine::Connection c = lot_planted.connect([](int lot) { ... });
//   lot_planted.emit(3);                                      // every live slot, in connection order
//
// Name a signal after what happened ("lot_planted"), not after who listens. The listener
// owns the Connection: the slot stays connected while the connection lives, so a listener
// keeps its connections as members and stops hearing when it is destroyed. A connection may
// outlive its signal (it then does nothing), and a slot may connect, disconnect or emit
// again while it runs: slots connected during an emit are first called by the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/loop/connection.h"

namespace engine {

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Connection connect(Slot slot) {
    const uint64_t id = state_->next_id++;
    state_->slots.push_back({id, std::move(slot)});
    std::weak_ptr<State> weak = state_;
    return Connection([weak, id] {
      auto state = weak.lock();
      if (!state) return;  // the signal is gone already
      for (auto& e : state->slots) {
        if (e.id == id) e.fn = nullptr;  // removed lazily so a running emit stays valid
      }
      state->erase_disconnected();
    });
  }

  void emit(Args... args) const {
    std::shared_ptr<State> state = state_;  // a slot may destroy the emitter
    ++state->depth;
    const size_t n = state->slots.size();
    for (size_t i = 0; i < n && i < state->slots.size(); ++i) {
      if (!state->slots[i].fn) continue;
      Slot fn = state->slots[i].fn;  // the slot may disconnect itself while running
      fn(args...);
    }
    --state->depth;
    state->erase_disconnected();
  }

  bool empty() const {
    for (const auto& e : state_->slots) {
      if (e.fn) return false;
    }
    return true;
  }

 private:
  struct Entry {
    uint64_t id;
    Slot fn;
  };
  struct State {
    std::vector<Entry> slots;
    uint64_t next_id = 1;
    int depth = 0;
    void erase_disconnected() {
      if (depth == 0) std::erase_if(slots, [](const Entry& e) { return !e.fn; });
    }
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
