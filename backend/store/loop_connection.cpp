/*
 * Runs an answer's callback and turns whatever it throws, even the bad_function_call of an empty
 * one, into a log line.
 */
#include "backend/store/loop_connection.h"

#include <spdlog/spdlog.h>

namespace backend::store {

void answer_guarded(const LoopConnection::Done& done, std::optional<Result> result, std::string_view who) {
  try {
    done(std::move(result));
  } catch (const std::exception& e) {
    spdlog::error("{}: an answer failed: {}", who, e.what());
  } catch (...) {
    spdlog::error("{}: an answer failed", who);
  }
}

}  // namespace backend::store
