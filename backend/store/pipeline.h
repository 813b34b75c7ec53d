// A PostgreSQL connection of one event loop, in libpq's pipeline mode. Statements go out
// without waiting for the ones before them: those issued in one turn of the loop leave in one
// write, and their answers are read when the socket turns readable, matched to the statements
// in the order they were sent. Everything runs on the loop's thread and nothing blocks it. A
// lost connection fails what it had in flight and is opened again a moment later.
#pragma once

#include "backend/store/loop_connection.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace boost::asio {
class io_context;
}

namespace backend::store {

class Pipeline final : public LoopConnection {
 public:
  Pipeline(boost::asio::io_context& loop, std::string url,
           std::chrono::milliseconds reconnect_after = std::chrono::seconds(1));
  // Statements still in flight are dropped without an answer: destroy it once its loop no longer runs.
  ~Pipeline() override;
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Sends a statement ("?" placeholders, prepared on first use). false when the connection is
  // not open now: `done` is then never called. Otherwise `done` runs later on the loop, once.
  bool run(std::string_view sql, std::span<const Value> params, Done done) override;
  // The same in a transaction of its own: `done` has the statement's result once it is
  // committed, and nothing when it may not be (the caller may then run it again the ordinary
  // way: only statements that can run twice belong here).
  bool run_committed(std::string_view sql, std::span<const Value> params, Done done) override;
  bool connected() const;
  int backend_pid() const;  // of the server process serving it; 0 while not connected
  std::size_t in_flight() const;  // statements sent and not answered yet

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace backend::store
