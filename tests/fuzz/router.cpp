// Whole requests through the game server's router on a throwaway SQLite database. Any 5xx
// answer, or a JSON answer that is not JSON, is a finding. An input is
//   METHOD PATH
//   AUTHORIZATION     "T" for the bearer token of a new guest, else taken as it stands
//   CONTENT-TYPE
//   BODY...
// In the body, SIGNED_RECEIPT(json) becomes a purchase token signed by the store's key and
// SIGNED_IDENTITY(claims json) an identity token signed by the identity provider's key, so
// that inputs reach what follows the signature checks.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>

#include "backend/http/router.h"
#include "backend/server.h"
#include "tests/fuzz/fuzz_support.h"
#include "wire/detail_ed25519.h"

namespace {

// A server on its own database; each input signs in a guest of its own, so that what one
// input stored does not change what the next one sees (a finding replays alone).
class Backend {
 public:
  Backend() : server_(options()) {
    // The server's log lines say why an answer was a 5xx; PANTRY_FUZZ_LOG shows them, and
    // every answer, as they come.
    if (!std::getenv("PANTRY_FUZZ_LOG"))
      spdlog::set_default_logger(std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::ostream_sink_st>(log_)));
    std::string why;
    if (!server_.start(&why)) fuzz::finding("the server does not start", why);
  }
  const backend::http::Router& router() const { return server_.router(); }
  const wire::KeyPair& identity_keys() const { return identity_keys_; }
  const wire::KeyPair& store_keys() const { return store_keys_; }
  // The server's log since the last call.
  std::string take_log() {
    std::string text = log_.str();
    log_.str({});
    return text;
  }

  // The bearer token of a new guest.
  std::string new_guest() {
    const int64_t n = ++guests_;
    const std::string form = "guestid=fuzz-device-" + std::to_string(n);
    // Each from an address of its own: new guests are rationed per address.
    const std::string address = "10." + std::to_string(n >> 16 & 255) + "." + std::to_string(n >> 8 & 255) + "." +
                                std::to_string(n & 255);
    backend::http::Request login{"POST", "/api/users/guest", form, "", "application/x-www-form-urlencoded", address};
    auto answer = nlohmann::json::parse(router().handle(login).body, nullptr, false);
    if (!answer.is_object() || !answer.contains("token") || !answer["token"].is_string())
      fuzz::finding("the guest login fails", answer.dump() + "\n" + take_log());
    return answer["token"].get<std::string>();
  }

 private:
  static wire::KeyPair key_pair() {
    auto made = wire::generate_key_pair();
    if (!made) fuzz::finding("no key pair");
    return *made;
  }
  backend::ServerOptions options() const {
    backend::ServerOptions o;
    o.identity_public_key = identity_keys_.public_key;
    o.store_public_key = store_keys_.public_key;
    o.db = "sqlite:" + (fuzz::scratch_dir() / "server.db").string();
    o.content_dir = PANTRY_CONTENT_DIR;
    o.threads = 1;
    o.db_pool = 2;
    o.log_requests = false;
    o.sqlite_synchronous = "OFF";  // a throwaway database
    o.clock = [] { return int64_t{1766400000}; };
    return o;
  }
  std::ostringstream log_;
  wire::KeyPair identity_keys_ = key_pair();
  wire::KeyPair store_keys_ = key_pair();
  backend::Server server_;
  int64_t guests_ = 0;
};

// The next line of `in`, which is consumed up to and including its newline.
std::string_view line(std::string_view& in) {
  const auto end = in.find('\n');
  const auto l = in.substr(0, end);
  in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
  return l;
}

std::string signed_text(std::string_view input, const wire::KeyPair& keys) {
  return std::string(input) + "." + wire::detail::ed25519_sign(keys.private_key, input);
}

// Replaces each MARKER(text) of the body by sign(text).
template <class Sign>
void sign_marked(std::string& body, std::string_view marker, Sign sign) {
  for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at)) {
    const size_t open = at + marker.size();
    const size_t close = body.find(')', open);
    if (close == std::string::npos) return;
    const std::string token = sign(std::string_view(body).substr(open, close - open));
    body.replace(at, close + 1 - at, token);
    at += token.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Backend* backend = new Backend;  // lives as long as the process
  std::string_view in = fuzz::text(data, size);
  backend::http::Request r;
  const auto first = line(in);
  const auto space = first.find(' ');
  r.method = std::string(first.substr(0, space));
  r.path = space == std::string_view::npos ? "" : std::string(first.substr(space + 1));
  const auto auth = line(in);
  r.authorization = auth == "T" ? "Bearer " + backend->new_guest() : std::string(auth);
  r.content_type = std::string(line(in));
  r.body = std::string(in);
  sign_marked(r.body, "SIGNED_RECEIPT(", [&](std::string_view receipt) {
    return signed_text(wire::detail::base64url_encode(receipt), backend->store_keys());
  });
  sign_marked(r.body, "SIGNED_IDENTITY(", [&](std::string_view claims) {
    return signed_text(wire::detail::base64url_encode(R"({"alg":"EdDSA","typ":"JWT"})") + "." +
                           wire::detail::base64url_encode(claims),
                       backend->identity_keys());
  });
  r.remote_address = "192.0.2.1";
  const auto answer = backend->router().handle(r);
  const std::string log = backend->take_log();
  if (std::getenv("PANTRY_FUZZ_LOG")) std::fprintf(stderr, "%d %s\n", answer.status, answer.body.c_str());
  if (answer.status >= 500) fuzz::finding("a 5xx answer", std::to_string(answer.status) + " " + answer.body + "\n" + log);
  if (answer.content_type == "application/json" && !nlohmann::json::accept(answer.body))
    fuzz::finding("an answer that is not JSON", answer.body);
  return 0;
}
