#pragma once

// Which modifiers go down around a synthetic key, worked out without a display: the caller's
// held modifiers, the state that others set (locked Caps Lock and Num Lock, a Shift that the
// user holds) and what the key types in each state go in; the modifiers to hold come out.
// No X headers here: modifier states are the core protocol's bit masks, keysyms plain numbers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillomat::x11 {

// Modifier classes, as the caller's virtual keys and as the keys we hold down.
inline constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4, kWin = 8, kLevel3 = 16;
inline constexpr unsigned kClasses[] = {kShift, kCtrl, kAlt, kWin, kLevel3};

// The class of a modifier's virtual key (either Shift, Ctrl, Alt, Windows key), or 0.
unsigned ModifierClass(uint8_t vk);

// The core state bits that the planner reads (the level-3 bit is the keyboard map's own).
inline constexpr unsigned kShiftMask = 1u << 0, kLockMask = 1u << 1;

// What a key types in a core modifier state (0 when nothing).
using SymbolAt = std::function<uint32_t(unsigned state)>;

// The state that others set around our keys.
struct Surroundings {
  unsigned locked = 0;       // locked modifiers: Caps Lock, Num Lock
  unsigned foreign = 0;      // modifiers that someone else holds, such as the user's Shift
  unsigned level3_mask = 0;  // the core bit of AltGr on this keyboard map, 0 when it has none
};

// The four levels of a character key.
enum class Level { kPlain, kShift, kAltGr, kAltGrShift };

// The core state that selects a level on this keyboard map.
unsigned LevelState(Level level, unsigned level3_mask);

// Whether Shift goes down so that the key types what it types at `level` despite the locks and
// the modifiers that others hold: as the level has it, the other way round (Caps Lock inverts a
// letter; a held Shift is undone by not pressing ours), or nullopt when neither state does.
std::optional<bool> ShiftForLevel(const SymbolAt& key, Level level, const Surroundings& around);

// A character key that the caller presses with the modifier classes it holds.
struct KeyPlan {
  unsigned hold = 0;          // the classes held down while the key goes down
  uint32_t spare_keysym = 0;  // when no state types it here: the keysym for a spare keycode,
  unsigned spare_hold = 0;    // pressed with these classes held
};
// Shift picks the second level, Ctrl+Alt the third as AltGr does (on a key that has one).
// Typing text (no Ctrl, Alt or Windows key, or AltGr), the locks and the modifiers held by
// someone else must not change the character.
KeyPlan PlanCharacterKey(const SymbolAt& key, bool key_has_level3, unsigned held,
                         const Surroundings& around);

// A character typed on its own from the level that types it: the classes to hold, or nullopt
// when no state types it on that key (it goes through a spare keycode, with nothing held).
std::optional<unsigned> PlanTypedCharacter(const SymbolAt& key, Level level,
                                           const Surroundings& around);

// A keypad digit (or decimal point) whatever the Num Lock state: Shift reaches it when Num Lock
// is off. The classes to hold, from those the caller holds.
unsigned PlanKeypadKey(const SymbolAt& key, uint32_t keysym, unsigned held, unsigned locked);

// Caps Lock would turn a spare key's lower-case letter into a capital: whether it is switched
// off for the moment.
bool CapsOffForSpare(unsigned locked, bool cased);

// The presses and releases that take the held classes from `from` to `to`, in class order;
// classes the keyboard map has no key for are left out.
struct ModifierStep {
  unsigned cls;
  bool press;
  bool operator==(const ModifierStep&) const = default;
};
std::vector<ModifierStep> ModifierSteps(unsigned from, unsigned to, unsigned available);

// Alt pressed alone may be the start of a character typed as Alt + keypad digits: it is held
// back until a key shows what it is.
class AltKeypad {
 public:
  bool pending() const { return pending_; }
  // Alt goes down; true when it is held back (no Alt is held already, none held back).
  bool Hold(bool alt_held);
  // A key while Alt is held back: true when it is a keypad digit and taken (the press adds it).
  bool TakeDigit(uint8_t vk, bool up);
  // Alt goes up while held back.
  struct Ending {
    char32_t character = 0;  // the character of the digits (0 when they type none)
    bool tap_alt = false;    // no digits: Alt is pressed and released on its own
  };
  Ending Release();
  // Alt is not the start of a character after all: the digits taken so far, to be typed as
  // keypad keys with Alt held; nullopt when nothing was held back.
  std::optional<std::string> Abandon();

 private:
  bool pending_ = false;
  std::string digits_;
};

}  // namespace quillomat::x11
