// pantry-server: the game server alone.
#include "backend/server.h"

#include <CLI/CLI.hpp>
#include <spdlog/async.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Many keep-alive connections need many descriptors.
void raise_descriptor_limit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// Request threads hand their lines to one writer thread instead of taking the console's lock
// and writing each line themselves; plain text, no colour codes. Lines wait rather than drop
// when the queue is full.
void log_through_a_writer_thread() {
  spdlog::init_thread_pool(16384, 1);
  auto sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
  auto logger = std::make_shared<spdlog::async_logger>("", std::move(sink), spdlog::thread_pool(),
                                                       spdlog::async_overflow_policy::block);
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(std::move(logger));
}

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
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  backend::ServerOptions o;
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
  app.add_option("--identity-secret", o.identity_secret,
                 "secret of the sign-in tokens (else config identity_secret, $PANTRY_IDENTITY_SECRET, "
                 "development default)");
  app.add_option("--store-secret", o.store_secret,
                 "secret of the store receipts (else config store_secret, $PANTRY_STORE_SECRET, development default)");
  app.add_option("--threads", o.threads, "request threads (0: one per core, at least 2)")->capture_default_str();
  app.add_option("--db-pool", o.db_pool, "database connections (0: threads + 2)")->capture_default_str();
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
                 "connections open at once from one remote address")
      ->capture_default_str();
  app.add_option("--drain-timeout-ms", o.drain_timeout_ms, "how long SIGTERM waits for requests in progress")
      ->capture_default_str();
  app.add_flag("--quiet", quiet, "no log line per request");
  CLI11_PARSE(app, argc, argv);
  o.log_requests = !quiet;

  raise_descriptor_limit();
  log_through_a_writer_thread();
  // Request lines reach the log within a second even when it is a file or a pipe.
  spdlog::flush_every(std::chrono::seconds(1));
  backend::Server server(o);
  std::string error;
  if (!server.start(&error)) {
    spdlog::error("pantry-server: {}", error);
    spdlog::shutdown();
    return 1;
  }
  spdlog::info("pantry-server listening on port {}", server.port());
  const int sig = wait_for_signal();
  spdlog::info("pantry-server: signal {}, draining", sig);
  server.stop();
  spdlog::info("pantry-server: stopped");
  spdlog::shutdown();  // writes what is still queued
  return 0;
}
