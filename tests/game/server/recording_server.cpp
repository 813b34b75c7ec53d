/*
 * Accepts connections on a background thread, reads one request from each, stores it and sends
 * back an answer. The test thread sets routes or a handler and reads the stored requests, with one
 * mutex guarding all of these; the stop flag is atomic instead. Connections are served one after
 * another, so a slow handler delays those behind it.
 */
#include "tests/game/server/recording_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace testing_support {

namespace {

bool iequals(const std::string& a, const std::string& b) {
  // Sizes are compared first because this form of std::equal would read past a shorter b. The
  // casts are needed as tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

// An absent header and an empty one both give an empty string; only found tells them apart.
std::string RecordingServer::Request::header(const std::string& name, bool* found) const {
  for (const auto& [k, v] : headers)
    if (iequals(k, name)) {
      if (found) *found = true;
      return v;
    }
  if (found) *found = false;
  return {};
}

bool RecordingServer::Request::has_header(const std::string& name) const {
  bool found = false;
  header(name, &found);
  return found;
}

RecordingServer::RecordingServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back for base().
  addr.sin_port = 0;
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_fd_, 64);
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, once the socket listens and port_ is set.
  thread_ = std::thread([this] { serve(); });
}

RecordingServer::~RecordingServer() {
  // The thread still polls the socket, so it is joined before the close. When idle it notices the
  // flag within about 20 ms, the poll timeout in serve().
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

std::string RecordingServer::base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void RecordingServer::route(const std::string& method, const std::string& target, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[method + " " + target] = std::move(reply);
}

// A handler wins over the routes. It runs on the server's thread with the mutex held, so it must
// not call count(), requests() or the setters: the mutex is not recursive.
void RecordingServer::set_handler(std::function<Reply(const Request&)> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<RecordingServer::Request> RecordingServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t RecordingServer::count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void RecordingServer::serve() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    handle(fd);
    ::close(fd);
  }
}

void RecordingServer::handle(int fd) {
  std::string data;
  char buf[8192];
  size_t header_end = std::string::npos;
  // False means two seconds of silence, an error or a closed connection.
  auto read_more = [&] {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
    return true;
  };
  // Headers may come in pieces, so the search is repeated after each read. A connection that ends
  // before the blank line is neither recorded nor answered.
  while ((header_end = data.find("\r\n\r\n")) == std::string::npos)
    if (!read_more()) return;

  Request req;
  std::string head = data.substr(0, header_end);
  size_t line_end = head.find("\r\n");
  std::string first = head.substr(0, line_end);
  size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  req.method = first.substr(0, sp1);
  req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t content_length = 0;
  // Without headers there is no line break in head, and npos + 2 would wrap around to 1.
  size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(pos, end - pos);
    pos = end + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);  // raw value: only the separator space goes
    if (iequals(name, "Content-Length")) content_length = std::stoul(value);
    req.headers.emplace_back(name, value);
  }
  const size_t body_start = header_end + 4;
  // Part of the body may have come with the headers. If the client stops early, the request is
  // still recorded with what arrived.
  while (data.size() < body_start + content_length)
    if (!read_more()) break;
  req.body = data.substr(body_start, content_length);

  Reply reply;
  {
    // Recording and choosing the answer share one lock, so once a test sees the new count,
    // changing the handler no longer affects this answer.
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    if (handler_) reply = handler_(req);
    else if (auto it = routes_.find(req.method + " " + req.target); it != routes_.end()) reply = it->second;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
  for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
  out += "\r\n" + reply.body;
  size_t sent = 0;
  while (sent < out.size()) {
    // send may take only a part, so the loop goes on from there. MSG_NOSIGNAL keeps a client that
    // hung up, as after a timeout, from ending the process with SIGPIPE.
    ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace testing_support
