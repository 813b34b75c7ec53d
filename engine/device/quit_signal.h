#pragma once
// The operating system's request to end the run (an interrupt or termination signal).
// The handlers only set a flag; the frame driver and the front ends read it and end the
// run through the session's own shutdown, so nothing is lost to a Ctrl-C.
namespace engine {

// Installs the handlers of SIGINT and SIGTERM. A blocking read of the input returns
// when a signal arrives (the handlers do not restart it).
void install_quit_signals();
// True once one of those signals arrived.
bool quit_signalled();
// Sets the flag as a signal would (for tests and front ends that quit by other means).
void signal_quit();

}  // namespace engine
