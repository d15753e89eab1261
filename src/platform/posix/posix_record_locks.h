#pragma once

#include "platform/record_lock.h"

namespace quillomat::posix {

// fcntl record locks on the whole file. Open-file-description locks (F_OFD_SETLK) belong to the
// descriptor, so closing another descriptor of the same file elsewhere in the program never
// drops them; where the kernel lacks them, classic process locks (F_SETLK) are used. Both reach
// the server on NFS (through its lock protocol) and SMB. The wait polls with short naps, so it
// is bounded and no signal is needed to end it.
class PosixRecordLocks : public platform::RecordLocks {
 public:
  platform::LockOutcome Lock(int fd, platform::LockKind kind, int timeout_ms) override;
  void Unlock(int fd) override;
};

}  // namespace quillomat::posix
