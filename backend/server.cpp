/*
 * Puts the server together in start() and takes it down in stop(). start() loads the configuration
 * and master data, chooses the verification keys, opens the store, builds the services on it,
 * fills the router and starts the listener last, so that the first request finds everything in
 * place. A step that fails ends start() with false. The router's callbacks and the listener's
 * options hold plain pointers into Impl, which therefore has to outlive the listener's threads.
 */
#include "backend/server.h"

#include "backend/api/loop_database.h"
#include "backend/api/services.h"
#include "backend/config.h"
#include "backend/http/listener.h"
#include "backend/http/metrics.h"
#include "backend/http/router.h"
#include "backend/http/tokens.h"
#include "backend/store/store.h"

#include "wire/data_folder.h"
#include "wire/detail_ed25519.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef PANTRY_CONTENT_DIR
#define PANTRY_CONTENT_DIR "content"
#endif

namespace backend {

// The order of the members matters, as they are destroyed from the last to the first: the listener
// goes before the metrics and router it uses, the router before the services its authenticators
// point to, and the services before the store. A new member that others point to belongs above
// them.
struct Server::Impl {
  ServerOptions options;
  GameConfig config;
  std::unique_ptr<store::Store> store;
  std::unique_ptr<api::Services> services;
  http::Router router;
  http::Metrics metrics;
  std::unique_ptr<http::Listener> listener;
};

namespace {

// The order of the arguments is the order of precedence, and an empty string counts as not set.
std::string first_set(std::initializer_list<std::string> values) {
  for (const auto& v : values)
    if (!v.empty()) return v;
  return {};
}

// An unset variable and an empty one look the same, so first_set() passes over both.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool read_file(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  *out = buffer.str();
  return true;
}

// The master data must be the record the client reads: Buyable, Sellable and game_version.
bool load_master_data(const std::string& path, std::string* text, std::string* error) {
  std::string raw;
  if (!read_file(path, &raw)) {
    *error = "cannot read the master data " + path;
    return false;
  }
  // With exceptions off, malformed JSON yields a discarded value, which is no object, so it ends
  // in the same error as a missing field. ordered_json keeps the fields in the file's order when
  // they are dumped again.
  auto j = nlohmann::ordered_json::parse(raw, nullptr, false);
  if (!j.is_object() || !j.contains("Buyable") || !j.contains("Sellable") || !j.contains("game_version")) {
    *error = path + ": master data must be an object with Buyable, Sellable and game_version";
    return false;
  }
  *text = j.dump();
  return true;
}

bool split_listen(const std::string& listen, std::string* host, uint16_t* port) {
  // The last colon, since an IPv6 address has its own: "[::1]:8080" splits into "[::1]" and 8080,
  // and the brackets are then taken off.
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos) return false;
  *host = listen.substr(0, colon);
  if (host->size() >= 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  try {
    // stoi throws when there is no number or it does not fit an int; the catch below turns both
    // into false.
    const int p = std::stoi(listen.substr(colon + 1));
    if (p < 0 || p > 65535) return false;
    *port = uint16_t(p);
  } catch (...) {
    return false;
  }
  // ":8080" is refused: an address to listen on has to be named, there is no default for it.
  return !host->empty();
}

// 127.0.0.0/8 and ::1.
bool is_loopback(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// What choose_keys() decided. A non-empty error means the server must not start, and the other
// fields may then be incomplete.
struct Keys {
  std::string identity, store;
  std::filesystem::path identity_file, store_file;  // read when the key is not configured
  bool accept_sandbox = false;
  bool accept_plain_guests = false;
  std::string error;
};

// The public keys the server verifies with. It never holds a private key; reachable from
// outside it refuses to start without both keys, as it could then log nobody in.
Keys choose_keys(const ServerOptions& o, const GameConfig& cfg, const std::string& host) {
  Keys k;
  // The start options come before the configuration file, and that before the environment.
  k.identity = first_set({o.identity_public_key, cfg.identity_public_key, env("PANTRY_IDENTITY_PUBLIC_KEY")});
  k.store = first_set({o.store_public_key, cfg.store_public_key, env("PANTRY_STORE_PUBLIC_KEY")});
  const bool loopback = is_loopback(host);
  // An explicit setting wins, true or false, first from the options and then from the
  // configuration. Only when neither says anything does the address decide: accepted on loopback,
  // refused elsewhere.
  k.accept_sandbox = o.accept_sandbox_receipts.value_or(cfg.accept_sandbox_receipts.value_or(loopback));
  k.accept_plain_guests = o.accept_plain_guest_ids.value_or(cfg.accept_plain_guest_ids.value_or(loopback));
  for (const auto& [key, name] : {std::pair{k.identity, "identity"}, std::pair{k.store, "store"}})
    if (!key.empty() && !wire::is_public_key(key))
      k.error = std::string("the ") + name + " public key is not a base64url Ed25519 public key";
  if (k.error.empty() && !loopback && (k.identity.empty() || k.store.empty()))
    k.error = "listening on " + host +
              " needs the identity and store public keys (--identity-public-key, --store-public-key)";
  if (!k.error.empty()) return k;
  // On loopback the game's own stand-ins on this machine are trusted when nothing else is.
  const bool local = loopback && !o.game_data_dir.empty();
  // A file is named only where no key is configured, so a configured key is not displaced by one
  // found in the game's folder.
  if (local && k.identity.empty()) k.identity_file = wire::identity_public_key_file(o.game_data_dir);
  if (local && k.store.empty()) k.store_file = wire::store_public_key_file(o.game_data_dir);
  if (!k.identity_file.empty())
    spdlog::info("identity public key: the game's identity stand-in, {}", k.identity_file.string());
  else if (k.identity.empty())
    spdlog::warn("no identity public key: account and social logins are refused");
  if (!k.store_file.empty())
    spdlog::info("store public key: the game's store stand-in, {}", k.store_file.string());
  else if (k.store.empty())
    spdlog::warn("no store public key: purchases are refused");
  return k;
}

}  // namespace

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

Server::~Server() { stop(); }

bool Server::start(std::string* error) {
  // Lets the steps below write to *error without testing for null.
  std::string ignored;
  if (!error) error = &ignored;
  auto& o = impl_->options;
  // A set listener is what marks the server as running; stop() and a failed start both clear it.
  if (impl_->listener) {
    *error = "the server is already running";
    return false;
  }
  const std::string content = first_set({o.content_dir, env("PANTRY_CONTENT"), PANTRY_CONTENT_DIR});
  const std::string config_path = first_set({o.config_file, content + "/server/config.json"});
  auto config = load_game_config(config_path, error);
  if (!config) return false;
  if (!load_quest_levels(content + "/quests/quests.json", *config, error)) return false;
  // Moved into Impl before cfg is bound, so that cfg refers to the member and not to a local that
  // ends with start().
  impl_->config = std::move(*config);
  const GameConfig& cfg = impl_->config;

  std::string master;
  if (!load_master_data(first_set({o.master_data_file, content + "/master_data.json"}), &master, error)) return false;

  std::string host;
  uint16_t port = 0;
  if (!split_listen(o.listen, &host, &port)) {
    *error = "listen must be HOST:PORT, not '" + o.listen + "'";
    return false;
  }

  const Keys keys = choose_keys(o, cfg, host);
  if (!keys.error.empty()) {
    *error = keys.error;
    return false;
  }

  // hardware_concurrency() may return 0 when the number is not known; at least two threads are
  // used then, as on a single core.
  const int threads = o.threads > 0 ? o.threads : std::max(2, int(std::thread::hardware_concurrency()));
  store::StoreOptions so;
  const std::string db_url = first_set({o.db, "sqlite:pantry-server.db"});
  // On SQLite the connection threads read too (next to as many store threads): by default one
  // pooled connection for each, so that no connection thread waits for one.
  const bool sqlite = db_url.rfind("sqlite:", 0) == 0;
  // With 4 threads SQLite gets 10 connections (4 connection threads, 4 store threads, 2 spare) and
  // another database gets 6. A configured db_pool replaces either.
  so.pool_size = o.db_pool > 0 ? o.db_pool : sqlite ? 2 * threads + 2 : threads + 2;
  so.sqlite_synchronous = o.sqlite_synchronous;
  so.max_balance = cfg.max_balance;
  so.max_tokens_per_account = int(cfg.max_tokens_per_account);
  impl_->store = store::Store::open(db_url, so, error);
  if (!impl_->store) return false;

  // Seconds since the Unix epoch, unless the options bring a clock of their own. The token checks
  // below take their time from it.
  auto clock = o.clock ? o.clock : [] {
    return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count());
  };
  impl_->services.reset(new api::Services{*impl_->store, cfg, clock, api::PublicKey(keys.identity, keys.identity_file),
                                          api::PublicKey(keys.store, keys.store_file),
                                          keys.accept_sandbox, keys.accept_plain_guests, std::move(master)});
  impl_->services->offerwall_secret = o.offerwall_secret;
  // The environment is asked only when the options leave the secret empty.
  if (impl_->services->offerwall_secret.empty())
    if (const char* k = std::getenv("PANTRY_OFFERWALL_SECRET")) impl_->services->offerwall_secret = k;
  impl_->services->new_guests = std::make_unique<api::RateLimit>(cfg.new_guests_per_address_per_hour, 3600);
  impl_->services->event_points = std::make_unique<api::PointBudget>(cfg.event_points_per_second, cfg.event_points_burst);
  // The router takes no lock, so the routes and both authenticators are set here, before the
  // listener starts its threads.
  api::add_all_routes(impl_->router, *impl_->services);
  api::add_operation_routes(impl_->router, *impl_->store, impl_->metrics);
  impl_->router.set_authenticator([s = impl_->services.get()](std::string_view token) -> std::optional<int64_t> {
    // Overlong tokens are turned away before any hashing or lookup; those of random_token() have
    // 43 characters. The store is given the hash, not the token itself.
    if (token.size() > 512) return std::nullopt;
    return s->store.account_for_token(http::token_hash(token), s->now());
  });
  // The same check against what the store has cached. Here nullopt only means "not known without
  // the database", and the router falls back to the authenticator above.
  impl_->router.set_cached_authenticator([s = impl_->services.get()](std::string_view token) -> std::optional<int64_t> {
    if (token.size() > 512) return std::nullopt;
    return s->store.cached_account_for_token(http::token_hash(token), s->now());
  });

  // On SQLite this makes Router::quick() true for Read endpoints, which then run on the connection
  // threads; with another database they go to the store threads.
  impl_->router.set_reads_wait(impl_->store->dialect() != store::Dialect::Sqlite);
  http::ListenerOptions lo;
  lo.host = host;
  lo.port = port;
  lo.threads = threads;
  // PostgreSQL answers over the network: as many requests at it as there are connections.
  // SQLite answers in the process: more threads than cores only add switching.
  lo.store_threads = impl_->store->dialect() == store::Dialect::Postgres ? so.pool_size : threads;
  lo.max_body_bytes = std::size_t(cfg.max_body_bytes);
  lo.idle_timeout = std::chrono::seconds(o.idle_timeout_seconds);
  lo.header_timeout = std::chrono::seconds(o.header_timeout_seconds);
  lo.body_timeout = std::chrono::seconds(o.body_timeout_seconds);
  lo.max_connections = o.max_connections;
  lo.max_connections_per_address = o.max_connections_per_address;
  // The metrics live in Impl and are declared before the listener, so they outlive it as
  // ListenerOptions asks.
  lo.metrics = &impl_->metrics;
  lo.log_requests = o.log_requests;
  // Without the pipeline loop_context stays empty and the connection threads get nothing to lend.
  // The factory keeps a plain pointer to the store, which has to stay open until the listener has
  // stopped.
  if (o.db_pipeline)
    lo.loop_context = [s = impl_->store.get()](boost::asio::io_context& loop) -> std::unique_ptr<http::LoopContext> {
      return std::make_unique<api::LoopDatabase>(s->open_loop_connection(loop));
    };
  impl_->listener = std::make_unique<http::Listener>(lo, impl_->router);
  if (!impl_->listener->start(error)) {
    // Leaves the server as not running: port() gives 0, and a later start() is not refused as a
    // second one.
    impl_->listener.reset();
    return false;
  }
  return true;
}

// 0 while the server is not running.
uint16_t Server::port() const { return impl_->listener ? impl_->listener->port() : 0; }

const http::Router& Server::router() const { return impl_->router; }

void Server::stop() {
  // Makes a second call harmless, such as the destructor's after an explicit stop().
  if (!impl_->listener) return;
  // Requests in progress get up to drain_timeout_ms to finish, and only then is the listener
  // destroyed. The store, services and router stay until Impl goes, so those requests still find
  // them.
  impl_->listener->stop(std::chrono::milliseconds(impl_->options.drain_timeout_ms));
  impl_->listener.reset();
}

}  // namespace backend
