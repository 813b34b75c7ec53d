// pantry-game: the game. `play` is for a person: a window where a display is available,
// else the full-screen terminal view (`--terminal` forces it). `console` is the line
// protocol for scripts; it can render the screen to PNG files without any display.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/content/content.h"
#include "engine/device/clock.h"
#include "engine/device/quit_signal.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/services/ads.h"
#include "engine/services/identity_provider.h"
#include "engine/services/key_file.h"
#include "engine/services/notification_sink.h"
#include "engine/services/store_sandbox.h"
#include "frontend/console/console.h"
#include "frontend/sim/checks.h"
#include "frontend/sim/report.h"
#include "frontend/sim/sim.h"
#include "frontend/terminal/terminal.h"
#include "frontend/window/screen.h"
#include "frontend/window/window.h"
#include "game/world.h"
#include "wire/data_folder.h"

#if __has_include("backend/server.h")
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "backend/server.h"
#define PANTRY_EMBEDDED_SERVER 1
#endif

namespace {

// The offerwall's callback key, random and owner-only in its folder, made at first use.
std::string offerwall_key(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return engine::services::load_or_make_private_key(dir / "key").value_or("");
}

// "1600x900" as a size; {0, 0} when it is not one.
std::pair<int, int> parse_size(const std::string& v) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
      w > 16384 || h > 16384)
    return {0, 0};
  return {w, h};
}

struct Options {
  std::string mode = "play";
  bool terminal = false;
  std::string screenshot_dir;
  std::pair<int, int> screen_size{1280, 720};  // the window's, and the shape screenshots take
  std::string data;
  uint64_t seed = 0;
  std::string time;
  std::string server;
  std::string store = "buy";
  std::string account;
  std::string device_id;
  bool developer_keys = false;
  std::string ads = "ok";
  std::string offerwall = "ok";
};

#ifdef PANTRY_EMBEDDED_SERVER
// The game server inside this process, on a loopback port, its database and request log in
// `dir`; null with a message on stderr when it does not start.
std::unique_ptr<backend::Server> start_embedded_server(const std::filesystem::path& dir, const game::Settings& settings,
                                                       int threads) {
  // The embedded server's request log goes to its own file, not over the game's screen.
  try {
    spdlog::set_default_logger(spdlog::basic_logger_mt("server", (dir / "server.log").string()));
    spdlog::flush_every(std::chrono::seconds(1));
  } catch (const spdlog::spdlog_ex&) {
  }
  backend::ServerOptions so;
  so.listen = "127.0.0.1:0";
  so.db = "sqlite:" + (dir / "server.db").string();
  so.identity_public_key = settings.identity->public_key();
  so.store_public_key = settings.store->public_key();
  so.offerwall_secret = settings.offerwall_secret;
  so.accept_sandbox_receipts = true;
  so.threads = threads;
  auto server = std::make_unique<backend::Server>(so);
  std::string err;
  if (!server->start(&err)) {
    std::cerr << "pantry: the embedded game server did not start: " << err << "\n";
    return nullptr;
  }
  return server;
}
#endif

struct SimCommand {
  frontend::sim::Options options;
  std::string server;
  bool check = false;
  int jobs = 1;
};

// The balance targets over the run; false when one failed (each printed with where).
bool check_targets(const frontend::sim::Run& r) {
  const auto failures = frontend::sim::check(r.rows, frontend::sim::read_targets(engine::Content::default_dir()));
  for (const auto& f : failures) std::cout << "FAILED " << f.check << ": " << f.where << "\n";
  std::cout << (failures.empty() ? "every balance target holds\n"
                                 : std::to_string(failures.size()) + " balance target failure(s)\n");
  return failures.empty();
}

// What the players' requests met: how many a second, and how long a player waited.
void print_traffic(frontend::sim::Run& r) {
  auto& w = r.answer_waits;
  std::sort(w.begin(), w.end());
  auto ms = [&w](double q) { return w.empty() ? 0.0 : 1000 * w[std::min(w.size() - 1, size_t(q * double(w.size())))]; };
  std::printf("%lld requests, %.1f a second; waits for an answer: %zu, median %.1f ms, 95%% %.1f ms, longest %.1f ms\n",
              r.requests, r.wall_seconds > 0 ? double(r.requests) / r.wall_seconds : 0.0, w.size(), ms(0.5), ms(0.95),
              w.empty() ? 0.0 : 1000 * w.back());
}

// `sim`: simulated players against the embedded server (or --server), then the report.
int run_sim(SimCommand& c) {
  auto& o = c.options;
  const auto work = o.out / "players";
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(work, ec);
  engine::log::to_file(work / "pantry.log");
  // The identity provider and store stand-ins stay in the report folder from run to run, so
  // that a server started with their public keys (key.pub) signs these players in.
  auto identity = engine::services::IdentityProvider::open(o.out / "identity");
  auto store = engine::services::SandboxStore::open(o.out / "store");
  if (!identity || !store) {
    std::cerr << "pantry: " << (identity ? store.error() : identity.error()) << "\n";
    return 1;
  }
  o.identity = std::move(*identity);
  o.store = std::move(*store);
  // Each process of the run starts its own embedded server, unless --server names one.
  frontend::sim::Prepare prepare = [](frontend::sim::Options&) { return std::shared_ptr<void>(); };
  if (!c.server.empty()) {
    std::string why;
    if (!engine::net::url_allowed(c.server, &why)) {
      std::cerr << "pantry: --server: " << why << "\n";
      return 2;
    }
    o.api_base_url = c.server.back() == '/' ? c.server : c.server + "/";
  } else {
#ifdef PANTRY_EMBEDDED_SERVER
    prepare = [](frontend::sim::Options& po) -> std::shared_ptr<void> {
      game::Settings s;
      s.identity = po.identity;
      s.store = po.store;
      const auto dir = po.out / "players" / ("server-" + std::to_string(po.first_player));
      std::filesystem::create_directories(dir);
      std::shared_ptr<backend::Server> embedded = start_embedded_server(dir, s, 2);
      if (!embedded) throw std::runtime_error("the embedded game server did not start");
      po.api_base_url = "http://127.0.0.1:" + std::to_string(embedded->port()) + "/";
      return embedded;
    };
#endif
  }
  try {
    frontend::sim::Run r;
    if (c.jobs > 1) {
      r = frontend::sim::run_in_processes(o, c.jobs, prepare);
    } else {
      const auto server = prepare(o);
      r = frontend::sim::run(o);
    }
    for (const auto& f : frontend::sim::write_report(r, o.out)) std::cout << f.string() << "\n";
    const double days = static_cast<double>(o.players) * o.days;
    std::printf("%d %s players x %d days in %.1f s (%.2f s per player-day)\n", o.players, o.policy.c_str(), o.days,
                r.wall_seconds, days > 0 ? r.wall_seconds / days : 0.0);
    print_traffic(r);
    std::fflush(stdout);
    if (c.check && !check_targets(r)) return 1;
  } catch (const std::exception& e) {
    std::cerr << "pantry: sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

enum class FrontEnd { Console, Terminal, Window };

FrontEnd pick_front_end(const Options& o) {
  if (o.mode == "console") return FrontEnd::Console;
  if (!o.terminal && frontend::window::display_available()) return FrontEnd::Window;
  return FrontEnd::Terminal;
}

// The line protocol: prompts and shows the screen after each command on a terminal.
// Screenshots render off screen; the renderer is made on the first one.
void run_console(engine::Engine& engine, game::World& world, const std::string& screenshot_dir = {},
                 std::pair<int, int> shape = {1280, 720}) {
  frontend::Console c(engine, world, std::cout);
  std::unique_ptr<frontend::window::Screen> screen;
  const auto started = std::chrono::steady_clock::now();
  c.set_shooter(
      [&](const std::string& file, std::string* error) {
        try {
          if (!screen) {
            screen = std::make_unique<frontend::window::Screen>(engine.content());
            screen->set_size(frontend::window::Layout::logical_size(static_cast<float>(shape.first),
                                                                    static_cast<float>(shape.second)));
          }
        } catch (const std::exception& e) {
          *error = e.what();
          return false;
        }
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return screen->shot(engine.stage(), file, t, error);
      },
      screenshot_dir);
  c.run(std::cin, isatty(STDIN_FILENO) != 0);
}

void run_front_end(FrontEnd front_end, engine::Engine& engine, game::World& world, const Options& o) {
  switch (front_end) {
    case FrontEnd::Window:
      if (frontend::window::run_window(engine, world, {o.screen_size.first, o.screen_size.second}) == 0) return;
      std::cerr << "pantry: the window did not open; playing in the terminal\n";
      [[fallthrough]];
    case FrontEnd::Terminal:
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        frontend::Terminal t(engine, world);
        if (t.run()) return;
      }
      std::cerr << "pantry: no terminal for the full-screen view; reading commands line by line\n";
      run_console(engine, world);
      return;
    case FrontEnd::Console:
      run_console(engine, world, o.screenshot_dir, o.screen_size);
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pantry: gather food and build up a home"};
  Options o;
  app.require_subcommand(0, 1);
  auto add_common = [&o](CLI::App* c) {
    c->add_option("--data", o.data, "data folder (default $XDG_DATA_HOME/pantry, else ~/.local/share/pantry)");
    c->add_option("--seed", o.seed, "seed of the random generator (default: random)");
    c->add_option("--time", o.time, "start the clock at this ISO 8601 moment (local time unless it ends in Z or an offset); it then follows game time");
    c->add_option("--server", o.server, "API base URL of the game server (default: the embedded server)");
    c->add_option("--account", o.account, "account name for the account sign-in (default: asked)");
    c->add_option("--device-id", o.device_id, "guest device identifier (default: a random id kept in the preferences)");
    c->add_option("--store", o.store, "how the store sandbox answers purchases: buy, cancel, fail, owned, closed")
        ->check([](const std::string& v) {
          return engine::services::store_outcome_from_name(v) ? std::string() : "one of buy, cancel, fail, owned, closed";
        });
    c->add_option("--ads", o.ads, "what the advertising stand-in does: ok (earned), none (no fill), fail (fails to show), close (closed early)")
        ->check(CLI::IsMember({"ok", "none", "fail", "close"}));
    c->add_option("--offerwall", o.offerwall, "whether the offerwall stand-in connects: ok or fail")
        ->check(CLI::IsMember({"ok", "fail"}));
    c->add_flag("--developer-keys", o.developer_keys, "the quest tracker's keys H, J, K finish the house, energy and Cookalog quests; the console verb finish GROUP a group's");
  };
  auto* play = app.add_subcommand("play", "play the game");
  auto* console = app.add_subcommand("console", "drive the game with text commands on standard input");
  add_common(play);
  add_common(console);
  console->add_option("--screenshot", o.screenshot_dir, "write the screen after every command to DIR/NNNN.png");
  auto size_option = [&o](CLI::App* c, const char* help) {
    c->add_option_function<std::string>(
         "--size", [&o](const std::string& v) { o.screen_size = parse_size(v); }, help)
        ->check([](const std::string& v) { return parse_size(v).first > 0 ? std::string() : "WIDTHxHEIGHT, e.g. 1600x900"; });
  };
  size_option(console, "the window shape screenshots are made for, WIDTHxHEIGHT (default 1280x720)");
  size_option(play, "the window's first size, WIDTHxHEIGHT (default 1280x720)");
  play->add_flag("--terminal", o.terminal, "the full-screen terminal view even where a window could open");
  SimCommand sim_command;
  auto* sim = app.add_subcommand("sim", "simulated players through the console's commands, and their report");
  {
    auto& so = sim_command.options;
    sim->add_option("--policy", so.policy, "how they play")->check(CLI::IsMember(frontend::sim::policy_names()));
    sim->add_option("--players", so.players, "how many players")->check(CLI::Range(1, 100000));
    sim->add_option("--days", so.days, "days each plays")->check(CLI::Range(1, 365));
    sim->add_option("--seed", so.seed, "seed of the run (each player's device derives its own)");
    sim->add_option("--out", so.out, "report folder (default sim-out)");
    sim->add_option("--server", sim_command.server, "API base URL of the game server (default: the embedded server)");
    sim->add_option("--jobs", sim_command.jobs, "processes playing at once, each a share of the players (default 1)")
        ->check(CLI::Range(1, 256));
    sim->add_flag("--check", sim_command.check, "check the balance targets (content sim/targets.json); exit 1 when one fails");
  }
  CLI11_PARSE(app, argc, argv);
  if (sim->parsed()) return run_sim(sim_command);
  if (console->parsed()) o.mode = "console";

  engine::EngineOptions eo;
  eo.data_dir = o.data.empty() ? wire::default_data_folder() : std::filesystem::path(o.data);
  eo.seed = o.seed;
  if (!o.time.empty()) {
    // The player's own clock: the day and night, midnight and reminders keep the system's zone.
    eo.fixed_time = engine::parse_local_iso8601(o.time);
    eo.fixed_time_local = true;
    if (!eo.fixed_time) {
      std::cerr << "pantry: --time: not an ISO 8601 moment: " << o.time << "\n";
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(eo.data_dir, ec);
  engine::log::to_file(eo.data_dir / "pantry.log");

  game::Settings settings;
  settings.account = o.account;
  settings.device_id = o.device_id;
  settings.developer_keys = o.developer_keys;
  if (auto ads = engine::services::parse_ad_outcome(o.ads)) settings.ads = *ads;
  settings.offerwall_connects = o.offerwall == "ok";
  // The offerwall stand-in and the embedded server share a key kept in the data folder; a
  // server elsewhere holds the key given in $PANTRY_OFFERWALL_SECRET.
  if (const char* k = std::getenv("PANTRY_OFFERWALL_SECRET"); k && *k) settings.offerwall_secret = k;
  if (const char* s = std::getenv("PANTRY_PASSWORD"); s && *s) settings.password = s;
  // The stand-ins of the platform's identity provider and store run in this process, each with
  // its own key made at first run in the data folder.
  auto identity = engine::services::IdentityProvider::open(eo.data_dir / "identity");
  auto store = engine::services::SandboxStore::open(eo.data_dir / "store");
  if (!identity || !store) {
    std::cerr << "pantry: " << (identity ? store.error() : identity.error()) << "\n";
    return 1;
  }
  settings.identity = std::move(*identity);
  settings.store = std::move(*store);
  settings.store->set_outcome(*engine::services::store_outcome_from_name(o.store));
  // With a window on a desktop, notifications that come due while the game runs show there.
  const FrontEnd front_end = pick_front_end(o);
  if (front_end == FrontEnd::Window) settings.notification_sink = engine::services::desktop_notifications("Pantry");

#ifdef PANTRY_EMBEDDED_SERVER
  std::unique_ptr<backend::Server> embedded;
#endif
  if (!o.server.empty()) {
    std::string why;
    if (!engine::net::url_allowed(o.server, &why)) {
      std::cerr << "pantry: --server: " << why << "\n";
      return 2;
    }
    settings.api_base_url = o.server.back() == '/' ? o.server : o.server + "/";
  } else {
#ifdef PANTRY_EMBEDDED_SERVER
    if (settings.offerwall_secret.empty()) settings.offerwall_secret = offerwall_key(eo.data_dir / "offerwall");
    embedded = start_embedded_server(eo.data_dir, settings, 2);  // one player: a small pool is plenty
    if (!embedded) return 1;
    settings.api_base_url = "http://127.0.0.1:" + std::to_string(embedded->port()) + "/";
#endif
  }

  engine::Engine engine(eo);
  game::World world(engine, settings);
  if (!world.ok()) {
    std::cerr << "pantry: " << world.error() << "\n";
    return 1;
  }
  engine::install_quit_signals();
  run_front_end(front_end, engine, world, o);
  // However the run ended (quit, end of input, a signal), what the player did is kept.
  world.shutdown();
  return 0;
}
