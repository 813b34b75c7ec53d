// A SQLite connection of one event loop. The statements handed to it during one turn of the
// loop run together when that turn ends: the writes in one write transaction, committed before
// any of them is answered, then the reads in one read transaction. The file locks that begin
// and end a transaction, and the log's write, are paid once per batch instead of once per
// request, and no request waits on another thread. A read sees every write committed before its
// batch runs, so an answered write is seen by every later read.
#pragma once

#include "backend/store/loop_connection.h"

#include <memory>
#include <mutex>

namespace boost::asio {
class io_context;
}

namespace backend::store {

class SqliteBatch final : public LoopConnection {
 public:
  // The connection is opened on first use, and again after a failure. The loops of one database
  // share `writers`: their write batches take turns on it, waking each other, rather than on the
  // database's own lock. When another writer (the store's pool) holds that lock for more than a
  // few milliseconds, the batch's writes run the ordinary way instead.
  SqliteBatch(boost::asio::io_context& loop, SqliteSettings settings, std::shared_ptr<std::mutex> writers);
  // Statements not run yet are dropped without an answer: destroy it once its loop no longer runs.
  ~SqliteBatch() override;
  SqliteBatch(const SqliteBatch&) = delete;
  SqliteBatch& operator=(const SqliteBatch&) = delete;

  bool run(std::string_view sql, std::span<const Value> params, Done done) override;
  bool run_committed(std::string_view sql, std::span<const Value> params, Done done) override;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace backend::store
