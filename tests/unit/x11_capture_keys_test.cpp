// What a capture makes of each kind of key.
#include "platform/x11/x11_capture_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "language/macro_text.h"

namespace quillomat::x11 {
namespace {

using capture::Modifier;

// Printable keysyms become one byte of code page 1252, including é, the euro sign and š from its
// Latin-2 keysym, and keypad "=" becomes a plain character. Both Enter keys give 0x0D, keypad
// digits and operators give keypad virtual keys, and the keypad with Num Lock off gives navigation
// keys. Either side of a modifier maps to one Modifier. Locks, the level-3 shift, dead keys,
// letters outside the code page and keysym 0 all give kNone.
TEST(X11CaptureKeys, Classifies) {
  struct Case {
    unsigned long keysym;
    CapturedKey::Kind kind;
    int value;  // the character, the virtual key or the Modifier
  };
  const Case cases[] = {
      {XK_a, CapturedKey::kCharacter, 'a'},
      {XK_A, CapturedKey::kCharacter, 'A'},
      {XK_space, CapturedKey::kCharacter, ' '},
      {XK_less, CapturedKey::kCharacter, '<'},
      {XK_eacute, CapturedKey::kCharacter, 0xE9},
      {XK_EuroSign, CapturedKey::kCharacter, 0x80},
      {0x1000153, CapturedKey::kCharacter, 0x9C},  // U+0153 oe, through its Unicode keysym
      {XK_scaron, CapturedKey::kCharacter, 0x9A},  // a Latin-2 keysym (Czech layout)
      {XK_KP_Equal, CapturedKey::kCharacter, '='},
      {XK_Return, CapturedKey::kKey, 0x0D},
      {XK_KP_Enter, CapturedKey::kKey, 0x0D},
      {XK_ISO_Left_Tab, CapturedKey::kKey, 0x09},
      {XK_KP_7, CapturedKey::kKey, 0x67},
      {XK_KP_Add, CapturedKey::kKey, 0x6B},
      {XK_KP_Separator, CapturedKey::kKey, 0x6E},
      {XK_KP_Home, CapturedKey::kKey, 0x24},  // the keypad with Num Lock off
      {XK_Left, CapturedKey::kKey, 0x25},
      {XK_BackSpace, CapturedKey::kKey, 0x08},
      {XK_Escape, CapturedKey::kKey, 0x1B},
      {XK_F24, CapturedKey::kKey, 0x87},
      {XK_Menu, CapturedKey::kKey, 0x5D},
      {XK_Print, CapturedKey::kKey, 0x2C},
      {XK_Control_R, CapturedKey::kModifier, static_cast<int>(Modifier::kCtrl)},
      {XK_Meta_L, CapturedKey::kModifier, static_cast<int>(Modifier::kAlt)},
      {XK_Shift_R, CapturedKey::kModifier, static_cast<int>(Modifier::kShift)},
      {XK_Super_L, CapturedKey::kModifier, static_cast<int>(Modifier::kWin)},
      {XK_Caps_Lock, CapturedKey::kNone, 0},
      {XK_Num_Lock, CapturedKey::kNone, 0},
      {XK_ISO_Level3_Shift, CapturedKey::kNone, 0},
      {XK_dead_acute, CapturedKey::kNone, 0},
      {0x1000416, CapturedKey::kNone, 0},  // a Cyrillic letter cp1252 lacks
      {0, CapturedKey::kNone, 0},
  };
  for (const Case& c : cases) {
    const CapturedKey key = ClassifyCapturedKey(c.keysym);
    EXPECT_EQ(key.kind, c.kind) << std::hex << c.keysym;
    // The member read matches the kind, so one column of expected values serves every kind. The
    // character goes through unsigned char so that 0xE9 compares as 233 rather than as a negative
    // char.
    const int value = key.kind == CapturedKey::kCharacter
                          ? static_cast<unsigned char>(key.character)
                      : key.kind == CapturedKey::kKey      ? key.virtual_key
                      : key.kind == CapturedKey::kModifier ? static_cast<int>(key.modifier)
                                                           : 0;
    EXPECT_EQ(value, c.value) << std::hex << c.keysym;
  }
}

// Every key the classification hands on is one the recorder can write.
TEST(X11CaptureKeys, KeysHaveTokens) {
  // This sweeps the whole 0xff00–0xffff keysym page of function and keypad keys, checking only
  // those classified as keys.
  for (unsigned long keysym = 0xff00; keysym <= 0xffff; ++keysym) {
    const CapturedKey key = ClassifyCapturedKey(keysym);
    if (key.kind != CapturedKey::kKey) continue;
    // Pause, Break and Execute are left out of this check.
    if (keysym == XK_Pause || keysym == XK_Break || keysym == XK_Execute) continue;
    EXPECT_FALSE(language::KeyToken(key.virtual_key).empty()) << std::hex << keysym;
  }
}

}  // namespace
}  // namespace quillomat::x11
