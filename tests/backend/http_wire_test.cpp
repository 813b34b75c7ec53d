// The answers' bytes on the wire.
#include "backend/http/listener.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace backend_test {
namespace {

namespace bhttp = boost::beast::http;

// The same answer as Beast's serializer writes it
std::string beast_wire(unsigned version, int status, bool keep_alive, const std::string& type, const std::string& body) {
  bhttp::response<bhttp::string_body> r;
  r.version(version);
  r.result(unsigned(status));
  r.reason(bhttp::obsolete_reason(bhttp::int_to_status(unsigned(status))));
  r.set(bhttp::field::content_type, type);
  r.keep_alive(keep_alive);
  r.body() = body;
  r.prepare_payload();
  std::ostringstream out;
  out << r;
  return out.str();
}

TEST(HttpWire, AnswersAreTheBytesTheHttpLibraryWrites) {
  struct Case {
    unsigned version;
    int status;
    bool keep_alive;
    std::string type, body;
  };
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
  EXPECT_THROW(backend::http::wire_response(11, 204, true, "application/json", "{}"), std::invalid_argument);
  EXPECT_THROW(backend::http::wire_response(11, 304, true, "application/json", "x"), std::invalid_argument);
}

}  // namespace
}  // namespace backend_test
