// pantry-server: the game server alone.
#include "backend/log/request_log.h"
#include "backend/server.h"
#include "wire/data_folder.h"

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Many keep-alive connections need many descriptors.
void raise_descriptor_limit() {
  // Lifts the soft limit to the hard one, which a process may do without privileges: with a soft
  // limit of 1024 and a hard limit of 4096, it ends at 4096. Nothing changes when the two are
  // already equal. A failure of either call is ignored, and the server then runs with the limit it
  // was given.
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// Works only while SIGTERM and SIGINT are blocked in every thread, which main arranges first.
// Otherwise a signal could take its default action and end the process before sigwait returns it.
// A signal that came during startup stays pending, so this returns at once with its number, for
// example 15 for SIGTERM on Linux.
int wait_for_signal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  int sig = 0;
  sigwait(&set, &sig);
  return sig;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked before any thread starts, so that only sigwait receives them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // A new thread inherits the mask of the thread that creates it, so blocking here covers the log
  // flusher and whatever threads the server starts. Moved below them, a signal could reach one of
  // those threads and end the process without draining.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  backend::ServerOptions o;
  // Defaults go into the options before the flags are registered, because capture_default_str
  // copies the value held at that moment into the help text. A flag left out of the command line
  // leaves its field as it is here.
  o.listen = "127.0.0.1:8080";
  o.db = "sqlite:pantry-server.db";
  bool quiet = false;
  CLI::App app{"pantry-server: the game server"};
  app.add_option("--listen", o.listen, "address and port to listen on, HOST:PORT (port 0 picks one)")
      ->capture_default_str();
  app.add_option("--db", o.db, "database: sqlite:PATH or postgresql://USER@HOST:PORT/NAME")->capture_default_str();
  app.add_option("--config", o.config_file, "game rules file (default: CONTENT/server/config.json)");
  app.add_option("--content", o.content_dir, "content folder (default: $PANTRY_CONTENT, else the built-in one)");
  app.add_option("--master-data", o.master_data_file, "master data file (default: CONTENT/master_data.json)");
  app.add_option("--identity-public-key", o.identity_public_key,
                 "the identity provider's Ed25519 public key, base64url (else config identity_public_key, "
                 "$PANTRY_IDENTITY_PUBLIC_KEY); required unless listening on loopback");
  app.add_option("--store-public-key", o.store_public_key,
                 "the store's Ed25519 public key, base64url (else config store_public_key, $PANTRY_STORE_PUBLIC_KEY); "
                 "required unless listening on loopback");
  o.game_data_dir = wire::default_data_folder().string();
  app.add_option("--game-data", o.game_data_dir,
                 "on loopback only: a key not configured otherwise is the public key of this game data folder's "
                 "identity or store stand-in (identity/key.pub, store/key.pub), so that the game on this machine "
                 "signs in; empty: none")
      ->capture_default_str();
  // This option and the next show no captured default, since theirs depends on the configuration
  // file and on whether the server listens on loopback.
  app.add_option("--accept-sandbox-receipts", o.accept_sandbox_receipts,
                 "credit the store's sandbox receipts: true or false (else config accept_sandbox_receipts; "
                 "default true on loopback only)");
  app.add_option("--accept-plain-guest-ids", o.accept_plain_guest_ids,
                 "let a guest log in with a plain device id instead of its device's identity token: true or false "
                 "(else config accept_plain_guest_ids; default true on loopback only)");
  app.add_option("--threads", o.threads, "request threads (0: one per core, at least 2)")->capture_default_str();
  // As the help gives it, with 4 threads a value of 0 means 6 connections, or 10 on SQLite. The
  // per-thread connections of --db-pipeline come on top, 4 more in this example.
  app.add_option("--db-pool", o.db_pool, "database connections (0: threads + 2; on SQLite 2 x threads + 2)")
      ->capture_default_str();
  app.add_option("--db-pipeline", o.db_pipeline,
                 "each request thread also keeps a database connection of its own for the save sections: on "
                 "PostgreSQL a pipelined one, on SQLite one that writes them and reads them in a transaction "
                 "each per turn (one database connection more per thread), true or false")
      ->capture_default_str();
  // The match is exact, case included: "normal" is refused while parsing, before any database is
  // opened.
  app.add_option("--sqlite-synchronous", o.sqlite_synchronous,
                 "SQLite synchronous mode: NORMAL keeps every answered write across a crash of the process, "
                 "FULL also across power loss")
      ->check(CLI::IsMember({"OFF", "NORMAL", "FULL", "EXTRA"}))
      ->capture_default_str();
  app.add_option("--idle-timeout", o.idle_timeout_seconds, "seconds before an idle keep-alive connection is closed")
      ->capture_default_str();
  app.add_option("--header-timeout", o.header_timeout_seconds,
                 "seconds a request header may take, from the connection's start or the request's first byte; "
                 "slower connections are closed")
      ->capture_default_str();
  app.add_option("--body-timeout", o.body_timeout_seconds,
                 "seconds reading a request body or writing an answer may take")
      ->capture_default_str();
  app.add_option("--max-connections", o.max_connections,
                 "connections open at once; beyond it new ones are closed at once (lowered to fit the descriptor "
                 "limit)")
      ->capture_default_str();
  app.add_option("--max-connections-per-address", o.max_connections_per_address,
                 "connections open at once from one remote address (behind a proxy every client has the proxy's "
                 "address: raise it)")
      ->capture_default_str();
  app.add_option("--drain-timeout-ms", o.drain_timeout_ms, "how long SIGTERM waits for requests in progress")
      ->capture_default_str();
  app.add_flag("--quiet", quiet, "no log line per request");
  app.footer(
      "Limits of the configuration file (limits.*): max_body_bytes (request body, 413 beyond), token_ttl_seconds "
      "(bearer token lifetime), max_tokens_per_account (live tokens; a login beyond revokes the oldest), "
      "new_guests_per_address_per_hour (new guest accounts from one address; 429 beyond), event_points_per_second "
      "and event_points_burst (event score and counter points an account may report; 429 beyond), max_amount and "
      "max_event_amount (any amount field), max_balance, max_log_length, leaderboard_size, "
      "username_min_length / username_max_length.\n"
      "Fixed limits: request header and chunked trailer 16 KiB (431 beyond); form fields must be UTF-8 without NUL "
      "and JSON bodies nest at most 16 deep (400 otherwise); bearer tokens at most 512 characters; identity "
      "tokens must expire within a day of being issued.\n"
      "GET /metrics answers the counters in the Prometheus text format, GET /ready 200 when the database answers.");
  // The macro returns from main on --help or a bad argument, so nothing below runs then: no limit
  // is raised, no thread is started and no database is touched.
  CLI11_PARSE(app, argc, argv);
  o.log_requests = !quiet;

  // Has to come before the server is built and started, since the connection maximum is lowered to
  // fit the descriptor limit. Raised later, the extra descriptors might not be counted.
  raise_descriptor_limit();
  backend::log::buffer_default_logger();
  // Request lines reach the log within a second even when it is a file or a pipe.
  spdlog::flush_every(std::chrono::seconds(1));
  backend::Server server(o);
  std::string error;
  // The error goes through the logger, so the logger is shut down before returning to get the line
  // written. The exit status 1 tells the caller that the server never listened.
  if (!server.start(&error)) {
    spdlog::error("pantry-server: {}", error);
    spdlog::shutdown();
    return 1;
  }
  // Asks the server for the port instead of printing o.listen, because with port 0 the system
  // picks one and only the running server knows it.
  spdlog::info("pantry-server listening on port {}", server.port());
  spdlog::default_logger()->flush();  // whoever started the server may be waiting for this line
  // The main thread rests here for the server's whole life, while requests are answered on other
  // threads.
  const int sig = wait_for_signal();
  spdlog::info("pantry-server: signal {}, draining", sig);
  // Stopping comes before the log shutdown so that requests finishing during the drain can still
  // write their lines. The signals are still blocked here, so a second SIGTERM or Ctrl-C stays
  // pending and does not cut the drain short.
  server.stop();
  spdlog::info("pantry-server: stopped");
  spdlog::shutdown();  // writes what is still buffered
  return 0;
}
