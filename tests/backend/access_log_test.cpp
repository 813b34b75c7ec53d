/*
 * Runs a server with request logging on, sends it normal and malformed requests while spdlog's
 * default logger writes to a string, then checks that text for the expected request lines and for
 * secrets that must not appear.
 */
#include "tests/backend/harness.h"
#include "tests/backend/raw_client.h"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace backend_test {
namespace {

class AccessLogTest : public ServerTest {};

TEST_P(AccessLogTest, OneLinePerRequestWithoutTokensOrSaves) {
  std::ostringstream out;
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(out)));
  options_.log_requests = true;
  start();
  const std::string token = guest_login("device-secret-id");
  http_->post_form("/api/users/save", form({{"save_type", "save_extra"}, {"save_data", "SAVE-BODY-TEXT"}}), token);
  // The token also goes in the query string; the check for "extra 200" below matches only if the
  // log drops everything from the "?" on.
  http_->get("/api/users/save/extra?x=" + token, token);
  exchange(server_->port(), "GET /bad\xff\xfe" + std::string(3000, 'p') + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  server_->stop();
  // The sink holds a reference to `out`, so the previous logger must be back before `out` is
  // destroyed.
  spdlog::set_default_logger(previous);

  const std::string log = out.str();
  EXPECT_NE(log.find("POST /api/users/guest 200"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /api/users/save 200"), std::string::npos);
  EXPECT_NE(log.find("GET /api/users/save/extra 200"), std::string::npos);
  EXPECT_NE(log.find("ms"), std::string::npos);
  // a hostile path is cut and its bytes escaped
  EXPECT_NE(log.find("GET /bad\\xff\\xfeppp"), std::string::npos) << log;
  EXPECT_EQ(log.find("\xff"), std::string::npos);
  // 3000 p's were sent, so a run of 300 would mean the path was hardly cut.
  EXPECT_EQ(log.find(std::string(300, 'p')), std::string::npos);
  for (const std::string& secret : {token, std::string("SAVE-BODY-TEXT"), std::string("device-secret-id")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

INSTANTIATE_TEST_SUITE_P(Db, AccessLogTest, ::testing::Values(Db::Sqlite), db_name);

}  // namespace
}  // namespace backend_test
