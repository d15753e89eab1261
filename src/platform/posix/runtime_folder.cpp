/*
 * Finds this user's folder for named files and a key for the X display, then checks the folder
 * once and hands out per-display files inside it. DisplayKey gives one key to the spellings of
 * DISPLAY that reach the same server, so every instance on that server uses the same files. Open
 * checks owner and mode and keeps the folder open. OpenFile creates or reopens entries through
 * that descriptor while holding the folder's flock.
 */
#include "platform/posix/runtime_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillomat::posix {

namespace {

// ASCII letters only, independent of the locale.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// An empty string is not all digits, so "host:" is rejected.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Letters, digits, '.' and '-' as they are, every other byte as %XX, so that no two names
// share a key and none holds a '/' or the '_' that ends the host part.
std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      // Each escaped byte becomes '%' and two uppercase hex digits, for example ':' as "%3A".
      // hex[4] holds those three and the terminator.
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool IsLoopback(const std::string& host, const std::string& this_host) {
  // An empty host is the local socket of a DISPLAY such as ":0".
  if (host.empty() || host == "unix" || host == "localhost" || host == "::1") return true;
  if (!this_host.empty() && host == Lower(this_host)) return true;
  // 127.0.0.0/8, as a dotted address.
  if (host.rfind("127.", 0) != 0) return false;
  for (char c : host) {
    if (c != '.' && (c < '0' || c > '9')) return false;
  }
  return true;
}

std::string HostName() {
  char name[256] = {};
  // Passing size - 1 keeps the zeroed last byte as a terminator, even when the name is cut.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string Octal(mode_t mode) {
  char text[8];
  // Only the permission and special bits, as four octal digits such as "0755".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string DisplayKey(const std::string& display, const std::string& this_host) {
  if (display.empty()) return "none";
  // Example: "tcp/LocalHost:00.1" gives protocol tcp, host "localhost" and number "0", and being
  // loopback it becomes "_0".
  std::string rest = display;
  bool local_transport = false;
  // "PROTOCOL/HOST:N": the transport names no other server, except the local socket.
  if (const size_t slash = rest.find('/'); slash != std::string::npos) {
    const std::string protocol = Lower(rest.substr(0, slash));
    if (protocol != "tcp" && protocol != "inet" && protocol != "inet6" && protocol != "unix" &&
        protocol != "local") {
      // An unparsed display keeps its whole text escaped. Escaped writes '_' as "%5F", so the key
      // has no '_' and cannot equal a parsed key.
      return Escaped(display);
    }
    local_transport = protocol == "unix" || protocol == "local";
    rest = rest.substr(slash + 1);
  }
  // The last colon is the one that matters, so "[::1]:0" keeps the address's colons in the host.
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return Escaped(display);
  std::string host = Lower(rest.substr(0, colon));
  std::string number = rest.substr(colon + 1);
  // The screen after the dot is dropped, so the screens of one server share a key.
  if (const size_t dot = number.find('.'); dot != std::string::npos) {
    if (!AllDigits(number.substr(dot + 1))) return Escaped(display);
    number.resize(dot);
  }
  if (!AllDigits(number)) return Escaped(display);
  // Leading zeros are removed but one digit always stays: "00" becomes "0".
  number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // A local transport and every loopback spelling clear the host, so ":0", "unix/:0" and
  // "localhost:0" all give "_0".
  if (local_transport || IsLoopback(host, this_host)) host.clear();
  return Escaped(host) + "_" + number;
}

RuntimePlace RuntimePlace::FromEnvironment() {
  RuntimePlace place;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute XDG_RUNTIME_DIR is used. Trailing slashes are trimmed, but a lone "/" stays.
  if (runtime && runtime[0] == '/') {
    place.folder = runtime;
    while (place.folder.size() > 1 && place.folder.back() == '/') place.folder.pop_back();
  } else {
    // The fallback is per effective uid under /tmp; Open creates it and checks it more strictly.
    place.folder = "/tmp/quillomat-" + std::to_string(geteuid());
    place.private_fallback = true;
  }
  const char* display = std::getenv("DISPLAY");
  place.display_key = DisplayKey(display ? display : "", HostName());
  return place;
}

RuntimeFolder::~RuntimeFolder() {
  if (fd_ >= 0) close(fd_);
}

const std::string& RuntimeFolder::Problem() {
  Open();
  return problem_;
}

std::string RuntimeFolder::PathOf(const std::string& name) const {
  // Builds the path only; it neither opens nor checks anything.
  return place_.folder + "/quillomat-" + place_.display_key + "." + name;
}

bool RuntimeFolder::Open() {
  // The check runs once. Later calls return its result, and problem_ stays as first set.
  if (checked_) return fd_ >= 0;
  checked_ = true;
  const std::string& path = place_.folder;
  const std::string named = "The runtime folder " + path;
  bool created = false;
  if (place_.private_fallback) {
    created = mkdir(path.c_str(), 0700) == 0;
    // EEXIST means something already has the name; the checks below decide whether it can be used.
    if (!created && errno != EEXIST) {
      problem_ = named + " cannot be created: " + std::strerror(errno) + ".";
      return false;
    }
    struct stat link {};
    // A link planted in /tmp is refused here, and O_NOFOLLOW below refuses one that appears after
    // this look.
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      problem_ = named + " is a symbolic link.";
      return false;
    }
  }
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC |
                                        (place_.private_fallback ? O_NOFOLLOW : 0));
  if (fd < 0) {
    // O_DIRECTORY turns a non-folder into ENOTDIR, and O_NOFOLLOW turns a link into ELOOP.
    problem_ = errno == ENOTDIR ? named + " is not a folder."
               : errno == ELOOP ? named + " is a symbolic link."
                                : named + " cannot be opened: " + std::strerror(errno) + ".";
    return false;
  }
  // A folder made just now gets its mode whatever the umask took from it.
  if (created) fchmod(fd, 0700);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    problem_ = named + " cannot be read: " + std::strerror(errno) + ".";
  } else if (st.st_uid != geteuid()) {
    problem_ = named + " belongs to another user (uid " + std::to_string(st.st_uid) + ").";
  } else if ((st.st_mode & 0777) != 0700) {
    problem_ =
        named + " has mode " + Octal(st.st_mode) + "; it must be 0700, open to its owner only.";
  }
  if (!problem_.empty()) {
    // The descriptor is closed on any problem, and fd_ stays -1, so every later Open returns
    // false.
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

int RuntimeFolder::OpenFile(const std::string& name) {
  // Returns -1 when the folder is unusable or no file of this user alone can be had.
  if (!Open()) return -1;
  const std::string file = "quillomat-" + place_.display_key + "." + name;
  const uid_t me = geteuid();
  // Only this user's processes can make entries here; holding the folder's lock while an
  // entry is checked and replaced keeps two of them from each replacing the other's file.
  flock(fd_, LOCK_EX);
  // A file of this user alone; a second name would let a write land in some other file.
  const auto ours = [me](const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == me && st.st_nlink == 1;
  };
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW examines a link itself. A link, a non-regular file, another user's file or
  // a file with a second name is removed before the open.
  if (fstatat(fd_, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !ours(st)) {
    unlinkat(fd_, file.c_str(), 0);
  }
  // Without O_TRUNC an existing file keeps its contents, which CreateBlock relies on. A new file
  // gets mode 0600.
  int fd = openat(fd_, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  // The check is repeated on the opened descriptor, which is what the caller will use.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !ours(st))) {
    close(fd);
    fd = -1;
  }
  // The folder's lock is released on every path after it was taken, before the result is returned.
  flock(fd_, LOCK_UN);
  return fd;
}

}  // namespace quillomat::posix
