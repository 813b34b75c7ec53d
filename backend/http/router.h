// Requests as the endpoints see them, and the table from (method, path) to an endpoint.
// The router checks the bearer token of every endpoint that needs one and turns every failure
// into a JSON error answer; it never lets an exception out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace backend::http {

struct Request {
  std::string method;
  std::string path;  // without the query
  std::string body;
  std::string authorization;
  std::string content_type;
  std::string remote_address;  // the peer's IP address as text
};

struct Response {
  int status = 200;
  std::string body;  // JSON text, unless content_type says otherwise
  std::string content_type = "application/json";
};

struct Caller {
  int64_t account = 0;
};

using Handler = std::function<Response(const Request&, const Caller&)>;

// What a connection thread lends the endpoints that finish on it (its database pipeline).
class LoopContext {
 public:
  virtual ~LoopContext() = default;
};
// The answer of an endpoint that finishes later on the connection's thread; nothing when it could
// not be answered there: the request then runs as a plain one.
using Reply = std::function<void(std::optional<Response>)>;
// Starts a request on the connection's thread and calls `reply` later, once, on that thread;
// false (and `reply` never called) when it cannot start there.
using LoopHandler = std::function<bool(const Request&, const Caller&, LoopContext&, Reply)>;
// Maps a bearer token to its account; nullopt for an unknown or expired token.
using Authenticator = std::function<std::optional<int64_t>(std::string_view token)>;

Response error_response(int status, std::string_view message);

class Router {
 public:
  // Where an endpoint runs: Store endpoints on the listener's store threads, so that a
  // database wait never holds up a connection thread; Quick ones (no database, nothing that
  // blocks) on the connection's own thread. Read endpoints only read the database: on the
  // connection's thread when reads cannot wait (an in-process SQLite database in WAL mode,
  // whose readers never wait for a writer), else on the store threads.
  enum class Work { Store, Read, Quick };
  void set_reads_wait(bool wait) { reads_wait_ = wait; }
  void add(std::string method, std::string path, bool needs_token, Handler handler, Work work = Work::Store);
  void set_authenticator(Authenticator a) { authenticator_ = std::move(a); }
  // The form of a route added already that finishes on the connection's thread.
  void add_on_loop(const std::string& method, const std::string& path, LoopHandler handler);
  // The token check that needs no database, for requests started on a connection's thread:
  // nullopt when it does not know the token (the request then runs as a plain one).
  void set_cached_authenticator(Authenticator a) { cached_authenticator_ = std::move(a); }
  Response handle(const Request& request) const;
  // Whether the request can be answered on the connection's thread: a Quick endpoint, a Read
  // one when reads do not wait, or no endpoint at all (404 and 405 need no database).
  bool quick(const Request& request) const;
  // Starts the request on the connection's thread when its endpoint has that form and its token
  // is known without the database; false when it is to run with handle() instead.
  bool start_on_loop(const Request& request, LoopContext& context, Reply reply) const;
  // The path when a route has it, else "unmatched": a label of bounded variety for counters.
  std::string_view route_label(std::string_view path) const;

 private:
  struct Route {
    bool needs_token = true;
    Handler handler;
    Work work = Work::Store;
    LoopHandler on_loop;
  };
  // path -> its methods, looked up by a view of the request's path: no copy per request
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };
  using Methods = std::vector<std::pair<std::string, Route>>;
  std::unordered_map<std::string, Methods, PathHash, std::equal_to<>> routes_;
  const Route* find(const Request& request) const;
  Authenticator authenticator_, cached_authenticator_;
  bool reads_wait_ = true;
};

}  // namespace backend::http
