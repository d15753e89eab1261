// The modifiers around synthetic keys, worked out without a display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/x11/modifier_planner.h"

namespace quillomat::x11 {
namespace {

// kLockMask and kShiftMask are the state bits the key functions below test. kShift, without "Bit",
// is the planner's flag that appears in the returned plans.
constexpr unsigned kLock = kLockMask, kShiftBit = kShiftMask;
constexpr unsigned kNumLock = 1u << 4;  // Mod2, as on most maps
constexpr unsigned kL3 = 1u << 7;       // Mod5, the level-3 modifier of most maps

// A letter key: Caps Lock and Shift each pick the capital, together the small letter.
SymbolAt LetterKey(uint32_t lower, uint32_t upper) {
  return [=](unsigned s) {
    // The XOR means Shift under Caps Lock gives the small letter back.
    const bool capital = ((s & kShiftBit) != 0) != ((s & kLock) != 0);
    return capital ? upper : lower;
  };
}

// A key of four levels whose first two are letters (Caps Lock picks the capital there only).
SymbolAt SemiAlphabeticKey(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
  return [=](unsigned s) {
    const bool shift = s & kShiftBit;
    // Level 3 ignores Caps Lock, so AltGr with Caps Lock still gives l3.
    if (s & kL3) return shift ? l4 : l3;
    return shift != ((s & kLock) != 0) ? l2 : l1;
  };
}

// A digit key: Caps Lock does nothing.
SymbolAt TwoLevelKey(uint32_t l1, uint32_t l2) {
  return [=](unsigned s) { return (s & kShiftBit) ? l2 : l1; };
}

// A keypad key: Num Lock and Shift each pick the digit, together the navigation key.
SymbolAt KeypadKey(uint32_t nav, uint32_t digit) {
  // Under Num Lock, Shift gives the navigation key again, just as Shift undoes Caps Lock on a
  // letter.
  return [=](unsigned s) { return ((s & kShiftBit) != 0) != ((s & kNumLock) != 0) ? digit : nav; };
}

// The plan is the set of modifiers to hold so that the key types the requested level, given the
// locks on and the modifiers held by someone else. It is nullopt when a foreign modifier would
// change the symbol and cannot be undone, leaving a spare key as the only way. For example, plain
// "a" under Caps Lock holds Shift, while a foreign Shift together with Caps Lock needs nothing.
TEST(ModifierPlanner, TypedCharacterKeepsItsCharacterDespiteLocksAndHeldShift) {
  const SymbolAt a = LetterKey(XK_a, XK_A);
  const SymbolAt one = TwoLevelKey(XK_1, XK_exclam);
  const SymbolAt e = SemiAlphabeticKey(XK_e, XK_E, XK_EuroSign, XK_cent);
  struct Case {
    const char* name;
    // These references point at the SymbolAt locals above, which outlive the table.
    const SymbolAt& key;
    Level level;
    unsigned locked, foreign;
    std::optional<unsigned> hold;
  };
  const Case cases[] = {
      {"plain letter", a, Level::kPlain, 0, 0, 0u},
      {"capital", a, Level::kShift, 0, 0, kShift},
      {"Caps Lock: small letter with Shift", a, Level::kPlain, kLock, 0, kShift},
      {"Caps Lock: capital without Shift", a, Level::kShift, kLock, 0, 0u},
      {"Num Lock changes no letter", a, Level::kPlain, kNumLock, 0, 0u},
      {"held Shift: the capital with ours as well", a, Level::kShift, 0, kShiftBit, kShift},
      {"held Shift and Caps Lock type the small letter", a, Level::kPlain, kLock, kShiftBit, 0u},
      {"held Shift cannot be undone: spare key", a, Level::kPlain, 0, kShiftBit, std::nullopt},
      {"Caps Lock leaves a digit alone", one, Level::kPlain, kLock, 0, 0u},
      {"Caps Lock leaves a shifted digit alone", one, Level::kShift, kLock, 0, kShift},
      {"held Shift: digit through a spare key", one, Level::kPlain, 0, kShiftBit, std::nullopt},
      {"AltGr", e, Level::kAltGr, 0, 0, kLevel3},
      {"AltGr with Caps Lock", e, Level::kAltGr, kLock, 0, kLevel3},
      {"AltGr+Shift", e, Level::kAltGrShift, kLock, 0, kLevel3 | kShift},
      {"AltGr held by someone else", e, Level::kPlain, 0, kL3, std::nullopt},
  };
  for (const Case& c : cases) {
    // The third member of the state is the modifier bit that selects level 3.
    EXPECT_EQ(PlanTypedCharacter(c.key, c.level, {c.locked, c.foreign, kL3}), c.hold) << c.name;
  }
}

// Here the caller's held modifiers are kept. Locks are corrected only when no Ctrl, Alt or Windows
// is held, so a shortcut keeps the key as it is. Ctrl+Alt becomes level 3 on a key that has one.
// When a foreign Shift would change the symbol, the plan names the spare keysym and the modifiers
// it keeps, such as Windows.
TEST(ModifierPlanner, CharacterKeyPressedByTheCaller) {
  const SymbolAt a = LetterKey(XK_a, XK_A);
  const SymbolAt e = SemiAlphabeticKey(XK_e, XK_E, XK_EuroSign, XK_cent);
  struct Case {
    const char* name;
    const SymbolAt& key;
    bool has_level3;
    unsigned held, locked, foreign;
    KeyPlan plan;
  };
  const Case cases[] = {
      {"plain", a, false, 0, 0, 0, {0, 0, 0}},
      {"Shift picks the capital", a, false, kShift, 0, 0, {kShift, 0, 0}},
      {"Caps Lock: Shift for the small letter", a, false, 0, kLock, 0, {kShift, 0, 0}},
      {"Caps Lock: no Shift for the capital", a, false, kShift, kLock, 0, {0, 0, 0}},
      // A shortcut is the key itself, whatever the locks.
      {"Ctrl with Caps Lock", a, false, kCtrl, kLock, 0, {kCtrl, 0, 0}},
      {"Ctrl+Shift", a, false, kCtrl | kShift, kLock, 0, {kCtrl | kShift, 0, 0}},
      {"Windows key", a, false, kWin, kLock, 0, {kWin, 0, 0}},
      {"Ctrl+Alt without a third level", a, false, kCtrl | kAlt, 0, 0, {kCtrl | kAlt, 0, 0}},
      {"Ctrl+Alt is AltGr", e, true, kCtrl | kAlt, 0, 0, {kLevel3, 0, 0}},
      {"Ctrl+Alt+Shift is AltGr+Shift",
       e,
       true,
       kCtrl | kAlt | kShift,
       kLock,
       0,
       {kLevel3 | kShift, 0, 0}},
      {"held Shift: a spare key", a, false, 0, 0, kShiftBit, {0, XK_a, 0}},
      {"held Shift: a capital with ours as well", a, false, kShift, 0, kShiftBit, {kShift, 0, 0}},
      {"held Shift under AltGr: a spare key, Windows key kept",
       e,
       true,
       kWin | kCtrl | kAlt,
       0,
       kShiftBit,
       {kWin | kLevel3, XK_EuroSign, kWin}},
  };
  for (const Case& c : cases) {
    // KeyPlan is compared member by member, so a failure shows which of hold, spare keysym or
    // spare hold differs.
    const KeyPlan plan = PlanCharacterKey(c.key, c.has_level3, c.held, {c.locked, c.foreign, kL3});
    EXPECT_EQ(plan.hold, c.plan.hold) << c.name;
    EXPECT_EQ(plan.spare_keysym, c.plan.spare_keysym) << c.name;
    EXPECT_EQ(plan.spare_hold, c.plan.spare_hold) << c.name;
  }
}

// The result is the caller's modifiers, with Shift dropped under Num Lock or added without it so
// that KP_1 gives the digit. Ctrl and Alt are kept and Caps Lock plays no part.
TEST(ModifierPlanner, KeypadDigitsWhateverNumLock) {
  const SymbolAt kp1 = KeypadKey(XK_KP_End, XK_KP_1);
  EXPECT_EQ(PlanKeypadKey(kp1, XK_KP_1, 0, kNumLock), 0u);
  EXPECT_EQ(PlanKeypadKey(kp1, XK_KP_1, 0, 0), kShift);
  EXPECT_EQ(PlanKeypadKey(kp1, XK_KP_1, kShift | kCtrl, kNumLock), kCtrl);
  EXPECT_EQ(PlanKeypadKey(kp1, XK_KP_1, kAlt, kNumLock | kLock), kAlt);
  // A key that types the digit in no state is left as the caller holds it.
  EXPECT_EQ(PlanKeypadKey(TwoLevelKey(XK_KP_End, XK_KP_End), XK_KP_1, kShift, 0), kShift);
}

// Caps Lock goes off only when it is among the locks and the spare character has a case; Num Lock
// alone never counts.
TEST(ModifierPlanner, CapsLockGoesOffForACasedSpareCharacterOnly) {
  EXPECT_TRUE(CapsOffForSpare(kLock, true));
  EXPECT_TRUE(CapsOffForSpare(kLock | kNumLock, true));
  EXPECT_FALSE(CapsOffForSpare(kLock, false));
  EXPECT_FALSE(CapsOffForSpare(kNumLock, true));
}

// ModifierSteps(from, to, available) releases (false) or presses (true) each modifier that
// differs, in the order Shift, Ctrl, Alt, Windows, level 3. Modifiers outside the available set
// are skipped, and equal sets give no steps.
TEST(ModifierPlanner, StepsInClassOrderSkippingMissingKeys) {
  const unsigned all = kShift | kCtrl | kAlt | kWin | kLevel3;
  EXPECT_EQ(ModifierSteps(kShift | kCtrl, kCtrl | kAlt, all),
            (std::vector<ModifierStep>{{kShift, false}, {kAlt, true}}));
  EXPECT_EQ(ModifierSteps(0, kLevel3 | kShift, all),
            (std::vector<ModifierStep>{{kShift, true}, {kLevel3, true}}));
  EXPECT_EQ(ModifierSteps(0, kLevel3 | kWin, kShift | kCtrl | kAlt), std::vector<ModifierStep>{});
  EXPECT_EQ(ModifierSteps(kCtrl, kCtrl, all), std::vector<ModifierStep>{});
}

// Alt pressed alone waits to see whether keypad digits follow.
TEST(ModifierPlanner, AltKeypad) {
  // "a<digit>" is Alt down, then a keypad digit pressed and released; "x" another key; "u" Alt up.
  struct Case {
    const char* name;
    std::string keys;
    // The parts of an outcome are joined by ", " in the order they occur.
    std::string outcome;  // what happened, in order
  };
  const Case cases[] = {
      {"a character", "a0233u", "held, taken x8, char U+E9"},
      {"code page 437", "a130u", "held, taken x6, char U+E9"},
      {"Alt alone", "au", "held, tap"},
      {"digits that type nothing", "a0u", "held, taken x2"},
      {"another key: Alt and the digits go as they are", "a12x", "held, taken x4, abandon 12"},
      {"a key without digits", "ax", "held, abandon "},
  };
  for (const Case& c : cases) {
    // A fresh AltKeypad per case keeps a pending hold from carrying into the next.
    AltKeypad alt;
    std::string out;
    int taken = 0;
    auto note = [&](const std::string& s) { out += out.empty() ? s : ", " + s; };
    for (char k : c.keys) {
      if (k == 'a') {
        // Passing false says Alt was not already down, and a true return means Alt is being held
        // back.
        if (alt.Hold(false)) note("held");
      } else if (k == 'u') {
        const AltKeypad::Ending e = alt.Release();
        // taken counts presses and releases together, so four digits show as x8.
        if (taken) note("taken x" + std::to_string(taken));
        if (e.tap_alt) note("tap");
        if (e.character) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "char U+%X", static_cast<unsigned>(e.character));
          note(buf);
        }
      } else if (k == 'x') {
        if (taken) note("taken x" + std::to_string(taken));
        // Abandon returns the digits taken so far, which the caller sends as typed after Alt. The
        // string is empty when no digit came.
        if (const auto digits = alt.Abandon()) note("abandon " + *digits);
      } else {
        // The digits map to keypad virtual keys 0x60 + digit, and each press and its release is
        // offered separately.
        const uint8_t vk = static_cast<uint8_t>(0x60 + (k - '0'));
        taken += alt.TakeDigit(vk, false);
        taken += alt.TakeDigit(vk, true);
      }
    }
    EXPECT_EQ(out, c.outcome) << c.name;
    // Every sequence, whatever its ending, leaves nothing pending.
    EXPECT_FALSE(alt.pending()) << c.name;
  }
  // Alt already held (or held back) is not held back again; nothing is taken without it.
  AltKeypad alt;
  // A hold with Alt already down is refused, and without a hold no digit is taken and there is
  // nothing to abandon.
  EXPECT_FALSE(alt.Hold(true));
  EXPECT_FALSE(alt.TakeDigit(0x61, false));
  EXPECT_FALSE(alt.Abandon().has_value());
  EXPECT_TRUE(alt.Hold(false));
  EXPECT_FALSE(alt.Hold(false));
  // 'A' (0x41) is no keypad key, so it is refused even with Alt held back, and the hold stays
  // pending.
  EXPECT_FALSE(alt.TakeDigit('A', false));
  EXPECT_TRUE(alt.pending());
}

}  // namespace
}  // namespace quillomat::x11
