#include "platform/x11/modifier_planner.h"

#include <utility>

#include "platform/x11/x11_keysyms.h"

namespace quillomat::x11 {

unsigned ModifierClass(uint8_t vk) {
  switch (vk) {
    case 0x10:
    case 0xA0:
    case 0xA1:
      return kShift;
    case 0x11:
    case 0xA2:
    case 0xA3:
      return kCtrl;
    case 0x12:
    case 0xA4:
    case 0xA5:
      return kAlt;
    case 0x5B:
    case 0x5C:
      return kWin;
    default:
      return 0;
  }
}

unsigned LevelState(Level level, unsigned level3_mask) {
  const bool shift = level == Level::kShift || level == Level::kAltGrShift;
  const bool altgr = level == Level::kAltGr || level == Level::kAltGrShift;
  return (shift ? kShiftMask : 0) | (altgr ? level3_mask : 0);
}

std::optional<bool> ShiftForLevel(const SymbolAt& key, Level level, const Surroundings& around) {
  const unsigned state = LevelState(level, around.level3_mask);
  const bool shift = state & kShiftMask;
  const unsigned l3 = state & ~kShiftMask;
  const uint32_t intended = key(state);
  const unsigned base = (around.locked | around.foreign | l3) & ~kShiftMask;
  const unsigned held_shift = around.foreign & kShiftMask;
  if (key(base | held_shift | (shift ? kShiftMask : 0)) == intended) return shift;
  if (key(base | held_shift | (shift ? 0 : kShiftMask)) == intended) return !shift;
  return std::nullopt;
}

KeyPlan PlanCharacterKey(const SymbolAt& key, bool key_has_level3, unsigned held,
                         const Surroundings& around) {
  KeyPlan plan;
  plan.hold = held;
  bool shift = held & kShift;
  const bool altgr = (held & kCtrl) && (held & kAlt) && key_has_level3;
  if (altgr) plan.hold = (plan.hold & ~(kCtrl | kAlt)) | kLevel3;
  if (altgr || !(held & (kCtrl | kAlt | kWin))) {
    const Level level = altgr ? (shift ? Level::kAltGrShift : Level::kAltGr)
                              : (shift ? Level::kShift : Level::kPlain);
    if (const auto s = ShiftForLevel(key, level, around)) {
      shift = *s;
    } else if (const char32_t u = KeysymToUnicode(key(LevelState(level, around.level3_mask))); u) {
      // No state of ours types it here: a spare key that types it at every level does.
      plan.spare_keysym = UnicodeToKeysym(u);
      plan.spare_hold = held & ~(kShift | kCtrl | kAlt | kLevel3);
    }
    plan.hold = shift ? plan.hold | kShift : plan.hold & ~kShift;
  }
  return plan;
}

std::optional<unsigned> PlanTypedCharacter(const SymbolAt& key, Level level,
                                           const Surroundings& around) {
  const auto shift = ShiftForLevel(key, level, around);
  if (!shift) return std::nullopt;
  const bool altgr = level == Level::kAltGr || level == Level::kAltGrShift;
  return (*shift ? kShift : 0u) | (altgr && around.level3_mask ? kLevel3 : 0u);
}

unsigned PlanKeypadKey(const SymbolAt& key, uint32_t keysym, unsigned held, unsigned locked) {
  const unsigned base = locked & ~kShiftMask;
  const bool shift = held & kShift;
  if (key(base | (shift ? kShiftMask : 0)) != keysym &&
      key(base | (shift ? 0 : kShiftMask)) == keysym) {
    held ^= kShift;
  }
  return held;
}

bool CapsOffForSpare(unsigned locked, bool cased) { return (locked & kLockMask) && cased; }

std::vector<ModifierStep> ModifierSteps(unsigned from, unsigned to, unsigned available) {
  std::vector<ModifierStep> steps;
  for (const unsigned c : kClasses) {
    if (((to ^ from) & c) == 0 || !(available & c)) continue;
    steps.push_back({c, (to & c) != 0});
  }
  return steps;
}

bool AltKeypad::Hold(bool alt_held) {
  if (alt_held || pending_) return false;
  pending_ = true;
  digits_.clear();
  return true;
}

bool AltKeypad::TakeDigit(uint8_t vk, bool up) {
  if (!pending_ || vk < 0x60 || vk > 0x69) return false;
  if (!up) digits_ += static_cast<char>('0' + (vk - 0x60));
  return true;
}

AltKeypad::Ending AltKeypad::Release() {
  pending_ = false;
  Ending ending;
  if (digits_.empty()) {
    ending.tap_alt = true;
  } else {
    ending.character = AltKeypadCharacter(digits_);
    digits_.clear();
  }
  return ending;
}

std::optional<std::string> AltKeypad::Abandon() {
  if (!pending_) return std::nullopt;
  pending_ = false;
  std::string digits = std::move(digits_);
  digits_.clear();
  return digits;
}

}  // namespace quillomat::x11
