#pragma once

namespace quillomat::posix {

// What the signals that end or stop a program do while a macro may hold keys down. Each
// handler first calls `release` (which must be async-signal-safe; it lets go of the keys that
// the program's synthetic input holds), then:
// - SIGTERM, SIGINT and SIGHUP ask the program to end in order: one byte is written to
//   `quit_fd` (an event loop's quit pipe) and TerminationSignal() names the signal. A second
//   one before the program has ended ends it at once.
// - SIGTSTP, SIGTTIN and SIGTTOU stop the program as they would have.
// - Every other signal that ends a program unless caught (SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
//   SIGUSR2, the crash signals, ...) takes its default action.
// In a process forked since (a child before its exec, or a helper that stays), the handlers
// only take the default action: the keys and the pipe are the parent's.
void CatchTerminationSignals(int quit_fd, void (*release)());

// Every signal above back to its default action.
void RestoreDefaultSignals();

// The signal that asked the program to end, or 0.
int TerminationSignal();

// The handlers for as long as it lives. Declared after the event loop whose quit pipe they
// write to and before the input whose keys they let go, it ends after the input (so the keys
// are let go on every path) and before the pipe is closed.
class CaughtTerminationSignals {
 public:
  CaughtTerminationSignals(int quit_fd, void (*release)()) {
    CatchTerminationSignals(quit_fd, release);
  }
  ~CaughtTerminationSignals() { RestoreDefaultSignals(); }
  CaughtTerminationSignals(const CaughtTerminationSignals&) = delete;
  CaughtTerminationSignals& operator=(const CaughtTerminationSignals&) = delete;
};

}  // namespace quillomat::posix
