#pragma once
// An asynchronous HTTP client on libcurl's multi interface, advanced by the main loop.
// start() begins an exchange at once; the loop's per-frame update drives every exchange
// in flight and marks finished ones done. No thread and no retry; an exchange runs until
// the transport finishes it, or until its request's time limit when it sets one. Only http:// and https:// are spoken, redirects
// are not followed, and plain http:// is refused unless the host is loopback.
//
//   engine::net::HttpClient http(engine);
//   auto ex = http.start({.method = "GET", .url = "http://127.0.0.1:8080/api/items"});
//   ... frames later: if (ex->done()) use ex->response().status / body / error
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/loop/connection.h"

namespace engine {
class Engine;
}

namespace engine::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method = "GET";  // GET, POST, PUT, ...
  std::string url;
  Headers headers;             // sent as given; a header with an empty value is left out
  std::string body;            // sent as raw bytes when has_body
  bool has_body = false;
  long timeout_ms = 0;         // longest time of the whole exchange; 0 = no limit
};

struct Response {
  bool transport_ok = false;  // the exchange completed at the transport level
  long status = 0;            // HTTP status (0 when no answer)
  std::string body;
  // Transport error description; for an HTTP error status (400 or more), a short
  // description of that status such as "HTTP/1.1 404 Not Found". Empty on success.
  std::string error;
  Headers headers;  // response headers of the final answer, in arrival order
  // Transport completed and status below 400.
  bool succeeded() const { return transport_ok && status < 400; }
  // The first header of that name (case-insensitive), or empty.
  std::string header(std::string_view name) const;
};

class Exchange {
 public:
  bool done() const { return done_; }
  const Response& response() const { return response_; }

 private:
  friend class HttpClient;
  bool done_ = false;
  Response response_;
};

class HttpClient {
 public:
  // Subscribes to the engine loop's per-frame update. Each answer's `Date` header is
  // handed to the engine clock.
  explicit HttpClient(Engine& engine);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts an exchange. A refused URL gives an exchange that is done at once with a
  // transport error.
  std::shared_ptr<const Exchange> start(Request request);

  // Drives the exchanges in flight; waits for socket activity at most `max_wait_ms`
  // when something is in flight (the loop passes the frame time, so a frame lasts about
  // as long in real time as it does in game time while the network is busy).
  void poll(int max_wait_ms = 0);
  size_t in_flight() const;
  // Exchanges started since the client was made.
  size_t started() const { return started_; }
  // Whether the per-frame poll may wait for the network (default true).
  void set_frame_wait(bool wait) { frame_wait_ = wait; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Engine& engine_;
  Connection update_;
  bool frame_wait_ = true;
  size_t started_ = 0;
};

// The host of a URL ("http://[::1]:80/x" -> "::1"), or empty when it has none.
std::string url_host(std::string_view url);
bool is_loopback_host(std::string_view host);
// A URL the client may use: https://, or http:// to a loopback host. *why says otherwise.
bool url_allowed(std::string_view url, std::string* why = nullptr);
// Percent-encoding for URL-encoded forms: letters, digits and "-._*" stay, a space
// becomes "+", every other byte "%XX" (upper-case hex).
std::string form_escape(std::string_view text);
// Reverses form_escape ("+" -> space, "%XX" -> byte).
std::string form_unescape(std::string_view text);
// The standard reason phrase of an HTTP status ("Not Found"), or "Unknown Error".
std::string_view reason_phrase(long status);

}  // namespace engine::net
