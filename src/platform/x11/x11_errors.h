#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace quillomat::x11 {

// Xlib's default error handler ends the process; windows of other programs can vanish at any
// moment, so every connection of ours answers errors quietly. Connections that are not ours
// keep the handler they had. Installing again is harmless, and puts the handler back if other
// code replaced it since.
void InstallErrorTrap(Display* dpy);
void RemoveErrorTrap(Display* dpy);

// Collects the errors of requests made on this thread on its connection while it lives; traps
// nest, and an error goes to the innermost trap of its connection.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server's answers so far; true when one of them was an error.
  bool Failed();
  // The serials of the failed requests seen so far (after a Failed or an XSync: all of them).
  const std::vector<unsigned long>& failed_serials() const { return failed_serials_; }
  void Record(const XErrorEvent& error) { failed_serials_.push_back(error.serial); }
  Display* display() const { return dpy_; }
  ErrorTrap* outer() const { return outer_; }

 private:
  Display* dpy_;
  ErrorTrap* outer_;
  std::vector<unsigned long> failed_serials_;
};

}  // namespace quillomat::x11
