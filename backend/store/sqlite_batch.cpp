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

  Impl(net::io_context& loop, SqliteSettings s) : ioc(loop), settings(std::move(s)) {}
  void take(std::string_view sql, std::span<const Value> params, Done done);
  void run_batch();

  net::io_context& ioc;
  SqliteSettings settings;
  std::unique_ptr<Connection> db;
  std::vector<Entry> pending;
  bool posted = false;
};

// The batch runs after the handlers already due in this turn of the loop, which may add to it.
void SqliteBatch::Impl::take(std::string_view sql, std::span<const Value> params, Done done) {
  pending.push_back({std::string(sql), std::vector<Value>(params.begin(), params.end()), std::move(done)});
  if (posted) return;
  posted = true;
  net::post(ioc, [w = weak_from_this()] {
    if (auto self = w.lock()) self->run_batch();
  });
}

void SqliteBatch::Impl::run_batch() {
  posted = false;
  std::vector<Entry> batch;
  batch.swap(pending);
  std::vector<std::optional<Result>> results(batch.size());
  try {
    if (!db) db = open_sqlite(settings);
    db->begin(false);
    for (std::size_t i = 0; i < batch.size(); ++i) results[i] = db->run(batch[i].sql, batch[i].params);
    db->commit();
  } catch (const std::exception& e) {
    // every read of the batch runs again the ordinary way, on a connection of the pool
    spdlog::warn("loop database: {}", e.what());
    if (db) db->rollback();
    db.reset();
    for (auto& r : results) r.reset();
  }
  for (std::size_t i = 0; i < batch.size(); ++i) answer_guarded(batch[i].done, std::move(results[i]), "loop database");
}

SqliteBatch::SqliteBatch(net::io_context& loop, SqliteSettings settings)
    : impl_(std::make_shared<Impl>(loop, std::move(settings))) {}

SqliteBatch::~SqliteBatch() = default;

bool SqliteBatch::run(std::string_view sql, std::span<const Value> params, Done done) {
  impl_->take(sql, params, std::move(done));
  return true;
}

}  // namespace backend::store
