#pragma once

// Reading a macro file without changing it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "store/macro_record.h"

namespace quillomat::store {

enum class ReadStatus {
  kOk,
  kMissing,     // no file by that name
  kUnreadable,  // it exists but cannot be read: permissions, not a regular file, I/O error
};

// What tells one version of a file from another without reading it: the file (device and
// inode, so a rename over it shows), its size and its modification time to the nanosecond.
// A missing or unreadable file has the empty stamp.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t mtime_sec = 0;
  int64_t mtime_nsec = 0;

  bool Empty() const { return size < 0; }
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOfFd(int fd);
// Follows a symbolic link: the stamp is the file's that the path names.
FileStamp StampOfPath(const std::string& path);

struct MacroFileContents {
  ReadStatus status = ReadStatus::kOk;
  std::string error;                 // why, for kMissing and kUnreadable (no trailing period)
  std::vector<MacroRecord> records;  // the first complete records, at most max_records
  int64_t records_in_file = 0;       // complete records in the file
  int64_t trailing_bytes = 0;        // bytes of an incomplete record at the end (0..5164)
  // The first record read that no macro file can hold (1-based; 0 when there is none) and
  // what is wrong with it: such a file is not a macro file.
  int impossible_record = 0;
  std::string impossible_field;
  FileStamp stamp;  // of the file as it was when the reading began
};

// Reads the records of a macro file. Never creates or changes anything; memory is bounded by
// max_records, not by the size of the file.
MacroFileContents ReadMacroFileRecords(const std::string& path,
                                       size_t max_records = std::numeric_limits<size_t>::max());

}  // namespace quillomat::store
