#pragma once

#include "platform/record_lock.h"

namespace quillomat::sim {

// Record locks that a test scripts: by default every lock is taken at once; `outcome` makes the
// next ones time out (another machine in its read-check-write) or find no lock service. Counts
// what was asked, and whether a lock was ever taken while one was held.
class SimRecordLocks : public platform::RecordLocks {
 public:
  platform::LockOutcome Lock(int fd, platform::LockKind kind, int timeout_ms) override {
    ++locks;
    last_timeout_ms = timeout_ms;
    if (outcome != platform::LockOutcome::kHeld) return outcome;
    if (held > 0) nested = true;
    ++held;
    return outcome;
  }
  void Unlock(int) override {
    ++unlocks;
    if (held > 0) --held;
  }

  platform::LockOutcome outcome = platform::LockOutcome::kHeld;
  int locks = 0, unlocks = 0, held = 0, last_timeout_ms = 0;
  bool nested = false;
};

}  // namespace quillomat::sim
