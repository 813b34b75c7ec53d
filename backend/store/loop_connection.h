// A database connection of one event loop: statements are handed to it on the loop's thread and
// answered later on that thread, which never waits for them.
#pragma once

#include "backend/store/db.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace backend::store {

class LoopConnection {
 public:
  // The statement's result, or nothing when it did not complete on this connection (the
  // connection was lost, or the statement failed or followed a failed one of the same batch):
  // the caller then runs it the ordinary way, which also reports a real error.
  using Done = std::function<void(std::optional<Result>)>;

  virtual ~LoopConnection() = default;
  // Takes a statement ("?" placeholders). false when it cannot take it now: `done` is then never
  // called. Otherwise `done` runs later on the loop, once.
  virtual bool run(std::string_view sql, std::span<const Value> params, Done done) = 0;
  // The same in a transaction of its own: `done` has the statement's result once it is
  // committed, and nothing when it may not be (the caller may then run it again the ordinary
  // way: only statements that can run twice belong here).
  virtual bool run_committed(std::string_view sql, std::span<const Value> params, Done done) = 0;
};

// Calls `done`; a failure there ends that request only, never the connection's other answers.
// `who` names the connection in the log.
void answer_guarded(const LoopConnection::Done& done, std::optional<Result> result, std::string_view who);

}  // namespace backend::store
