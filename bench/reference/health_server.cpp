// The reference of the HTTP benchmark: the least a Beast server does to answer GET /api/health
// with {"status":0} on keep-alive connections, one io_context per thread on a SO_REUSEPORT
// socket each. Nothing else: no router, no limits, no log.
//   bench-health-server PORT THREADS
#include <utility>  // before Asio, which uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = net::ip::tcp;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  explicit Connection(tcp::socket s) : socket_(std::move(s)) {}
  void read() {
    request_ = {};
    bhttp::async_read(socket_, buffer_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec) self->answer();
    });
  }

 private:
  void answer() {
    response_ = {};
    response_.version(request_.version());
    response_.result(bhttp::status::ok);
    response_.set(bhttp::field::content_type, "application/json");
    response_.keep_alive(request_.keep_alive());
    response_.body() = R"({"status":0})";
    response_.prepare_payload();
    bhttp::async_write(socket_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec && self->response_.keep_alive()) self->read();
    });
  }
  tcp::socket socket_;
  beast::flat_buffer buffer_;
  bhttp::request<bhttp::string_body> request_;
  bhttp::response<bhttp::string_body> response_;
};

void accept(tcp::acceptor& a) {
  a.async_accept([&a](beast::error_code ec, tcp::socket s) {
    if (!ec) {
      s.set_option(tcp::no_delay(true));
      std::make_shared<Connection>(std::move(s))->read();
    }
    accept(a);
  });
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::atoi(argv[1])));
  const int threads = std::max(1, std::atoi(argv[2]));
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) {
    pool.emplace_back([at] {
      net::io_context ioc(1);
      tcp::acceptor a(ioc);
      a.open(at.protocol());
      a.set_option(net::socket_base::reuse_address(true));
      a.set_option(net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
      a.bind(at);
      a.listen(net::socket_base::max_listen_connections);
      accept(a);
      ioc.run();
    });
  }
  for (auto& t : pool) t.join();
}
