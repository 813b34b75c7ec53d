// A game server on an ephemeral loopback port, on SQLite or on PostgreSQL, with a clock the
// test moves, and a small HTTP client for it.
#pragma once

#include "backend/server.h"
#include "wire/detail_ed25519.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace backend_test {

enum class Db { Sqlite, Postgres };

struct Reply {
  long status = 0;
  std::string body;
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// "a=1&b=x y" from pairs, escaped.
std::string form(std::initializer_list<std::pair<std::string, std::string>> fields);

class Http {
 public:
  explicit Http(uint16_t port) : port_(port) {}
  Reply get(const std::string& path, const std::string& token = "") const;
  Reply post_form(const std::string& path, const std::string& body, const std::string& token = "") const;
  Reply post_json(const std::string& path, const std::string& body, const std::string& token = "") const;
  Reply put(const std::string& path, const std::string& body, const std::string& token = "") const;
  Reply request(const std::string& method, const std::string& path, const std::string& body,
                const std::string& token, const std::string& content_type) const;

 private:
  uint16_t port_;
};

// A fresh database of either kind; PostgreSQL gets its own schema, dropped afterwards.
class TestDatabase {
 public:
  explicit TestDatabase(Db kind);
  ~TestDatabase();
  bool available() const { return !url_.empty(); }
  const std::string& url() const { return url_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  Db kind_;
  std::filesystem::path dir_;
  std::string url_, admin_url_, schema_;
};

class ServerTest : public ::testing::TestWithParam<Db> {
 protected:
  void SetUp() override;
  void TearDown() override;
  void start();  // with options_
  void restart();

  std::string guest_login(const std::string& guestid);  // the token
  void advance(int64_t seconds) { now_ += seconds; }
  int64_t now() const { return now_; }

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<backend::Server> server_;
  std::unique_ptr<Http> http_;
  backend::ServerOptions options_;
  std::atomic<int64_t> now_{0};
};

// A started server with one guest account ("device-A") signed in; token_ is its token.
class SignedInTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    start();
    token_ = guest_login("device-A");
  }
  std::string token_;
};

std::string fixture(const std::string& name);
// Key pairs of the test identity provider and store (the servers trust their public keys),
// and one nobody trusts; made once per test program.
const wire::KeyPair& identity_keys();
const wire::KeyPair& store_keys();
const wire::KeyPair& stranger_keys();
std::string db_name(const ::testing::TestParamInfo<Db>& info);

}  // namespace backend_test
