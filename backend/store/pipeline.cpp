#include "backend/store/pipeline.h"

#include "backend/store/pg_common.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <spdlog/spdlog.h>

#include <deque>
#include <unordered_map>

namespace backend::store {

namespace net = boost::asio;

namespace {
constexpr auto kConnectTimeout = std::chrono::seconds(5);
}

// What the connection waits for, in the order the server answers: a statement, the preparation
// of one, or the end of a batch. A statement that ends its batch hands its result on to that
// end of batch, which answers once the statement is committed.
struct PipelineEntry {
  enum class Kind { Statement, Prepare, Sync };
  static PipelineEntry of(Kind kind, Pipeline::Done done = {}, std::string sql = {}) {
    PipelineEntry e;
    e.kind = kind;
    e.done = std::move(done);
    e.sql = std::move(sql);
    return e;
  }
  Kind kind = Kind::Statement;
  Pipeline::Done done;
  std::string sql;             // of a preparation
  bool hands_on = false;       // its result is the answer of the entry after it
  bool carries = false;        // answers with what the entry before it handed on (if any)
  std::optional<Result> result, carried;
  bool failed = false;
};

struct Pipeline::Impl : std::enable_shared_from_this<Pipeline::Impl> {
  Impl(net::io_context& loop, std::string url, std::chrono::milliseconds reconnect_after)
      : ioc(loop), url(std::move(url)), reconnect_after(reconnect_after), socket(loop), timer(loop) {}
  ~Impl() { close(); }

  net::io_context& ioc;
  const std::string url;
  const std::chrono::milliseconds reconnect_after;
  net::posix::stream_descriptor socket;  // watches libpq's socket, never owns it
  net::steady_timer timer;               // the connect deadline, then the pause before a reconnect
  PGconn* conn = nullptr;
  bool ready = false;     // connected and in pipeline mode
  bool reading = false;   // a wait for readable is pending
  bool writing = false;   // output is left to flush, a wait for writable is pending
  bool unsynced = false;  // statements sent since the last end of batch
  bool sync_posted = false;
  std::deque<PipelineEntry> entries;
  std::unordered_map<std::string, std::string> prepared;  // statement text -> name
  std::size_t statements = 0;
  std::size_t names = 0;  // statements ever prepared on this connection
  unsigned generation = 0;  // of the watched descriptor: a wait begun on an earlier one is ignored

  // Handlers hold the connection weakly: one that runs after it went does nothing.
  template <typename F>
  auto guarded(F f) {
    return [w = weak_from_this(), f = std::move(f)](auto&&... args) {
      if (auto self = w.lock()) f(*self, std::forward<decltype(args)>(args)...);
    };
  }

  void connect();
  void poll_connect(PostgresPollingStatusType want);
  void watch();
  void lost(const char* why);
  void close();
  void schedule_sync();
  void flush();
  void wait_readable();
  void wait_for(net::posix::descriptor_base::wait_type type, bool Impl::*pending, void (Impl::*then)());
  void on_readable();
  void read_results();
  void finish(PipelineEntry entry);
  static void answer(Done& done, std::optional<Result> result);
  // The name of the statement prepared for `sql`, preparing it first; nullptr once lost.
  const std::string* prepare(std::string_view sql);
  bool execute(const std::string& name, std::span<const Value> params, PipelineEntry entry);
  bool send(std::string_view sql, std::span<const Value> params, Done done);
  bool send_committed(std::string_view sql, std::span<const Value> params, Done done);
  bool sync(Done done = {});
};

void Pipeline::Impl::watch() {
  boost::system::error_code ignored;
  if (socket.is_open()) (void)socket.release();  // cancels the waits; libpq keeps the descriptor
  reading = writing = false;
  ++generation;
  if (conn && PQsocket(conn) >= 0) socket.assign(PQsocket(conn), ignored);
}

// The connection's name in the server's activity list: the one the URL gives, marked as a
// pipeline, so that an operator tells these connections from the pool's.
namespace {
std::string application_name(const std::string& url) {
  std::string name = "pantry";
  if (PQconninfoOption* options = PQconninfoParse(url.c_str(), nullptr)) {
    for (const PQconninfoOption* o = options; o->keyword; ++o)
      if (o->val && *o->val && std::string_view(o->keyword) == "application_name") name = o->val;
    PQconninfoFree(options);
  }
  return name + " pipeline";
}
}  // namespace

void Pipeline::Impl::connect() {
  const std::string name = application_name(url);
  const char* keys[] = {"dbname", "application_name", nullptr};
  const char* values[] = {url.c_str(), name.c_str(), nullptr};
  conn = PQconnectStartParams(keys, values, 1);
  if (!conn || PQstatus(conn) == CONNECTION_BAD) return lost("cannot start a connection");
  timer.expires_after(kConnectTimeout);
  timer.async_wait(guarded([](Impl& self, boost::system::error_code ec) {
    if (!ec && !self.ready) self.lost("the connection took too long");
  }));
  poll_connect(PGRES_POLLING_WRITING);
}

// libpq may change sockets while it connects (another address of the host), so the watched
// descriptor is taken anew at every step.
void Pipeline::Impl::poll_connect(PostgresPollingStatusType want) {
  watch();
  if (!socket.is_open()) return lost("no socket");
  const auto wait = want == PGRES_POLLING_READING ? net::posix::descriptor_base::wait_read
                                                  : net::posix::descriptor_base::wait_write;
  socket.async_wait(wait, guarded([gen = generation](Impl& self, boost::system::error_code ec) {
    if (ec || !self.conn || gen != self.generation) return;
    const auto status = PQconnectPoll(self.conn);
    if (status == PGRES_POLLING_FAILED) return self.lost("cannot connect");
    if (status != PGRES_POLLING_OK) return self.poll_connect(status);
    if (PQsetnonblocking(self.conn, 1) != 0 || PQenterPipelineMode(self.conn) != 1)
      return self.lost("no pipeline mode");
    self.timer.cancel();
    self.watch();
    self.ready = true;
    self.wait_readable();  // also notices the server closing an idle connection
  }));
}

// Everything in flight is answered with nothing (its callers run it elsewhere), and a new
// connection is tried after the pause.
void Pipeline::Impl::lost(const char* why) {
  if (conn && ready) spdlog::warn("database pipeline: {}: {}", why, PQerrorMessage(conn));
  close();
  auto failed = std::move(entries);
  entries.clear();
  statements = 0;
  for (auto& e : failed)
    if (e.done) answer(e.done, std::nullopt);
  timer.expires_after(reconnect_after);
  timer.async_wait(guarded([](Impl& self, boost::system::error_code ec) {
    if (!ec && !self.conn) self.connect();
  }));
}

void Pipeline::Impl::close() {
  if (socket.is_open()) (void)socket.release();
  reading = writing = ready = unsynced = false;
  ++generation;
  prepared.clear();
  names = 0;
  if (conn) PQfinish(conn);
  conn = nullptr;
}

const std::string* Pipeline::Impl::prepare(std::string_view sql) {
  auto it = prepared.find(std::string(sql));
  if (it != prepared.end()) return &it->second;
  std::string name = "p" + std::to_string(++names);
  if (PQsendPrepare(conn, name.c_str(), number_placeholders(sql).c_str(), 0, nullptr) != 1) {
    lost("cannot send");
    return nullptr;
  }
  entries.push_back(PipelineEntry::of(PipelineEntry::Kind::Prepare, {}, std::string(sql)));
  return &prepared.emplace(std::string(sql), std::move(name)).first->second;
}

bool Pipeline::Impl::execute(const std::string& name, std::span<const Value> params, PipelineEntry entry) {
  const PgParams values(params);
  if (PQsendQueryPrepared(conn, name.c_str(), values.count(), values.values(), nullptr, nullptr, 0) != 1) {
    lost("cannot send");
    return false;
  }
  if (entry.done) ++statements;
  entries.push_back(std::move(entry));
  unsynced = true;
  schedule_sync();
  return true;
}

bool Pipeline::Impl::send(std::string_view sql, std::span<const Value> params, Done done) {
  if (!ready) return false;
  const std::string* name = prepare(sql);
  return name && execute(*name, params, PipelineEntry::of(PipelineEntry::Kind::Statement, std::move(done)));
}

// The statement ends a batch of its own: the server commits it at that end of batch (with the
// batch's reads before it, which take no locks), and a failure in the batch leaves it undone.
// Its answer waits for the end of batch.
bool Pipeline::Impl::send_committed(std::string_view sql, std::span<const Value> params, Done done) {
  if (!ready) return false;
  const std::string* name = prepare(sql);
  auto inside = PipelineEntry::of(PipelineEntry::Kind::Statement);
  inside.hands_on = true;
  if (!name || !execute(*name, params, std::move(inside))) return false;
  return sync(std::move(done));
}

bool Pipeline::Impl::sync(Done done) {
  unsynced = false;
  if (PQpipelineSync(conn) != 1) {
    lost("cannot send");
    return false;
  }
  auto end = PipelineEntry::of(PipelineEntry::Kind::Sync, std::move(done));
  end.carries = true;
  if (end.done) ++statements;
  entries.push_back(std::move(end));
  flush();
  return ready;
}

// One end of batch for every statement issued in this turn of the loop: the handlers already
// due run before it, so their statements join the same write.
void Pipeline::Impl::schedule_sync() {
  if (sync_posted) return;
  sync_posted = true;
  net::post(ioc, guarded([](Impl& self) {
    self.sync_posted = false;
    if (self.ready && self.unsynced) self.sync();
  }));
}

void Pipeline::Impl::flush() {
  const int left = PQflush(conn);
  if (left < 0) return lost("cannot send");
  wait_readable();
  if (left != 0 && !writing) wait_for(net::posix::descriptor_base::wait_write, &Impl::writing, &Impl::flush);
}

void Pipeline::Impl::wait_readable() {
  if (!reading && ready) wait_for(net::posix::descriptor_base::wait_read, &Impl::reading, &Impl::on_readable);
}

// One wait of each kind at a time, on the descriptor watched now; `then` runs once it is ready.
void Pipeline::Impl::wait_for(net::posix::descriptor_base::wait_type type, bool Impl::*pending, void (Impl::*then)()) {
  this->*pending = true;
  socket.async_wait(type, guarded([gen = generation, pending, then](Impl& self, boost::system::error_code ec) {
    if (gen != self.generation) return;
    self.*pending = false;
    if (!ec && self.ready) (self.*then)();
  }));
}

void Pipeline::Impl::on_readable() {
  if (PQconsumeInput(conn) != 1) return lost("connection lost");
  read_results();
  if (!ready) return;
  if (PQstatus(conn) == CONNECTION_BAD) return lost("connection lost");
  wait_readable();
}

// A statement's results end with a null result; an end of batch has one result of its own.
// PQgetResult is called only when it will not block, and only while an answer is expected.
void Pipeline::Impl::read_results() {
  while (ready && !entries.empty() && !PQisBusy(conn)) {
    PGresult* res = PQgetResult(conn);
    PipelineEntry& front = entries.front();
    if (front.kind == PipelineEntry::Kind::Sync) {
      if (!res) break;
      const bool synced = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
      PQclear(res);
      if (!synced) return lost("answers out of order");
      PipelineEntry done = std::move(front);
      entries.pop_front();
      finish(std::move(done));
      continue;
    }
    if (res) {
      const auto status = PQresultStatus(res);
      if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        try {
          front.result = read_rows(res);
        } catch (const std::exception&) {
          front.failed = true;
        }
      } else {
        if (status != PGRES_PIPELINE_ABORTED)
          spdlog::warn("database pipeline: {}", PQresultErrorMessage(res));
        front.failed = true;
      }
      PQclear(res);
      continue;
    }
    PipelineEntry done = std::move(front);
    entries.pop_front();
    finish(std::move(done));
  }
}

void Pipeline::Impl::finish(PipelineEntry entry) {
  if (entry.kind == PipelineEntry::Kind::Prepare) {
    if (entry.failed) prepared.erase(entry.sql);
    return;
  }
  if (entry.failed) entry.result.reset(), entry.carried.reset();
  if (entry.hands_on) {
    if (!entries.empty()) entries.front().carried = std::move(entry.result);
    return;
  }
  if (!entry.done) return;
  --statements;
  answer(entry.done, std::move(entry.carries ? entry.carried : entry.result));
}

// A callback's failure ends that request only, never the connection's reading.
void Pipeline::Impl::answer(Done& done, std::optional<Result> result) {
  answer_guarded(done, std::move(result), "database pipeline");
}

Pipeline::Pipeline(net::io_context& loop, std::string url, std::chrono::milliseconds reconnect_after)
    : impl_(std::make_shared<Impl>(loop, std::move(url), reconnect_after)) {
  impl_->connect();
}

Pipeline::~Pipeline() = default;

bool Pipeline::run(std::string_view sql, std::span<const Value> params, Done done) {
  return impl_->send(sql, params, std::move(done));
}

bool Pipeline::run_committed(std::string_view sql, std::span<const Value> params, Done done) {
  return impl_->send_committed(sql, params, std::move(done));
}

bool Pipeline::connected() const { return impl_->ready; }

int Pipeline::backend_pid() const { return impl_->ready ? PQbackendPID(impl_->conn) : 0; }

std::size_t Pipeline::in_flight() const { return impl_->statements; }

}  // namespace backend::store
