/*
 * Finds the endpoint of a method and path and runs it in one of two ways. start_on_loop() tries
 * the endpoint's loop form with the cached token check and returns false when that does not work
 * out; handle() then does the full work and turns exceptions into JSON answers. The table has no
 * lock, so routes and authenticators must be set before several threads serve requests.
 */
#include "backend/http/router.h"

#include "backend/store/db.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <stdexcept>

namespace backend::http {

namespace {
// The token of an "Authorization: Bearer ..." header; nullopt without one.
std::optional<std::string_view> bearer(const Request& request) {
  constexpr std::string_view kBearer = "Bearer ";
  std::string_view auth = request.authorization;
  // The prefix is compared with its case, and "Bearer " with nothing after it counts as no token.
  if (auth.substr(0, kBearer.size()) != kBearer || auth.size() == kBearer.size()) return std::nullopt;
  return auth.substr(kBearer.size());
}
}  // namespace

Response error_response(int status, std::string_view message) {
  nlohmann::ordered_json j;
  j["status"] = status;
  j["message"] = message;
  // The replace handler puts U+FFFD in place of invalid UTF-8 in the message, where the default
  // one would throw.
  return {status, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// Adding the same method and path again replaces the whole route, its loop form included, so
// add_on_loop() has to come after add().
void Router::add(std::string method, std::string path, bool needs_token, Handler handler, Work work) {
  Route route{needs_token, std::move(handler), work, {}};
  Methods& methods = routes_[std::move(path)];
  for (auto& [m, r] : methods)
    if (m == method) {
      r = std::move(route);
      return;
    }
  methods.emplace_back(std::move(method), std::move(route));
}

const Router::Route* Router::find(const Request& request) const {
  auto it = routes_.find(std::string_view(request.path));
  if (it == routes_.end()) return nullptr;
  for (const auto& [method, route] : it->second)
    if (method == request.method) return &route;
  return nullptr;
}

bool Router::quick(const Request& request) const {
  const Route* route = find(request);
  if (!route) return true;
  return route->work == Work::Quick || (route->work == Work::Read && !reads_wait_);
}

void Router::add_on_loop(const std::string& method, const std::string& path, LoopHandler handler) {
  // at() throws std::out_of_range for an unknown path, the same type as the throw below for an
  // unknown method.
  for (auto& [m, route] : routes_.at(path))
    if (m == method) {
      route.on_loop = std::move(handler);
      return;
    }
  throw std::out_of_range("no route " + method + " " + path);
}

bool Router::start_on_loop(const Request& request, LoopContext& context, Reply reply) const {
  const Route* route = find(request);
  if (!route || !route->on_loop) return false;
  Caller caller;
  if (route->needs_token) {
    auto token = bearer(request);
    auto account = token && cached_authenticator_ ? cached_authenticator_(*token) : std::nullopt;
    // Not a refusal: the cache may just not know the token, and handle() asks the full
    // authenticator before it answers 401.
    if (!account) return false;
    caller.account = *account;
  }
  try {
    return route->on_loop(request, caller, context, std::move(reply));
  } catch (const std::exception& e) {
    spdlog::error("{} {}: {}", request.method, request.path, e.what());
    // False promises that `reply` is not called, so a loop handler must not throw after it has
    // called or stored it.
    return false;
  }
}

// The view points into the table or at a literal, not into the caller's path, so it may outlive
// the request.
std::string_view Router::route_label(std::string_view path) const {
  auto it = routes_.find(path);
  return it == routes_.end() ? std::string_view("unmatched") : std::string_view(it->first);
}

Response Router::handle(const Request& request) const {
  const Route* route = find(request);
  if (!route) {
    if (routes_.count(std::string_view(request.path))) return error_response(405, "method not allowed");
    return error_response(404, "no such endpoint");
  }
  Caller caller;
  // The token check is inside the try as well: a database failure there answers 503, not 401.
  try {
    if (route->needs_token) {
      auto token = bearer(request);
      if (!token) return error_response(401, "a bearer token is required");
      auto account = authenticator_ ? authenticator_(*token) : std::nullopt;
      if (!account) return error_response(401, "the token is not valid");
      caller.account = *account;
    }
    return route->handler(request, caller);
  } catch (const store::DbError& e) {
    spdlog::error("{} {}: database: {}", request.method, request.path, e.what());
    return error_response(503, "the database is not available");
  } catch (const std::exception& e) {
    spdlog::error("{} {}: {}", request.method, request.path, e.what());
    return error_response(500, "internal error");
  }
}

}  // namespace backend::http
