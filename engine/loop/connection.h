/*
 * Wraps a disconnect callback in a move-only owner, so that it runs at most once, from whichever
 * connection holds it last.
 */
#pragma once
#include <functional>
#include <utility>

namespace engine {

// Owns a subscription; the subscription ends when the connection is destroyed or reset.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      // The subscription held so far ends before the new one is taken over.
      reset();
      disconnect_ = std::exchange(o.disconnect_, nullptr);
    }
    return *this;
  }
  ~Connection() { reset(); }
  void reset() {
    // Emptied before the call, so a callback that reaches this connection again finds nothing to
    // run.
    if (disconnect_) std::exchange(disconnect_, nullptr)();
  }
  explicit operator bool() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

}  // namespace engine
