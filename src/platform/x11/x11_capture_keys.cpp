#include "platform/x11/x11_capture_keys.h"

#include <X11/keysym.h>

#include "platform/cp1252.h"
#include "platform/virtual_keys.h"
#include "platform/x11/x11_keysyms.h"
#include "platform/x11/x11_virtual_keys.h"

namespace quillomat::x11 {
namespace {

CapturedKey ModifierKey(capture::Modifier modifier) {
  CapturedKey key{CapturedKey::kModifier};
  key.modifier = modifier;
  return key;
}

CapturedKey Key(unsigned virtual_key) {
  CapturedKey key{CapturedKey::kKey};
  key.virtual_key = static_cast<uint8_t>(virtual_key);
  return key;
}

}  // namespace

CapturedKey ClassifyCapturedKey(unsigned long keysym) {
  using capture::Modifier;
  // The keypad's space and equals sign type their characters.
  if (keysym == XK_KP_Space) keysym = XK_space;
  if (keysym == XK_KP_Equal) keysym = XK_equal;
  switch (const uint8_t virtual_key = CapturedVirtualKey(keysym)) {
    case 0:
      break;
    case platform::kVkControl:
      return ModifierKey(Modifier::kCtrl);
    case platform::kVkAlt:
      return ModifierKey(Modifier::kAlt);
    case platform::kVkShift:
      return ModifierKey(Modifier::kShift);
    case platform::kVkLeftWin:
    case platform::kVkRightWin:
      return ModifierKey(Modifier::kWin);
    default:
      // Enter, Tab, the editing and arrow keys, Escape, F1-F24, the keypad, Menu, Print; Pause
      // and the like come out too and write nothing.
      return Key(virtual_key);
  }
  // A dead key types nothing by itself; the character it composes with the next key comes
  // from the Compose table, before the keys are classified.
  if (keysym >= XK_dead_grave && keysym <= XK_dead_greek) return {};
  if (const char32_t code_point = KeysymToUnicode(static_cast<uint32_t>(keysym))) {
    const int byte = platform::UnicodeToCp1252(code_point);
    if (byte < 0x20) return {};  // a character the code page lacks
    CapturedKey key{CapturedKey::kCharacter};
    key.character = static_cast<char>(byte);
    return key;
  }
  return {};
}

}  // namespace quillomat::x11
