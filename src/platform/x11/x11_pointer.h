#pragma once

#include <cstdint>
#include <memory>

#include "management/mouse_locator.h"

namespace quillomat::x11 {

// The mouse pointer's place and the client window under it, read from the X server on a
// connection of its own: the server's own hit test picks the top-level window, and the
// client's origin is where a playing "<MMW:" counts from (as X11Windows::Geometry gives it).
class X11PointerReader {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<X11PointerReader> Open();
  ~X11PointerReader();
  // ignored: a window (the reader's own) that counts as no window.
  management::LocatorReading Read(uint64_t ignored);

 private:
  struct Impl;
  explicit X11PointerReader(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillomat::x11
