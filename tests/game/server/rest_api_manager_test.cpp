/*
 * Runs the request operations of RestAPi_Manager against a local recording server and checks both
 * ends: what arrived over HTTP and which callback ran with what text. An operation hands back a
 * RestTask, and finish pumps engine frames until that task is done, so results are read only after
 * finish returns. The fixture gives each of its tests a fresh engine, scope and server. A path
 * without a route gets a 200 answer with an empty body, which several tests rely on. The last test
 * checks the URL rule alone, without a request.
 */
#include "game/server/rest_api_manager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "engine/net/http_client.h"
#include "tests/game/server/recording_server.h"
#include "tests/game/server/server_test_util.h"

namespace game {
namespace {

using testing_support::RecordingServer;

class RestApiTest : public ::testing::Test {
 protected:
  // Declaration order matters here: scope is built from engine, so engine has to come first, and
  // it is then destroyed after scope.
  engine::Engine engine{testing_support::test_engine_options()};
  RestAPi_Manager::Scope scope{engine};
  RecordingServer server;

  RecordingServer::Request only_request() {
    EXPECT_EQ(server.count(), 1u);
    auto r = server.requests();
    return r.empty() ? RecordingServer::Request{} : r.front();
  }
  // A task that faulted counts as done too, so tests check faulted() separately. ASSERT_TRUE
  // leaves only this function: after a timeout the calling test carries on with its own checks.
  void finish(const RestTask& t) { ASSERT_TRUE(testing_support::pump_until(engine, [&] { return t.done(); })); }
};

// One row of the header table: how to start an operation and what the server must then have
// received. The row is run with an empty token and with "tok", so its expectations have to hold
// for both.
struct HeaderCase {
  const char* name;
  std::function<RestTask(const std::string& url, const std::string& token)> call;
  const char* method;
  bool auth_always;  // with an empty token: "Bearer " alone, else no header at all
  const char* content_type;  // nullptr: none
  const char* body;
};

// The order of the AddField calls is the order on the wire, and the number is sent as text:
// type=rupy&amount=5.
Form two_fields() {
  Form f;
  f.AddField("type", "rupy");
  f.AddField("amount", 5);
  return f;
}

// Null callbacks are passed throughout, so these rows also show that an operation completes when
// nobody listens for its result.
std::vector<HeaderCase> header_cases() {
  using R = RestAPi_Manager;
  return {
      {"GetReq", [](auto& u, auto& t) { return R::f_GetReq<RupyClaim>(nullptr, nullptr, u, t); }, "GET", true,
       nullptr, ""},
      {"GetReq2", [](auto& u, auto& t) { return R::f_GetReq2<RupyClaim>(nullptr, nullptr, u, t); }, "GET", true,
       nullptr, ""},
      {"SendPostReq",
       [](auto& u, auto& t) { return R::f_SendPostReq<EmptyJson>(EmptyJson{}, nullptr, u, t, nullptr); }, "POST",
       false, "application/json", "{}"},
      {"SendPostReq2 text",
       [](auto& u, auto& t) {
         // The typed null selects the form that takes a text callback; another form takes a
         // RecordCallback in the same place.
         return R::f_SendPostReq2<EvenProgress_Base>(EvenProgress_Base{4}, nullptr, u, t,
                                                     R::TextCallback(nullptr));
       },
       "POST", false, "application/json", R"({"amount":4})"},
      {"SendPostReq T1,T2",
       [](auto& u, auto& t) {
         // The record is written as JSON and then percent-encoded as a whole, with no key in
         // front. {"username":"a b"} becomes %7B%22username%22%3A%22a+b%22%7D, the space turning
         // into a plus sign.
         return R::f_SendPostReq<UserSetUsername_Base, ErrorInputName>(UserSetUsername_Base{"a b"}, nullptr, u, t,
                                                                       nullptr);
       },
       "POST", true, "application/x-www-form-urlencoded", "%7B%22username%22%3A%22a+b%22%7D"},
      {"SendPostReqWithStringCallback",
       [](auto& u, auto& t) {
         // Passes "tok" instead of the row's token, so even the empty-token round proves that this
         // operation leaves the Authorization header out by itself and not for want of a token.
         return R::f_SendPostReqWithStringCallback<EvenProgress_Base>(EvenProgress_Base{1}, nullptr, u, "tok",
                                                                      nullptr);
       },
       "POST", false, "application/x-www-form-urlencoded", "%7B%22amount%22%3A1%7D"},
      {"SendPostReqWithForm",
       [](auto& u, auto& t) { return R::f_SendPostReqWithForm(two_fields(), nullptr, u, t, nullptr); }, "POST",
       false, "application/x-www-form-urlencoded", "type=rupy&amount=5"},
      {"SendPostReqWithForm2",
       [](auto& u, auto& t) { return R::f_SendPostReqWithForm2(two_fields(), nullptr, u, t, nullptr); }, "POST",
       false, "application/x-www-form-urlencoded", "type=rupy&amount=5"},
      {"SendPostReqWithForm3",
       [](auto& u, auto& t) { return R::f_SendPostReqWithForm3(two_fields(), nullptr, u, t, nullptr, nullptr); },
       "POST", false, "application/x-www-form-urlencoded", "type=rupy&amount=5"},
      {"PutReq", [](auto& u, auto& t) { return R::f_PutReq(R"({"score":3})", nullptr, u, t); }, "PUT", true,
       nullptr, R"({"score":3})"},
      {"PutReqName", [](auto& u, auto& t) { return R::f_PutReqName(R"({"username":"x"})", nullptr, u, t, nullptr); },
       "PUT", true, nullptr, R"({"username":"x"})"},
  };
}

// What the server receives from every operation, with and without a token.
TEST_F(RestApiTest, EveryOperationSendsItsMethodHeadersAndBody) {
  for (const auto& c : header_cases()) {
    // Declaring token as std::string turns the two literals into strings, which the concatenations
    // below need.
    for (std::string token : {"", "tok"}) {
      SCOPED_TRACE(std::string(c.name) + " token='" + token + "'");
      // The server keeps the requests of earlier rounds, so the count is taken first. Exactly one
      // more afterwards rules out a silent resend and makes back() the request of this round.
      const size_t before = server.count();
      finish(c.call(server.base() + "api/x", token));
      ASSERT_EQ(server.count(), before + 1);
      auto r = server.requests().back();
      EXPECT_EQ(r.method, c.method);
      EXPECT_EQ(r.target, "/api/x");
      EXPECT_EQ(r.body, c.body);
      bool has_auth = false;
      // The flag is needed beside the text, because a missing header and an empty one could not be
      // told apart by the returned string alone.
      std::string auth = r.header("Authorization", &has_auth);
      const bool never = std::string(c.name) == "SendPostReqWithStringCallback";
      if (never) EXPECT_FALSE(has_auth);
      else if (c.auth_always || !token.empty()) {
        EXPECT_TRUE(has_auth);
        EXPECT_EQ(auth, "Bearer " + token);
      } else {
        EXPECT_FALSE(has_auth);
      }
      bool has_type = false;
      std::string type = r.header("Content-Type", &has_type);
      // The null test has to come first: comparing a std::string with a null pointer is undefined
      // behaviour.
      if (c.content_type) EXPECT_EQ(type, c.content_type);
      else EXPECT_FALSE(has_type) << type;
      // An HTTP client may send "Expect: 100-continue" and hold the body back until the server
      // agrees; none of these operations may do so.
      EXPECT_FALSE(r.has_header("Expect"));
    }
  }
}

TEST_F(RestApiTest, FailureTextIsTheBodyForGetAndNamePutButTheStatusForPosts) {
  // Answers 404 whatever the path, so the four requests below differ only in the operation used,
  // and so does the text each one reports.
  server.set_handler([](const RecordingServer::Request&) {
    return RecordingServer::Reply{404, R"({"error_code":3})", {{"Content-Type", "application/json"}}};
  });
  using R = RestAPi_Manager;
  // Optionals keep "never called" apart from "called with an empty text"; a plain string would
  // look the same in both cases.
  std::optional<std::string> get_fail, form_fail, json_fail, name_fail;
  bool got_record = false;
  // The 404 body is well-formed JSON, yet the record callback must stay silent: the status decides
  // before the body counts as an answer.
  finish(R::f_GetReq<ErrorInputName>([&](const ErrorInputName&) { got_record = true; },
                                     [&](const std::string& t) { get_fail = t; }, server.base() + "a", "t"));
  finish(R::f_SendPostReqWithForm(two_fields(), [&](const std::string& t) { form_fail = t; }, server.base() + "b",
                                  "t", [&](const std::string&) { ADD_FAILURE(); }));
  finish(R::f_SendPostReq<EmptyJson>(EmptyJson{}, [&](const std::string& t) { json_fail = t; }, server.base() + "c",
                                     "t", nullptr));
  finish(R::f_PutReqName("{}", [&](const std::string& t) { name_fail = t; }, server.base() + "d", "t",
                         [] { ADD_FAILURE(); }));
  EXPECT_FALSE(got_record);
  EXPECT_EQ(get_fail, R"({"error_code":3})");
  EXPECT_EQ(form_fail, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(json_fail, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(name_fail, R"({"error_code":3})");
}

TEST_F(RestApiTest, Form3EmptyBodyGoesOnlyToTheRetryCallback) {
  testing_support::LogCapture log;
  using R = RestAPi_Manager;
  int success = 0, failed = 0;
  std::optional<std::string> retried;
  // Nothing is routed at this path, so the 200 answer is empty. With a retry callback present, it
  // alone runs and receives the empty text.
  finish(R::f_SendPostReqWithForm3(
      two_fields(), [&](const std::string&) { ++failed; }, server.base() + "x", "t",
      [&](const std::string&) { ++success; }, [&](const std::string& t) { retried = t; }));
  EXPECT_EQ(retried, "");
  EXPECT_EQ(success + failed, 0);
  // has() compares whole lines, so the log must hold a line that is exactly "null", not one that
  // merely contains it.
  EXPECT_TRUE(log.has("null"));

  // No retry callback: the empty answer is a failure, so the caller does not wait on.
  auto t = R::f_SendPostReqWithForm3(two_fields(), [&](const std::string&) { ++failed; }, server.base() + "x", "t",
                                     [&](const std::string&) { ++success; }, nullptr);
  finish(t);
  // An empty answer is a failure for the caller but not an error in the task, so failed goes to 1
  // while faulted() stays false.
  EXPECT_FALSE(t.faulted());
  EXPECT_EQ(success, 0);
  EXPECT_EQ(failed, 1);
  failed = 0;

  server.route("POST", "/y", {200, R"({"data":{"status":1}})", {}});
  std::string body;
  finish(R::f_SendPostReqWithForm3(two_fields(), nullptr, server.base() + "y", "t",
                                   [&](const std::string& b) { body = b; }, [&](const std::string&) { ++failed; }));
  EXPECT_EQ(body, R"({"data":{"status":1}})");
}

// A 200 answer that delivers nothing (an empty body) reaches the failed callback of every
// operation that has one, never the success callback; an unreadable record does too, and
// faults the task.
TEST_F(RestApiTest, AnEmptyOrUnreadableAnswerReachesTheFailedCallback) {
  using R = RestAPi_Manager;
  // The callbacks below capture these counters by reference and share them across the table, which
  // is why the loop sets both back to 0 before each case.
  int success = 0, failed = 0;
  auto ok_text = [&](const std::string&) { ++success; };
  auto fail = [&](const std::string&) { ++failed; };
  auto ok_claim = [&](const RupyClaim&) { ++success; };
  auto ok_empty = [&](const EmptyJson&) { ++success; };
  struct Case {
    const char* name;
    std::function<RestTask(const std::string& url)> call;
  };
  const Case cases[] = {
      {"GetReq", [&](auto& u) { return R::f_GetReq<RupyClaim>(ok_claim, fail, u, "t"); }},
      {"GetReq2", [&](auto& u) { return R::f_GetReq2<RupyClaim>(ok_claim, fail, u, "t"); }},
      {"SendPostReq", [&](auto& u) { return R::f_SendPostReq<EmptyJson>(EmptyJson{}, fail, u, "t", ok_empty); }},
      {"SendPostReq2 text",
       [&](auto& u) { return R::f_SendPostReq2<EmptyJson>(EmptyJson{}, fail, u, "t", R::TextCallback(ok_text)); }},
      {"SendPostReq2 record",
       [&](auto& u) {
         return R::f_SendPostReq2<EmptyJson>(EmptyJson{}, fail, u, "t", R::RecordCallback<EmptyJson>(ok_empty));
       }},
      {"SendPostReq<T1,T2>",
       [&](auto& u) { return R::f_SendPostReq<EmptyJson, RupyClaim>(EmptyJson{}, fail, u, "t", ok_claim); }},
      {"SendPostReqWithStringCallback",
       [&](auto& u) { return R::f_SendPostReqWithStringCallback<EmptyJson>(EmptyJson{}, fail, u, "t", ok_text); }},
      {"SendPostReqWithForm", [&](auto& u) { return R::f_SendPostReqWithForm(two_fields(), fail, u, "t", ok_text); }},
      {"SendPostReqWithForm2", [&](auto& u) { return R::f_SendPostReqWithForm2(two_fields(), fail, u, "t", ok_text); }},
      {"SendPostReqWithForm3",
       [&](auto& u) { return R::f_SendPostReqWithForm3(two_fields(), fail, u, "t", ok_text, nullptr); }},
      {"PutReqName", [&](auto& u) { return R::f_PutReqName("{}", fail, u, "t", [&] { ++success; }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    success = failed = 0;
    // The task is kept in a variable because faulted() is asked after it has finished.
    auto t = c.call(server.base() + "empty");
    finish(t);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(t.faulted());
  }

  int calls = 0;
  server.route("GET", "/bad", {200, "not json", {}});
  std::optional<std::string> bad_text;
  // Text that cannot be read as a record does two things at once: the failed callback gets the raw
  // body, and the task ends faulted.
  auto bad = R::f_GetReq<RupyClaim>([&](const RupyClaim&) { ++calls; }, [&](const std::string& b) { bad_text = b; },
                                    server.base() + "bad", "t");
  finish(bad);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(bad_text, "not json");  // a read's failure receives the body
  EXPECT_TRUE(bad.faulted());

  // The unknown key "extra" does not spoil the record, so the success callback still runs.
  server.route("GET", "/ok", {200, R"({"data":{"rate_us":1,"extra":5}})", {}});
  RupyClaim got;
  finish(R::f_GetReq<RupyClaim>([&](const RupyClaim& r) { got = r; }, nullptr, server.base() + "ok", "t"));
  EXPECT_EQ(got.data.rate_us, 1);

  // A throwing callback faults the task.
  auto throwing = R::f_GetReq<RupyClaim>([](const RupyClaim&) { throw std::runtime_error("boom"); }, nullptr,
                                         server.base() + "ok", "t");
  // Reaching done here shows that the exception stays inside the task: it neither escapes through
  // the engine's frame nor leaves the task pending.
  finish(throwing);
  EXPECT_TRUE(throwing.faulted());
}

TEST_F(RestApiTest, TransportFailureAndRefusedUrlsReachTheFailedCallback) {
  using R = RestAPi_Manager;
  // A port with nothing listening: the transport's own description.
  std::optional<std::string> fail;
  finish(R::f_SendPostReqWithForm(two_fields(), [&](const std::string& t) { fail = t; },
                                  "http://127.0.0.1:1/api/users/guest", "", nullptr));
  ASSERT_TRUE(fail.has_value());
  EXPECT_FALSE(fail->empty());

  // Plain http to a host that is not loopback is never sent.
  fail.reset();
  finish(R::f_SendPostReqWithForm(two_fields(), [&](const std::string& t) { fail = t; },
                                  "http://example.com/api/users/guest", "", nullptr));
  ASSERT_TRUE(fail.has_value());
  // Looking for "loopback" in the text tells the refusal by the URL rule apart from a failed name
  // lookup or connection, which would also fill the callback.
  EXPECT_NE(fail->find("loopback"), std::string::npos);
}

// A server that takes the connection and never answers: the request fails at the scope's
// limit instead of keeping its caller waiting for the rest of the run.
TEST_F(RestApiTest, AServerThatNeverAnswersFailsTheRequestAtTheLimit) {
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then reads the
  // chosen port back for the URL.
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), len), 0);
  ASSERT_EQ(::listen(silent, 4), 0);  // connections complete in the backlog, nothing reads them
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &len), 0);
  // Set before the request is started, so that it applies to it; 300 ms keeps the test short.
  scope.request_timeout_ms = 300;
  std::optional<std::string> fail;
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/api/users/daily";
  finish(RestAPi_Manager::f_SendPostReqWithForm(two_fields(), [&](const std::string& t) { fail = t; }, url, "",
                                                nullptr));
  ::close(silent);
  ASSERT_TRUE(fail.has_value());
  EXPECT_FALSE(fail->empty());
}

TEST_F(RestApiTest, ChecksForCompletionAtTheOperationsInterval) {
  // A GET looks every 60 ms: an answer that is already there is delivered no earlier
  // than the first look after it.
  using R = RestAPi_Manager;
  bool got = false;
  // The body is "{}" and not empty, since an empty one would go to the failed callback and leave
  // got false.
  server.route("GET", "/p", {200, "{}", {}});
  const double start = engine.loop().realtime();
  auto t = R::f_GetReq<EmptyJson>([&](const EmptyJson&) { got = true; }, nullptr, server.base() + "p", "t");
  finish(t);
  EXPECT_TRUE(got);
  const double elapsed = engine.loop().realtime() - start;
  // Only the lower bound is checked, so a slow machine cannot fail the test. The 1e-6 absorbs
  // rounding when two floating-point times are subtracted.
  EXPECT_GE(elapsed, 0.06 - 1e-6);
}

TEST_F(RestApiTest, TheServersDateHeaderReachesTheClock) {
  auto clock = std::make_unique<engine::ServerCorrectedClock>();
  // set_clock takes ownership, so this plain pointer is the way to read the offset later; it is
  // valid while the engine keeps this clock.
  auto* c = clock.get();
  engine.set_clock(std::move(clock));
  server.route("GET", "/d", {200, "{}", {{"Date", "Tue, 22 Dec 2037 23:50:00 GMT"}}});
  finish(RestAPi_Manager::f_GetReq<EmptyJson>(nullptr, nullptr, server.base() + "d", ""));
  // The Date header lies far in the future, so its offset from the machine's clock has to exceed
  // 8760 hours, one year. No callback is given: the header is used regardless.
  EXPECT_GT(c->offset(), std::chrono::hours(24 * 365));
}

// The whole host must be loopback, not just its beginning: a name that starts like the loopback
// address is refused, and a user part before @ is not taken for the host. Text that is no URL
// gives false.
TEST(HttpClientUrls, OnlyHttpsOrLoopbackHttp) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://game.example/", true},      {"http://127.0.0.1:8080/", true}, {"http://localhost/", true},
      {"http://[::1]:9000/api/", true},     {"http://127.1.2.3/", true},      {"http://10.0.0.1/", false},
      {"http://example.com/", false},       {"http://127.0.0.1.evil.com/", false}, {"ftp://127.0.0.1/", false},
      {"http://user@example.com/", false},  {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::net::url_allowed(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace game
