#pragma once

#include <optional>
#include <string>

namespace quillomat::management {

struct LocatorPoint {
  int x = 0, y = 0;
  bool operator==(const LocatorPoint&) const = default;
};

struct LocatorRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// What the mouse locator shows for one pointer position, in the units the mouse-move tokens
// take: screen pixels for "<MMS:", and for "<MMW:" pixels from the top left corner of the
// window's own area (its client area, without the frame), which is where a playing macro adds
// them to the window in front.
struct LocatorReading {
  LocatorPoint screen;
  std::optional<LocatorPoint> in_window;  // none when no window is under the pointer
  std::string window_title;               // UTF-8, as shown

  // "<MMS:00640,00480>": moves the pointer back to this place on the screen.
  std::string ScreenToken() const;
  // "<MMW:...>": the same place in the window, wherever the window then stands; empty without
  // a window.
  std::string WindowToken() const;
};

// The reading for the pointer at screen, over a window whose area starts at origin.
LocatorReading ReadLocator(LocatorPoint screen, std::optional<LocatorPoint> window_origin,
                           std::string window_title = {});

// Where the locator's window of the given size stands so that it follows the pointer without
// ever covering it: gap pixels below and right of the pointer, on the other side of it where
// that would leave the screen, and always inside the screen.
LocatorPoint PlaceBesidePointer(LocatorPoint pointer, int width, int height,
                                const LocatorRect& screen, int gap = 16);

}  // namespace quillomat::management
