/*
 * Holds a client-side copy of the server's XKB map and derives lookup tables from it: keycodes by
 * keysym in the group in force, the modifier keycodes and masks, characters by the key and
 * modifiers that type them, and a two-way pairing of virtual keys with keycodes. Read must come
 * first: it fetches the map, key names and state, and the other methods return nothing useful
 * without it. IndexCharacters builds the character and virtual-key tables after Read, leaving out
 * spare keycodes. ChangeKeys rewrites keys in the local copy and sends them to the server.
 */
#include "platform/x11/x11_keymap.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <set>
#include <span>

#include "platform/x11/x11_keysyms.h"
#include "platform/x11/x11_virtual_keys.h"

namespace quillomat::x11 {

namespace {

bool IsKeypadKeysym(KeySym ks) { return (ks >= XK_KP_0 && ks <= XK_KP_9) || ks == XK_KP_Decimal; }

}  // namespace

Keymap::~Keymap() {
  if (xkb_) XkbFreeKeyboard(xkb_, 0, True);
}

bool Keymap::Read(Display* dpy, XkbStateRec* state) {
  if (xkb_) XkbFreeKeyboard(xkb_, 0, True);
  // Client info carries the key types, symbols and modifier map that Translate and ModifiersOf
  // read.
  xkb_ = XkbGetMap(dpy, XkbAllClientInfoMask, XkbUseCoreKbd);
  if (!xkb_) return false;
  // Key names feed PlaceVirtualKey. The names may be missing, which IndexCharacters checks.
  XkbGetNames(dpy, XkbKeyNamesMask, xkb_);
  XkbGetState(dpy, XkbUseCoreKbd, state);
  group_ = state->group;

  // Keycodes by keysym, lowest level first, in the group in force.
  kc_of_keysym_.clear();
  // Levels are the outer loop and emplace keeps the first entry. If XK_a is at level 1 of keycode
  // 30 and level 0 of keycode 50, keycode 50 is kept. Levels above 3 are not indexed.
  for (int level = 0; level < 4; ++level) {
    for (int kc = xkb_->min_key_code; kc <= xkb_->max_key_code; ++kc) {
      const int groups = XkbKeyNumGroups(xkb_, kc);
      if (groups == 0) continue;
      // A key with fewer groups than group_ wraps around. With 1 group and group_ 2, it uses group
      // 0.
      const int g = group_ % groups;
      if (level >= XkbKeyGroupWidth(xkb_, kc, g)) continue;
      const KeySym ks = XkbKeySymEntry(xkb_, kc, level, g);
      if (ks != NoSymbol) kc_of_keysym_.emplace(ks, static_cast<KeyCode>(kc));
    }
  }
  auto find = [&](std::initializer_list<KeySym> list) -> KeyCode {
    for (KeySym ks : list) {
      if (auto it = kc_of_keysym_.find(ks); it != kc_of_keysym_.end()) return it->second;
    }
    return 0;
  };
  // The order is Shift, Control, Alt, Super, Level3. Each entry is 0 when the map has no such key.
  modifier_keycodes_ = {find({XK_Shift_L, XK_Shift_R}), find({XK_Control_L, XK_Control_R}),
                        find({XK_Alt_L, XK_Meta_L, XK_Alt_R}), find({XK_Super_L, XK_Super_R}),
                        find({XK_ISO_Level3_Shift})};
  // The Level3 mask is whatever modifier bits the Level3 key carries. It is 0 when there is no
  // such key, which turns off levels 3 and 4 in IndexCharacters.
  level3_mask_ = modifier_keycodes_[4] ? xkb_->map->modmap[modifier_keycodes_[4]] : 0;
  const KeyCode numlock = find({XK_Num_Lock});
  numlock_mask_ = numlock ? xkb_->map->modmap[numlock] : 0;
  return true;
}

bool Keymap::ChangeKeys(Display* dpy, const std::vector<KeyBinding>& keys, int* first, int* count) {
  if (!xkb_ || keys.empty()) return false;
  XkbMapChangesRec changes{};
  int lo = 255, hi = 0;
  for (const KeyBinding& k : keys) {
    if (k.kc < xkb_->min_key_code || k.kc > xkb_->max_key_code) continue;
    const bool any = k.lower != NoSymbol;
    // A second level is used only when upper differs from lower. Under the two-level type, Shift
    // then selects upper.
    const int width = any && k.upper != k.lower ? 2 : 1;
    // The key's symbol map is written here (the library's XkbChangeTypesOfKey wants the
    // server's part of the map, which is not read).
    KeySym* syms = XkbResizeKeySyms(xkb_, k.kc, any ? width : 0);
    if (!syms) continue;
    XkbSymMapRec& map = xkb_->map->key_sym_map[k.kc];
    for (unsigned char& type : map.kt_index) type = XkbOneLevelIndex;
    map.kt_index[0] = width == 2 ? XkbTwoLevelIndex : XkbOneLevelIndex;
    // A binding whose lower keysym is NoSymbol empties the key completely, with zero groups and no
    // symbols.
    map.group_info = static_cast<unsigned char>(XkbSetNumGroups(map.group_info, any ? 1 : 0));
    map.width = static_cast<unsigned char>(width);
    if (any) {
      syms[0] = k.lower;
      if (width == 2) syms[1] = k.upper;
    }
    lo = std::min<int>(lo, k.kc);
    hi = std::max<int>(hi, k.kc);
  }
  // *first and *count are set only when some key was in range.
  if (lo > hi) return false;
  changes.changed = XkbKeySymsMask;
  changes.first_key_sym = static_cast<KeyCode>(lo);
  changes.num_key_syms = static_cast<unsigned char>(hi - lo + 1);
  *first = lo;
  *count = hi - lo + 1;
  return XkbChangeMap(dpy, xkb_, &changes);
}

KeySym Keymap::FirstSym(KeyCode kc) const {
  if (!xkb_ || XkbKeyNumGroups(xkb_, kc) == 0) return NoSymbol;
  return XkbKeySymEntry(xkb_, kc, 0, 0);
}

std::vector<KeyCode> Keymap::EmptyKeycodes() const {
  std::vector<KeyCode> empty;
  if (!xkb_) return empty;
  for (int kc = xkb_->min_key_code; kc <= xkb_->max_key_code; ++kc) {
    if (XkbKeyNumSyms(xkb_, kc) == 0) empty.push_back(static_cast<KeyCode>(kc));
  }
  return empty;
}

void Keymap::IndexCharacters(const std::function<bool(KeyCode)>& is_spare) {
  if (!xkb_) return;
  // Characters: each at the lowest level that types it.
  chars_.clear();
  has_level3_.fill(false);
  // Levels are tried from the lowest, and emplace keeps the first, so each character keeps the
  // fewest modifiers.
  const unsigned level_mods[] = {0, ShiftMask, level3_mask_, ShiftMask | level3_mask_};
  for (unsigned mods : level_mods) {
    if (mods & ~ShiftMask && level3_mask_ == 0) continue;
    for (int kc = xkb_->min_key_code; kc <= xkb_->max_key_code; ++kc) {
      if (is_spare(static_cast<KeyCode>(kc))) continue;
      const KeySym ks = Translate(kc, mods);
      const char32_t u = KeysymToUnicode(ks);
      if (u == 0) continue;
      // has_level3_ is set only when Level3 actually changes what the key types, not merely when
      // the key has the level.
      if ((mods & level3_mask_) && ks != Translate(kc, mods & ~level3_mask_)) {
        has_level3_[kc] = true;
      }
      chars_.emplace(u, CharKey{static_cast<KeyCode>(kc), mods});
    }
  }

  // Virtual keys of the character keys: letters and digits by what they type, punctuation
  // by its place, the rest from the spare range.
  vk_of_kc_.fill(0);
  kc_of_vk_.fill(0);
  auto assign = [&](uint8_t vk, KeyCode kc) {
    // The first pairing wins in both directions, and keycode 0 is never paired.
    if (kc == 0 || vk_of_kc_[kc] || kc_of_vk_[vk]) return;
    vk_of_kc_[kc] = vk;
    kc_of_vk_[vk] = kc;
  };
  for (char32_t c = 'a'; c <= 'z'; ++c) {
    if (auto it = chars_.find(c); it != chars_.end() && it->second.mods == 0) {
      assign(static_cast<uint8_t>('A' + (c - 'a')), it->second.kc);
    }
  }
  for (char32_t c = '0'; c <= '9'; ++c) {
    // Digits reached with Shift, as on layouts with shifted digits, still get their virtual key.
    // Digits needing Level3 do not.
    if (auto it = chars_.find(c); it != chars_.end() && !(it->second.mods & level3_mask_)) {
      assign(static_cast<uint8_t>(c), it->second.kc);
    }
  }
  if (auto it = chars_.find(U' '); it != chars_.end()) assign(0x20, it->second.kc);
  std::set<KeyCode> char_keys;
  for (const auto& [u, key] : chars_) char_keys.insert(key.kc);
  // A key at a punctuation place has its virtual key also when it types no character of its
  // own (a dead key), as the desktop monitor grabs it there.
  if (xkb_->names && xkb_->names->keys) {
    for (int kc = xkb_->min_key_code; kc <= xkb_->max_key_code; ++kc) {
      if (XkbKeyNumGroups(xkb_, kc) == 0 || is_spare(static_cast<KeyCode>(kc))) continue;
      const uint8_t vk = PlaceVirtualKey(xkb_->names->keys[kc].name);
      if (vk != 0) assign(vk, static_cast<KeyCode>(kc));
    }
  }
  const std::span<const uint8_t> spare_vks = SpareVirtualKeys();
  size_t next = 0;
  // Character keys still without a virtual key take spare ones in keycode order. A spare that is
  // already taken is skipped, and keys left over once the spares run out get none.
  for (KeyCode kc : char_keys) {
    while (!vk_of_kc_[kc] && next < spare_vks.size()) assign(spare_vks[next++], kc);
  }
  // A character is reachable only through a key with a virtual key.
  for (auto it = chars_.begin(); it != chars_.end();) {
    it = vk_of_kc_[it->second.kc] ? std::next(it) : chars_.erase(it);
  }
}

KeySym Keymap::Translate(KeyCode kc, unsigned mods) const {
  unsigned rtrn = 0;
  KeySym ks = NoSymbol;
  // The state is built from the given modifiers and group_. The key's type picks the level, so
  // Lock and NumLock behave as on the server.
  if (!xkb_ || !XkbTranslateKeyCode(xkb_, kc, XkbBuildCoreState(mods, group_), &rtrn, &ks)) {
    return NoSymbol;
  }
  return ks;
}

KeyCode Keymap::KeycodeOf(KeySym ks) const {
  auto it = kc_of_keysym_.find(ks);
  return it != kc_of_keysym_.end() ? it->second : 0;
}

const Keymap::CharKey* Keymap::FindChar(char32_t u) const {
  auto it = chars_.find(u);
  return it != chars_.end() ? &it->second : nullptr;
}

unsigned Keymap::ModifiersOf(KeyCode kc) const { return xkb_ ? xkb_->map->modmap[kc] : 0; }

bool Keymap::IsKeypadDigit(KeySym ks) { return IsKeypadKeysym(ks); }

}  // namespace quillomat::x11
