#include "backend/store/db.h"

#include <libpq-fe.h>

#include <cctype>
#include <unordered_map>

namespace backend::store {
namespace {

constexpr unsigned kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kBoolOid = 16;

// "?" placeholders become $1, $2, ... (the store's SQL has no "?" inside literals).
std::string number_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// Statements the connection prepares once and then runs by name: the store's reads and writes.
// Schema statements run unnamed.
bool worth_preparing(std::string_view sql) {
  std::string head;
  for (char c : sql.substr(0, 6)) head += char(std::toupper(static_cast<unsigned char>(c)));
  return head == "SELECT" || head == "INSERT" || head == "UPDATE" || head == "DELETE" || head.rfind("WITH", 0) == 0;
}

class PgConnection final : public Connection {
 public:
  explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError("postgresql: cannot connect: " + msg);
    }
    simple("SET client_min_messages TO warning");
  }
  ~PgConnection() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::Postgres; }

  Result run(std::string_view sql, std::span<const Value> params) override {
    std::vector<std::string> storage;
    storage.reserve(params.size());
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Value& v : params) {
      if (auto p = std::get_if<int64_t>(&v)) {
        storage.push_back(std::to_string(*p));
        values.push_back(storage.back().c_str());
      } else if (auto s = std::get_if<std::string>(&v)) {
        storage.push_back(*s);
        values.push_back(storage.back().c_str());
      } else {
        storage.emplace_back();
        values.push_back(nullptr);
      }
    }
    PGresult* res = nullptr;
    if (const std::string* name = prepared(sql))
      res = PQexecPrepared(conn_, name->c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
    else
      res = PQexecParams(conn_, number_placeholders(sql).c_str(), int(values.size()), nullptr, values.data(), nullptr,
                         nullptr, 0);
    Result out = read(res);
    PQclear(res);
    return out;
  }

  bool healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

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
    std::string name = "s" + std::to_string(prepared_.size() + 1);
    PGresult* res = PQprepare(conn_, name.c_str(), number_placeholders(sql).c_str(), 0, nullptr);
    const auto status = PQresultStatus(res);
    std::string msg = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
    PQclear(res);
    if (status != PGRES_COMMAND_OK) throw DbError("postgresql: " + msg);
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
      PQclear(res);
      throw DbError("postgresql: " + msg);
    }
    Result out;
    const char* affected = PQcmdTuples(res);
    out.changes = affected && *affected ? std::stoll(affected) : 0;
    const int rows = PQntuples(res), cols = PQnfields(res);
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
      Row row;
      row.cols.reserve(cols);
      for (int c = 0; c < cols; ++c) {
        if (PQgetisnull(res, r, c)) {
          row.cols.emplace_back(nullptr);
          continue;
        }
        const char* v = PQgetvalue(res, r, c);
        const unsigned type = PQftype(res, c);
        if (type == kInt8Oid || type == kInt4Oid || type == kInt2Oid)
          row.cols.emplace_back(int64_t(std::stoll(v)));
        else if (type == kBoolOid)
          row.cols.emplace_back(int64_t(v[0] == 't'));
        else
          row.cols.emplace_back(std::string(v, PQgetlength(res, r, c)));
      }
      out.rows.push_back(std::move(row));
    }
    return out;
  }

  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // statement text -> name
};

}  // namespace

std::unique_ptr<Connection> open_postgres(const std::string& url) { return std::make_unique<PgConnection>(url); }

}  // namespace backend::store
