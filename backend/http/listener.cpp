#include "backend/http/listener.h"

#include "backend/http/metrics.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace backend::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = net::ip::tcp;

namespace {
class Session;
}

struct Listener::Impl {
  // declared first so that sessions released with the io_context can still unregister
  std::mutex mutex;
  std::condition_variable drained;
  std::set<Session*> sessions;
  std::map<std::string, int> per_address;  // open connections by remote address

  ListenerOptions options;
  const Router& router;
  net::io_context ioc;
  tcp::acceptor acceptor;
  net::steady_timer accept_pause;
  std::vector<std::thread> threads;
  std::atomic<bool> stopping{false};
  uint16_t bound_port = 0;
  int connection_limit = 0;

  Impl(ListenerOptions o, const Router& r)
      : options(std::move(o)), router(r), ioc(std::max(1, options.threads)), acceptor(net::make_strand(ioc)),
        accept_pause(acceptor.get_executor()) {}
  void accept();
  void on_accept(beast::error_code ec, tcp::socket socket);
  // Counts the connection in; false (and nothing counted) when a limit is reached.
  bool admit(const std::string& address);
  void release(const std::string& address);
  void refused(std::string_view reason) {
    if (options.metrics) options.metrics->refusal(reason);
  }
  void run();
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

namespace {

beast::string_view status_reason(int status) {
  return bhttp::obsolete_reason(bhttp::int_to_status(unsigned(status)));
}

std::string path_of(beast::string_view target) {
  return std::string(target.substr(0, target.find('?')));
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Listener::Impl& server, std::string address)
      : stream_(std::move(socket)), server_(server), address_(std::move(address)),
        // Bounds what a request may make the server hold besides its body: the header and
        // any chunked trailer must fit, which keeps trailer fields far below what the field
        // container accepts.
        buffer_(2 * server.options.max_header_bytes) {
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
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                               self->on_header(ec);
                             });
  }

  void on_header(beast::error_code ec) {
    started_ = std::chrono::steady_clock::now();
    if (ec == bhttp::error::body_limit) return refuse(413, "body_too_large", "the request body is too large");
    if (ec == bhttp::error::header_limit || ec == bhttp::error::buffer_overflow)
      return refuse(431, "header_too_large", "the request header is too large");
    if (ec == beast::error::timeout) server_.refused("header_timeout");
    if (ec == beast::error::timeout || ec == bhttp::error::end_of_stream || ec == net::error::eof ||
        (ec && ec.category() == net::error::get_system_category()))
      return close();
    if (ec) return refuse(400, "malformed_request", "the request is malformed");
    auto& req = parser_->get();
    const auto length = parser_->content_length();
    if (length && *length > server_.options.max_body_bytes)
      return refuse(413, "body_too_large", "the request body is too large");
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
    auto& req = parser_->get();
    Request request;
    request.method = std::string(req.method_string());
    request.path = path_of(req.target());
    request.body = std::move(req.body());
    request.authorization = std::string(req[bhttp::field::authorization]);
    request.content_type = std::string(req[bhttp::field::content_type]);
    request.remote_address = address_;
    Response out = server_.router.handle(request);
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
    response_ = {};
    response_.version(version);
    response_.result(unsigned(out.status));
    response_.reason(status_reason(out.status));
    response_.set(bhttp::field::content_type, out.content_type);
    response_.keep_alive(keep_alive_);
    response_.body() = out.body;
    response_.prepare_payload();
    if (server_.options.metrics)
      server_.options.metrics->request(server_.router.route_label(path), out.status, seconds);
    if (server_.options.log_requests)
      spdlog::info("{} {} {} {:.2f}ms", printable(method, 16), printable(path), out.status, seconds * 1000);
    stream_.expires_after(server_.options.body_timeout);
    bhttp::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec || !self->keep_alive_) return self->linger_close();
      self->wait_for_request();
    });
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

  beast::tcp_stream stream_;
  Listener::Impl& server_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  bhttp::response<bhttp::string_body> response_;
  std::vector<char> drain_buffer_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  bool keep_alive_ = true;
  bool idle_ = false;
  bool first_ = true;
};

}  // namespace

bool Listener::Impl::admit(const std::string& address) {
  std::lock_guard lock(mutex);
  if (int(sessions.size()) >= connection_limit) {
    refused("connections_total");
    return false;
  }
  int& count = per_address[address];
  if (count >= options.max_connections_per_address) {
    refused("connections_per_address");
    return false;
  }
  ++count;
  return true;
}

void Listener::Impl::release(const std::string& address) {
  std::lock_guard lock(mutex);
  auto it = per_address.find(address);
  if (it != per_address.end() && --it->second <= 0) per_address.erase(it);
}

void Listener::Impl::accept() {
  acceptor.async_accept(net::make_strand(ioc),
                        [this](beast::error_code ec, tcp::socket socket) { on_accept(ec, std::move(socket)); });
}

void Listener::Impl::on_accept(beast::error_code ec, tcp::socket socket) {
  if (stopping || !acceptor.is_open()) return;
  if (ec) {
    // Out of descriptors or memory: pause instead of spinning, then accept again.
    refused("accept_failed");
    accept_pause.expires_after(std::chrono::milliseconds(50));
    accept_pause.async_wait([this](beast::error_code) {
      if (!stopping && acceptor.is_open()) accept();
    });
    return;
  }
  const auto remote = socket.remote_endpoint(ec);
  std::string address = ec ? std::string() : remote.address().to_string();
  if (!ec && admit(address)) {
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<Session>(std::move(socket), *this, std::move(address))->start();
  } else {
    beast::error_code ignored;
    socket.close(ignored);
  }
  accept();
}

// One request can only ever end its own connection: an exception out of a handler unwinds
// that handler, which releases its connection, and the thread goes back to serving the rest.
void Listener::Impl::run() {
  for (;;) {
    try {
      ioc.run();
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

bool Listener::start(std::string* error) {
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->options.host, ec);
  if (ec) {
    if (error) *error = "not an IP address: " + impl_->options.host;
    return false;
  }
  impl_->connection_limit = fit_to_descriptors(std::max(1, impl_->options.max_connections));
  const tcp::endpoint endpoint(address, impl_->options.port);
  auto& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    if (error) *error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) + ": " +
                        ec.message();
    return false;
  }
  impl_->bound_port = a.local_endpoint().port();
  impl_->accept();
  for (int i = 0; i < std::max(1, impl_->options.threads); ++i) impl_->threads.emplace_back([this] { impl_->run(); });
  return true;
}

uint16_t Listener::port() const { return impl_->bound_port; }

int Listener::max_connections() const { return impl_->connection_limit; }

void Listener::stop(std::chrono::milliseconds drain) {
  if (impl_->threads.empty()) return;
  impl_->stopping = true;
  net::post(impl_->acceptor.get_executor(), [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->accept_pause.cancel();
  });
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
  impl_->ioc.stop();
  for (auto& t : impl_->threads) t.join();
  impl_->threads.clear();
}

}  // namespace backend::http
