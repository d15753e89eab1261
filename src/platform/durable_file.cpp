#include "platform/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/outside_file.h"

namespace quillomat::platform {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A replacement's temporary file: this prefix and six letters or digits (mkstemp's).
constexpr std::string_view kTempPrefix = ".qlx-tmp-";
constexpr size_t kTempRandomChars = 6;

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempRandomChars || !name.starts_with(kTempPrefix)) {
    return false;
  }
  return std::all_of(name.begin() + kTempPrefix.size(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Creates the temporary file in dir and holds an exclusive flock on it until it is closed, so
// that RemoveStaleTemporaryFiles knows it is being written. Sets temp to its path.
int CreateLockedTemporary(const std::string& dir, std::string& temp) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    temp = dir + "/" + std::string(kTempPrefix) + std::string(kTempRandomChars, 'X');
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return -1;
    int locked;
    do {
      locked = ::flock(fd.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat st {};
    // A cleaner can take the file for a stale one in the moment before the lock: then it is
    // gone (no links left), and a new one is made.
    if (locked != 0 || ::fstat(fd.get(), &st) != 0) return -1;
    if (st.st_nlink > 0) return fd.Release();
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool UniqueFd::Close() {
  const int fd = fd_;
  fd_ = -1;
  return fd < 0 || ::close(fd) == 0;
}

std::string ReplacementTarget(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    auto target = std::filesystem::canonical(path, ec);
    if (!ec) return target.string();
  }
  return path;
}

int RemoveStaleTemporaryFiles(const std::string& dir) {
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() < 0) return 0;
  std::vector<std::string> names;
  {
    const int list_fd = ::fcntl(dir_fd.get(), F_DUPFD_CLOEXEC, 0);
    DIR* list = list_fd < 0 ? nullptr : ::fdopendir(list_fd);
    if (!list) {
      if (list_fd >= 0) ::close(list_fd);
      return 0;
    }
    while (const dirent* entry = ::readdir(list)) {
      if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(list);
  }
  const uid_t me = ::geteuid();
  int removed = 0;
  for (const std::string& name : names) {
    // Never through a link, never waiting on a FIFO; only a regular file of this user.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    UniqueFd fd(::openat(dir_fd.get(), name.c_str(), O_RDONLY | kFlags));
    if (fd.get() < 0 && errno == EACCES) {
      fd = UniqueFd(::openat(dir_fd.get(), name.c_str(), O_WRONLY | kFlags));
    }
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) {
      continue;
    }
    // A writer holds its lock until its file is renamed: a lock that can be taken is a write
    // that was cut short.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat now {};
    if (::fstatat(dir_fd.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
      continue;
    }
    if (::unlinkat(dir_fd.get(), name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

bool ReplaceFileAtomically(const std::string& path, const std::function<bool(int fd)>& fill,
                           std::string* error) {
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + ": " + ErrnoText(err);
    return false;
  };
  const std::string target = ReplacementTarget(path);
  std::string dir = std::filesystem::path(target).parent_path().string();
  if (dir.empty()) dir = ".";

  mode_t mode = 0666 & ~CurrentUmask();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      if (error) *error = "cannot replace " + target + ": " + DescribeFileType(st.st_mode);
      return false;
    }
    mode = st.st_mode & 07777;
  }

  // What earlier writes left when they were cut short goes first.
  RemoveStaleTemporaryFiles(dir);
  std::string temp;
  UniqueFd fd(CreateLockedTemporary(dir, temp));
  if (fd.get() < 0) return fail("cannot create a temporary file in " + dir, errno);
  // The lock lives as long as any descriptor of the file: this one keeps it past the close
  // below (which must come before the rename, to see a late write error) until the rename.
  UniqueFd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  if (lock.get() < 0) {
    const int err = errno;
    fd.Close();
    ::unlink(temp.c_str());
    return fail("cannot create a temporary file in " + dir, err);
  }
  auto abandon = [&](const std::string& what) {
    const int err = errno;
    fd.Close();
    ::unlink(temp.c_str());
    return fail(what, err);
  };
  if (::fchmod(fd.get(), mode) != 0) return abandon("cannot set the permissions of " + temp);
  if (!fill(fd.get())) return abandon("cannot write " + temp);
  if (::fsync(fd.get()) != 0) return abandon("cannot flush " + temp);
  if (!fd.Close()) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot write " + temp, err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return fail("cannot rename " + temp + " to " + target, err);
  }
  lock.Close();
  // The new name must survive a power cut too. Some file systems cannot flush a directory;
  // the replacement has happened all the same, so that is not a failure.
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return true;
}

bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAllAt(int fd, void* data, size_t size, int64_t offset) {
  auto* bytes = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace quillomat::platform
