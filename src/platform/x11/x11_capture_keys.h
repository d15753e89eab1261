#pragma once

#include <cstdint>

#include "capture/capture_recorder.h"

namespace quillomat::x11 {

// What a key press means to a capture, from its keysym at the current modifier state.
struct CapturedKey {
  enum Kind {
    kNone,       // writes nothing: lock keys, AltGr, dead keys, keys unknown to the core
    kModifier,   // Ctrl, Alt, Shift or Win
    kCharacter,  // a cp1252 character (Shift, Caps Lock and AltGr already applied)
    kKey,        // a key by its virtual-key code
  } kind = kNone;
  capture::Modifier modifier = capture::Modifier::kCtrl;
  char character = 0;
  uint8_t virtual_key = 0;
};

// Return and the keypad's Enter are Enter, Tab (also Shift's ISO_Left_Tab) is Tab; the keypad's
// digits and operators are keypad keys; printable characters are characters, the rest of the
// keys the core knows (editing keys, arrows, F1-F24, Menu, Print) are keys, as the key table
// (x11_virtual_keys.h) has them. What a punctuation key types is a character; the key itself,
// as a stop key or a hot key, the monitor finds by its place.
CapturedKey ClassifyCapturedKey(unsigned long keysym);

}  // namespace quillomat::x11
