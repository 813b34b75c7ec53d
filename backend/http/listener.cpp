#include "backend/http/listener.h"

#include "backend/http/metrics.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace backend::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = net::ip::tcp;
// Sockets and streams bound to their loop's io_context by type: no type-erased executor is
// copied on every operation.
using LoopExecutor = net::io_context::executor_type;
using Socket = net::basic_stream_socket<tcp, LoopExecutor>;
using Acceptor = net::basic_socket_acceptor<tcp, LoopExecutor>;
using Stream = beast::basic_stream<tcp, LoopExecutor>;

namespace {
class Session;
}

// One connection thread: its own io_context and its own listening socket on the shared port
// (SO_REUSEPORT), so that the kernel spreads new connections over the threads and a connection
// never changes thread. The caps and the session list stay process-wide in Impl.
struct EventLoop {
  net::io_context ioc{1};
  Acceptor acceptor{ioc.get_executor()};
  net::steady_timer accept_pause{ioc};
  std::unique_ptr<LoopContext> context;  // bound to ioc, so it goes first
  std::thread thread;
};

struct Listener::Impl {
  // declared first so that sessions released with the io_contexts can still unregister
  std::mutex mutex;
  std::condition_variable drained;
  std::set<Session*> sessions;
  std::map<std::string, int> per_address;  // open connections by remote address
  int admitted = 0;  // open connections; counted at admission, since every loop accepts at once

  ListenerOptions options;
  const Router& router;
  std::vector<std::unique_ptr<EventLoop>> loops;
  // Requests that reach the database run here; declared after the loops so that it is gone
  // (joined) before their io_contexts.
  std::unique_ptr<net::thread_pool> store_threads;
  std::atomic<bool> stopping{false};
  uint16_t bound_port = 0;
  int connection_limit = 0;

  Impl(ListenerOptions o, const Router& r) : options(std::move(o)), router(r) {
    for (int i = 0; i < std::max(1, options.threads); ++i) loops.push_back(std::make_unique<EventLoop>());
  }
  bool listen(const tcp::endpoint& endpoint, std::string* error);
  void accept(EventLoop& loop);
  void on_accept(EventLoop& loop, beast::error_code ec, Socket socket);
  void open_session(EventLoop& loop, Socket socket);
  // Counts the connection in; false (and nothing counted) when a limit is reached.
  bool admit(const std::string& address);
  std::shared_ptr<Session> longest_waiting();  // with the mutex held
  void release(const std::string& address);
  void refused(std::string_view reason) {
    if (options.metrics) options.metrics->refusal(reason);
  }
  void run(EventLoop& loop);
};

std::string printable(std::string_view text, std::size_t max) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text.substr(0, max)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += char(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (text.size() > max) out += "...";
  return out;
}

std::string wire_response(unsigned version, int status, bool keep_alive, std::string_view content_type,
                          std::string_view body) {
  // refused as Beast's message refuses them: a code of more than three digits, a body where none may be
  const unsigned code = unsigned(status);
  if (code > 999) throw std::invalid_argument("invalid status-code");
  if (!body.empty() && (code / 100 == 1 || code == 204 || code == 304))
    throw std::invalid_argument("invalid response body");
  const beast::string_view reason = bhttp::obsolete_reason(bhttp::int_to_status(code));
  const char line[] = {'H', 'T', 'T', 'P', '/', char('0' + version / 10), '.', char('0' + version % 10), ' ',
                       char('0' + code / 100), char('0' + (code / 10) % 10), char('0' + code % 10), ' '};
  char length[24];
  const auto length_end = std::to_chars(length, length + sizeof length, body.size()).ptr;
  std::string out;
  out.reserve(sizeof line + reason.size() + content_type.size() + body.size() + 80);
  out.append(line, sizeof line).append(reason.data(), reason.size()).append("\r\nContent-Type: ");
  out.append(content_type).append("\r\n");
  if (version < 11 && keep_alive) out.append("Connection: keep-alive\r\n");
  if (version >= 11 && !keep_alive) out.append("Connection: close\r\n");
  out.append("Content-Length: ").append(length, length_end).append("\r\n\r\n").append(body);
  return out;
}

namespace {

// What printable() leaves as it is: most methods and paths are logged without a copy.
std::string_view shown(std::string_view text, std::size_t max, std::string& escaped) {
  bool plain = text.size() <= max;
  for (std::size_t i = 0; plain && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    plain = c >= 0x20 && c < 0x7f && c != '\\';
  }
  if (plain) return text;
  escaped = printable(text, max);
  return escaped;
}

void log_request(std::string_view method, std::string_view path, int status, double seconds) {
  std::string method_escaped, path_escaped;
  spdlog::info("{} {} {} {:.2f}ms", shown(method, 16, method_escaped), shown(path, 200, path_escaped), status,
               seconds * 1000);
}

std::string path_of(beast::string_view target) {
  return std::string(target.substr(0, target.find('?')));
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Socket socket, Listener::Impl& server, std::string address, LoopContext* context)
      : stream_(std::move(socket)), server_(server), address_(std::move(address)), context_(context),
        // Bounds what a request may make the server hold besides its body: the header and
        // any chunked trailer must fit, which keeps trailer fields far below what the field
        // container accepts.
        buffer_(2 * server.options.max_header_bytes) {
    set_waiting(true);
    std::lock_guard lock(server_.mutex);
    server_.sessions.insert(this);
    if (server_.options.metrics) server_.options.metrics->connection_opened();
  }
  ~Session() {
    if (server_.options.metrics) server_.options.metrics->connection_closed();
    server_.release(address_);
    std::lock_guard lock(server_.mutex);
    server_.sessions.erase(this);
    server_.drained.notify_all();
  }

  void start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->wait_for_request(); });
  }

  // Whether the connection holds no request being answered (it waits for one, or for the rest
  // of one), and since when; read by other threads to choose whom to evict.
  bool evictable() const { return evictable_.load(std::memory_order_relaxed); }
  int64_t waiting_since() const { return waiting_since_.load(std::memory_order_relaxed); }
  // Closes the connection to make room, unless a request got to be answered meanwhile.
  void evict() {
    evictable_ = false;
    net::post(stream_.get_executor(), [self = shared_from_this()] {
      if (!self->waiting_) return;
      self->server_.refused("evicted");
      self->close();
    });
  }

  // Closes the connection if it is waiting for a request; one being answered finishes first.
  void stop_when_idle() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->idle_) self->close();
    });
  }

 private:
  // A new connection has the header time to send its first request; a kept-alive one may wait
  // the idle time for its next.
  void wait_for_request() {
    if (server_.stopping) return close();
    idle_ = true;
    set_waiting(true);
    if (buffer_.size() > 0) return read_header();
    stream_.expires_after(first_ ? server_.options.header_timeout : server_.options.idle_timeout);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->buffer_.commit(n);
      if (ec == beast::error::timeout) self->server_.refused(self->first_ ? "header_timeout" : "idle_timeout");
      if (ec) return self->close();
      self->read_header();
    });
  }

  // The first request's header time runs from the accept; a later one's from its first byte.
  void read_header() {
    idle_ = false;
    if (!first_) stream_.expires_after(server_.options.header_timeout);
    first_ = false;
    parser_.emplace();
    parser_->header_limit(std::uint32_t(server_.options.max_header_bytes));
    parser_->body_limit(server_.options.max_body_bytes);
    beast::error_code ec;
    if (parse_buffered(false, ec)) return on_header(ec);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                               self->on_header(ec);
                             });
  }

  // Parses what the buffer already holds, the header alone or the whole request: true when that
  // was enough (`ec` then tells how it went), false when more must be read. A small request
  // arrives whole in one read, and parsing it here spares it two more passes through the loop's
  // queue, where with thousands of connections its session would have gone cold in the cache.
  bool parse_buffered(bool whole, beast::error_code& ec) {
    ec = {};
    if (whole ? parser_->is_done() : parser_->is_header_done()) return true;
    if (buffer_.size() == 0) return false;
    parser_->eager(whole);
    buffer_.consume(parser_->put(buffer_.data(), ec));
    if (ec == bhttp::error::need_more) ec = {};  // a part of the header or a chunk's head only
    return ec || (whole ? parser_->is_done() : parser_->is_header_done());
  }

  void on_header(beast::error_code ec) {
    started_ = std::chrono::steady_clock::now();
    if (ec == bhttp::error::body_limit) return refuse(413, "body_too_large", "the request body is too large");
    if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow)
      return refuse(431, "header_too_large", "the request header is too large");
    if (ec == beast::error::timeout) server_.refused("header_timeout");
    // the client left, part way or before its request began
    if (ec == beast::error::timeout || ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message ||
        ec == net::error::eof || (ec && ec.category() == net::error::get_system_category()))
      return close();
    if (ec) return refuse(400, "malformed_request", "the request is malformed");
    auto& req = parser_->get();
    const auto length = parser_->content_length();
    if (length && *length > server_.options.max_body_bytes)
      return refuse(413, "body_too_large", "the request body is too large");
    if (parse_buffered(true, ec)) return on_body(ec);
    if (bhttp::token_list{req[bhttp::field::expect]}.exists("100-continue")) {
      auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, req.version());
      stream_.expires_after(server_.options.body_timeout);
      bhttp::async_write(stream_, *cont, [self = shared_from_this(), cont](beast::error_code ec, std::size_t) {
        if (ec) return self->close();
        self->read_body();
      });
      return;
    }
    read_body();
  }

  void read_body() {
    stream_.expires_after(server_.options.body_timeout);
    bhttp::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->on_body(ec);
    });
  }

  void on_body(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) return refuse(413, "body_too_large", "the request body is too large");
    if (ec == bhttp::error::buffer_overflow || ec == bhttp::error::header_limit)
      return refuse(431, "header_too_large", "the request trailer is too large");
    if (ec == beast::error::timeout) server_.refused("body_timeout");
    if (ec == beast::error::timeout || (ec && ec.category() == net::error::get_system_category()) ||
        ec == bhttp::error::partial_message || ec == bhttp::error::end_of_stream)
      return close();
    if (ec) return refuse(400, "malformed_request", "the request is malformed");
    set_waiting(false);
    auto& req = parser_->get();
    auto request = std::make_shared<Request>();
    request->method = std::string(req.method_string());
    request->path = path_of(req.target());
    request->body = std::move(req.body());
    request->authorization = std::string(req[bhttp::field::authorization]);
    request->content_type = std::string(req[bhttp::field::content_type]);
    request->remote_address = address_;
    if (context_ && server_.router.start_on_loop(*request, *context_, [self = shared_from_this(), request](
                                                                         std::optional<Response> out) {
          if (out) return self->answer(*request, *out);
          self->answer_plainly(request);
        }))
      return;
    answer_plainly(request);
  }

  // Here when the answer needs no database wait, else on the store threads.
  void answer_plainly(const std::shared_ptr<Request>& request) {
    if (server_.router.quick(*request)) return answer(*request, server_.router.handle(*request));
    run_on_store_threads(request);
  }

  // The answer comes back to this connection's thread; nothing else touches the session meanwhile.
  void run_on_store_threads(const std::shared_ptr<Request>& request) {
    net::post(*server_.store_threads, [self = shared_from_this(), request] {
      auto out = std::make_shared<Response>(handle_guarded(self->server_.router, *request));
      net::post(self->stream_.get_executor(), [self, request, out] { self->answer(*request, *out); });
    });
  }

  static Response handle_guarded(const Router& router, const Request& request) {
    try {
      return router.handle(request);
    } catch (...) {
      return error_response(500, "internal error");
    }
  }

  void answer(const Request& request, const Response& out) {
    auto& req = parser_->get();
    keep_alive_ = req.keep_alive() && !server_.stopping;
    send(request.method, request.path, out, req.version());
  }

  // Answers an unreadable request and closes the connection after the answer.
  void refuse(int status, std::string_view reason, std::string_view message) {
    server_.refused(reason);
    keep_alive_ = false;
    auto& req = parser_->get();
    const unsigned version = req.version() == 10 ? 10 : 11;
    send(std::string(req.method_string()), path_of(req.target()), error_response(status, message), version);
  }

  void send(const std::string& method, const std::string& path, const Response& out, unsigned version) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    wire_ = wire_response(version, out.status, keep_alive_, out.content_type, out.body);
    if (server_.options.metrics)
      server_.options.metrics->request(server_.router.route_label(path), out.status, seconds);
    if (server_.options.log_requests) log_request(method, path, out.status, seconds);
    // Written at once when the socket takes it all (the usual small answer; the rest, if any,
    // follows asynchronously), with the wait for the next request set up right after: that
    // request then comes through the loop's queue of ready connections like every other. Set up
    // a turn later, the wait would find it arrived already and serve it ahead of that queue, and
    // under thousands of connections those served so keep the loop while the others wait seconds.
    beast::error_code ec;
    std::size_t written = 0;
    while (written < wire_.size() && !ec) written += stream_.socket().write_some(net::buffer(wire_) + written, ec);
    if (ec == net::error::would_block || ec == net::error::try_again) {
      stream_.expires_after(server_.options.body_timeout);
      net::async_write(stream_, net::buffer(wire_) + written,
                       [self = shared_from_this()](beast::error_code ec, std::size_t) { self->sent(ec); });
      return;
    }
    sent(ec);
  }

  void sent(beast::error_code ec) {
    if (ec || !keep_alive_) return linger_close();
    // A request that came along with the one answered waits for its turn of the loop: answered
    // from here, a client sending many at once would deepen this call chain with every one.
    if (buffer_.size() > 0)
      return net::post(stream_.get_executor(), [self = shared_from_this()] { self->wait_for_request(); });
    wait_for_request();
  }

  // Sends FIN, then reads whatever the peer still sends so that it sees the answer, not a reset.
  void linger_close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    drain_buffer_.resize(4096);
    discard();
  }

  void discard() {
    stream_.async_read_some(net::buffer(drain_buffer_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->close();
                              self->discard();
                            });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  void set_waiting(bool waiting) {
    waiting_ = waiting;
    evictable_ = waiting;
    if (waiting)
      waiting_since_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
  }

  Stream stream_;
  Listener::Impl& server_;
  std::string address_;
  LoopContext* context_;  // of this connection's loop; may be null
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  std::string wire_;  // the answer being written
  std::vector<char> drain_buffer_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool keep_alive_ = true;
  bool idle_ = false;
  bool first_ = true;
  bool waiting_ = true;  // on the connection's own thread
  std::atomic<bool> evictable_{true};
  std::atomic<int64_t> waiting_since_{0};
};

}  // namespace

// At the total, the connection that has waited longest without a request being answered
// makes room: slow clients cannot keep new ones out by holding every connection. Evictions
// take effect a moment later, so a few admissions may run ahead of them.
bool Listener::Impl::admit(const std::string& address) {
  constexpr int kAheadOfEvictions = 64;
  std::shared_ptr<Session> victim;
  {
    std::lock_guard lock(mutex);
    int& count = per_address[address];
    if (count >= options.max_connections_per_address) {
      if (count == 0) per_address.erase(address);
      refused("connections_per_address");
      return false;
    }
    if (admitted >= connection_limit) {
      victim = longest_waiting();
      if (!victim || admitted >= connection_limit + kAheadOfEvictions) {
        if (count == 0) per_address.erase(address);
        refused("connections_total");
        return false;
      }
      victim->evict();
    }
    ++count;
    ++admitted;
  }
  return true;  // `victim` is let go outside the lock: its destructor takes the lock too
}

std::shared_ptr<Session> Listener::Impl::longest_waiting() {
  std::shared_ptr<Session> best;
  for (Session* s : sessions) {
    if (!s->evictable() || (best && s->waiting_since() >= best->waiting_since())) continue;
    if (auto p = s->weak_from_this().lock()) best = std::move(p);
  }
  return best;
}

void Listener::Impl::release(const std::string& address) {
  std::lock_guard lock(mutex);
  --admitted;
  auto it = per_address.find(address);
  if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
}

void Listener::Impl::accept(EventLoop& loop) {
  loop.acceptor.async_accept(
      [this, &loop](beast::error_code ec, Socket socket) { on_accept(loop, ec, std::move(socket)); });
}

void Listener::Impl::on_accept(EventLoop& loop, beast::error_code ec, Socket socket) {
  if (stopping || !loop.acceptor.is_open()) return;
  // Taken one per turn, new connections would wait in the kernel's queue behind every request
  // of the connections already open (thousands of them for seconds under a burst): each turn
  // takes what has arrived meanwhile too, up to a batch.
  constexpr int kAcceptBatch = 128;
  if (!ec) open_session(loop, std::move(socket));
  for (int taken = 1; !ec && taken < kAcceptBatch; ++taken) {
    Socket next(loop.ioc);
    loop.acceptor.accept(next, ec);  // non-blocking: would_block once the queue is empty
    if (!ec) open_session(loop, std::move(next));
  }
  if (ec && ec != net::error::would_block && ec != net::error::try_again) {
    // Out of descriptors or memory: pause instead of spinning, then accept again.
    refused("accept_failed");
    loop.accept_pause.expires_after(std::chrono::milliseconds(50));
    loop.accept_pause.async_wait([this, &loop](beast::error_code) {
      if (!stopping && loop.acceptor.is_open()) accept(loop);
    });
    return;
  }
  accept(loop);
}

void Listener::Impl::open_session(EventLoop& loop, Socket socket) {
  beast::error_code ec;
  const auto remote = socket.remote_endpoint(ec);
  std::string address = ec ? std::string() : remote.address().to_string();
  if (!ec && admit(address)) {
    socket.set_option(tcp::no_delay(true), ec);
    // answers are written at once where they fit: the socket must never make the loop wait
    socket.non_blocking(true, ec);
    if (!ec) {
      std::make_shared<Session>(std::move(socket), *this, std::move(address), loop.context.get())->start();
      return;
    }
    release(address);
  }
  beast::error_code ignored;
  socket.close(ignored);
}

// One request can only ever end its own connection: an exception out of a handler unwinds
// that handler, which releases its connection, and the thread goes back to serving the rest.
void Listener::Impl::run(EventLoop& loop) {
  for (;;) {
    try {
      loop.ioc.run();
      return;
    } catch (const std::exception& e) {
      refused("exception");
      spdlog::error("connection ended by an exception: {}", printable(e.what()));
    } catch (...) {
      refused("exception");
      spdlog::error("connection ended by an exception");
    }
  }
}

Listener::Listener(ListenerOptions options, const Router& router)
    : impl_(std::make_unique<Impl>(std::move(options), router)) {}

Listener::~Listener() { stop(std::chrono::milliseconds(0)); }

namespace {
// Descriptors kept free for the database, files and the acceptor.
int fit_to_descriptors(int wanted) {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return wanted;
  const auto cur = int64_t(lim.rlim_cur);
  const int64_t room = cur > 512 ? cur - 256 : cur / 2;
  return int(std::max<int64_t>(1, std::min<int64_t>(wanted, room)));
}
}  // namespace

// Each loop listens on the same address with SO_REUSEPORT. A first socket bound without it
// makes sure that no other process listens there already: that one would otherwise share the
// port and take part of the connections.
bool Listener::Impl::listen(const tcp::endpoint& endpoint, std::string* error) {
  using reuse_port = net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;
  beast::error_code ec;
  uint16_t port = endpoint.port();
  {
    tcp::acceptor probe(loops.front()->ioc);
    probe.open(endpoint.protocol(), ec);
    if (!ec) probe.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) probe.bind(endpoint, ec);
    if (!ec) port = probe.local_endpoint(ec).port();
  }
  const tcp::endpoint at(endpoint.address(), port);
  for (auto& loop : loops) {
    if (ec) break;
    auto& a = loop->acceptor;
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) a.set_option(reuse_port(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (!ec) a.non_blocking(true, ec);
  }
  if (ec) {
    beast::error_code ignored;
    for (auto& loop : loops) loop->acceptor.close(ignored);
    if (error) *error = "cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " + ec.message();
    return false;
  }
  bound_port = port;
  return true;
}

bool Listener::start(std::string* error) {
  if (impl_->store_threads || impl_->stopping) {
    if (error) *error = "the listener has been started already";
    return false;
  }
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->options.host, ec);
  if (ec) {
    if (error) *error = "not an IP address: " + impl_->options.host;
    return false;
  }
  impl_->connection_limit = fit_to_descriptors(std::max(1, impl_->options.max_connections));
  if (!impl_->listen(tcp::endpoint(address, impl_->options.port), error)) return false;
  impl_->store_threads = std::make_unique<net::thread_pool>(std::size_t(std::max(1, impl_->options.store_threads)));
  for (auto& loop : impl_->loops) {
    if (impl_->options.loop_context) loop->context = impl_->options.loop_context(loop->ioc);
    impl_->accept(*loop);
    loop->thread = std::thread([this, l = loop.get()] { impl_->run(*l); });
  }
  return true;
}

uint16_t Listener::port() const { return impl_->bound_port; }

int Listener::max_connections() const { return impl_->connection_limit; }

void Listener::stop(std::chrono::milliseconds drain) {
  if (!impl_->store_threads) return;
  impl_->stopping = true;
  for (auto& loop : impl_->loops) {
    net::post(loop->ioc, [l = loop.get()] {
      beast::error_code ignored;
      l->acceptor.close(ignored);
      l->accept_pause.cancel();
    });
  }
  {
    std::unique_lock lock(impl_->mutex);
    std::vector<std::shared_ptr<Session>> live;
    for (Session* s : impl_->sessions) {
      // a session being destroyed concurrently has no owner left; skip it
      if (auto p = s->weak_from_this().lock()) live.push_back(std::move(p));
    }
    lock.unlock();
    for (auto& s : live) s->stop_when_idle();
    live.clear();
    lock.lock();
    impl_->drained.wait_for(lock, drain, [this] { return impl_->sessions.empty(); });
  }
  for (auto& loop : impl_->loops) loop->ioc.stop();
  for (auto& loop : impl_->loops)
    if (loop->thread.joinable()) loop->thread.join();
  // what the loops still waited for is dropped with them (those connections were past the drain)
  for (auto& loop : impl_->loops) loop->context.reset();
  // requests still at the database finish; their answers stay queued on the stopped loops
  impl_->store_threads->join();
  impl_->store_threads.reset();
}

}  // namespace backend::http
