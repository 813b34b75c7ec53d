#pragma once
// A small HTTP/1.1 server inside the test process on 127.0.0.1 and a free port. It
// records every request as it arrived (method, target, headers in order, body) and
// answers from its routes (or 200 with an empty body). One connection at a time, each
// closed after its answer.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class RecordingServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name (case-insensitive); `found` says whether there was one.
    std::string header(const std::string& name, bool* found = nullptr) const;
    bool has_header(const std::string& name) const;
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
  };

  RecordingServer();
  ~RecordingServer();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::string base() const;
  // Answers "METHOD /path" with the reply.
  void route(const std::string& method, const std::string& target, Reply reply);
  // Replaces the routes with a function of the request.
  void set_handler(std::function<Reply(const Request&)> handler);

  std::vector<Request> requests() const;
  size_t count() const;

 private:
  void serve();
  void handle(int fd);
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::function<Reply(const Request&)> handler_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace testing_support
