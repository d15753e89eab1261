#include "platform/x11/x11_virtual_keys.h"

// The terminal keys' keysyms are defined only on request.
#define XK_3270
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <cstring>

#include "platform/virtual_keys.h"

namespace quillomat::x11 {
namespace {

using namespace platform;  // the kVk names

// Hot key, also pressed and captured by its keysym.
constexpr uint8_t kAll = kHotKey | kPressed | kCaptured;

struct Punctuation {
  uint8_t vk;
  uint32_t keysym;  // what it types on a US layout
  uint32_t shifted;
  std::string_view place;
};
constexpr Punctuation kPunctuation[] = {
    {kVkOem3, XK_grave, XK_asciitilde, "TLDE"},
    {kVkOemMinus, XK_minus, XK_underscore, "AE11"},
    {kVkOemPlus, XK_equal, XK_plus, "AE12"},
    {kVkOem4, XK_bracketleft, XK_braceleft, "AD11"},
    {kVkOem6, XK_bracketright, XK_braceright, "AD12"},
    {kVkOem5, XK_backslash, XK_bar, "BKSL"},
    {kVkOem1, XK_semicolon, XK_colon, "AC10"},
    {kVkOem7, XK_apostrophe, XK_quotedbl, "AC11"},
    {kVkOemComma, XK_comma, XK_less, "AB08"},
    {kVkOemPeriod, XK_period, XK_greater, "AB09"},
    {kVkOem2, XK_slash, XK_question, "AB10"},
    // The ISO key beside left Shift types nothing on a US layout: it has a place only.
    {kVkOem102, 0, 0, "LSGT"},
};

// The fixed keys, one row per keysym.
constexpr KeyRow kFixed[] = {
    // The modifiers: hot keys (and their right-hand keys) and capture.
    {kVkShift, XK_Shift_L, {}, kHotKey | kCaptured},
    {kVkControl, XK_Control_L, {}, kHotKey | kCaptured},
    {kVkAlt, XK_Alt_L, {}, kHotKey | kCaptured},
    {kVkLeftWin, XK_Super_L, {}, kHotKey | kCaptured},
    {kVkRightWin, XK_Super_R, {}, kHotKey | kCaptured},
    {kVkShift, XK_Shift_R, {}, kHotKeyAlias | kCaptured},
    {kVkControl, XK_Control_R, {}, kHotKeyAlias | kCaptured},
    {kVkAlt, XK_Alt_R, {}, kHotKeyAlias | kCaptured},
    {kVkAlt, XK_Meta_L, {}, kCaptured},
    {kVkAlt, XK_Meta_R, {}, kCaptured},
    {kVkLeftWin, XK_Hyper_L, {}, kCaptured},
    {kVkLeftWin, XK_Hyper_R, {}, kCaptured},
    // Editing, arrows and the like.
    {kVkCancel, XK_Cancel, {}, kPressed},
    {kVkBackspace, XK_BackSpace, {}, kAll},
    {kVkTab, XK_Tab, {}, kAll},
    {kVkTab, XK_ISO_Left_Tab, {}, kCaptured},  // Shift+Tab
    {kVkTab, XK_KP_Tab, {}, kCaptured},
    {kVkClear, XK_KP_Begin, {}, kPressed},
    {kVkEnter, XK_Return, {}, kAll},
    {kVkEnter, XK_KP_Enter, {}, kHotKeyAlias | kCaptured},
    {kVkPause, XK_Pause, {}, kAll},
    {kVkPause, XK_Break, {}, kHotKeyAlias | kCaptured},
    {kVkCapsLock, XK_Caps_Lock, {}, kPressed},
    {kVkEscape, XK_Escape, {}, kAll},
    // Space is a character to a capture.
    {kVkSpace, XK_space, {}, kHotKey | kPressed},
    {kVkPageUp, XK_Prior, {}, kAll},
    {kVkPageDown, XK_Next, {}, kAll},
    {kVkEnd, XK_End, {}, kAll},
    {kVkHome, XK_Home, {}, kAll},
    {kVkLeft, XK_Left, {}, kAll},
    {kVkUp, XK_Up, {}, kAll},
    {kVkRight, XK_Right, {}, kAll},
    {kVkDown, XK_Down, {}, kAll},
    {kVkSelect, XK_Select, {}, kPressed},
    {kVkPrintScreen, XK_Print, {}, kPressed | kCaptured},
    {kVkPrint, XK_Print, {}, kPressed},
    {kVkExecute, XK_Execute, {}, kAll},
    {kVkInsert, XK_Insert, {}, kAll},
    {kVkDelete, XK_Delete, {}, kAll},
    {kVkHelp, XK_Help, {}, kPressed},
    {kVkApps, XK_Menu, {}, kPressed | kCaptured},
    // The keypad without Num Lock gives the navigation keys.
    {kVkHome, XK_KP_Home, {}, kHotKeyAlias | kCaptured},
    {kVkEnd, XK_KP_End, {}, kHotKeyAlias | kCaptured},
    {kVkPageUp, XK_KP_Prior, {}, kHotKeyAlias | kCaptured},
    {kVkPageDown, XK_KP_Next, {}, kHotKeyAlias | kCaptured},
    {kVkLeft, XK_KP_Left, {}, kHotKeyAlias | kCaptured},
    {kVkRight, XK_KP_Right, {}, kHotKeyAlias | kCaptured},
    {kVkUp, XK_KP_Up, {}, kHotKeyAlias | kCaptured},
    {kVkDown, XK_KP_Down, {}, kHotKeyAlias | kCaptured},
    {kVkInsert, XK_KP_Insert, {}, kHotKeyAlias | kCaptured},
    {kVkDelete, XK_KP_Delete, {}, kHotKeyAlias | kCaptured},
    // The keypad's operators; its digits are added below.
    {kVkMultiply, XK_KP_Multiply, {}, kAll},
    {kVkAdd, XK_KP_Add, {}, kAll},
    {kVkSeparator, XK_KP_Separator, {}, kPressed},
    {kVkSubtract, XK_KP_Subtract, {}, kAll},
    {kVkDecimal, XK_KP_Decimal, {}, kAll},
    // A keypad whose decimal key types a comma records as the decimal key.
    {kVkDecimal, XK_KP_Separator, {}, kCaptured},
    {kVkDivide, XK_KP_Divide, {}, kAll},
    {kVkNumLock, XK_Num_Lock, {}, kPressed},
    {kVkScrollLock, XK_Scroll_Lock, {}, kPressed},
    // The keys only macro text presses. What a program on this desktop answers to a Play key
    // is the media key.
    {kVkAttn, XK_3270_Attn, {}, kTokenOnly},
    {kVkCrSel, XK_3270_CursorSelect, {}, kTokenOnly},
    {kVkExSel, XK_3270_ExSelect, {}, kTokenOnly},
    {kVkEraseEof, XK_3270_EraseEOF, {}, kTokenOnly},
    {kVkPlay, XF86XK_AudioPlay, {}, kTokenOnly},
    {kVkZoom, XF86XK_ZoomIn, {}, kTokenOnly},
    {kVkPa1, XK_3270_PA1, {}, kTokenOnly},
};

// The shifted digits of a US layout, ')' first.
constexpr uint32_t kShiftedDigits[] = {XK_parenright, XK_exclam,   XK_at,          XK_numbersign,
                                       XK_dollar,     XK_percent,  XK_asciicircum, XK_ampersand,
                                       XK_asterisk,   XK_parenleft};

constexpr size_t kRowCount =
    std::size(kFixed) + 2 * 26 + 2 * 10 + 10 + 24 + 2 * std::size(kPunctuation);

constexpr std::array<KeyRow, kRowCount> BuildTable() {
  std::array<KeyRow, kRowCount> rows{};
  size_t n = 0;
  for (const KeyRow& row : kFixed) rows[n++] = row;
  for (int i = 0; i < 10; ++i) {
    rows[n++] = {
        static_cast<uint8_t>(kVkNumpad0 + i), static_cast<uint32_t>(XK_KP_0 + i), {}, kAll};
  }
  // F1-F12 are hot keys; F13-F24 are pressed and captured only.
  for (int i = 0; i < 24; ++i) {
    rows[n++] = {static_cast<uint8_t>(kVkF1 + i),
                 static_cast<uint32_t>(XK_F1 + i),
                 {},
                 static_cast<uint8_t>(i < 12 ? kAll : kPressed | kCaptured)};
  }
  for (int i = 0; i < 26; ++i) {
    rows[n++] = {static_cast<uint8_t>('A' + i), static_cast<uint32_t>(XK_a + i), {}, kHotKey};
  }
  for (int i = 0; i < 10; ++i) {
    rows[n++] = {static_cast<uint8_t>('0' + i), static_cast<uint32_t>(XK_0 + i), {}, kHotKey};
  }
  for (const Punctuation& p : kPunctuation) {
    rows[n++] = {p.vk, p.keysym, p.place, static_cast<uint8_t>(p.keysym ? kHotKey : 0)};
  }
  // Other keysyms of the same keys: upper-case letters, Shift's level of the digits and the
  // punctuation on a US layout.
  for (int i = 0; i < 26; ++i) {
    rows[n++] = {static_cast<uint8_t>('A' + i), static_cast<uint32_t>(XK_A + i), {}, kHotKeyAlias};
  }
  for (int i = 0; i < 10; ++i) {
    rows[n++] = {static_cast<uint8_t>('0' + i), kShiftedDigits[i], {}, kHotKeyAlias};
  }
  for (const Punctuation& p : kPunctuation) {
    rows[n++] = {p.vk, p.shifted, {}, static_cast<uint8_t>(p.shifted ? kHotKeyAlias : 0)};
  }
  return rows;
}

constexpr std::array<KeyRow, kRowCount> kTable = BuildTable();

// Further virtual keys for character keys that have no place of their own.
constexpr uint8_t kSpareVks[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD,
                                 0xDE, 0xDF, 0xE1, 0xE2, 0xE3, 0xE4, 0xE6, 0xE9, 0xEA, 0xEB,
                                 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
                                 0x92, 0x93, 0x94, 0x95, 0x96, 0xC1, 0xC2};

// The keysym of the first row of the virtual key that has one of the uses.
unsigned long KeysymOf(uint8_t virtual_key, uint8_t uses) {
  for (const KeyRow& row : kTable) {
    if (row.virtual_key == virtual_key && (row.uses & uses) && row.keysym != 0) return row.keysym;
  }
  return 0;
}

uint8_t VirtualKeyOf(unsigned long keysym, uint8_t uses) {
  if (keysym == 0) return 0;
  for (const KeyRow& row : kTable) {
    if (row.keysym == keysym && (row.uses & uses)) return row.virtual_key;
  }
  return 0;
}

}  // namespace

std::span<const KeyRow> KeyTable() { return kTable; }

unsigned long VirtualKeyToKeysym(uint8_t virtual_key) { return KeysymOf(virtual_key, kHotKey); }

uint8_t KeysymToVirtualKey(unsigned long keysym) {
  return VirtualKeyOf(keysym, kHotKey | kHotKeyAlias);
}

unsigned long FixedKeyKeysym(uint8_t virtual_key) {
  return KeysymOf(virtual_key, kPressed | kTokenOnly);
}

unsigned long TokenKeyKeysym(uint8_t virtual_key) { return KeysymOf(virtual_key, kTokenOnly); }

uint8_t CapturedVirtualKey(unsigned long keysym) { return VirtualKeyOf(keysym, kCaptured); }

std::string_view VirtualKeyPlace(uint8_t virtual_key) {
  for (const KeyRow& row : kTable) {
    if (row.virtual_key == virtual_key && !row.place.empty()) return row.place;
  }
  return {};
}

uint8_t PlaceVirtualKey(const char* name) {
  const std::string_view given(name, strnlen(name, 4));
  if (given.empty()) return 0;
  for (const KeyRow& row : kTable) {
    if (!row.place.empty() && row.place == given) return row.virtual_key;
  }
  return 0;
}

bool PlaceTakenByLetterOrDigit(unsigned long level1, unsigned long level2) {
  const auto digit = [](unsigned long keysym) { return keysym >= XK_0 && keysym <= XK_9; };
  return (level1 >= XK_a && level1 <= XK_z) || digit(level1) || digit(level2);
}

std::span<const uint8_t> SpareVirtualKeys() { return kSpareVks; }

}  // namespace quillomat::x11
