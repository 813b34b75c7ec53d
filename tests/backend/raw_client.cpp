/*
 * Opens blocking IPv4 TCP sockets to loopback and moves raw bytes over them, with the reads
 * bounded by a steady-clock deadline. A caller that gets a descriptor from connect_raw owns it and
 * must close it, while exchange opens, uses and closes its own. The readers take end of file and a
 * socket error alike as the end of the connection.
 */
#include "tests/backend/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace backend_test {

int connect_raw(uint16_t port, const std::string& source) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  // Binding first makes the server see `source` as the client address; the local port stays 0, so
  // the kernel picks a free one.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
    // which by default ends the process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

std::string read_until_close(int fd, std::chrono::milliseconds timeout) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + timeout;
  char buf[4096];
  for (;;) {
    // Recomputed each round, so a server that trickles bytes cannot stretch the total beyond
    // `timeout`.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
  }
  return out;
}

std::string exchange(uint16_t port, const std::string& request, std::chrono::milliseconds timeout) {
  const int fd = connect_raw(port);
  if (fd < 0) return {};
  send_all(fd, request);  // the server may close before all of it is taken
  std::string answer = read_until_close(fd, timeout);
  ::close(fd);
  return answer;
}

int status_of(const std::string& answer) {
  // In "HTTP/1.1 200 OK" the code sits at offsets 9 to 11, hence the minimum of 12 characters.
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.c_str() + 9);
}

int count_closed(const std::vector<int>& fds, std::chrono::milliseconds wait) {
  ::poll(nullptr, 0, int(wait.count()));
  int closed = 0;
  char buf[4096];
  for (int fd : fds) {
    if (fd < 0) continue;
    pollfd p{fd, POLLIN, 0};
    // An idle open socket is not readable, so poll gives 0. A socket with unread data counts as
    // open, because recv then returns bytes.
    if (::poll(&p, 1, 0) == 1 && ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) ++closed;
  }
  return closed;
}

bool closed_by_server(int fd, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return true;
  }
}

}  // namespace backend_test
