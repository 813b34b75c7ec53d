/*
 * Runs the game server inside the test process and talks to it over loopback with libcurl. SetUp
 * makes a throwaway database and fills options_, which a test may still change before start()
 * builds the server and a client for the port it got. The server reads its time from now_, so
 * moving that value moves the server's clock. Teardown goes the other way: the server stops first,
 * then its database is removed.
 */
#include "tests/backend/harness.h"

#include "backend/http/form.h"
#include "backend/http/tokens.h"

#include <curl/curl.h>
#include <libpq-fe.h>

#include <cstdlib>

namespace backend_test {

namespace {
// libcurl may call this several times for one body, hence the append. Returning less than it was
// handed would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// True only for a command that returns no rows, such as CREATE or DROP; a SELECT would count as
// failed. PQfinish runs after a failed connection too, because libpq hands out an object to free
// in that case as well.
bool pg_exec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  PQfinish(c);
  return ok;
}

// 2026-03-02 10:00:00 UTC: inside the first event of the rotation of the shipped rules.
constexpr int64_t kStartTime = 1772445600;
}  // namespace

// The local static is filled at the first call, so the public key put in the options and the
// private key a test signs with belong to one pair.
const wire::KeyPair& identity_keys() {
  static const wire::KeyPair k = *wire::generate_key_pair();
  return k;
}
const wire::KeyPair& store_keys() {
  static const wire::KeyPair k = *wire::generate_key_pair();
  return k;
}
const wire::KeyPair& stranger_keys() {
  static const wire::KeyPair k = *wire::generate_key_pair();
  return k;
}

std::string fixture(const std::string& name) { return std::string(PANTRY_FIXTURES_DIR) + "/backend/" + name; }

// GoogleTest accepts only letters, digits and underscores in these names, as they become part of
// the test's name.
std::string db_name(const ::testing::TestParamInfo<Db>& info) {
  return info.param == Db::Sqlite ? "Sqlite" : "Postgres";
}

// Keys and values are escaped before joining, so an & or = inside a value cannot split a field.
// The pairs add_item, minute60 and amount, 4 give add_item=minute60&amount=4.
std::string form(std::initializer_list<std::pair<std::string, std::string>> fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += backend::http::url_encode_component(k) + "=" + backend::http::url_encode_component(v);
  }
  return out;
}

Reply Http::request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& token, const std::string& content_type) const {
  // The status stays 0 when no answer arrives, which lets a caller tell a dead server from an HTTP
  // error. The handle is local to the call, so several threads can share one Http.
  Reply reply;
  CURL* curl = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + path;
  curl_slist* headers = nullptr;
  if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
  // With an empty type, as put() passes, libcurl leaves the header out instead of adding its own
  // form type.
  headers = curl_slist_append(headers, ("Content-Type: " + content_type).c_str());
  // Keeps libcurl from announcing a larger body with Expect: 100-continue and waiting for the
  // go-ahead.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    // libcurl keeps this pointer without copying, so body has to live until the transfer ends. The
    // explicit size lets it hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  // Timeouts must not use signals in a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

Reply Http::get(const std::string& path, const std::string& token) const {
  return request("GET", path, "", token, "text/plain");
}
Reply Http::post_form(const std::string& path, const std::string& body, const std::string& token) const {
  return request("POST", path, body, token, "application/x-www-form-urlencoded");
}
Reply Http::post_json(const std::string& path, const std::string& body, const std::string& token) const {
  return request("POST", path, body, token, "application/json");
}
Reply Http::put(const std::string& path, const std::string& body, const std::string& token) const {
  return request("PUT", path, body, token, "");
}

// url_ stays empty when PostgreSQL is not configured or the schema cannot be created, and
// available() then reports false.
TestDatabase::TestDatabase(Db kind) : kind_(kind) {
  dir_ = std::filesystem::temp_directory_path() / ("pantry-backend-" + backend::http::random_hex(6));
  std::filesystem::create_directories(dir_);
  if (kind == Db::Sqlite) {
    url_ = "sqlite:" + (dir_ / "server.db").string();
    return;
  }
  const char* base = std::getenv("PANTRY_TEST_PG");
  if (!base || !*base) return;
  admin_url_ = base;
  schema_ = "t_" + backend::http::random_hex(6);
  if (!pg_exec(admin_url_, "CREATE SCHEMA " + schema_)) return;
  // The search path travels in the URL, so every connection opened with it works in this schema.
  // %3D is the = inside the option's value.
  url_ = admin_url_ + (admin_url_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
  if (kind_ == Db::Postgres && !schema_.empty()) pg_exec(admin_url_, "SET client_min_messages TO warning; DROP SCHEMA " + schema_ + " CASCADE");
  // The error_code overload does not throw on a file system error, which in a destructor would end
  // the program.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ServerTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(GetParam());
  if (!db_->available()) GTEST_SKIP() << "PANTRY_TEST_PG is not set; PostgreSQL cases skipped";
  now_ = kStartTime;
  options_.listen = "127.0.0.1:0";
  options_.db = db_->url();
  options_.content_dir = PANTRY_TEST_CONTENT_DIR;
  options_.master_data_file = fixture("master_data.json");
  options_.threads = 2;
  options_.db_pool = 4;
  options_.log_requests = false;
  options_.drain_timeout_ms = 2000;
  // The server may call this from its own threads, hence the atomic now_; it captures this, so the
  // server must not outlive the fixture.
  options_.clock = [this] { return now_.load(); };
  options_.identity_public_key = identity_keys().public_key;
  options_.store_public_key = store_keys().public_key;
}

void ServerTest::start() {
  server_ = std::make_unique<backend::Server>(options_);
  std::string error;
  ASSERT_TRUE(server_->start(&error)) << error;
  // Port 0 was asked for, so the real port is known only after start().
  http_ = std::make_unique<Http>(server_->port());
}

// The options, database and clock stay; the port may differ, so start() also replaces http_.
void ServerTest::restart() {
  server_->stop();
  server_.reset();
  start();
}

void ServerTest::TearDown() {
  // There is no server if the test was skipped. Otherwise it has to stop before db_ deletes the
  // files or schema it uses.
  if (server_) server_->stop();
  server_.reset();
  db_.reset();
}

std::string ServerTest::guest_login(const std::string& guestid) {
  Reply r = http_->post_form("/api/users/guest", form({{"guestid", guestid}}));
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json().value("token", "");
}

}  // namespace backend_test
