#pragma once

#include <cstdint>

#include "platform/event_loop.h"
#include "platform/windows.h"

namespace quillomat::platform {

// How long typing waits at most for its window to take the focus.
inline constexpr uint32_t kFocusWaitMs = 1000;

// Waits until the window has the keyboard focus and keeps it from one turn of the event loop
// to the next, so that keys typed next reach it. The loop is pumped meanwhile: the program's
// own window changes (a menu closing, the main window coming back) reach the server and the
// window manager first, and when one of them took the focus away, the window is activated
// again. At most bound_ms; false when the window did not get the focus in that time.
bool WaitForFocus(Windows& windows, EventLoop& loop, WindowId window,
                  uint32_t bound_ms = kFocusWaitMs);

}  // namespace quillomat::platform
