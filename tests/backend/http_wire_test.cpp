// The answers' bytes on the wire, and the request counters, as many threads answer at once.
#include "backend/api/answer.h"
#include "backend/http/listener.h"
#include "backend/http/metrics.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace backend_test {
namespace {

namespace bhttp = boost::beast::http;

// The same answer as Beast's serializer writes it
std::string beast_wire(unsigned version, int status, bool keep_alive, const std::string& type, const std::string& body) {
  // The order of calls matters: Beast writes fields in the order they were set, keep_alive()
  // depends on the version, and prepare_payload() takes Content-Length from the body already in
  // place.
  bhttp::response<bhttp::string_body> r;
  r.version(version);
  r.result(unsigned(status));
  // An unlisted code such as 299 becomes status::unknown here, and the text Beast has for that is
  // what the other side must match.
  r.reason(bhttp::obsolete_reason(bhttp::int_to_status(unsigned(status))));
  r.set(bhttp::field::content_type, type);
  r.keep_alive(keep_alive);
  r.body() = body;
  // Throws std::invalid_argument if a 204 or 304 has a body, which is the refusal the end of the
  // next test expects from wire_response.
  r.prepare_payload();
  std::ostringstream out;
  out << r;
  return out.str();
}

// Compares whole answers byte for byte, so field order, spacing and the reason phrase count as
// much as the values. The version is ten times the major number plus the minor: 11 is HTTP/1.1.
// Keep-alive is the default from 1.1 on and has to be asked for in 1.0, so both settings are tried
// on either side of that border.
TEST(HttpWire, AnswersAreTheBytesTheHttpLibraryWrites) {
  struct Case {
    unsigned version;
    int status;
    bool keep_alive;
    std::string type, body;
  };
  // Long enough for a five-digit Content-Length, and past 64 KiB.
  const std::string big(70'000, 'x');
  const std::vector<Case> cases = {
      {11, 200, true, "application/json", R"({"status":0})"},
      {11, 200, false, "application/json", R"({"status":0})"},
      {10, 200, true, "application/json", "{}"},
      {10, 200, false, "application/json", "{}"},
      {11, 404, true, "application/json", R"({"status":404,"message":"no such endpoint"})"},
      {11, 413, false, "application/json", "{}"},
      {11, 503, true, "text/plain; version=0.0.4", "# HELP x\n"},
      {11, 200, true, "application/json", ""},
      {11, 204, true, "application/json", ""},
      {11, 299, true, "application/json", "{}"},  // no reason phrase known
      {11, 200, true, "application/json", big},
      {12, 200, true, "application/json", "{}"},
      {12, 200, false, "application/json", "{}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(backend::http::wire_response(c.version, c.status, c.keep_alive, c.type, c.body),
              beast_wire(c.version, c.status, c.keep_alive, c.type, c.body))
        << c.version << " " << c.status << " " << c.keep_alive;
  // what the library refuses to write is refused here too
  EXPECT_THROW(backend::http::wire_response(11, 1000, true, "application/json", "{}"), std::invalid_argument);
  // The same status with an empty body is among the cases above and is written normally; it is the
  // two bytes of body that are refused.
  EXPECT_THROW(backend::http::wire_response(11, 204, true, "application/json", "{}"), std::invalid_argument);
  EXPECT_THROW(backend::http::wire_response(11, 304, true, "application/json", "x"), std::invalid_argument);
}

TEST(HttpWire, JsonStringsAreEscapedAsTheJsonLibraryEscapesThem) {
  std::string every_ascii;
  // Starts at the zero byte, so the escaping has to go by the string's length and not stop at a
  // terminator. It also covers the control characters, the quote and the backslash.
  for (int c = 0; c < 0x80; ++c) every_ascii += char(c);
  // The last two texts are not valid UTF-8: \xff and \xfe cannot occur in it, and \xe6\x97 is a
  // three-byte character cut after two.
  const std::vector<std::string> texts = {
      "", "0", R"({"m_Level":3,"m_Quests":[1,2,3],"m_Name":"a \"b\" \\ c"})", every_ascii,
      "tab\there\nand\x01\x1f\x7f", "café ñandú", "Ωμέγα 日本語 🍎", "bad \xff\xfe byte", "cut \xe6\x97",
  };
  // The arguments ask for compact output with non-ASCII text left as UTF-8. The replace handler
  // puts U+FFFD where bytes are invalid; with the default handler dump() would throw on them.
  for (const auto& t : texts)
    EXPECT_EQ(backend::api::json_string(t),
              nlohmann::json(t).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        << t;
}

TEST(HttpWire, RequestsCountedFromManyThreadsAddUpExactly) {
  backend::http::Metrics metrics;
  constexpr int kThreads = 24, kEach = 2000;  // more threads than the counters have shards
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&metrics, t] {
      // Of a thread's 2000 requests the 1000 odd ones go to health and the 1000 even ones to save.
      // The thread's number fixes the status: 0, 3, 6 and so on up to 21 answer 401. Only i
      // divisible by 4 takes 20 ms, so those 500 slow requests all fall on save.
      for (int i = 0; i < kEach; ++i)
        metrics.request(i % 2 ? "/api/health" : "/api/users/save", t % 3 ? 200 : 401, i % 4 ? 0.0005 : 0.02);
    });
  // The text is read after every writer has ended, so exact totals can be expected.
  for (auto& t : threads) t.join();
  const std::string text = metrics.text(0, 0);
  // Finds the value between the space after a full series name and the end of its line. A series
  // that was not written gives "missing", which fails the comparison with a readable message.
  const auto line = [&text](const std::string& name) {
    const auto at = text.find(name + " ");
    return at == std::string::npos ? std::string("missing") : text.substr(at + name.size() + 1, text.find('\n', at) - at - name.size() - 1);
  };
  // 16 of the 24 threads answer 200, 8 answer 401; each sends half its requests to each route
  EXPECT_EQ(line(R"(pantry_http_requests_total{route="/api/health",status="200"})"), "16000");
  // 8 threads with 1000 requests each.
  EXPECT_EQ(line(R"(pantry_http_requests_total{route="/api/health",status="401"})"), "8000");
  EXPECT_EQ(line(R"(pantry_http_requests_total{route="/api/users/save",status="401"})"), "8000");
  // health gets the odd i: i % 4 is never 0, so every one is within the first bucket
  EXPECT_EQ(line(R"(pantry_http_request_duration_seconds_bucket{route="/api/health",le="0.001"})"), "24000");
  // Half of save's requests take 0.5 ms: 24 threads with 500 each.
  EXPECT_EQ(line(R"(pantry_http_request_duration_seconds_bucket{route="/api/users/save",le="0.001"})"), "12000");
  // Buckets are cumulative, so this one holds the 12000 fast requests and the 12000 of 20 ms.
  EXPECT_EQ(line(R"(pantry_http_request_duration_seconds_bucket{route="/api/users/save",le="0.025"})"), "24000");
  // The duration series has no status label, so 200 and 401 are counted together.
  EXPECT_EQ(line(R"(pantry_http_request_duration_seconds_count{route="/api/users/save"})"), "24000");
  // routes in order, then statuses in order
  EXPECT_LT(text.find(R"(route="/api/health",status="200")"), text.find(R"(route="/api/health",status="401")"));
  // The last status of one route comes before the first of the next, which shows that the route is
  // the outer sort key.
  EXPECT_LT(text.find(R"(route="/api/health",status="401")"), text.find(R"(route="/api/users/save",status="200")"));
}

}  // namespace
}  // namespace backend_test
