#pragma once

// The virtual-key codes of the keys the core presses, records and names. They are the codes of
// the original platform, kept as the currency between the subsystems and the backends; the X11
// backend translates them (platform/x11/x11_virtual_keys.h).

#include <cstdint>

namespace quillomat::platform {

inline constexpr uint8_t kVkCancel = 0x03;
inline constexpr uint8_t kVkBackspace = 0x08;
inline constexpr uint8_t kVkTab = 0x09;
inline constexpr uint8_t kVkClear = 0x0C;  // the keypad's 5 with Num Lock off
inline constexpr uint8_t kVkEnter = 0x0D;
inline constexpr uint8_t kVkShift = 0x10;
inline constexpr uint8_t kVkControl = 0x11;
inline constexpr uint8_t kVkAlt = 0x12;
inline constexpr uint8_t kVkPause = 0x13;
inline constexpr uint8_t kVkCapsLock = 0x14;
inline constexpr uint8_t kVkEscape = 0x1B;
inline constexpr uint8_t kVkSpace = 0x20;
inline constexpr uint8_t kVkPageUp = 0x21;
inline constexpr uint8_t kVkPageDown = 0x22;
inline constexpr uint8_t kVkEnd = 0x23;
inline constexpr uint8_t kVkHome = 0x24;
inline constexpr uint8_t kVkLeft = 0x25;
inline constexpr uint8_t kVkUp = 0x26;
inline constexpr uint8_t kVkRight = 0x27;
inline constexpr uint8_t kVkDown = 0x28;
inline constexpr uint8_t kVkSelect = 0x29;
inline constexpr uint8_t kVkPrint = 0x2A;
inline constexpr uint8_t kVkExecute = 0x2B;  // the player's end-of-playback key
inline constexpr uint8_t kVkPrintScreen = 0x2C;
inline constexpr uint8_t kVkInsert = 0x2D;
inline constexpr uint8_t kVkDelete = 0x2E;
inline constexpr uint8_t kVkHelp = 0x2F;
// '0'..'9' and 'A'..'Z' are the digit and letter keys.
inline constexpr uint8_t kVkLeftWin = 0x5B;
inline constexpr uint8_t kVkRightWin = 0x5C;
inline constexpr uint8_t kVkApps = 0x5D;
inline constexpr uint8_t kVkNumpad0 = 0x60;  // ..0x69 the keypad's 9
inline constexpr uint8_t kVkMultiply = 0x6A;
inline constexpr uint8_t kVkAdd = 0x6B;
inline constexpr uint8_t kVkSeparator = 0x6C;
inline constexpr uint8_t kVkSubtract = 0x6D;
inline constexpr uint8_t kVkDecimal = 0x6E;
inline constexpr uint8_t kVkDivide = 0x6F;
inline constexpr uint8_t kVkF1 = 0x70;  // ..kVkF24
inline constexpr uint8_t kVkF12 = 0x7B;
inline constexpr uint8_t kVkF24 = 0x87;
inline constexpr uint8_t kVkNumLock = 0x90;
inline constexpr uint8_t kVkScrollLock = 0x91;
inline constexpr uint8_t kVkLeftShift = 0xA0;
inline constexpr uint8_t kVkRightShift = 0xA1;
inline constexpr uint8_t kVkLeftControl = 0xA2;
inline constexpr uint8_t kVkRightControl = 0xA3;
inline constexpr uint8_t kVkLeftAlt = 0xA4;
inline constexpr uint8_t kVkRightAlt = 0xA5;

// The punctuation keys. Each names a key by its place on the keyboard; the comment says what
// it types on a US layout.
inline constexpr uint8_t kVkOem1 = 0xBA;       // ; :
inline constexpr uint8_t kVkOemPlus = 0xBB;    // = +
inline constexpr uint8_t kVkOemComma = 0xBC;   // , <
inline constexpr uint8_t kVkOemMinus = 0xBD;   // - _
inline constexpr uint8_t kVkOemPeriod = 0xBE;  // . >
inline constexpr uint8_t kVkOem2 = 0xBF;       // / ?
inline constexpr uint8_t kVkOem3 = 0xC0;       // ` ~
inline constexpr uint8_t kVkOem4 = 0xDB;       // [ {
inline constexpr uint8_t kVkOem5 = 0xDC;       // \ |
inline constexpr uint8_t kVkOem6 = 0xDD;       // ] }
inline constexpr uint8_t kVkOem7 = 0xDE;       // ' "
inline constexpr uint8_t kVkOem102 = 0xE2;     // the key between left Shift and Z of ISO keyboards

// Keys that only macro text presses.
inline constexpr uint8_t kVkAttn = 0xF6;
inline constexpr uint8_t kVkCrSel = 0xF7;
inline constexpr uint8_t kVkExSel = 0xF8;
inline constexpr uint8_t kVkEraseEof = 0xF9;
inline constexpr uint8_t kVkPlay = 0xFA;
inline constexpr uint8_t kVkZoom = 0xFB;
inline constexpr uint8_t kVkPa1 = 0xFD;

}  // namespace quillomat::platform
