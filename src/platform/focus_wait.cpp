#include "platform/focus_wait.h"

namespace quillomat::platform {
namespace {

// One turn of the loop waits at most this long for something to happen.
constexpr int kTurnMs = 10;
// A window that has not had the focus for this long after its activation is activated again.
constexpr uint32_t kReactivateMs = 250;

}  // namespace

bool WaitForFocus(Windows& windows, EventLoop& loop, WindowId window, uint32_t bound_ms) {
  if (window == kNoWindow) return false;
  const uint32_t start = loop.TickCount();
  uint32_t activated = start;
  int held = 0;
  for (;;) {
    loop.PumpOnce(kTurnMs);
    const uint32_t now = loop.TickCount();
    if (windows.HasFocus(window)) {
      // Held on two looks with the program's own pending changes handled in between.
      if (++held >= 2) return true;
    } else {
      held = 0;
      if (now - activated >= kReactivateMs && now - start < bound_ms) {
        windows.Activate(window);
        activated = loop.TickCount();
      }
    }
    if (loop.TickCount() - start >= bound_ms || loop.QuitRequested()) {
      return windows.HasFocus(window);
    }
  }
}

}  // namespace quillomat::platform
