/*
 * Turns a pointer position into the locator's screen and window readings and their mouse-move
 * tokens. It also places the locator window beside the pointer, working on each axis separately.
 */
#include "management/mouse_locator.h"

#include <algorithm>

#include "language/macro_text.h"

namespace quillomat::management {

std::string LocatorReading::ScreenToken() const {
  return language::MouseMoveToken(false, screen.x, screen.y);
}

std::string LocatorReading::WindowToken() const {
  return in_window ? language::MouseMoveToken(true, in_window->x, in_window->y) : std::string();
}

LocatorReading ReadLocator(LocatorPoint screen, std::optional<LocatorPoint> window_origin,
                           std::string window_title) {
  LocatorReading reading{screen, std::nullopt, std::move(window_title)};
  if (window_origin) {
    // Window coordinates are the screen position minus the window area's origin.
    reading.in_window = LocatorPoint{screen.x - window_origin->x, screen.y - window_origin->y};
  }
  return reading;
}

namespace {

// One axis: after the pointer when the window fits there, else before it, else against the
// screen's far edge.
int PlaceOnAxis(int pointer, int size, int start, int extent, int gap) {
  const int end = start + extent;
  // Screen 0..1920, gap 16, size 300: a pointer at 1900 overflows after, so the window goes to
  // 1584.
  if (pointer + gap + size <= end) return std::max(pointer + gap, start);
  if (pointer - gap - size >= start) return pointer - gap - size;
  // When neither side fits, the window goes against the far edge, or to start when it is wider
  // than the screen.
  return std::clamp(end - size, start, std::max(start, end - size));
}

}  // namespace

LocatorPoint PlaceBesidePointer(LocatorPoint pointer, int width, int height,
                                const LocatorRect& screen, int gap) {
  return {PlaceOnAxis(pointer.x, width, screen.left, screen.width, gap),
          PlaceOnAxis(pointer.y, height, screen.top, screen.height, gap)};
}

}  // namespace quillomat::management
