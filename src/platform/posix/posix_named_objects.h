#pragma once

#include <string>

#include "platform/named_objects.h"
#include "platform/posix/runtime_folder.h"

namespace quillomat::posix {

// Named blocks and mutexes as files in the user's runtime folder, one set per display:
// a block is its file mapped shared, a mutex is a file that a process takes with flock on its
// own descriptor, which the kernel drops when the holder ends, however it ends. Nobody but
// the user can create, replace or read them, so another user can neither keep the program
// from starting nor see its index.
class PosixNamedObjects : public platform::NamedObjects {
 public:
  explicit PosixNamedObjects(RuntimePlace place = RuntimePlace::FromEnvironment())
      : folder_(std::move(place)) {}

  std::string Problem() override { return folder_.Problem(); }
  std::unique_ptr<platform::SharedBlock> CreateBlock(const std::string& name, size_t size) override;
  std::unique_ptr<platform::NamedMutex> CreateMutex(const std::string& name) override;

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

 private:
  RuntimeFolder folder_;
};

}  // namespace quillomat::posix
