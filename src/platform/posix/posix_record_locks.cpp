/*
 * Takes a whole-file fcntl lock by retrying a non-blocking attempt with naps that grow, until a
 * deadline on the monotonic clock. Unlock first tries the open-file-description form, then the
 * classic one.
 */
#include "platform/posix/posix_record_locks.h"

#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quillomat::posix {

namespace {

int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Monotonic time, so a change to the wall clock never moves the deadline.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Nap(int ms) {
  timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the time left back into pause, so an interrupted nap sleeps only the rest.
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  lock.l_pid = 0;  // open-file-description locks require 0
  return lock;
}

// One attempt: 0 when taken, else the errno.
int TryLock(int fd, short type) {
  struct flock lock = WholeFile(type);
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  // Only EINVAL, which means the kernel lacks the command, falls through to the classic lock. The
  // lock is built fresh for that second call.
  if (errno != EINVAL) return errno;
  lock = WholeFile(type);
#endif
  return ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : errno;
}

}  // namespace

platform::LockOutcome PosixRecordLocks::Lock(int fd, platform::LockKind kind, int timeout_ms) {
  const short type = kind == platform::LockKind::kExclusive ? F_WRLCK : F_RDLCK;
  // A negative timeout counts as 0, which gives one attempt.
  const int64_t deadline = MonotonicMs() + std::max(timeout_ms, 0);
  int nap = 1;
  for (;;) {
    const int error = TryLock(fd, type);
    if (error == 0) return platform::LockOutcome::kHeld;
    // These errors mean the file system cannot lock this file, and waiting would not change that.
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
      return platform::LockOutcome::kUnsupported;
    }
    if (error != EAGAIN && error != EACCES && error != EINTR) return platform::LockOutcome::kFailed;
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return platform::LockOutcome::kTimedOut;
    // The other holder keeps it only for a read-check-write: a short nap is usually enough.
    Nap(static_cast<int>(std::min<int64_t>(nap, left)));
    // Naps of 1, 2, 4, 8, 16, then 20 ms, each cut to the time left. With 10 ms the tries come at
    // 0, 1, 3 and 7 ms, a nap of 3 follows, and the next failure finds 0 left.
    nap = std::min(nap * 2, 20);
  }
}

void PosixRecordLocks::Unlock(int fd) {
  struct flock lock = WholeFile(F_UNLCK);
#ifdef F_OFD_SETLK
  // It stops here when the OFD unlock worked or failed for any reason but EINVAL.
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 || errno != EINVAL) return;
  lock = WholeFile(F_UNLCK);
#endif
  ::fcntl(fd, F_SETLK, &lock);
}

}  // namespace quillomat::posix
