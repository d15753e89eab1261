#include "platform/x11/x11_capture_keys.h"

#include <X11/keysym.h>

#include "platform/cp1252.h"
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
  switch (keysym) {
    case XK_Control_L:
    case XK_Control_R:
      return ModifierKey(Modifier::kCtrl);
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return ModifierKey(Modifier::kAlt);
    case XK_Shift_L:
    case XK_Shift_R:
      return ModifierKey(Modifier::kShift);
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R:
      return ModifierKey(Modifier::kWin);
    case XK_Return:
    case XK_KP_Enter:
      return Key(0x0D);
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
      return Key(0x09);
    case XK_KP_Multiply:
      return Key(0x6A);
    case XK_KP_Add:
      return Key(0x6B);
    case XK_KP_Subtract:
      return Key(0x6D);
    case XK_KP_Decimal:
    case XK_KP_Separator:
      return Key(0x6E);
    case XK_KP_Divide:
      return Key(0x6F);
    case XK_KP_Space:
      keysym = XK_space;
      break;
    case XK_KP_Equal:
      keysym = XK_equal;
      break;
    case XK_Menu:
      return Key(0x5D);
    case XK_Print:
      return Key(0x2C);
    default:
      break;
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return Key(0x60 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F24) return Key(0x70 + (keysym - XK_F1));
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
  // The editing and arrow keys, Escape, Backspace, the keypad's navigation keys; Pause and
  // the like come out too and write nothing.
  const uint8_t virtual_key = KeysymToVirtualKey(keysym);
  if (virtual_key == 0 || virtual_key == 0x10 || virtual_key == 0x11 || virtual_key == 0x12) {
    return {};
  }
  return Key(virtual_key);
}

}  // namespace quillomat::x11
