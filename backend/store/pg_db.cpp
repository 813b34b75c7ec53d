/*
 * Runs the store's SQL over one blocking libpq connection. Reads and writes are prepared on first
 * use and run by name from then on, while other statements go through PQexecParams; on both paths
 * PgParams supplies the parameters and read_rows builds the result. A failure libpq reports for a
 * statement becomes a DbError. The cache of prepared names lives as long as the connection, just
 * as the server's prepared statements do.
 */
#include "backend/store/db.h"
#include "backend/store/pg_common.h"

#include <cctype>
#include <unordered_map>

namespace backend::store {
namespace {

// Statements the connection prepares once and then runs by name: the store's reads and writes.
// Schema statements run unnamed.
bool worth_preparing(std::string_view sql) {
  // Only the first six characters count, in any case: "with t" becomes "WITH T" and matches by its
  // prefix, while a statement starting with a space runs unnamed.
  std::string head;
  for (char c : sql.substr(0, 6)) head += char(std::toupper(static_cast<unsigned char>(c)));
  return head == "SELECT" || head == "INSERT" || head == "UPDATE" || head == "DELETE" || head.rfind("WITH", 0) == 0;
}

class PgConnection final : public Connection {
 public:
  explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      // The destructor does not run when a constructor throws, so the connection is freed here,
      // after its message has been copied.
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError("postgresql: cannot connect: " + msg);
    }
    simple("SET client_min_messages TO warning");
  }
  ~PgConnection() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::Postgres; }

  Result run(std::string_view sql, std::span<const Value> params) override {
    const PgParams values(params);
    PGresult* res = nullptr;
    if (const std::string* name = prepared(sql))
      res = PQexecPrepared(conn_, name->c_str(), values.count(), values.values(), nullptr, nullptr, 0);
    else
      res = PQexecParams(conn_, number_placeholders(sql).c_str(), values.count(), nullptr, values.values(), nullptr,
                         nullptr, 0);
    Result out = read(res);
    PQclear(res);
    return out;
  }

  bool healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

  // The write flag has no effect here: PostgreSQL takes its locks as the statements run.
  void begin(bool) override { simple("BEGIN"); }
  void commit() override {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) simple("COMMIT");
  }
  void rollback() noexcept override {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
  }

 private:
  // The name of the statement prepared for this text, preparing it the first time; nullptr for
  // a statement that runs unnamed.
  const std::string* prepared(std::string_view sql) {
    if (!worth_preparing(sql)) return nullptr;
    auto it = prepared_.find(std::string(sql));
    if (it != prepared_.end()) return &it->second;
    // Names follow the cache size: s1, then s2. A failed preparation adds no entry, so its number
    // is used again.
    std::string name = "s" + std::to_string(prepared_.size() + 1);
    PGresult* res = PQprepare(conn_, name.c_str(), number_placeholders(sql).c_str(), 0, nullptr);
    const auto status = PQresultStatus(res);
    std::string msg = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
    PQclear(res);
    if (status != PGRES_COMMAND_OK) throw DbError("postgresql: " + msg);
    // The returned pointer stays valid as the cache grows, since an unordered_map does not move
    // its elements on a rehash.
    return &prepared_.emplace(std::string(sql), std::move(name)).first->second;
  }

  void simple(const char* sql) {
    PGresult* res = PQexec(conn_, sql);
    const auto status = PQresultStatus(res);
    std::string msg = PQresultErrorMessage(res);
    PQclear(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw DbError("postgresql: " + msg);
  }

  Result read(PGresult* res) {
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string msg = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
      // run() clears the result only after a normal return, so it is freed here before throwing.
      PQclear(res);
      throw DbError("postgresql: " + msg);
    }
    return read_rows(res);
  }

  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // statement text -> name
};

}  // namespace

std::unique_ptr<Connection> open_postgres(const std::string& url) { return std::make_unique<PgConnection>(url); }

}  // namespace backend::store
