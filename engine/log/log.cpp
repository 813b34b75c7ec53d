/*
 * Sends lines from any thread to one replaceable spdlog logger and then to an optional observer.
 * One mutex guards both, so lines are written one at a time and a change of destination falls
 * between two lines. The logger is created on first use, on standard error, unless a destination
 * was chosen earlier.
 */
#include "engine/log/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace engine::log {
namespace {

std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;
std::function<void(std::string_view)> g_observer;

std::shared_ptr<spdlog::logger> make(spdlog::sink_ptr sink) {
  // Built directly and not registered with spdlog, so a new logger can reuse the name while the
  // old one is still held.
  auto l = std::make_shared<spdlog::logger>("pantry", std::move(sink));
  l->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
  // Info lines may wait in a file's buffer until a warning or error flushes them.
  l->flush_on(spdlog::level::warn);
  return l;
}

// The caller must hold g_mutex, since this may create g_logger.
spdlog::logger& logger() {
  if (!g_logger) g_logger = make(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  return *g_logger;
}

void write(spdlog::level::level_enum lvl, std::string_view line) {
  std::lock_guard lock(g_mutex);
  // The line is passed as an argument, not as the format, so braces in it are printed as they are.
  logger().log(lvl, "{}", line);
  // Runs with g_mutex held: an observer must not log or call observe, as the mutex is not
  // recursive.
  if (g_observer) g_observer(line);
}

}  // namespace

void info(std::string_view line) { write(spdlog::level::info, line); }
void warn(std::string_view line) { write(spdlog::level::warn, line); }
void error(std::string_view line) { write(spdlog::level::err, line); }

void to_file(const std::filesystem::path& path) {
  std::lock_guard lock(g_mutex);
  try {
    g_logger = make(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string()));
  } catch (const spdlog::spdlog_ex&) {
    // A file that cannot be opened sends the log to standard error, whatever the destination was
    // before.
    g_logger = make(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  }
}

void to_stderr() {
  std::lock_guard lock(g_mutex);
  g_logger = make(std::make_shared<spdlog::sinks::stderr_sink_mt>());
}

void to_nothing() {
  std::lock_guard lock(g_mutex);
  g_logger = make(std::make_shared<spdlog::sinks::null_sink_mt>());
}

void observe(std::function<void(std::string_view)> observer) {
  std::lock_guard lock(g_mutex);
  g_observer = std::move(observer);
}

}  // namespace engine::log
