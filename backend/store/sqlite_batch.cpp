/*
 * Gathers the statements of one loop turn in two lists and runs each list as one transaction, the
 * writes first, so a read queued beside a write already sees it. run() and run_committed() only
 * queue; the first of them posts run_batch(), which empties both lists, passes them to run_all()
 * and then hands out the answers. A failed batch is answered with empty results. The lists and the
 * posted flag have no lock, so calls belong on the loop's thread.
 */
#include "backend/store/sqlite_batch.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <spdlog/spdlog.h>

#include <string>
#include <utility>
#include <vector>

namespace backend::store {

namespace net = boost::asio;

struct SqliteBatch::Impl : std::enable_shared_from_this<Impl> {
  struct Entry {
    std::string sql;
    std::vector<Value> params;
    Done done;
  };
  using Results = std::vector<std::optional<Result>>;

  Impl(net::io_context& loop, SqliteSettings s, std::shared_ptr<std::mutex> w)
      : ioc(loop), settings(std::move(s)), writers(std::move(w)) {
    // Waiting for the database lock stops the whole loop, so this connection gives up early and
    // lets the batch fail.
    settings.brief_waits = true;
  }
  void take(std::vector<Entry>& into, std::string_view sql, std::span<const Value> params, Done done);
  void run_batch();
  Results run_all(const std::vector<Entry>& batch, bool write);

  net::io_context& ioc;
  SqliteSettings settings;
  std::shared_ptr<std::mutex> writers;
  std::unique_ptr<Connection> db;
  std::vector<Entry> reads, writes;
  bool posted = false;
};

// The batch runs after the handlers already due in this turn of the loop, which may add to it.
void SqliteBatch::Impl::take(std::vector<Entry>& into, std::string_view sql, std::span<const Value> params,
                             Done done) {
  // The views may point at memory that is gone by the time the batch runs, hence the copies.
  into.push_back({std::string(sql), std::vector<Value>(params.begin(), params.end()), std::move(done)});
  if (posted) return;
  posted = true;
  // The weak pointer lets a handler that outlives the Impl do nothing.
  net::post(ioc, [w = weak_from_this()] {
    if (auto self = w.lock()) self->run_batch();
  });
}

void SqliteBatch::Impl::run_batch() {
  // Flag and lists are cleared before any callback runs: a done that issues another statement
  // fills a fresh list and posts a new batch.
  posted = false;
  std::vector<Entry> w, r;
  w.swap(writes);
  r.swap(reads);
  Results written = run_all(w, true);
  Results read = run_all(r, false);
  for (std::size_t i = 0; i < w.size(); ++i) answer_guarded(w[i].done, std::move(written[i]), "loop database");
  for (std::size_t i = 0; i < r.size(); ++i) answer_guarded(r[i].done, std::move(read[i]), "loop database");
}

// All or nothing: after a failure every statement of the batch runs again the ordinary way,
// on a connection of the pool, which also reports a real error.
SqliteBatch::Impl::Results SqliteBatch::Impl::run_all(const std::vector<Entry>& batch, bool write) {
  Results results(batch.size());
  if (batch.empty()) return results;
  // Only a write batch takes the mutex, and it is released on return, before the answers go out.
  std::unique_lock turn(*writers, std::defer_lock);
  if (write) turn.lock();
  try {
    if (!db) db = open_sqlite(settings);
    db->begin(write);
    for (std::size_t i = 0; i < batch.size(); ++i) results[i] = db->run(batch[i].sql, batch[i].params);
    db->commit();
  } catch (const std::exception& e) {
    spdlog::warn("loop database: {}", e.what());
    if (db) db->rollback();
    db.reset();
    // If the third of five statements fails, the first two already hold results that the rollback
    // has undone.
    for (auto& r : results) r.reset();
  }
  return results;
}

SqliteBatch::SqliteBatch(net::io_context& loop, SqliteSettings settings, std::shared_ptr<std::mutex> writers)
    : impl_(std::make_shared<Impl>(loop, std::move(settings), std::move(writers))) {}

SqliteBatch::~SqliteBatch() = default;

bool SqliteBatch::run(std::string_view sql, std::span<const Value> params, Done done) {
  impl_->take(impl_->reads, sql, params, std::move(done));
  return true;
}

bool SqliteBatch::run_committed(std::string_view sql, std::span<const Value> params, Done done) {
  impl_->take(impl_->writes, sql, params, std::move(done));
  return true;
}

}  // namespace backend::store
