// One database connection behind a small interface, so that the store's SQL runs unchanged on
// SQLite and PostgreSQL. Statements use "?" placeholders; the PostgreSQL connection numbers
// them. Failures throw DbError, which the store turns into a refused request; it never leaves
// the backend.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend::store {

enum class Dialect { Sqlite, Postgres };

using Value = std::variant<std::nullptr_t, int64_t, std::string>;

struct Row {
  std::vector<Value> cols;
  int64_t integer(std::size_t i) const;
  std::string text(std::size_t i) const;
  bool is_null(std::size_t i) const { return std::holds_alternative<std::nullptr_t>(cols.at(i)); }
};

struct Result {
  std::vector<Row> rows;
  int64_t changes = 0;  // rows inserted, updated or deleted
};

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  // One statement with "?" placeholders bound in order.
  virtual Result run(std::string_view sql, std::span<const Value> params = {}) = 0;
  // Begins a transaction; `write` asks for the write lock up front (SQLite's IMMEDIATE).
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;  // nothing to do after a rollback
  virtual void rollback() noexcept = 0;
  // false once the connection is lost; the pool then opens a new one.
  virtual bool healthy() const { return true; }
};

struct SqliteSettings {
  std::string path;
  std::string synchronous = "NORMAL";  // NORMAL keeps every commit across a process crash
  int busy_timeout_ms = 10000;
  // For a connection whose thread must not stop for long: a lock held by another connection is
  // waited for in short sleeps, a few milliseconds at most, instead of busy_timeout_ms.
  bool brief_waits = false;
};

std::unique_ptr<Connection> open_sqlite(const SqliteSettings& settings);
std::unique_ptr<Connection> open_postgres(const std::string& url);

}  // namespace backend::store
