// The server's log: lines are formatted by the thread that logs them and gathered in memory;
// they reach the output when the buffer fills, at each flush (spdlog::flush_every) and at
// exit. No lock is held across a write by a request thread unless the buffer is full, and no
// thread is woken per line. Warnings and errors are written at once.
#pragma once

#include <cstdio>

namespace backend::log {

// Makes the default logger write this way to `out` (standard output by default).
void buffer_default_logger(std::FILE* out = stdout);

}  // namespace backend::log
