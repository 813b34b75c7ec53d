// Plain sockets for the tests that speak HTTP badly on purpose: partial, slow or oversized.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace backend_test {

// A connected socket from `source` (any loopback address) to 127.0.0.1:port; -1 on failure.
int connect_raw(uint16_t port, const std::string& source = "127.0.0.1");
bool send_all(int fd, const std::string& data);
// Reads until the peer closes or `timeout` passes; what arrived.
std::string read_until_close(int fd, std::chrono::milliseconds timeout);
// Sends `request` on a new connection and reads the answer until the server closes.
std::string exchange(uint16_t port, const std::string& request,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// The status code of a raw answer, 0 when there is none.
int status_of(const std::string& answer);
// How many of `fds` the server has closed once `wait` has passed (checked all at once, so the
// count does not depend on how long each check took).
int count_closed(const std::vector<int>& fds, std::chrono::milliseconds wait);
// True when the server closed the connection (reading gives end of file or a reset) within `timeout`.
bool closed_by_server(int fd, std::chrono::milliseconds timeout);

}  // namespace backend_test
