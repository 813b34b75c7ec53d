#include "backend/http/router.h"

#include "backend/store/db.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace backend::http {

namespace {
// The token of an "Authorization: Bearer ..." header; nullopt without one.
std::optional<std::string_view> bearer(const Request& request) {
  constexpr std::string_view kBearer = "Bearer ";
  std::string_view auth = request.authorization;
  if (auth.substr(0, kBearer.size()) != kBearer || auth.size() == kBearer.size()) return std::nullopt;
  return auth.substr(kBearer.size());
}
}  // namespace

Response error_response(int status, std::string_view message) {
  nlohmann::ordered_json j;
  j["status"] = status;
  j["message"] = message;
  return {status, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

void Router::add(std::string method, std::string path, bool needs_token, Handler handler, Work work) {
  paths_.insert(path);
  routes_[{std::move(method), std::move(path)}] = Route{needs_token, std::move(handler), work, {}};
}

bool Router::quick(const Request& request) const {
  auto it = routes_.find(std::make_pair(request.method, request.path));
  if (it == routes_.end()) return true;
  return it->second.work == Work::Quick || (it->second.work == Work::Read && !reads_wait_);
}

void Router::add_on_loop(const std::string& method, const std::string& path, LoopHandler handler) {
  routes_.at({method, path}).on_loop = std::move(handler);
}

bool Router::start_on_loop(const Request& request, LoopContext& context, Reply reply) const {
  auto it = routes_.find(std::make_pair(request.method, request.path));
  if (it == routes_.end() || !it->second.on_loop) return false;
  Caller caller;
  if (it->second.needs_token) {
    auto token = bearer(request);
    auto account = token && cached_authenticator_ ? cached_authenticator_(*token) : std::nullopt;
    if (!account) return false;
    caller.account = *account;
  }
  try {
    return it->second.on_loop(request, caller, context, std::move(reply));
  } catch (const std::exception& e) {
    spdlog::error("{} {}: {}", request.method, request.path, e.what());
    return false;
  }
}

std::string_view Router::route_label(std::string_view path) const {
  auto it = paths_.find(path);
  return it == paths_.end() ? std::string_view("unmatched") : std::string_view(*it);
}

Response Router::handle(const Request& request) const {
  auto it = routes_.find(std::make_pair(request.method, request.path));
  if (it == routes_.end()) {
    for (const auto& [key, route] : routes_)
      if (key.second == request.path) return error_response(405, "method not allowed");
    return error_response(404, "no such endpoint");
  }
  Caller caller;
  try {
    if (it->second.needs_token) {
      auto token = bearer(request);
      if (!token) return error_response(401, "a bearer token is required");
      auto account = authenticator_ ? authenticator_(*token) : std::nullopt;
      if (!account) return error_response(401, "the token is not valid");
      caller.account = *account;
    }
    return it->second.handler(request, caller);
  } catch (const store::DbError& e) {
    spdlog::error("{} {}: database: {}", request.method, request.path, e.what());
    return error_response(503, "the database is not available");
  } catch (const std::exception& e) {
    spdlog::error("{} {}: {}", request.method, request.path, e.what());
    return error_response(500, "internal error");
  }
}

}  // namespace backend::http
