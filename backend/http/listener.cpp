#include "backend/http/listener.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

#include <atomic>
#include <condition_variable>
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

  ListenerOptions options;
  const Router& router;
  net::io_context ioc;
  tcp::acceptor acceptor;
  std::vector<std::thread> threads;
  std::atomic<bool> stopping{false};
  uint16_t bound_port = 0;

  Impl(ListenerOptions o, const Router& r) : options(std::move(o)), router(r), ioc(std::max(1, options.threads)),
                                             acceptor(net::make_strand(ioc)) {}
  void accept();
};

namespace {

beast::string_view status_reason(int status) {
  return bhttp::obsolete_reason(bhttp::int_to_status(unsigned(status)));
}

std::string path_of(beast::string_view target) {
  return std::string(target.substr(0, target.find('?')));
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Listener::Impl& server) : stream_(std::move(socket)), server_(server) {
    std::lock_guard lock(server_.mutex);
    server_.sessions.insert(this);
  }
  ~Session() {
    std::lock_guard lock(server_.mutex);
    server_.sessions.erase(this);
    server_.drained.notify_all();
  }

  void start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_header(); });
  }

  // Closes the connection if it is waiting for a request; one being answered finishes first.
  void stop_when_idle() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->idle_) self->stream_.socket().close();
    });
  }

 private:
  void read_header() {
    if (server_.stopping) return close();
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    parser_->body_limit(server_.options.max_body_bytes);
    idle_ = true;
    stream_.expires_after(server_.options.idle_timeout);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                               self->on_header(ec);
                             });
  }

  void on_header(beast::error_code ec) {
    idle_ = false;
    started_ = std::chrono::steady_clock::now();
    if (ec == bhttp::error::body_limit) return refuse_too_large();  // from the Content-Length
    if (ec) return close();
    auto& req = parser_->get();
    const auto length = parser_->content_length();
    if (length && *length > server_.options.max_body_bytes) return refuse_too_large();
    if (bhttp::token_list{req[bhttp::field::expect]}.exists("100-continue")) {
      auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, req.version());
      bhttp::async_write(stream_, *cont, [self = shared_from_this(), cont](beast::error_code ec, std::size_t) {
        if (ec) return self->close();
        self->read_body();
      });
      return;
    }
    read_body();
  }

  void read_body() {
    stream_.expires_after(std::chrono::seconds(30));
    bhttp::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->on_body(ec);
    });
  }

  void on_body(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) return refuse_too_large();
    if (ec) return close();
    auto& req = parser_->get();
    Request request;
    request.method = std::string(req.method_string());
    request.path = path_of(req.target());
    request.body = std::move(req.body());
    request.authorization = std::string(req[bhttp::field::authorization]);
    request.content_type = std::string(req[bhttp::field::content_type]);
    Response out = server_.router.handle(request);
    keep_alive_ = req.keep_alive() && !server_.stopping;
    send(request.method, request.path, out, req.version());
  }

  void refuse_too_large() {
    keep_alive_ = false;
    auto& req = parser_->get();
    send(std::string(req.method_string()), path_of(req.target()),
         error_response(413, "the request body is too large"), req.version());
  }

  void send(const std::string& method, const std::string& path, const Response& out, unsigned version) {
    response_ = {};
    response_.version(version);
    response_.result(unsigned(out.status));
    response_.reason(status_reason(out.status));
    response_.set(bhttp::field::content_type, "application/json");
    response_.keep_alive(keep_alive_);
    response_.body() = out.body;
    response_.prepare_payload();
    if (server_.options.log_requests) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
      spdlog::info("{} {} {} {:.2f}ms", method, path, out.status, ms);
    }
    stream_.expires_after(std::chrono::seconds(30));
    bhttp::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec || !self->keep_alive_) return self->linger_close();
      self->read_header();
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
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  bhttp::response<bhttp::string_body> response_;
  std::vector<char> drain_buffer_;
  std::chrono::steady_clock::time_point started_;
  bool keep_alive_ = true;
  bool idle_ = false;
};

}  // namespace

void Listener::Impl::accept() {
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (stopping || !acceptor.is_open()) return;
    if (!ec) {
      socket.set_option(tcp::no_delay(true), ec);
      std::make_shared<Session>(std::move(socket), *this)->start();
    }
    accept();
  });
}

Listener::Listener(ListenerOptions options, const Router& router)
    : impl_(std::make_unique<Impl>(std::move(options), router)) {}

Listener::~Listener() { stop(std::chrono::milliseconds(0)); }

bool Listener::start(std::string* error) {
  beast::error_code ec;
  const auto address = net::ip::make_address(impl_->options.host, ec);
  if (ec) {
    if (error) *error = "not an IP address: " + impl_->options.host;
    return false;
  }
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
  for (int i = 0; i < std::max(1, impl_->options.threads); ++i)
    impl_->threads.emplace_back([this] { impl_->ioc.run(); });
  return true;
}

uint16_t Listener::port() const { return impl_->bound_port; }

void Listener::stop(std::chrono::milliseconds drain) {
  if (impl_->threads.empty()) return;
  impl_->stopping = true;
  net::post(impl_->acceptor.get_executor(), [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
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
