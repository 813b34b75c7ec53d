// The database connection a connection thread lends the endpoints that finish on it.
#pragma once

#include "backend/http/router.h"
#include "backend/store/pipeline.h"

#include <memory>

namespace backend::api {

struct LoopDatabase final : http::LoopContext {
  explicit LoopDatabase(std::unique_ptr<store::Pipeline> p) : pipeline(std::move(p)) {}
  std::unique_ptr<store::Pipeline> pipeline;
};

}  // namespace backend::api
