#pragma once

#include <string>

namespace quillomat::posix {

// The X server a display name reaches, as a file-name key: "HOST_N" for display N of HOST,
// and "_N" for display N of this machine, whether it is reached through the local socket
// (":1", "unix:1", "unix/:1") or through the loopback ("localhost:1", "127.0.0.1:1", this
// host's own name). The screen number is left out: ":1" and ":1.0" are one server. A name
// that is no display name at all is kept, escaped; an empty one is "none".
std::string DisplayKey(const std::string& display, const std::string& this_host);

// Where one user's live objects for one display go.
struct RuntimePlace {
  std::string folder;
  // The folder stands in for a missing $XDG_RUNTIME_DIR in the shared /tmp: it is created
  // when missing, and never used through a symbolic link.
  bool private_fallback = false;
  std::string display_key;

  // $XDG_RUNTIME_DIR (an absolute path), else /tmp/quillomat-UID; keyed by $DISPLAY.
  static RuntimePlace FromEnvironment();
};

// The user's private folder for the objects of one display. It is used only when it is a
// folder owned by this user and open to nobody else (mode 0700), so no other user can
// create, replace or read anything in it.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(RuntimePlace place) : place_(std::move(place)) {}
  ~RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  // Empty when the folder can be used; otherwise one line that names the folder and says
  // what is wrong with it. The folder is opened (and the fallback created) on first use.
  const std::string& Problem();

  // Opens the display's file NAME ("quillomat-KEY.NAME") for reading and writing, creating
  // it empty when missing. Whatever else stands at that name (a symbolic link, a file of
  // another user, a pipe) is removed, never followed or used. -1 when it cannot be opened.
  int OpenFile(const std::string& name);

  std::string PathOf(const std::string& name) const;

 private:
  bool Open();

  RuntimePlace place_;
  int fd_ = -1;
  bool checked_ = false;
  std::string problem_;
};

}  // namespace quillomat::posix
