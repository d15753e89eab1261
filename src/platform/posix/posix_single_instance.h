#pragma once

#include <string>

#include "platform/posix/runtime_folder.h"
#include "platform/single_instance.h"

namespace quillomat::posix {

// The instance marker is a lock file in the user's runtime folder, one per X server, held
// with flock: the kernel drops the lock when the process ends, however it ends, so a crash
// never leaves a stale "already running".
class PosixSingleInstance : public platform::SingleInstance {
 public:
  explicit PosixSingleInstance(RuntimePlace place = RuntimePlace::FromEnvironment())
      : folder_(std::move(place)) {}
  ~PosixSingleInstance() override;

  bool Claim() override;
  void Release() override;

  std::string LockPath() const { return folder_.PathOf(kLockName); }

 private:
  static constexpr char kLockName[] = "lock";

  RuntimeFolder folder_;
  int fd_ = -1;
};

}  // namespace quillomat::posix
