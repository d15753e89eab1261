#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quillomat::x11 {

// The keyboard map in force, as the keys of synthetic input see it: the keycode and level of
// each character, the keycodes of keysyms and modifiers, and the virtual keys of the character
// keys (letters and digits by what they type, punctuation by its place on the keyboard, the
// rest from the spare range).
class Keymap {
 public:
  // A character: the keycode that types it and the modifiers (Shift and/or the level-3
  // modifier) of its lowest level.
  struct CharKey {
    KeyCode kc = 0;
    unsigned mods = 0;
  };

  Keymap() = default;
  ~Keymap();
  Keymap(const Keymap&) = delete;
  Keymap& operator=(const Keymap&) = delete;

  // Reads the map and the state of the core keyboard, and indexes its keysyms and modifiers.
  // False when the server gives no map: the tables then stay as they were.
  bool Read(Display* dpy, XkbStateRec* state);
  // Indexes the characters and the virtual keys, leaving out the keycodes that is_spare names
  // (lent to characters for the moment). After Read.
  void IndexCharacters(const std::function<bool(KeyCode)>& is_spare);

  // Puts the symbols on the keycodes, in the map read and in the server's, in one change: two
  // keysyms make a key of two levels (Shift selects the second), two equal ones a key of one
  // level, none a key without symbols. The change spans the keycodes from the first to the last
  // of them, the keys in between sent unchanged; first and count tell that span. False when
  // there is no map.
  struct KeyBinding {
    KeyCode kc = 0;
    KeySym lower = NoSymbol, upper = NoSymbol;
  };
  bool ChangeKeys(Display* dpy, const std::vector<KeyBinding>& keys, int* first, int* count);

  // What a keycode types at its first level in the first group (NoSymbol when nothing), and the
  // keycodes without any symbol.
  KeySym FirstSym(KeyCode kc) const;
  std::vector<KeyCode> EmptyKeycodes() const;

  // The keysym that kc types in the core modifier state mods, in the group in force.
  KeySym Translate(KeyCode kc, unsigned mods) const;
  // The keycode of a keysym at its lowest level, 0 when the map has none.
  KeyCode KeycodeOf(KeySym ks) const;
  // The key of a character, nullptr when the map has none reachable through a virtual key.
  const CharKey* FindChar(char32_t u) const;
  KeyCode KeycodeOfVk(uint8_t vk) const { return kc_of_vk_[vk]; }
  uint8_t VkOfKeycode(KeyCode kc) const { return vk_of_kc_[kc]; }
  // Whether the level-3 modifier changes what kc types.
  bool HasLevel3(KeyCode kc) const { return has_level3_[kc]; }
  // The key of a modifier class by its bit index (Shift, Ctrl, Alt, Windows key, level 3); 0
  // when the map has none.
  KeyCode ModifierKeycode(size_t index) const { return modifier_keycodes_[index]; }
  // The core modifiers that a keycode sets (0 without a map).
  unsigned ModifiersOf(KeyCode kc) const;
  int group() const { return group_; }
  unsigned level3_mask() const { return level3_mask_; }
  unsigned numlock_mask() const { return numlock_mask_; }

  // Whether a keysym is a keypad digit or the keypad's decimal point.
  static bool IsKeypadDigit(KeySym ks);

 private:
  XkbDescPtr xkb_ = nullptr;
  int group_ = 0;
  unsigned level3_mask_ = 0, numlock_mask_ = 0;
  std::array<KeyCode, 5> modifier_keycodes_{};  // by class bit index
  std::unordered_map<char32_t, CharKey> chars_;
  std::array<uint8_t, 256> vk_of_kc_{};
  std::array<KeyCode, 256> kc_of_vk_{};
  std::array<bool, 256> has_level3_{};
  std::unordered_map<KeySym, KeyCode> kc_of_keysym_;
};

}  // namespace quillomat::x11
