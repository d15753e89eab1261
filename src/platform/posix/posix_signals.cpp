#include "platform/posix/posix_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace quillomat::posix {

namespace {

// A signal handler can reach only what lives outside any object; these are set before the
// handlers are installed and read with lock-free atomics.
std::atomic<int> quit_fd{-1};
std::atomic<pid_t> owner{0};
std::atomic<void (*)()> release_keys{nullptr};
std::atomic<int> termination{0};

constexpr int kEndInOrder[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kStop[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kEndAtOnce[] = {SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,  SIGVTALRM, SIGPROF,
                              SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGSEGV,  SIGBUS,    SIGILL,
                              SIGFPE,  SIGABRT, SIGIO,   SIGPWR,  SIGSTKFLT};

template <size_t N>
bool In(const int (&list)[N], int sig) {
  for (int s : list) {
    if (s == sig) return true;
  }
  return false;
}

void Default(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Raised from inside the handler, the signal is blocked until the handler returns, and then
// takes its default action; a fault returns to its instruction and faults again.
void EndAsByDefault(int sig) {
  Default(sig);
  raise(sig);
}

void OnSignal(int sig) {
  const int saved_errno = errno;
  if (getpid() != owner.load()) {
    EndAsByDefault(sig);
    errno = saved_errno;
    return;
  }
  if (auto* release = release_keys.load()) release();
  if (In(kStop, sig)) {
    // SIGSTOP cannot be caught: the process stops here and goes on when continued.
    kill(getpid(), SIGSTOP);
  } else if (In(kEndInOrder, sig)) {
    int none = 0;
    const int fd = quit_fd.load();
    if (fd < 0 || !termination.compare_exchange_strong(none, sig)) {
      EndAsByDefault(sig);  // nothing listens, or the second request: end now
    } else {
      const char byte = 1;
      [[maybe_unused]] auto n = write(fd, &byte, 1);
    }
  } else {
    EndAsByDefault(sig);
  }
  errno = saved_errno;
}

template <size_t N>
void Catch(const int (&list)[N]) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Blocking the other caught signals meanwhile keeps two handlers from sending the same
  // releases at once.
  for (int s : kEndInOrder) sigaddset(&action.sa_mask, s);
  for (int s : kStop) sigaddset(&action.sa_mask, s);
  for (int s : kEndAtOnce) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int sig : list) {
    // A signal ignored when the program started (SIGHUP under nohup) stays ignored.
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

template <size_t N>
void Uncatch(const int (&list)[N]) {
  for (int sig : list) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == OnSignal) Default(sig);
  }
}

}  // namespace

void CatchTerminationSignals(int fd, void (*release)()) {
  quit_fd = fd;
  release_keys = release;
  owner = getpid();
  Catch(kEndInOrder);
  Catch(kStop);
  Catch(kEndAtOnce);
}

void RestoreDefaultSignals() {
  Uncatch(kEndInOrder);
  Uncatch(kStop);
  Uncatch(kEndAtOnce);
}

int TerminationSignal() { return termination.load(); }

}  // namespace quillomat::posix
