// The game server, embeddable: the game starts it in-process on a free loopback port, and
// pantry-server runs it alone. Settings left empty fall back to the configuration file, then
// to the environment, then to the defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace backend {

namespace http {
class Router;
}

struct ServerOptions {
  std::string listen = "127.0.0.1:0";  // HOST:PORT; port 0 picks a free one
  std::string db;                      // "sqlite:PATH" or "postgresql://..."; empty: sqlite:pantry-server.db
  std::string config_file;             // empty: <content dir>/server/config.json
  std::string content_dir;             // empty: $PANTRY_CONTENT, else the repository's content/
  std::string master_data_file;        // empty: <content dir>/master_data.json
  // Public keys (base64url Ed25519) of the identity provider and of the store; empty: the
  // configuration file, then $PANTRY_IDENTITY_PUBLIC_KEY / $PANTRY_STORE_PUBLIC_KEY. Without one
  // the server refuses every signed login (or purchase), and it does not start at all on an
  // address other than loopback.
  std::string identity_public_key;
  std::string store_public_key;
  // On loopback, a key left empty everywhere is read from this game data folder instead: the
  // public half its identity or store stand-in keeps there (identity/key.pub, store/key.pub),
  // read again whenever the file changes, so a game on the same machine signs in to a server
  // started before it. Empty: not read. Ignored on any other address.
  std::string game_data_dir;
  // Whether sandbox store receipts are credited; unset: the configuration file, else only
  // when listening on loopback.
  std::optional<bool> accept_sandbox_receipts;
  // Whether a guest may log in with a plain device id instead of its device's identity token;
  // unset: the configuration file, else only when listening on loopback.
  std::optional<bool> accept_plain_guest_ids;
  // The key the offerwall signs its credit callbacks with; empty: $PANTRY_OFFERWALL_SECRET;
  // still empty: every offerwall callback is refused.
  std::string offerwall_secret;
  int threads = 0;                     // 0: the number of cores, at least 2
  int db_pool = 0;                     // connections; 0: threads + 2 (SQLite: 2 x threads + 2)
  // Each request thread also keeps a database connection of its own (one more per thread) for the
  // save sections: on PostgreSQL a pipelined one that reads and writes them without waiting, on
  // SQLite one that writes them and reads them in a transaction each per turn of the thread's
  // loop; while it fails, the pool serves them.
  bool db_pipeline = true;
  std::string sqlite_synchronous = "NORMAL";  // NORMAL survives a crash of the process; FULL also power loss
  int idle_timeout_seconds = 30;       // keep-alive connections idle longer are closed
  int header_timeout_seconds = 10;     // a request header taking longer closes its connection
  int body_timeout_seconds = 30;       // reading a body or writing an answer taking longer too
  int max_connections = 10000;         // open at once; lowered to fit the descriptor limit
  int max_connections_per_address = 128;  // open at once from one remote address
  int drain_timeout_ms = 10000;        // how long stop() waits for requests in progress
  bool log_requests = true;            // one log line per request
  std::function<int64_t()> clock;      // seconds since the epoch; empty: the system clock
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the database (running its migrations), loads the configuration and the master data
  // and starts listening on its own threads. Returns once connections are accepted.
  bool start(std::string* error);
  uint16_t port() const;
  // The routes of a started server, for driving requests without a connection (fuzzing).
  const http::Router& router() const;
  // Stops accepting, lets requests in progress finish, closes everything. Idempotent.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
