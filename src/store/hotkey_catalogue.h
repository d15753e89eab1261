#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms.h"

namespace quillomat::store {

inline constexpr int kCatalogueSize = 720;

// What a catalogue entry presses.
struct DecipheredKey {
  uint8_t key_code = 0;      // Windows virtual-key code; 0 for a mouse entry
  uint8_t mouse_button = 0;  // 0 none, 1 left, 2 right, 3 middle
  bool win = false;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;

  bool operator==(const DecipheredKey&) const = default;
};

// The display name of a hot key (at most 24 characters); empty outside 0..719.
std::string HotKeyName(int index);
DecipheredKey DecipherKey(int index);
// The catalogue index with this exact name, or -1.
int HotKeyIndex(const std::string& name);
// For the combinations the desktop may keep for itself, and for a mouse button without a
// modifier (which every click presses), the question whether to use the hot key anyway
// (Yes/No); nothing for any other hot key.
std::optional<platform::FormQuestion> CheckBad(int index);

}  // namespace quillomat::store
