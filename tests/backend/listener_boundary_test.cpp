// An exception that escapes a request's handling ends that request's connection only.
#include "backend/http/listener.h"
#include "backend/http/metrics.h"
#include "backend/http/router.h"
#include "tests/backend/raw_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace backend_test {
namespace {

using namespace std::chrono_literals;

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
  backend::http::ListenerOptions o;
  o.threads = 2;
  o.log_requests = false;
  o.metrics = &metrics;
  backend::http::Listener listener(o, router);
  std::string error;
  ASSERT_TRUE(listener.start(&error)) << error;
  for (int i = 0; i < 4; ++i) {  // more than there are threads: none is lost
    EXPECT_EQ(exchange(listener.port(), "GET /throw HTTP/1.1\r\nHost: x\r\n\r\n", 2000ms), "");
    EXPECT_EQ(status_of(exchange(listener.port(), "GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")), 200);
  }
  // the thread that caught an exception counts it after the socket has closed: give a loaded
  // machine a moment to get there before the count is read
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (metrics.refusals("exception") < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(metrics.refusals("exception"), 4);
  listener.stop(1000ms);
}

}  // namespace
}  // namespace backend_test
