#include "platform/posix/posix_single_instance.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quillomat::posix {

PosixSingleInstance::~PosixSingleInstance() { Release(); }

bool PosixSingleInstance::Claim() {
  if (fd_ >= 0) return true;
  const int fd = folder_.OpenFile(kLockName);
  // Without a place for the marker the rule cannot be kept; that is no reason to refuse
  // the user their program. (A runtime folder that is not the user's own refuses the start
  // before this, through the named objects.)
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  fd_ = fd;
  return true;
}

void PosixSingleInstance::Release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace quillomat::posix
