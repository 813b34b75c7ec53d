// The database connection a connection thread lends the endpoints that finish on it.
#pragma once

#include "backend/http/router.h"
#include "backend/store/loop_connection.h"

#include <memory>

namespace backend::api {

struct LoopDatabase final : http::LoopContext {
  explicit LoopDatabase(std::unique_ptr<store::LoopConnection> c) : connection(std::move(c)) {}
  std::unique_ptr<store::LoopConnection> connection;
};

}  // namespace backend::api
