/*
 * Turns files from the runtime folder into shared blocks, mapped MAP_SHARED, and into mutex
 * handles that hold an open descriptor. RuntimeFolder::OpenFile checks who owns each file; these
 * classes only map or hold what it returns.
 */
#include "platform/posix/posix_named_objects.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillomat::posix {

namespace {

class PosixBlock : public platform::SharedBlock {
 public:
  PosixBlock(uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Unmaps exactly the length that was mapped.
  ~PosixBlock() override { munmap(data_, size_); }
  uint8_t* Data() override { return data_; }
  size_t Size() const override { return size_; }

 private:
  uint8_t* data_;
  size_t size_;
};

class PosixMutex : public platform::NamedMutex {
 public:
  explicit PosixMutex(int fd) : fd_(fd) {}
  // Closing the descriptor drops any flock taken on it.
  ~PosixMutex() override { close(fd_); }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<platform::SharedBlock> PosixNamedObjects::CreateBlock(const std::string& name,
                                                                      size_t size) {
  const int fd = folder_.OpenFile(name);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A new file is zero-filled by growing it; an existing one keeps its contents.
  if (fstat(fd, &st) != 0 ||
      (static_cast<size_t>(st.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0)) {
    close(fd);
    return nullptr;
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after the descriptor is closed, so the block holds no descriptor.
  close(fd);
  if (data == MAP_FAILED) return nullptr;
  return std::make_unique<PosixBlock>(static_cast<uint8_t*>(data), size);
}

std::unique_ptr<platform::NamedMutex> PosixNamedObjects::CreateMutex(const std::string& name) {
  const int fd = folder_.OpenFile(name);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixMutex>(fd);
}

}  // namespace quillomat::posix
