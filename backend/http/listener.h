// The HTTP/1.1 front: an asynchronous listener with keep-alive connections on a pool of
// threads. Requests are handed to the router; one log line per request.
#pragma once

#include "backend/http/router.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace backend::http {

struct ListenerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  int threads = 2;
  std::size_t max_body_bytes = 1 << 20;
  std::chrono::seconds idle_timeout{60};
  bool log_requests = true;
};

class Listener {
 public:
  Listener(ListenerOptions options, const Router& router);
  ~Listener();
  bool start(std::string* error);
  uint16_t port() const;
  // Stops accepting, lets requests in progress finish (up to `drain`), closes every connection.
  void stop(std::chrono::milliseconds drain);

  struct Impl;  // the Asio side, in the .cpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend::http
