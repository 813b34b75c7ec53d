// The listener's own edges: an exception that escapes a request's handling ends that request's
// connection only; a request is read alike however its bytes arrive; an answer larger than the
// socket takes at once, and hundreds of requests sent in one go, are all answered whole.
#include "backend/http/listener.h"
#include "backend/http/metrics.h"
#include "backend/http/router.h"
#include "tests/backend/raw_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace backend_test {
namespace {

using namespace std::chrono_literals;

// A listener on a free port that logs no request, started; null (the reason reported) when it
// cannot start.
std::unique_ptr<backend::http::Listener> start_listener(const backend::http::Router& router, int threads,
                                                       backend::http::Metrics* metrics = nullptr) {
  backend::http::ListenerOptions o;
  o.threads = threads;
  o.log_requests = false;
  o.metrics = metrics;
  auto listener = std::make_unique<backend::http::Listener>(o, router);
  std::string error;
  if (!listener->start(&error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return listener;
}

TEST(ListenerBoundary, AnExceptionWhileAnsweringEndsOnlyItsConnection) {
  backend::http::Router router;
  // a status the HTTP library refuses to write: it throws while the answer is being built,
  // outside the router's own guard
  router.add("GET", "/throw", false, [](const backend::http::Request&, const backend::http::Caller&) {
    return backend::http::Response{1000, "{}"};
  });
  router.add("GET", "/ok", false, [](const backend::http::Request&, const backend::http::Caller&) {
    return backend::http::Response{200, "{}"};
  });
  backend::http::Metrics metrics;
  auto listener = start_listener(router, 2, &metrics);
  ASSERT_TRUE(listener);
  for (int i = 0; i < 4; ++i) {  // more than there are threads: none is lost
    EXPECT_EQ(exchange(listener->port(), "GET /throw HTTP/1.1\r\nHost: x\r\n\r\n", 2000ms), "");
    EXPECT_EQ(status_of(exchange(listener->port(), "GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")), 200);
  }
  // the thread that caught an exception counts it after the socket has closed: give a loaded
  // machine a moment to get there before the count is read
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (metrics.refusals("exception") < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(metrics.refusals("exception"), 4);
  listener->stop(1000ms);
}

// How many times `what` occurs in `text`.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Reads until `what` has arrived (or the time is up); what arrived.
std::string read_until(int fd, const std::string& what, std::chrono::milliseconds timeout) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + timeout;
  char buf[4096];
  while (out.find(what) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
  }
  return out;
}

TEST(ListenerBoundary, ARequestIsReadAlikeHoweverItsBytesArrive) {
  backend::http::Router router;
  router.add("POST", "/echo", false, [](const backend::http::Request& r, const backend::http::Caller&) {
    return backend::http::Response{200, "[" + r.body + "]", "text/plain"};
  });
  auto listener = start_listener(router, 1);
  ASSERT_TRUE(listener);

  const std::string head = "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 11\r\n";
  const std::string last = head + "Connection: close\r\n\r\nguestid=abc";
  const std::string chunked = "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // sent one by one, a moment apart
    int answers;
  };
  const Case cases[] = {
      {"whole in one write", {last}, 1},
      {"header, then body", {head + "Connection: close\r\n\r\n", "guestid=abc"}, 1},
      {"body in two parts", {head + "Connection: close\r\n\r\nguest", "id=abc"}, 1},
      {"cut inside the request line and a field",
       {"POST /ec", "ho HTTP/1.1\r\nHost: x\r\nContent-Len", "gth: 11\r\nConnection: close\r\n\r\nguestid=abc"}, 1},
      {"two requests in one write", {head + "\r\nguestid=abc" + last}, 2},
      {"the second request cut after the first", {head + "\r\nguestid=abcPOST /echo HT", last.substr(13)}, 2},
      {"chunked, whole", {chunked + "5\r\nguest\r\n6\r\nid=abc\r\n0\r\n\r\n"}, 1},
      {"chunked, chunk by chunk", {chunked + "5\r\nguest\r\n", "6\r\nid=a", "bc\r\n0\r\n", "\r\n"}, 1},
      {"expecting 100-continue, the body sent along", {head + "Expect: 100-continue\r\nConnection: close\r\n\r\nguestid=abc"}, 1},
  };
  for (const auto& c : cases) {
    const int fd = connect_raw(listener->port());
    ASSERT_GE(fd, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    for (const auto& piece : c.pieces) {
      send_all(fd, piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string answer = read_until_close(fd, 3000ms);
    ::close(fd);
    EXPECT_EQ(occurrences(answer, "HTTP/1.1 200 OK"), c.answers) << c.what << ": " << answer;
    EXPECT_EQ(occurrences(answer, "[guestid=abc]"), c.answers) << c.what << ": " << answer;
  }

  // a client that waits for "100 Continue" before its body gets it, then its answer
  const int fd = connect_raw(listener->port());
  ASSERT_GE(fd, 0);
  send_all(fd, head + "Expect: 100-continue\r\nConnection: close\r\n\r\n");
  EXPECT_NE(read_until(fd, "\r\n\r\n", 3000ms).find("HTTP/1.1 100 Continue"), std::string::npos);
  send_all(fd, "guestid=abc");
  const std::string answer = read_until_close(fd, 3000ms);
  ::close(fd);
  EXPECT_EQ(status_of(answer), 200) << answer;
  EXPECT_NE(answer.find("[guestid=abc]"), std::string::npos) << answer;
  listener->stop(1000ms);
}

TEST(ListenerBoundary, LargeAnswersAndManyRequestsInOneGoArriveWhole) {
  const std::string big(8 << 20, 'b');
  backend::http::Router router;
  router.add("GET", "/big", false, [&big](const backend::http::Request&, const backend::http::Caller&) {
    return backend::http::Response{200, big, "text/plain"};
  });
  router.add("GET", "/ok", false, [](const backend::http::Request&, const backend::http::Caller&) {
    return backend::http::Response{200, "{}"};
  });
  auto listener = start_listener(router, 1);
  ASSERT_TRUE(listener);

  // a client slow to read: the answer goes out in many writes, and one on another connection
  // is served meanwhile
  const int fd = connect_raw(listener->port());
  ASSERT_GE(fd, 0);
  send_all(fd, "GET /big HTTP/1.1\r\nHost: x\r\n\r\nGET /big HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(status_of(exchange(listener->port(), "GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")), 200);
  const std::string answers = read_until_close(fd, 10000ms);
  ::close(fd);
  EXPECT_EQ(occurrences(answers, "HTTP/1.1 200 OK"), 2);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), 'b'), std::ptrdiff_t(2 * big.size()));  // no header has one

  // 500 requests in one write, answered in order on the same connection
  std::string many;
  for (int i = 0; i < 499; ++i) many += "GET /ok HTTP/1.1\r\nHost: x\r\n\r\n";
  many += "GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  EXPECT_EQ(occurrences(exchange(listener->port(), many, 10000ms), "HTTP/1.1 200 OK"), 500);
  listener->stop(1000ms);
}

}  // namespace
}  // namespace backend_test
