#pragma once

// Files that come from outside the program (macro, settings, text, sound and import files) are
// opened only when they are regular files and read only as far as they can matter: a FIFO
// would hang the reader, a device or /dev/zero would never end, a directory cannot be read,
// and a huge file would fill the memory. Each refusal says what the path is.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/durable_file.h"

namespace quillomat::platform {

enum class OutsideStatus {
  kOk,
  kMissing,   // no file by that name
  kRefused,   // there is something by that name, but not a regular file that can be read
  kTooLarge,  // a regular file longer than the limit
};

// What a path is when it is not a regular file, as a message part: "is a directory", "is a
// FIFO", "is a device", "is a socket".
std::string DescribeFileType(mode_t mode);

// A limit as a message part: "1 MiB", "64 KiB", "5002 bytes".
std::string SizeText(size_t bytes);

struct OutsideFile {
  OutsideStatus status = OutsideStatus::kMissing;
  UniqueFd fd;        // open when status is kOk
  int64_t size = 0;   // its size when it was opened
  std::string error;  // for anything but kOk: "does not exist", "is a FIFO", an errno text
};

// Opens a regular file (a link to one is followed) with the given open flags (O_RDONLY,
// O_RDWR); never waits for the other end of a FIFO and never opens a device. What the path is
// is taken from the opened descriptor, so it cannot change between the check and the open.
OutsideFile OpenOutsideFile(const std::string& path, int flags);

struct OutsideText {
  OutsideStatus status = OutsideStatus::kMissing;
  std::string bytes;  // kOk: the content; see the readers for kTooLarge
  std::string error;  // for anything but kOk, as in OutsideFile; "is larger than 1 MiB"
  bool ok() const { return status == OutsideStatus::kOk; }
};

// The whole content of a regular file of at most max_bytes. A longer file is kTooLarge, with no
// bytes kept.
OutsideText ReadOutsideFile(const std::string& path, size_t max_bytes);

// The first max_bytes of a regular file: kOk with every byte when the file is no longer, or
// kTooLarge with its first max_bytes when more follows.
OutsideText ReadOutsideFileStart(const std::string& path, size_t max_bytes);

// The same from a descriptor that is open already (standard input, which may be a pipe): at
// most max_bytes are read, and kTooLarge (with those bytes) tells that more followed.
OutsideText ReadAtMost(int fd, size_t max_bytes);

}  // namespace quillomat::platform
