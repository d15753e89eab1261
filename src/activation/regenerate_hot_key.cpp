/*
 * Replays a catalogue hot key as synthetic input. The index is deciphered into modifier flags plus
 * either a key code or a mouse button. Each set modifier is sent with false in Win, Alt, Ctrl,
 * Shift order, then the key or click follows, and the modifiers are sent with true in reverse
 * order, so the presses nest around the key.
 */
#include "activation/regenerate_hot_key.h"

#include <cstdint>

#include "platform/virtual_keys.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::activation {
namespace {

using platform::kVkAlt;
using platform::kVkControl;
using platform::kVkRightWin;
using platform::kVkShift;

constexpr uint32_t kMouseSettleMs = 50;

}  // namespace

void RegenerateHotKey(int index, platform::Input& input, platform::EventLoop& loop) {
  // An index outside the catalogue sends nothing at all, so no modifier is left half-pressed.
  if (index < 0 || index >= store::kCatalogueSize) return;
  const store::DecipheredKey k = store::DecipherKey(index);
  if (k.win) input.KeyEvent(kVkRightWin, false);
  if (k.alt) input.KeyEvent(kVkAlt, false);
  if (k.ctrl) input.KeyEvent(kVkControl, false);
  if (k.shift) input.KeyEvent(kVkShift, false);
  if (k.mouse_button != 0) {
    // Give the modifiers time to register before the click; not scaled by playback speed.
    loop.PumpFor(kMouseSettleMs);
    // Indexed by mouse_button. Entry 0 is never read, because a zero button takes the key branch
    // below.
    static constexpr uint32_t kDown[] = {0, platform::kMouseLeftDown, platform::kMouseRightDown,
                                         platform::kMouseMiddleDown};
    static constexpr uint32_t kUp[] = {0, platform::kMouseLeftUp, platform::kMouseRightUp,
                                       platform::kMouseMiddleUp};
    input.MouseEvent(kDown[k.mouse_button], 0, 0, 0);
    input.MouseEvent(kUp[k.mouse_button], 0, 0, 0);
  } else {
    input.KeyEvent(k.key_code, false);
    input.KeyEvent(k.key_code, true);
  }
  if (k.shift) input.KeyEvent(kVkShift, true);
  if (k.ctrl) input.KeyEvent(kVkControl, true);
  if (k.alt) input.KeyEvent(kVkAlt, true);
  if (k.win) input.KeyEvent(kVkRightWin, true);
}

}  // namespace quillomat::activation
