#include "engine/device/quit_signal.h"

#include <csignal>

namespace engine {

namespace {
volatile std::sig_atomic_t g_quit = 0;

extern "C" void on_quit_signal(int) { g_quit = 1; }
}  // namespace

void install_quit_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read waiting for a command returns
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool quit_signalled() { return g_quit != 0; }

void signal_quit() { g_quit = 1; }

}  // namespace engine
