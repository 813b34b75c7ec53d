// A SQLite connection of one event loop. The reads handed to it during one turn of the loop run
// together when that turn ends, in one read transaction: the file locks that begin and end a
// transaction are taken once per batch instead of once per read. A read sees every write
// committed before its batch runs, so an answered write is seen by every later read. Writes are
// not taken here: they run the ordinary way, beside the other writers.
#pragma once

#include "backend/store/loop_connection.h"

#include <memory>

namespace boost::asio {
class io_context;
}

namespace backend::store {

class SqliteBatch final : public LoopConnection {
 public:
  // The connection is opened on first use, and again after a failure.
  SqliteBatch(boost::asio::io_context& loop, SqliteSettings settings);
  // Reads not run yet are dropped without an answer: destroy it once its loop no longer runs.
  ~SqliteBatch() override;
  SqliteBatch(const SqliteBatch&) = delete;
  SqliteBatch& operator=(const SqliteBatch&) = delete;

  bool run(std::string_view sql, std::span<const Value> params, Done done) override;
  bool run_committed(std::string_view, std::span<const Value>, Done) override { return false; }
  bool takes_writes() const override { return false; }

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace backend::store
