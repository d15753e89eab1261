#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quillomat::x11 {

// Windows virtual-key codes stay the currency of the core. One table translates them to and
// from X keysyms and keyboard places; every translation below is read from it.
//
// The rule for a key:
// - letters and digits are found by the keysym they type (lower-case letters, at level 1);
// - the fixed keys (F1-F24, the editing and arrow keys, Enter, Tab, Escape, the keypad, the
//   modifiers, the lock keys) by their keysym, which no layout changes;
// - the punctuation keys (kVkOem1 ...) by their place on the keyboard, the XKB key name
//   (AC10 ...): whatever a layout puts there. A punctuation hot key is grabbed on the key at
//   its place, the player presses that key, a capture reads that key as that virtual key. Only
//   where the layout puts a letter or a digit at the place does the key belong to the letter
//   or digit, and the punctuation key is found by what it types on a US layout.
// - the keys only macro text presses (Attn, Play ...) by a keysym that a spare keycode types.

// What a row of the table is used for.
enum KeyUse : uint8_t {
  kHotKey = 1,       // VirtualKeyToKeysym and back: the keys of hot keys and stop keys
  kHotKeyAlias = 2,  // another keysym of such a key (Shift's level, the keypad without Num
                     // Lock): KeysymToVirtualKey only
  kPressed = 4,      // a fixed key the player presses by this keysym (FixedKeyKeysym)
  kCaptured = 8,     // a capture records this keysym as this key (CapturedVirtualKey)
  kTokenOnly = 16,   // a key only macro text presses (TokenKeyKeysym)
};

struct KeyRow {
  uint8_t virtual_key;
  uint32_t keysym;         // 0 when the key has none of its own
  std::string_view place;  // the XKB name of a punctuation key's place, else empty
  uint8_t uses;            // KeyUse bits
};

// Every row, in the order the look-ups search them (the first match wins).
std::span<const KeyRow> KeyTable();

// The keysym of a hot key's virtual key, or 0 (NoSymbol) when it has none: letters give the
// lower-case keysym, punctuation keys what they type on a US layout.
unsigned long VirtualKeyToKeysym(uint8_t virtual_key);

// The virtual key of a keysym for the hot-key keys, or 0 when none. Both cases of a letter give
// its key; the shifted punctuation ("!" "<" "{" ...) gives the key that types it on a US
// layout; the keypad's navigation keysyms (KP_Home ...) give the navigation keys.
uint8_t KeysymToVirtualKey(unsigned long keysym);

// The keysym by which the player presses a fixed key or a key only macro text presses, or 0
// for letters, digits, punctuation, modifiers and unknown keys (which it finds otherwise).
unsigned long FixedKeyKeysym(uint8_t virtual_key);

// The keysym of a key that only macro text presses: the terminal keys Attn, CrSel, ExSel,
// Erase EOF and PA1, Play (the media players' play key) and Zoom. 0 for any other virtual
// key. A keyboard map rarely has them; they are then typed through a spare keycode.
unsigned long TokenKeyKeysym(uint8_t virtual_key);

// The virtual key a capture records for a keysym that types no character: the modifiers, the
// editing and arrow keys, F1-F24, the keypad, Menu, Print. 0 for any other.
uint8_t CapturedVirtualKey(unsigned long keysym);

// The XKB name of a punctuation key's place ("AC10"), or empty for any other virtual key.
std::string_view VirtualKeyPlace(uint8_t virtual_key);

// The punctuation key at the place of that XKB key name, or 0. A name is at most four
// characters and need not end in a NUL within them (as in XkbKeyNameRec).
uint8_t PlaceVirtualKey(const char* name);

// Whether a key at a punctuation place belongs to a letter or digit instead, from the keysyms
// at its first two levels: a lower-case letter at level 1, or a digit at level 1 or 2.
bool PlaceTakenByLetterOrDigit(unsigned long level1, unsigned long level2);

// Virtual keys the player gives to character keys that have none of their own (no letter,
// digit or place), in the order it gives them.
std::span<const uint8_t> SpareVirtualKeys();

}  // namespace quillomat::x11
