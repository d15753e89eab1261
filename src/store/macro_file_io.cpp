/*
 * Reads a macro file as a sequence of fixed-size records without changing it, and stamps files so
 * later code can tell whether they changed. ReadMacroFileRecords stamps the open descriptor before
 * reading. It then reads whole records until a short read or the record limit, noting the first
 * record with an impossible field. At the limit it asks the file's size what lies beyond.
 */
#include "store/macro_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/outside_file.h"

namespace quillomat::store {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Reads up to size bytes, retrying short reads; returns the count, or -1 on an error.
ssize_t ReadUpTo(int fd, uint8_t* data, size_t size) {
  // Loops because read may return fewer bytes than asked for. A 0 return is end of file, so a file
  // ending mid-record gives a count below size. An error after some bytes were read still returns
  // -1.
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

FileStamp FromStat(const struct stat& st) {
  FileStamp stamp;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.mtime_sec = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.mtime_nsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

}  // namespace

FileStamp StampOfFd(int fd) {
  struct stat st {};
  // A failed fstat or anything but a regular file gives the empty stamp, whose size of -1 never
  // equals a real file's stamp.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return FromStat(st);
}

FileStamp StampOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return FromStat(st);
}

MacroFileContents ReadMacroFileRecords(const std::string& path, size_t max_records) {
  MacroFileContents out;
  const platform::OutsideFile file = platform::OpenOutsideFile(path, O_RDONLY);
  if (file.status != platform::OutsideStatus::kOk) {
    out.status = file.status == platform::OutsideStatus::kMissing ? ReadStatus::kMissing
                                                                  : ReadStatus::kUnreadable;
    out.error = file.error;
    return out;
  }
  const platform::UniqueFd& fd = file.fd;
  struct stat st {};
  st.st_size = file.size;
  // Taken before the first byte is read: a change made while the file is read shows as a
  // change afterwards.
  out.stamp = StampOfFd(fd.get());
  const auto expected = static_cast<uint64_t>(st.st_size) / kMacroRecordSize;
  out.records.reserve(static_cast<size_t>(std::min<uint64_t>(expected, max_records)));
  uint8_t buffer[kMacroRecordSize];
  while (out.records.size() < max_records) {
    const ssize_t n = ReadUpTo(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A failed read discards every record already read, so a caller never sees part of a file as
      // if it were whole.
      out = MacroFileContents{};
      out.status = ReadStatus::kUnreadable;
      out.error = ErrnoText(errno);
      return out;
    }
    // A short read ends the file. For example, three records plus 100 bytes fill three buffers and
    // then read 100 bytes, giving records_in_file 3 and trailing_bytes 100.
    if (static_cast<size_t>(n) < sizeof buffer) {
      out.records_in_file = static_cast<int64_t>(out.records.size());
      out.trailing_bytes = n;
      return out;
    }
    out.records.push_back(MacroRecord::FromBytes(buffer));
    if (out.impossible_record == 0) {
      out.impossible_field = ImpossibleField(out.records.back());
      if (!out.impossible_field.empty()) {
        out.impossible_record = static_cast<int>(out.records.size());
      }
    }
  }
  // The limit was reached: the size tells what lies beyond it.
  if (::fstat(fd.get(), &st) != 0) st.st_size = 0;
  const int64_t read_bytes = static_cast<int64_t>(out.records.size() * kMacroRecordSize);
  // Taking the larger keeps the count at least the records read if fstat failed. For example, 502
  // records with a limit of 500 give records_in_file 502 and trailing_bytes 0.
  const int64_t size = std::max<int64_t>(st.st_size, read_bytes);
  out.records_in_file = size / static_cast<int64_t>(kMacroRecordSize);
  out.trailing_bytes = size % static_cast<int64_t>(kMacroRecordSize);
  return out;
}

}  // namespace quillomat::store
