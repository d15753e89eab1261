#include "platform/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillomat::platform {

namespace {

bool IsMissing(int err) { return err == ENOENT || err == ENOTDIR; }

// Appends what fd gives until its end or until the string holds limit bytes. False on an error
// (errno set).
bool ReadInto(int fd, std::string& out, size_t limit) {
  char buffer[65536];
  while (out.size() < limit) {
    const size_t want = std::min(sizeof buffer, limit - out.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

OutsideText FromOpened(OutsideFile&& file, size_t max_bytes, bool keep_start) {
  OutsideText text;
  text.status = file.status;
  text.error = std::move(file.error);
  if (file.status != OutsideStatus::kOk) return text;
  // One byte more than the limit tells whether more follows.
  const size_t limit = max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1;
  text.bytes.reserve(std::min<size_t>(static_cast<size_t>(std::max<int64_t>(file.size, 0)), limit));
  if (!ReadInto(file.fd.get(), text.bytes, limit)) {
    text.status = OutsideStatus::kRefused;
    text.error = std::strerror(errno);
    text.bytes.clear();
    return text;
  }
  if (text.bytes.size() > max_bytes) {
    text.status = OutsideStatus::kTooLarge;
    text.error = "is larger than " + SizeText(max_bytes);
    if (keep_start) {
      text.bytes.resize(max_bytes);
    } else {
      std::string().swap(text.bytes);
    }
  }
  return text;
}

}  // namespace

std::string DescribeFileType(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  if (S_ISSOCK(mode)) return "is a socket";
  if (S_ISREG(mode)) return "is a regular file";
  return "is not a regular file";
}

std::string SizeText(size_t bytes) {
  constexpr size_t kKiB = 1024, kMiB = 1024 * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

OutsideFile OpenOutsideFile(const std::string& path, int flags) {
  OutsideFile file;
  auto fail = [&](int err) {
    file.status = IsMissing(err) ? OutsideStatus::kMissing : OutsideStatus::kRefused;
    file.error = file.status == OutsideStatus::kMissing ? "does not exist" : std::strerror(err);
    return std::move(file);
  };
  auto refuse = [&](mode_t mode) {
    file.status = OutsideStatus::kRefused;
    file.error = DescribeFileType(mode);
    return std::move(file);
  };
  if (path.empty()) return fail(ENOENT);
  // A look first, so that a device is never opened at all (opening one can have effects); the
  // descriptor's own type below is what counts.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return refuse(st.st_mode);
  // O_NONBLOCK: a FIFO put in the file's place since the look is opened without waiting for a
  // writer, and refused below.
  file.fd = UniqueFd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd.get() < 0) return fail(errno);
  if (::fstat(file.fd.get(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) {
    file.fd.Close();
    return refuse(st.st_mode);
  }
  // Reads of a regular file never block; the flag only matters for what the descriptor is
  // handed on to.
  ::fcntl(file.fd.get(), F_SETFL, ::fcntl(file.fd.get(), F_GETFL) & ~O_NONBLOCK);
  file.status = OutsideStatus::kOk;
  file.size = st.st_size;
  return file;
}

OutsideText ReadOutsideFile(const std::string& path, size_t max_bytes) {
  return FromOpened(OpenOutsideFile(path, O_RDONLY), max_bytes, false);
}

OutsideText ReadOutsideFileStart(const std::string& path, size_t max_bytes) {
  return FromOpened(OpenOutsideFile(path, O_RDONLY), max_bytes, true);
}

OutsideText ReadAtMost(int fd, size_t max_bytes) {
  OutsideFile file;
  file.status = OutsideStatus::kOk;
  file.fd = UniqueFd(::dup(fd));
  if (file.fd.get() < 0) {
    OutsideText text;
    text.status = OutsideStatus::kRefused;
    text.error = std::strerror(errno);
    return text;
  }
  return FromOpened(std::move(file), max_bytes, true);
}

}  // namespace quillomat::platform
