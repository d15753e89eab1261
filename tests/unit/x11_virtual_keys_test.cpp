// The key table of the X11 backend: every translation between virtual keys, keysyms and places.
#include "platform/x11/x11_virtual_keys.h"

#define XK_3270
#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "language/macro_text.h"
#include "platform/virtual_keys.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::x11 {
namespace {

using namespace platform;  // the kVk names

constexpr uint8_t kPunctuationKeys[] = {kVkOem1,      kVkOemPlus, kVkOemComma, kVkOemMinus,
                                        kVkOemPeriod, kVkOem2,    kVkOem3,     kVkOem4,
                                        kVkOem5,      kVkOem6,    kVkOem7,     kVkOem102};

TEST(X11KeyTable, EveryPunctuationKeyHasAPlaceThatLeadsBack) {
  std::set<std::string_view> places;
  for (const uint8_t vk : kPunctuationKeys) {
    const std::string_view place = VirtualKeyPlace(vk);
    ASSERT_EQ(place.size(), 4u) << int(vk);
    EXPECT_TRUE(places.insert(place).second) << place;
    // As XkbKeyNameRec holds it: four characters, no NUL after them.
    const char name[4] = {place[0], place[1], place[2], place[3]};
    EXPECT_EQ(PlaceVirtualKey(name), vk) << place;
  }
  // The punctuation keys of the hot-key catalogue are all among them.
  for (int index = 0; index < store::kCatalogueSize; ++index) {
    const uint8_t vk = store::DecipherKey(index).key_code;
    if (vk >= kVkOem1) {
      EXPECT_FALSE(VirtualKeyPlace(vk).empty()) << store::HotKeyName(index);
    }
  }
  // Only punctuation keys have places.
  for (const KeyRow& row : KeyTable()) {
    if (!row.place.empty()) {
      EXPECT_GE(row.virtual_key, kVkOem1) << row.place;
    }
  }
  EXPECT_TRUE(VirtualKeyPlace('A').empty());
  EXPECT_TRUE(VirtualKeyPlace(kVkF1).empty());
  EXPECT_EQ(PlaceVirtualKey("AC1"), 0);
  EXPECT_EQ(PlaceVirtualKey("AC01"), 0);  // a letter's place
  EXPECT_EQ(PlaceVirtualKey(""), 0);
}

// On a US layout the key at each place types what its virtual key names there.
TEST(X11KeyTable, PlacesOfAUsLayout) {
  const std::map<std::string_view, unsigned long> us = {
      {"TLDE", XK_grave},       {"AE11", XK_minus},        {"AE12", XK_equal},
      {"AD11", XK_bracketleft}, {"AD12", XK_bracketright}, {"BKSL", XK_backslash},
      {"AC10", XK_semicolon},   {"AC11", XK_apostrophe},   {"AB08", XK_comma},
      {"AB09", XK_period},      {"AB10", XK_slash}};
  for (const auto& [place, keysym] : us) {
    const uint8_t vk = PlaceVirtualKey(std::string(place).c_str());
    EXPECT_EQ(VirtualKeyToKeysym(vk), keysym) << place;
    EXPECT_EQ(KeysymToVirtualKey(keysym), vk) << place;
  }
  // The ISO key beside left Shift has a place and no keysym of its own.
  EXPECT_EQ(PlaceVirtualKey("LSGT"), kVkOem102);
  EXPECT_EQ(VirtualKeyToKeysym(kVkOem102), 0u);
}

// A place holds its punctuation key unless a letter or a digit is there (a French layout has m
// at AC10 and the digits on Shift's level of the top row).
TEST(X11KeyTable, PlacesTakenByLettersAndDigits) {
  struct Case {
    unsigned long level1, level2;
    bool taken;
  };
  for (const Case& c : std::initializer_list<Case>{
           {XK_m, XK_M, true},
           {XK_ampersand, XK_1, true},
           {XK_5, XK_percent, true},
           {XK_odiaeresis, XK_Odiaeresis, false},
           {XK_dead_acute, XK_dead_grave, false},
           {XK_minus, XK_underscore, false},
           {XK_ssharp, XK_question, false},
           {0, 0, false},
       }) {
    EXPECT_EQ(PlaceTakenByLetterOrDigit(c.level1, c.level2), c.taken) << std::hex << c.level1;
  }
}

// The keys the player presses by keysym, and those it finds otherwise (0).
TEST(X11KeyTable, FixedKeys) {
  struct Case {
    uint8_t vk;
    unsigned long keysym;
  };
  for (const Case& c : std::initializer_list<Case>{
           {kVkF1, XK_F1},
           {kVkF24, XK_F24},
           {kVkNumpad0 + 7, XK_KP_7},
           {kVkPrint, XK_Print},
           {kVkPrintScreen, XK_Print},
           {kVkSeparator, XK_KP_Separator},
           {kVkDecimal, XK_KP_Decimal},
           {kVkClear, XK_KP_Begin},
           {kVkCapsLock, XK_Caps_Lock},
           {kVkExecute, XK_Execute},
           {kVkSpace, XK_space},
           {kVkApps, XK_Menu},
           {kVkPlay, XF86XK_AudioPlay},
           {kVkPa1, XK_3270_PA1},
           {'A', 0},
           {'7', 0},
           {kVkOem1, 0},
           {kVkOem102, 0},
           {kVkShift, 0},
           {kVkLeftWin, 0},
           {0, 0},
           {0xFF, 0},
       }) {
    EXPECT_EQ(FixedKeyKeysym(c.vk), c.keysym) << std::hex << int(c.vk);
  }
  EXPECT_EQ(TokenKeyKeysym(kVkPlay), static_cast<unsigned long>(XF86XK_AudioPlay));
  EXPECT_EQ(TokenKeyKeysym(kVkF1), 0u);
}

// Every key a macro's token presses reaches the keyboard: by a keysym, or (letters, digits,
// punctuation, the modifiers) through the keymap's own keys.
TEST(X11KeyTable, EveryKeyTokenCanBePressed) {
  // Codes below Backspace are the mouse buttons'.
  for (int vk = kVkBackspace; vk < 256; ++vk) {
    if (language::KeyToken(vk).empty()) continue;
    const bool elsewhere = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ||
                           !VirtualKeyPlace(static_cast<uint8_t>(vk)).empty() || vk == kVkLeftWin ||
                           vk == kVkRightWin;
    EXPECT_NE(FixedKeyKeysym(static_cast<uint8_t>(vk)) != 0, elsewhere) << language::KeyToken(vk);
  }
}

TEST(X11KeyTable, CapturedKeys) {
  struct Case {
    unsigned long keysym;
    uint8_t vk;
  };
  for (const Case& c : std::initializer_list<Case>{
           {XK_Print, kVkPrintScreen},
           {XK_KP_Separator, kVkDecimal},
           {XK_F13, 0x7C},
           {XK_KP_Home, kVkHome},
           {XK_ISO_Left_Tab, kVkTab},
           {XK_Super_R, kVkRightWin},
           {XK_Hyper_L, kVkLeftWin},
           {XK_Caps_Lock, 0},
           {XK_space, 0},  // a character
           {XK_semicolon, 0},
           {XK_Cancel, 0},
       }) {
    EXPECT_EQ(CapturedVirtualKey(c.keysym), c.vk) << std::hex << c.keysym;
  }
}

// Where two rows of one use share a keysym, only the first would ever be found: each keysym
// leads to one key per use.
TEST(X11KeyTable, OneKeyPerKeysymAndUse) {
  for (const uint8_t use : {uint8_t{kHotKey | kHotKeyAlias}, uint8_t{kCaptured}}) {
    std::map<uint32_t, uint8_t> seen;
    for (const KeyRow& row : KeyTable()) {
      if (!(row.uses & use) || row.keysym == 0) continue;
      const auto [it, fresh] = seen.emplace(row.keysym, row.virtual_key);
      EXPECT_TRUE(fresh) << std::hex << row.keysym << " for " << int(row.virtual_key) << " and "
                         << int(it->second);
    }
  }
  for (const uint8_t use : {uint8_t{kHotKey}, uint8_t{kPressed | kTokenOnly}}) {
    std::set<uint8_t> seen;
    for (const KeyRow& row : KeyTable()) {
      if ((row.uses & use) && row.keysym != 0) {
        EXPECT_TRUE(seen.insert(row.virtual_key).second) << std::hex << int(row.virtual_key);
      }
    }
  }
}

}  // namespace
}  // namespace quillomat::x11
