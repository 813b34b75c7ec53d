#pragma once
// The engine log: one log for the whole program (spdlog underneath). The game has no
// log levels of its own; info/warn/error only say how the engine should file the line.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);

// Sends the log to a file (appending) instead of standard error.
void to_file(const std::filesystem::path& path);
// Sends the log to standard error (the default).
void to_stderr();
// Silences the log.
void to_nothing();
// Every line also goes to the observer (tests use it); nullptr removes it.
void observe(std::function<void(std::string_view)> observer);

}  // namespace engine::log
