/*
 * Implements the store's Connection on SQLite, together with the conversions that read a Row's
 * values. run() looks up or prepares the statement, binds the parameters, steps through the rows
 * and copies them out, so a Result stays valid after the statement is reused. Prepared statements
 * are cached by their SQL text until the connection closes. Failures of SQLite calls surface as
 * DbError, apart from rollback(), which must not throw.
 */
#include "backend/store/db.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>
#include <unordered_map>

namespace backend::store {

// Text is parsed by its leading number, so "12" gives 12; null, unparsable or overflowing text
// gives 0. A column index out of range throws from at().
int64_t Row::integer(std::size_t i) const {
  const Value& v = cols.at(i);
  if (auto p = std::get_if<int64_t>(&v)) return *p;
  if (auto s = std::get_if<std::string>(&v)) {
    try {
      return std::stoll(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::string Row::text(std::size_t i) const {
  const Value& v = cols.at(i);
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
  return {};
}

namespace {

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const SqliteSettings& s) {
    // NOMUTEX turns off SQLite's own locking of the connection, so one thread at a time may use
    // it.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(s.path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // A failed open usually still returns a handle, which holds the message and has to be
      // closed.
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError("cannot open " + s.path + ": " + msg);
    }
    if (s.brief_waits)
      sqlite3_busy_handler(db_, wait_briefly, nullptr);
    else
      sqlite3_busy_timeout(db_, s.busy_timeout_ms);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=" + checked_synchronous(s.synchronous));
    exec("PRAGMA foreign_keys=ON");
  }

  ~SqliteConnection() override {
    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has some.
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Dialect dialect() const override { return Dialect::Sqlite; }

  Result run(std::string_view sql, std::span<const Value> params) override {
    sqlite3_stmt* stmt = prepare(sql);
    sqlite3_reset(stmt);
    // A cached statement keeps its old values through a reset, and a parameter left unbound would
    // reuse them.
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) bind(stmt, int(i + 1), params[i]);
    Result result;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // The message is copied before the reset, as later calls on the connection may replace it.
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw DbError("sqlite: " + msg);
      }
      result.rows.push_back(read_row(stmt));
    }
    // Without this reset the finished statement would stay active in the cache until its next use.
    sqlite3_reset(stmt);
    // SQLite keeps this count from the last INSERT, UPDATE or DELETE, so it means nothing after a
    // SELECT.
    result.changes = sqlite3_changes(db_);
    return result;
  }

  // IMMEDIATE takes the write lock at once, so a body that reads before it writes cannot fail
  // later on upgrading its lock.
  void begin(bool write) override { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  // A body that rolled back on purpose leaves nothing to commit.
  void commit() override {
    if (!sqlite3_get_autocommit(db_)) exec("COMMIT");
  }
  void rollback() noexcept override {
    // SQLite ends the transaction by itself on some errors; autocommit is then on again and there
    // is nothing to roll back.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

 private:
  // Up to 100 sleeps of 20 us (some milliseconds in all, as the system rounds them up).
  static int wait_briefly(void*, int attempts) {
    // Returning 0 makes the waiting statement fail as busy, which becomes a DbError.
    if (attempts >= 100) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    return 1;
  }

  static std::string checked_synchronous(const std::string& value) {
    for (const char* ok : {"OFF", "NORMAL", "FULL", "EXTRA"})
      if (value == ok) return value;
    throw DbError("sqlite synchronous must be OFF, NORMAL, FULL or EXTRA, not '" + value + "'");
  }

  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "unknown error";
      sqlite3_free(err);
      throw DbError("sqlite: " + msg);
    }
  }

  sqlite3_stmt* prepare(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
      throw DbError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    cache_.emplace(std::string(sql), stmt);
    return stmt;
  }

  static void bind(sqlite3_stmt* stmt, int index, const Value& v) {
    if (auto p = std::get_if<int64_t>(&v)) {
      sqlite3_bind_int64(stmt, index, *p);
    } else if (auto s = std::get_if<std::string>(&v)) {
      // TRANSIENT makes SQLite copy the bytes, so the parameter need not outlive the call.
      sqlite3_bind_text(stmt, index, s->data(), int(s->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(stmt, index);
    }
  }

  static Row read_row(sqlite3_stmt* stmt) {
    Row row;
    const int n = sqlite3_column_count(stmt);
    row.cols.reserve(n);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          row.cols.emplace_back(int64_t(sqlite3_column_int64(stmt, c)));
          break;
        case SQLITE_NULL:
          row.cols.emplace_back(nullptr);
          break;
        default: {
          // Other types, such as floats, are read as text. The text call comes before the byte
          // count because it may convert the value and change its length.
          auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.cols.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(stmt, c)));
        }
      }
    }
    return row;
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Connection> open_sqlite(const SqliteSettings& settings) {
  return std::make_unique<SqliteConnection>(settings);
}

}  // namespace backend::store
