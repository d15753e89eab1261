#pragma once

namespace quillomat::platform {

enum class LockKind {
  kShared,     // for reading: others may read too
  kExclusive,  // for a read-check-write: no other holder of either kind
};

enum class LockOutcome {
  kHeld,         // the lock is taken; Unlock gives it back
  kTimedOut,     // another process (or machine) held a conflicting lock for the whole wait
  kUnsupported,  // the file system keeps no such locks (an NFS mount without its lock service)
  kFailed,       // any other error
};

// Advisory locks over a whole open file, seen by every process that asks for them: on this
// machine, and on the others that share the file over NFS or SMB. They never stop a plain read
// or write; they make a read-check-write of cooperating programs one step. The kernel drops a
// lock when its descriptor is closed or the process ends, however it ends.
class RecordLocks {
 public:
  virtual ~RecordLocks() = default;
  // Waits at most timeout_ms for a conflicting holder to let go; never for ever. An exclusive
  // lock needs a descriptor open for writing.
  virtual LockOutcome Lock(int fd, LockKind kind, int timeout_ms) = 0;
  virtual void Unlock(int fd) = 0;
};

}  // namespace quillomat::platform
