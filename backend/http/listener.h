// The HTTP/1.1 front: an asynchronous listener with keep-alive connections. Each connection
// thread has its own event loop and listening socket (SO_REUSEPORT); requests that reach the
// database are handed to a separate pool of store threads, so that a slow query holds up no
// connection, unless their endpoint can finish on the connection's own thread without blocking
// it (through what the thread's loop context offers). One log line per request.
//
// Limits that keep one client from stopping the server: connections in total and per remote
// address (beyond them a connection is closed at once), the time a request header may take,
// the time a keep-alive connection may stay idle, the header and body sizes (trailers count
// against the header limit). An exception thrown while serving a connection ends only that
// connection.
#pragma once

#include "backend/http/router.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace backend::http {

class Metrics;

struct ListenerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  int threads = 2;        // connection threads
  int store_threads = 4;  // threads that run the requests reaching the database
  std::size_t max_body_bytes = 1 << 20;
  std::size_t max_header_bytes = 16 * 1024;
  int max_connections = 10000;  // lowered to fit the process's descriptor limit
  int max_connections_per_address = 128;
  std::chrono::seconds header_timeout{10};  // from the first byte of a request to the end of its header
  std::chrono::seconds idle_timeout{30};    // a keep-alive connection waiting for its next request
  std::chrono::seconds body_timeout{30};    // reading the body, and writing the answer
  bool log_requests = true;
  Metrics* metrics = nullptr;  // optional; must outlive the listener
  // What each connection thread lends the endpoints that finish on it, made for its event loop
  // at start and destroyed at stop once the loop no longer runs; empty: nothing.
  std::function<std::unique_ptr<LoopContext>(boost::asio::io_context&)> loop_context;
};

class Listener {
 public:
  Listener(ListenerOptions options, const Router& router);
  ~Listener();
  bool start(std::string* error);
  uint16_t port() const;
  // The connection limit in force (max_connections, lowered to the descriptor limit).
  int max_connections() const;
  // Stops accepting, lets requests in progress finish (up to `drain`), closes every connection.
  void stop(std::chrono::milliseconds drain);

  struct Impl;  // the Asio side, in the .cpp

 private:
  std::unique_ptr<Impl> impl_;
};

// The method or path as a log line may hold it: at most `max` bytes, bytes outside printable
// ASCII written as \xNN.
std::string printable(std::string_view text, std::size_t max = 200);

// An answer as it goes on the wire: status line, Content-Type, Connection when the version's
// default is not what `keep_alive` asks, Content-Length, then the body; the same bytes as Beast's
// serializer writes for such a message, written here in one piece without building one.
std::string wire_response(unsigned version, int status, bool keep_alive, std::string_view content_type,
                          std::string_view body);

}  // namespace backend::http
