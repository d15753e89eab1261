#include "platform/x11/x11_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/xtestproto.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/cp1252.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_keysyms.h"
#include "platform/x11/x11_virtual_keys.h"

namespace quillomat::x11 {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Clients read a changed keyboard map lazily: a freshly bound keycode is typed only after this
// long.
constexpr milliseconds kBindSettle{50};
// Spare keycodes are given back once no key has been injected for this long, and once the
// client that received the keys has read them.
constexpr milliseconds kSpareIdle{200};
// A client reads a changed keyboard map only when it comes to the notice of the change, and
// then reads the map as it is at that moment: a spare keycode keeps its character until the
// focused client has answered a ping sent after its last key. A client that answers pings but
// not in time is taken to have read its keys this long after the last one.
constexpr milliseconds kCatchUpBound{2000};
// A client that answers no pings at all (plain Xlib and Xt programs, which read keys as fast as
// they come) is given the settle of a fresh binding, so typing into it does not stall.
constexpr milliseconds kNoPingCatchUp = kBindSettle;
// A modifier pressed alone reaches the server this long after the last event.
constexpr milliseconds kLazyModifier{3};
// Alt held without a key after it is sent on its own after this long.
constexpr milliseconds kAltAlone{500};
// Caps Lock switched off for a spare key goes on again after this pause.
constexpr milliseconds kRelock{30};
// A pause this long between events starts a new burst: the modifier state is read again.
constexpr milliseconds kBurstGap{100};

// Modifier classes, as the caller's virtual keys and as the keys we hold down.
constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4, kWin = 8, kLevel3 = 16;
constexpr unsigned kClasses[] = {kShift, kCtrl, kAlt, kWin, kLevel3};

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

bool IsKeypadKeysym(KeySym ks) { return (ks >= XK_KP_0 && ks <= XK_KP_9) || ks == XK_KP_Decimal; }

// What a signal handler needs to let go of the keys and buttons that this process holds down
// through XTest: the keycodes and buttons, mirrored in lock-free atomics as the events are
// sent, and a connection of its own, opened for this alone and never used by Xlib again,
// on which the handler sends ready-made requests with send(2). A handler can reach nothing
// but such process-wide state.
struct HeldForSignals {
  std::atomic<uint32_t> keys[8] = {};  // one bit per keycode
  std::atomic<uint32_t> buttons{0};    // one bit per button 1..31
  std::atomic<int> fd{-1};
  std::atomic<pid_t> owner{0};
  std::atomic<int> opcode{0};
  std::atomic<bool> sending{false};
};
constinit HeldForSignals held_for_signals;
std::mutex signal_connection_mutex;

void MirrorKey(KeyCode kc, bool down) {
  const uint32_t bit = 1u << (kc % 32);
  if (down) {
    held_for_signals.keys[kc / 32].fetch_or(bit);
  } else {
    held_for_signals.keys[kc / 32].fetch_and(~bit);
  }
}

void MirrorButton(unsigned button, bool down) {
  if (button == 0 || button > 31) return;
  if (down) {
    held_for_signals.buttons.fetch_or(1u << button);
  } else {
    held_for_signals.buttons.fetch_and(~(1u << button));
  }
}

// Opens the handler's connection once per process; a process forked since opens its own.
void PrepareSignalConnection(const char* display_name) {
  std::lock_guard lock(signal_connection_mutex);
  if (held_for_signals.fd >= 0 && held_for_signals.owner == getpid()) return;
  Display* dpy = XOpenDisplay(display_name);
  if (!dpy) return;
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(dpy, XTestExtensionName, &opcode, &event, &error)) {
    XCloseDisplay(dpy);
    return;
  }
  // A grab by another client must not hold the releases back.
  XTestGrabControl(dpy, True);
  XSync(dpy, False);
  fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
  held_for_signals.opcode = opcode;
  held_for_signals.owner = getpid();
  held_for_signals.fd = ConnectionNumber(dpy);
  // The connection stays open for the life of the process.
}

// The slave device of that name (the XTest devices of the core keyboard and pointer), or -1.
int DeviceNamed(Display* dpy, const char* name) {
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(dpy, XIAllDevices, &count);
  if (!info) return -1;
  int id = -1;
  for (int i = 0; i < count; ++i) {
    if ((info[i].use == XISlaveKeyboard || info[i].use == XISlavePointer) &&
        std::strcmp(info[i].name, name) == 0) {
      id = info[i].deviceid;
    }
  }
  XIFreeDeviceInfo(info);
  return id;
}

// The keys (or buttons) that one input device holds down, as a bitmap by keycode (button).
std::array<uint8_t, 32> DeviceDown(Display* dpy, int id, bool buttons) {
  std::array<uint8_t, 32> down{};
  if (id < 0) return down;
  XDevice* device = XOpenDevice(dpy, static_cast<XID>(id));
  if (!device) return down;
  if (XDeviceState* state = XQueryDeviceState(dpy, device)) {
    auto* c = reinterpret_cast<XInputClass*>(state->data);
    for (int i = 0; i < state->num_classes; ++i) {
      if (c->c_class == KeyClass && !buttons) {
        std::memcpy(down.data(), reinterpret_cast<XKeyState*>(c)->keys, down.size());
      } else if (c->c_class == ButtonClass && buttons) {
        std::memcpy(down.data(), reinterpret_cast<XButtonState*>(c)->buttons, down.size());
      }
      c = reinterpret_cast<XInputClass*>(reinterpret_cast<char*>(c) + c->length);
    }
    XFreeDeviceState(state);
  }
  XCloseDevice(dpy, device);
  return down;
}

}  // namespace

struct X11Input::Impl {
  Display* dpy = nullptr;
  int xkb_event = 0;
  std::mutex mu;
  std::thread housekeeper;
  int wake[2] = {-1, -1};
  bool stop = false;

  // The keyboard map in force.
  XkbDescPtr xkb = nullptr;
  bool dirty = true;
  int group = 0;
  unsigned level3_mask = 0, numlock_mask = 0;
  std::array<KeyCode, 5> modifier_keycodes{};  // by class bit index
  struct CharKey {
    KeyCode kc = 0;
    unsigned mods = 0;  // ShiftMask and/or level3_mask
  };
  std::unordered_map<char32_t, CharKey> chars;
  std::array<uint8_t, 256> vk_of_kc{};
  std::array<KeyCode, 256> kc_of_vk{};
  std::array<bool, 256> has_level3{};
  std::unordered_map<KeySym, KeyCode> kc_of_keysym;

  // Keycodes without symbols, lent to characters for the moment.
  struct Spare {
    KeyCode kc = 0;
    KeySym ks = NoSymbol;     // what it types without Shift
    KeySym upper = NoSymbol;  // and with Shift
    Clock::time_point bound_at, last_use;
  };
  std::vector<Spare> spares;
  struct Binding {
    KeySym lower, upper;
    bool operator==(const Binding&) const = default;
  };
  std::vector<Binding> wanted;  // announced characters still to bind, in order

  // The focused client answers a ping in the order of its events: its answer tells that it has
  // handled every key sent before the ping.
  Window root = None;
  Atom wm_protocols = None, net_wm_ping = None, wm_state = None;
  struct Ping {
    bool out = false;  // sent, unanswered, not yet given up
    uint32_t serial = 0;
    Window client = None;
    Clock::time_point sent_at;
  } ping;
  Clock::time_point asked;      // when the focused client was last asked (even if it could not be)
  Clock::time_point caught_up;  // the focused client has handled every key sent before this
  // How long after its last key the focused client is taken to have read it without an answer:
  // kCatchUpBound, or kNoPingCatchUp when it was last found to answer no pings.
  milliseconds catch_up_bound = kCatchUpBound;

  // Input state.
  unsigned locked = 0;              // locked modifiers (Caps Lock, Num Lock) as we believe them
  unsigned foreign = 0;             // modifiers held by someone else at the start of the burst
  std::set<uint8_t> logical;        // modifier keys the caller holds
  unsigned physical = 0;            // modifier classes we hold down
  unsigned tap = 0;                 // modifiers pressed with nothing after them yet
  std::map<uint8_t, KeyCode> down;  // other keys the caller holds, and where
  bool alt_pending = false;
  std::string alt_digits;
  Clock::time_point last_event;
  bool unflushed = false;
  bool relock = false;  // Caps Lock is off for the moment and goes on again at a pause
  int wheel_rest = 0;

  ~Impl() {
    if (xkb) XkbFreeKeyboard(xkb, 0, True);
  }

  // Every key event goes through here, so that a signal handler knows what we hold. A key is
  // marked held before its press is sent and unmarked after its release: a handler that runs
  // in between sends one release too many, never one too few.
  void FakeKey(KeyCode kc, bool press) {
    if (press) MirrorKey(kc, true);
    XTestFakeKeyEvent(dpy, kc, press, CurrentTime);
    if (!press) MirrorKey(kc, false);
  }

  // --- the keyboard map -----------------------------------------------------------------

  KeySym Translate(KeyCode kc, unsigned mods) const {
    unsigned rtrn = 0;
    KeySym ks = NoSymbol;
    if (!xkb || !XkbTranslateKeyCode(xkb, kc, XkbBuildCoreState(mods, group), &rtrn, &ks)) {
      return NoSymbol;
    }
    return ks;
  }

  bool IsSpare(KeyCode kc) const {
    return std::any_of(spares.begin(), spares.end(), [&](const Spare& s) { return s.kc == kc; });
  }

  void Rebuild() {
    dirty = false;
    if (xkb) XkbFreeKeyboard(xkb, 0, True);
    xkb = XkbGetMap(dpy, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (!xkb) return;
    XkbGetNames(dpy, XkbKeyNamesMask, xkb);
    XkbStateRec st{};
    XkbGetState(dpy, XkbUseCoreKbd, &st);
    group = st.group;
    locked = st.locked_mods;

    // Keycodes by keysym, lowest level first, in the group in force.
    kc_of_keysym.clear();
    for (int level = 0; level < 4; ++level) {
      for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
        const int groups = XkbKeyNumGroups(xkb, kc);
        if (groups == 0) continue;
        const int g = group % groups;
        if (level >= XkbKeyGroupWidth(xkb, kc, g)) continue;
        const KeySym ks = XkbKeySymEntry(xkb, kc, level, g);
        if (ks != NoSymbol) kc_of_keysym.emplace(ks, static_cast<KeyCode>(kc));
      }
    }
    auto find = [&](std::initializer_list<KeySym> list) -> KeyCode {
      for (KeySym ks : list) {
        if (auto it = kc_of_keysym.find(ks); it != kc_of_keysym.end()) return it->second;
      }
      return 0;
    };
    modifier_keycodes = {find({XK_Shift_L, XK_Shift_R}), find({XK_Control_L, XK_Control_R}),
                         find({XK_Alt_L, XK_Meta_L, XK_Alt_R}), find({XK_Super_L, XK_Super_R}),
                         find({XK_ISO_Level3_Shift})};
    level3_mask = modifier_keycodes[4] ? xkb->map->modmap[modifier_keycodes[4]] : 0;
    const KeyCode numlock = find({XK_Num_Lock});
    numlock_mask = numlock ? xkb->map->modmap[numlock] : 0;

    // Spare keycodes: ours that still carry what we bound, and every keycode without symbols.
    std::vector<Spare> kept;
    for (const Spare& s : spares) {
      if (s.ks == NoSymbol) continue;
      if (XkbKeyNumGroups(xkb, s.kc) > 0 && XkbKeySymEntry(xkb, s.kc, 0, 0) == s.ks) {
        kept.push_back(s);
      }
    }
    spares = kept;
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
      if (XkbKeyNumSyms(xkb, kc) == 0 && !IsSpare(kc)) {
        Spare s;
        s.kc = static_cast<KeyCode>(kc);
        spares.push_back(s);
      }
    }

    // Characters: each at the lowest level that types it.
    chars.clear();
    has_level3.fill(false);
    const unsigned level_mods[] = {0, ShiftMask, level3_mask, ShiftMask | level3_mask};
    for (unsigned mods : level_mods) {
      if (mods & ~ShiftMask && level3_mask == 0) continue;
      for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
        if (IsSpare(kc)) continue;
        const KeySym ks = Translate(kc, mods);
        const char32_t u = KeysymToUnicode(ks);
        if (u == 0) continue;
        if ((mods & level3_mask) && ks != Translate(kc, mods & ~level3_mask)) {
          has_level3[kc] = true;
        }
        chars.emplace(u, CharKey{static_cast<KeyCode>(kc), mods});
      }
    }

    // Virtual keys of the character keys: letters and digits by what they type, punctuation
    // by its place, the rest from the spare range.
    vk_of_kc.fill(0);
    kc_of_vk.fill(0);
    auto assign = [&](uint8_t vk, KeyCode kc) {
      if (kc == 0 || vk_of_kc[kc] || kc_of_vk[vk]) return;
      vk_of_kc[kc] = vk;
      kc_of_vk[vk] = kc;
    };
    for (char32_t c = 'a'; c <= 'z'; ++c) {
      if (auto it = chars.find(c); it != chars.end() && it->second.mods == 0) {
        assign(static_cast<uint8_t>('A' + (c - 'a')), it->second.kc);
      }
    }
    for (char32_t c = '0'; c <= '9'; ++c) {
      if (auto it = chars.find(c); it != chars.end() && !(it->second.mods & level3_mask)) {
        assign(static_cast<uint8_t>(c), it->second.kc);
      }
    }
    if (auto it = chars.find(U' '); it != chars.end()) assign(0x20, it->second.kc);
    std::set<KeyCode> char_keys;
    for (const auto& [u, key] : chars) char_keys.insert(key.kc);
    // A key at a punctuation place has its virtual key also when it types no character of its
    // own (a dead key), as the desktop monitor grabs it there.
    if (xkb->names && xkb->names->keys) {
      for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
        if (XkbKeyNumGroups(xkb, kc) == 0 || IsSpare(kc)) continue;
        const uint8_t vk = PlaceVirtualKey(xkb->names->keys[kc].name);
        if (vk != 0) assign(vk, static_cast<KeyCode>(kc));
      }
    }
    const std::span<const uint8_t> spare_vks = SpareVirtualKeys();
    size_t next = 0;
    for (KeyCode kc : char_keys) {
      while (!vk_of_kc[kc] && next < spare_vks.size()) assign(spare_vks[next++], kc);
    }
    // A character is reachable only through a key with a virtual key.
    for (auto it = chars.begin(); it != chars.end();) {
      it = vk_of_kc[it->second.kc] ? std::next(it) : chars.erase(it);
    }
  }

  // Reads the events of our connection; a changed layout marks the map for reading again.
  // Changes to the spare keycodes alone are our own.
  void ReadEvents(bool from_socket) {
    while (XEventsQueued(dpy, from_socket ? QueuedAfterReading : QueuedAlready) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      // A free keycode that another client binds (the desktop monitor puts its end-of-playback
      // key on one) is no longer ours to use: only keycodes that carry our binding count.
      auto outside_spares = [&](int first, int count) {
        for (int kc = first; kc < first + count; ++kc) {
          const bool ours = std::any_of(spares.begin(), spares.end(), [&](const Spare& s) {
            return s.kc == kc && s.ks != NoSymbol;
          });
          if (!ours) return true;
        }
        return false;
      };
      if (ev.type == xkb_event) {
        const auto* xe = reinterpret_cast<const XkbEvent*>(&ev);
        if (xe->any.xkb_type == XkbNewKeyboardNotify) {
          dirty = true;
        } else if (xe->any.xkb_type == XkbMapNotify) {
          const auto& m = xe->map;
          if ((m.changed & (XkbKeyTypesMask | XkbModifierMapMask)) &&
              (m.num_types > 0 || outside_spares(m.first_modmap_key, m.num_modmap_keys))) {
            dirty = true;
          }
          if (outside_spares(m.first_key_sym, m.num_key_syms)) dirty = true;
        } else if (xe->any.xkb_type == XkbStateNotify) {
          if (xe->state.group != group) dirty = true;
        }
      } else if (ev.type == MappingNotify) {
        XRefreshKeyboardMapping(&ev.xmapping);
        if (ev.xmapping.request != MappingKeyboard ||
            outside_spares(ev.xmapping.first_keycode, ev.xmapping.count)) {
          dirty = true;
        }
      } else if (ev.type == ClientMessage) {
        TakeAnswer(ev.xclient);
      }
    }
  }

  // Called before every event: reads the map again when it changed, and at the start of a
  // burst takes the modifier state afresh.
  void Touch() {
    const auto now = Clock::now();
    const bool burst = now - last_event > kBurstGap;
    ReadEvents(burst);
    if (dirty) Rebuild();
    if (burst) {
      XkbStateRec st{};
      XkbGetState(dpy, XkbUseCoreKbd, &st);
      locked = st.locked_mods;
      if (st.group != group) Rebuild();
      foreign = st.base_mods & ~PhysicalMask();
      if (foreign & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask | level3_mask)) {
        ReleaseForeignModifiers();
        XkbGetState(dpy, XkbUseCoreKbd, &st);
        foreign = st.base_mods & ~PhysicalMask();
      }
    }
  }

  // Keys that someone else holds (the hot key's modifiers, a tool's leftovers) would join our
  // text; let go of those that XTest holds.
  void ReleaseForeignModifiers() {
    char keys[32];
    XQueryKeymap(dpy, keys);
    std::set<KeyCode> ours;
    for (const auto& [vk, kc] : down) ours.insert(kc);
    for (size_t i = 0; i < modifier_keycodes.size(); ++i) {
      if (physical & kClasses[i]) ours.insert(modifier_keycodes[i]);
    }
    for (int kc = 8; kc < 256; ++kc) {
      if (!(keys[kc / 8] & (1 << (kc % 8))) || ours.count(kc)) continue;
      if (xkb && xkb->map->modmap[kc] & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) {
        FakeKey(kc, false);
      }
    }
  }

  // --- modifiers ------------------------------------------------------------------------

  unsigned LogicalMask() const {
    unsigned mask = 0;
    for (uint8_t vk : logical) mask |= ModifierClass(vk);
    if (alt_pending) mask &= ~kAlt;
    return mask;
  }

  unsigned PhysicalMask() const {
    unsigned mask = 0;
    if (physical & kShift) mask |= ShiftMask;
    if (physical & kCtrl) mask |= ControlMask;
    if (physical & kAlt) mask |= Mod1Mask;
    if (physical & kWin) mask |= Mod4Mask;
    if (physical & kLevel3) mask |= level3_mask;
    return mask;
  }

  void SetPhysical(unsigned want) {
    for (size_t i = 0; i < std::size(kClasses); ++i) {
      const unsigned c = kClasses[i];
      if (((want ^ physical) & c) == 0 || modifier_keycodes[i] == 0) continue;
      FakeKey(modifier_keycodes[i], (want & c) != 0);
      physical ^= c;
    }
    unflushed = true;
  }

  void EmitPendingAlt() {
    if (!alt_pending) return;
    alt_pending = false;
    const std::string digits = std::move(alt_digits);
    alt_digits.clear();
    SetPhysical(LogicalMask());
    for (char d : digits) {
      const uint8_t vk = static_cast<uint8_t>(0x60 + (d - '0'));
      PressKey(vk);
      ReleaseKey(vk);
    }
  }

  // The release of a modifier key; released under another name (Alt down, left Alt up) it
  // lets go of the same modifier.
  void ForgetModifier(uint8_t vk, unsigned cls) {
    if (logical.erase(vk)) return;
    for (auto it = logical.begin(); it != logical.end(); ++it) {
      if (ModifierClass(*it) == cls) {
        logical.erase(it);
        return;
      }
    }
  }

  void HandleModifier(uint8_t vk, unsigned cls, bool up) {
    if (cls == kAlt && !up && !(LogicalMask() & kAlt) && !alt_pending) {
      // Alt may be the start of an Alt+keypad character: hold it back.
      alt_pending = true;
      alt_digits.clear();
      logical.insert(vk);
      return;
    }
    if (cls == kAlt && up && alt_pending) {
      alt_pending = false;
      ForgetModifier(vk, cls);
      if (!alt_digits.empty()) {
        const char32_t u = AltKeypadCharacter(alt_digits);
        alt_digits.clear();
        if (u) TypeUnicode(u);
      } else {
        SetPhysical(physical | kAlt);
        SetPhysical(physical & ~kAlt);
      }
      return;
    }
    EmitPendingAlt();
    if (!up) {
      logical.insert(vk);
      tap |= cls;
      return;
    }
    ForgetModifier(vk, cls);
    if ((tap & cls) && !(physical & cls) && !(LogicalMask() & cls)) {
      SetPhysical(physical | cls);  // pressed and released with nothing in between
    }
    tap &= ~cls;
    SetPhysical(physical & LogicalMask());
  }

  // --- keys -----------------------------------------------------------------------------

  void PressKey(uint8_t vk) {
    tap = 0;
    if (down.count(vk)) ReleaseKey(vk);  // a repeated press: let the first go
    const unsigned logical_mask = LogicalMask();
    unsigned want = logical_mask;
    KeyCode kc = kc_of_vk[vk];
    if (kc) {
      // A character key: Shift picks the second level, Ctrl+Alt the third as AltGr does.
      bool shift = logical_mask & kShift;
      const bool altgr = (logical_mask & kCtrl) && (logical_mask & kAlt) && has_level3[kc];
      if (altgr) want = (want & ~(kCtrl | kAlt)) | kLevel3;
      if (altgr || !(logical_mask & (kCtrl | kAlt | kWin))) {
        // Typing text: Caps Lock and keys held by someone else must not change the character.
        const unsigned l3 = altgr ? level3_mask : 0;
        const KeySym intended = Translate(kc, (shift ? ShiftMask : 0) | l3);
        const unsigned base = (locked | foreign | l3) & ~ShiftMask;
        const unsigned held_shift = foreign & ShiftMask;
        if (Translate(kc, base | held_shift | (shift ? ShiftMask : 0)) != intended) {
          if (Translate(kc, base | held_shift | (shift ? 0 : ShiftMask)) == intended) {
            shift = !shift;
          } else if (const char32_t u = KeysymToUnicode(intended); u != 0) {
            // No state of ours types it here: go through a spare key that types it at every
            // level.
            const KeySym wanted_ks = UnicodeToKeysym(u);
            if (KeyCode spare = SpareFor(wanted_ks)) {
              SetPhysical(logical_mask & ~(kShift | kCtrl | kAlt | kLevel3));
              UnlockCapsFor(wanted_ks);
              FakeKey(spare, true);
              down[vk] = spare;
              return;
            }
          }
        }
        want = shift ? want | kShift : want & ~kShift;
      }
    } else {
      const KeySym ks = FixedKeyKeysym(vk);
      if (ks == NoSymbol) return;
      auto it = kc_of_keysym.find(ks);
      kc = it != kc_of_keysym.end() ? it->second : SpareFor(ks);
      if (!kc) return;
      if (IsKeypadKeysym(ks) && it != kc_of_keysym.end()) {
        // Keypad digits whatever the Num Lock state: Shift reaches them when it is off.
        const unsigned base = locked & ~ShiftMask;
        const bool shift = want & kShift;
        if (Translate(kc, base | (shift ? ShiftMask : 0)) != ks &&
            Translate(kc, base | (shift ? 0 : ShiftMask)) == ks) {
          want ^= kShift;
        }
      }
      if (ks == XK_Caps_Lock) {
        Relock();
        locked ^= LockMask;
      }
      if (ks == XK_Num_Lock) locked ^= numlock_mask;
    }
    SetPhysical(want);
    FakeKey(kc, true);
    down[vk] = kc;
  }

  void ReleaseKey(uint8_t vk) {
    auto it = down.find(vk);
    if (it == down.end()) return;
    FakeKey(it->second, false);
    for (Spare& s : spares) {
      if (s.kc == it->second) s.last_use = Clock::now();
    }
    down.erase(it);
    unflushed = true;
  }

  // Types one character with exactly the modifiers it needs, whatever the caller holds.
  bool TypeUnicode(char32_t u) {
    tap = 0;
    KeyCode kc = 0;
    unsigned want = 0;
    switch (u) {
      case U'\r':
      case U'\n':
        u = 0;
        kc = KeycodeOf(XK_Return);
        break;
      case U'\t':
        u = 0;
        kc = KeycodeOf(XK_Tab);
        break;
      case U'\b':
        u = 0;
        kc = KeycodeOf(XK_BackSpace);
        break;
      case 0x1B:
        u = 0;
        kc = KeycodeOf(XK_Escape);
        break;
      default:
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
    }
    if (u != 0) {
      if (auto it = chars.find(u); it != chars.end()) {
        const CharKey key = it->second;
        const unsigned l3 = key.mods & level3_mask;
        bool shift = key.mods & ShiftMask;
        const KeySym intended = Translate(key.kc, key.mods);
        const unsigned base = (locked | foreign | l3) & ~ShiftMask;
        const unsigned held_shift = foreign & ShiftMask;
        if (Translate(key.kc, base | held_shift | (shift ? ShiftMask : 0)) == intended) {
          kc = key.kc;
        } else if (Translate(key.kc, base | held_shift | (shift ? 0 : ShiftMask)) == intended) {
          kc = key.kc;
          shift = !shift;
        }
        if (kc) want = (shift ? kShift : 0u) | (l3 ? kLevel3 : 0u);
      }
      if (!kc) {
        const KeySym ks = UnicodeToKeysym(u);
        kc = SpareFor(ks);
        if (kc) UnlockCapsFor(ks);
      }
    }
    if (!kc) return false;
    SetPhysical(want);
    FakeKey(kc, true);
    FakeKey(kc, false);
    for (Spare& s : spares) {
      if (s.kc == kc) s.last_use = Clock::now();
    }
    SetPhysical(LogicalMask());
    return true;
  }

  KeyCode KeycodeOf(KeySym ks) {
    auto it = kc_of_keysym.find(ks);
    return it != kc_of_keysym.end() ? it->second : SpareFor(ks);
  }

  // --- spare keycodes -------------------------------------------------------------------

  // A spare key types its character at both levels, so that Shift held by anyone changes
  // nothing.
  Binding BindingFor(KeySym ks) const { return {ks, ks}; }

  // Caps Lock would turn a spare key's lower-case letter into a capital: it is switched off
  // for the moment and on again when typing pauses.
  void UnlockCapsFor(KeySym ks) {
    KeySym lower, upper;
    XConvertCase(ks, &lower, &upper);
    if (!(locked & LockMask) || lower == upper) return;
    auto it = kc_of_keysym.find(XK_Caps_Lock);
    if (it == kc_of_keysym.end()) return;
    FakeKey(it->second, true);
    FakeKey(it->second, false);
    locked &= ~LockMask;
    relock = !relock;
  }

  void Relock() {
    if (!relock) return;
    relock = false;
    auto it = kc_of_keysym.find(XK_Caps_Lock);
    if (it == kc_of_keysym.end()) return;
    FakeKey(it->second, true);
    FakeKey(it->second, false);
    locked ^= LockMask;
    unflushed = true;
  }

  static bool Holds(const Spare& s, const Binding& b) {
    return s.ks == b.lower && s.upper == b.upper;
  }

  void Bind(Spare& s, const Binding& b) {
    KeySym syms[2] = {b.lower, b.upper};
    XChangeKeyboardMapping(dpy, s.kc, 2, syms, 1);
    s.ks = b.lower;
    s.upper = b.upper;
    s.bound_at = s.last_use = Clock::now();
    wanted.erase(std::remove(wanted.begin(), wanted.end(), b), wanted.end());
  }

  // Lets the clients see the new bindings before anything is typed through them.
  void Settle() {
    XSync(dpy, False);
    ReadEvents(false);
    std::this_thread::sleep_for(kBindSettle);
    XSync(dpy, False);
    ReadEvents(false);
  }

  bool Bound(const Binding& b) const {
    return std::any_of(spares.begin(), spares.end(), [&](const Spare& s) { return Holds(s, b); });
  }

  // Binds the announced characters to the free spare keycodes, all at once.
  void BindWanted() {
    bool any = false;
    for (Spare& s : spares) {
      if (wanted.empty()) break;
      if (s.ks != NoSymbol) continue;
      Bind(s, wanted.front());
      any = true;
    }
    if (any) Settle();
  }

  // The spare keycode that types ks, bound now if need be (with the announced characters
  // that are still waiting, so that one pause serves them all).
  KeyCode SpareFor(KeySym ks) {
    const Binding b = BindingFor(ks);
    for (Spare& s : spares) {
      if (Holds(s, b)) return s.kc;
    }
    if (spares.empty()) return 0;
    wanted.insert(wanted.begin(), b);
    const bool free_left =
        std::any_of(spares.begin(), spares.end(), [](const Spare& s) { return s.ks == NoSymbol; });
    if (!free_left) {
      // All taken: give back the least recently used half, once the client has read the keys
      // typed through them.
      std::vector<Spare*> order;
      for (Spare& s : spares) {
        if (!std::count_if(down.begin(), down.end(), [&](auto& d) { return d.second == s.kc; })) {
          order.push_back(&s);
        }
      }
      if (order.empty()) return 0;
      std::sort(order.begin(), order.end(),
                [](const Spare* a, const Spare* b) { return a->last_use < b->last_use; });
      order.resize(std::max<size_t>(1, order.size() / 2));
      AwaitCatchUp(order.back()->last_use);
      for (Spare* s : order) s->ks = NoSymbol;
    }
    BindWanted();
    for (Spare& s : spares) {
      if (Holds(s, b)) return s.kc;
    }
    return 0;
  }

  // Gives back the spare keycodes that no key holds down and whose keys the client has read
  // (all of them when all is set).
  void RestoreSpares(bool all) {
    const auto now = Clock::now();
    for (Spare& s : spares) {
      if (s.ks == NoSymbol || !(all || ReadBy(s, now))) continue;
      if (std::count_if(down.begin(), down.end(), [&](auto& d) { return d.second == s.kc; })) {
        continue;
      }
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(dpy, s.kc, 1, &none, 1);
      s.ks = NoSymbol;
    }
    wanted.clear();
    XFlush(dpy);
  }

  bool AnyBound() const {
    return std::any_of(spares.begin(), spares.end(), [](const Spare& s) { return s.ks != 0; });
  }

  // The last use of a bound spare keycode.
  Clock::time_point LastSpareUse() const {
    Clock::time_point last{};
    for (const Spare& s : spares) {
      if (s.ks != NoSymbol) last = std::max(last, s.last_use);
    }
    return last;
  }

  // --- the focused client catching up ---------------------------------------------------

  bool ReadBy(const Spare& s, Clock::time_point now) const {
    return caught_up > s.last_use || now >= s.last_use + catch_up_bound;
  }

  bool HasProperty(Window w, Atom a) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(dpy, w, a, 0, 0, False, AnyPropertyType, &type, &format, &n,
                                        &after, &data) == Success &&
                     type != None;
    if (data) XFree(data);
    return has;
  }

  // The first window with WM_STATE at most depth levels below w.
  Window ClientInside(Window w, int depth) {
    Window r = None, parent = None, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &r, &parent, &kids, &n)) return None;
    Window found = None;
    for (unsigned i = 0; i < n && found == None; ++i) {
      if (HasProperty(kids[i], wm_state)) found = kids[i];
    }
    for (unsigned i = 0; i < n && found == None && depth > 1; ++i) {
      found = ClientInside(kids[i], depth - 1);
    }
    if (kids) XFree(kids);
    return found;
  }

  // The top-level client window that holds the input focus (the focus may rest on one of its
  // children, or on the window manager's frame around it), or None.
  Window FocusedClient() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    Window top = None;
    for (Window w = focus; w != None && w != PointerRoot && w != root;) {
      if (HasProperty(w, wm_state)) return w;
      Window r = None, parent = None, *kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy, w, &r, &parent, &kids, &n)) return None;
      if (kids) XFree(kids);
      top = w;
      w = parent;
    }
    if (top == None) return None;
    const Window inside = ClientInside(top, 3);
    return inside != None ? inside : top;  // no window manager: the top-level window itself
  }

  // Asks the focused client to answer once it has handled every event sent so far; false when
  // it answers no pings.
  bool SendPing() {
    asked = Clock::now();
    const Window client = FocusedClient();
    Atom* protocols = nullptr;
    int count = 0;
    bool answers = false;
    if (client != None && XGetWMProtocols(dpy, client, &protocols, &count)) {
      answers = std::find(protocols, protocols + count, net_wm_ping) != protocols + count;
      XFree(protocols);
    }
    catch_up_bound = answers ? kCatchUpBound : kNoPingCatchUp;
    if (!answers) {
      EndPing();
      return false;
    }
    // The answer goes to the root window for the window manager, with the redirect mask and one
    // of the two notify masks (toolkits differ); we listen there too.
    if (!ping.out) XSelectInput(dpy, root, StructureNotifyMask | SubstructureNotifyMask);
    ping.out = true;
    ping.serial = ((ping.serial + 1) & 0x7FFFFFFF) | 0x40000000;
    ping.client = client;
    ping.sent_at = asked;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = wm_protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(net_wm_ping);
    e.xclient.data.l[1] = static_cast<long>(ping.serial);
    e.xclient.data.l[2] = static_cast<long>(client);
    XSendEvent(dpy, client, False, NoEventMask, &e);
    XFlush(dpy);
    return true;
  }

  void EndPing() {
    if (!ping.out) return;
    ping.out = false;
    XSelectInput(dpy, root, NoEventMask);
  }

  void TakeAnswer(const XClientMessageEvent& m) {
    if (!ping.out || m.message_type != wm_protocols || m.format != 32 ||
        static_cast<Atom>(m.data.l[0]) != net_wm_ping ||
        static_cast<uint32_t>(m.data.l[1]) != ping.serial ||
        static_cast<Window>(m.data.l[2]) != ping.client) {
      return;  // the window manager's own pings, and answers we no longer wait for
    }
    caught_up = std::max(caught_up, ping.sent_at);
    EndPing();
  }

  // Waits until the focused client has handled every key sent up to t, at most until
  // catch_up_bound after t.
  void AwaitCatchUp(Clock::time_point t) {
    if (caught_up > t || Clock::now() >= t + kCatchUpBound) return;
    if (!(ping.out && ping.sent_at > t) && !SendPing()) {
      XFlush(dpy);
      std::this_thread::sleep_until(t + catch_up_bound);
      return;
    }
    const auto bound = t + kCatchUpBound;
    while (caught_up <= t) {
      if (XEventsQueued(dpy, QueuedAfterReading) > 0) {
        ReadEvents(false);
        continue;
      }
      const auto left = std::chrono::duration_cast<milliseconds>(bound - Clock::now());
      if (left.count() <= 0) break;
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
  }

  // A button event waits until the server has processed it. A window manager that takes
  // clicks with a synchronous grab freezes the pointer until it lets the click through; a move
  // sent meanwhile would be processed first and the release would land at the new place.
  void Button(unsigned button, bool press) {
    if (press) MirrorButton(button, true);
    XTestFakeButtonEvent(dpy, button, press, CurrentTime);
    if (!press) MirrorButton(button, false);
    const unsigned mask = Button1Mask << (button - 1);
    const auto deadline = Clock::now() + milliseconds(200);
    for (;;) {
      Window root, child;
      int rx, ry, wx, wy;
      unsigned state = 0;
      XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &state);
      if (((state & mask) != 0) == press || Clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  void Done() {
    last_event = Clock::now();
    if (unflushed && LogicalMask() == 0 && !alt_pending && down.empty()) {
      XFlush(dpy);
      unflushed = false;
    }
    Wake();
  }

  void Wake() {
    char c = 1;
    [[maybe_unused]] auto n = write(wake[1], &c, 1);
  }

  // Sends what waits for a pause: lone modifiers, a lone Alt, the output buffer; gives the
  // spare keycodes back when typing has stopped.
  void Housekeep() {
    std::unique_lock lock(mu);
    while (!stop) {
      const auto now = Clock::now();
      milliseconds wait{1000};
      auto until = [&](Clock::time_point t) {
        wait = std::min(
            wait, std::max(milliseconds(0),
                           std::chrono::duration_cast<milliseconds>(t - now) + milliseconds(1)));
      };
      if (unflushed || (LogicalMask() & ~physical)) until(last_event + kLazyModifier);
      if (alt_pending) until(last_event + kAltAlone);
      if (AnyBound()) {
        if (now < last_event + kSpareIdle) {
          until(last_event + kSpareIdle);
        } else {
          // Waiting for the client's answer (which wakes us), at most until the bound.
          for (const Spare& s : spares) {
            if (s.ks != NoSymbol && !ReadBy(s, now)) until(s.last_use + catch_up_bound);
          }
        }
      }
      if (ping.out) until(ping.sent_at + kCatchUpBound);
      if (XEventsQueued(dpy, QueuedAlready) > 0) wait = milliseconds(0);
      if (relock) until(last_event + kRelock);
      lock.unlock();
      pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake[0], POLLIN, 0}};
      poll(fds, 2, static_cast<int>(wait.count()));
      if (fds[1].revents & POLLIN) {
        char buf[64];
        [[maybe_unused]] auto n = read(wake[0], buf, sizeof buf);
      }
      lock.lock();
      if (stop) break;
      ReadEvents((fds[0].revents & POLLIN) != 0);
      const auto idle = Clock::now() - last_event;
      if (idle >= kLazyModifier) {
        if (LogicalMask() & ~physical) SetPhysical(physical | LogicalMask());
        if (alt_pending && idle >= kAltAlone) EmitPendingAlt();
        if (ping.out && Clock::now() >= ping.sent_at + kCatchUpBound) EndPing();
        if (AnyBound() && idle >= kSpareIdle) {
          if (!ping.out && asked <= LastSpareUse()) SendPing();
          RestoreSpares(false);
        }
        if (relock && idle >= kRelock) Relock();
        if (unflushed) {
          XFlush(dpy);
          unflushed = false;
        }
      }
    }
  }
};

bool DisplayOpens(const std::string& name) {
  Display* dpy = XOpenDisplay(name.c_str());
  if (!dpy) return false;
  XCloseDisplay(dpy);
  return true;
}

X11Input::X11Input(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<X11Input> X11Input::Open(const char* display_name) {
  Display* dpy = XOpenDisplay(display_name && *display_name ? display_name : nullptr);
  if (!dpy) return nullptr;
  int ev = 0, err = 0, major = 0, minor = 0;
  int opcode = 0, xkb_event = 0, xkb_error = 0;
  int xkb_major = XkbMajorVersion, xkb_minor = XkbMinorVersion;
  if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor) ||
      !XkbQueryExtension(dpy, &opcode, &xkb_event, &xkb_error, &xkb_major, &xkb_minor)) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->dpy = dpy;
  impl->xkb_event = xkb_event;
  impl->root = DefaultRootWindow(dpy);
  impl->wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  impl->net_wm_ping = XInternAtom(dpy, "_NET_WM_PING", False);
  impl->wm_state = XInternAtom(dpy, "WM_STATE", False);
  // Our pings are told from the window manager's, which count up from a small number.
  impl->ping.serial =
      static_cast<uint32_t>(Clock::now().time_since_epoch().count() >> 10) | 0x40000000;
  if (pipe2(impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  InstallErrorTrap(dpy);
  // Injected events pass even while another client grabs the server.
  XTestGrabControl(dpy, True);
  XkbSelectEvents(dpy, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                  XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
  XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
  impl->Rebuild();
  impl->last_event = Clock::now() - kBurstGap * 2;
  PrepareSignalConnection(display_name && *display_name ? display_name : nullptr);
  Impl* raw = impl.get();
  impl->housekeeper = std::thread([raw] { raw->Housekeep(); });
  return std::unique_ptr<X11Input>(new X11Input(std::move(impl)));
}

X11Input::~X11Input() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->stop = true;
    impl_->Wake();
  }
  impl_->housekeeper.join();
  Impl& d = *impl_;
  // Nothing stays held or rebound after the program has gone.
  d.alt_pending = false;
  for (const auto& [vk, kc] : d.down) d.FakeKey(kc, false);
  d.down.clear();
  d.logical.clear();
  d.SetPhysical(0);
  d.Relock();
  // The client reads the last character typed through a spare key before the key is given back.
  if (d.AnyBound()) d.AwaitCatchUp(d.LastSpareUse());
  d.RestoreSpares(true);
  XSync(d.dpy, False);
  close(d.wake[0]);
  close(d.wake[1]);
  RemoveErrorTrap(d.dpy);
  XCloseDisplay(d.dpy);
}

// The XTest devices hold a key only while some client's synthetic press has not been followed
// by its release. The keys that the user holds belong to the keyboard's own device and are left
// alone: a release sent through XTest for a key that XTest does not hold would let go of the
// user's key on the core keyboard, so only what the XTest devices hold is released.
void X11Input::ReleaseLeftoverKeys() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(d.dpy, "XInputExtension", &opcode, &event, &error)) return;
  int major = 2, minor = 0;
  if (XIQueryVersion(d.dpy, &major, &minor) != Success) return;
  const auto keys = DeviceDown(d.dpy, DeviceNamed(d.dpy, "Virtual core XTEST keyboard"), false);
  const auto buttons = DeviceDown(d.dpy, DeviceNamed(d.dpy, "Virtual core XTEST pointer"), true);
  bool any = false;
  for (int kc = 8; kc < 256; ++kc) {
    if (!(keys[kc / 8] & (1 << (kc % 8)))) continue;
    d.FakeKey(static_cast<KeyCode>(kc), false);
    any = true;
  }
  for (unsigned button = 1; button < 32; ++button) {
    if (!(buttons[button / 8] & (1 << (button % 8)))) continue;
    XTestFakeButtonEvent(d.dpy, button, False, CurrentTime);
    any = true;
  }
  if (any) XSync(d.dpy, False);
}

void X11Input::ReleaseFromSignalHandler() {
  HeldForSignals& h = held_for_signals;
  const int fd = h.fd.load();
  if (fd < 0 || getpid() != h.owner.load()) return;
  // Two handlers on two threads must not interleave their requests on the connection.
  if (h.sending.exchange(true)) return;
  constexpr size_t kBatch = 32;
  xXTestFakeInputReq batch[kBatch];
  static_assert(sizeof(xXTestFakeInputReq) == sz_xXTestFakeInputReq);
  size_t count = 0;
  const auto send_batch = [&] {
    const char* at = reinterpret_cast<const char*>(batch);
    size_t left = count * sizeof batch[0];
    for (int tries = 0; left > 0 && tries < 100; ++tries) {
      const ssize_t n = send(fd, at, left, MSG_NOSIGNAL);
      if (n > 0) {
        at += n;
        left -= static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
      } else if (n < 0 && errno != EINTR) {
        break;
      }
    }
    count = 0;
  };
  const auto add = [&](uint8_t type, uint8_t detail) {
    xXTestFakeInputReq& r = batch[count++];
    std::memset(&r, 0, sizeof r);
    r.reqType = static_cast<CARD8>(h.opcode.load());
    r.xtReqType = X_XTestFakeInput;
    r.length = sz_xXTestFakeInputReq / 4;
    r.type = type;
    r.detail = detail;
    if (count == kBatch) send_batch();
  };
  for (int word = 0; word < 8; ++word) {
    const uint32_t held = h.keys[word].exchange(0);
    for (int bit = 0; bit < 32; ++bit) {
      if (held & (1u << bit)) add(KeyRelease, static_cast<uint8_t>(word * 32 + bit));
    }
  }
  const uint32_t buttons = h.buttons.exchange(0);
  for (int button = 1; button < 32; ++button) {
    if (buttons & (1u << button)) add(ButtonRelease, static_cast<uint8_t>(button));
  }
  if (count > 0) send_batch();
  h.sending = false;
}

void X11Input::KeyEvent(uint8_t vk, bool up) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  d.Touch();
  if (vk == 0 || vk == 0xFF || vk == 0x01 || vk == 0x02 || vk == 0x04 || vk == 0x05 || vk == 0x06) {
    return;  // no key (mouse buttons are MouseEvent's)
  }
  if (const unsigned cls = ModifierClass(vk)) {
    d.HandleModifier(vk, cls, up);
  } else {
    if (d.alt_pending) {
      if (vk >= 0x60 && vk <= 0x69) {
        if (!up) d.alt_digits += static_cast<char>('0' + (vk - 0x60));
        d.last_event = Clock::now();
        return;
      }
      d.EmitPendingAlt();
    }
    if (up) {
      d.ReleaseKey(vk);
    } else {
      d.PressKey(vk);
    }
  }
  d.Done();
}

int16_t X11Input::VkKeyScan(char c) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  d.ReadEvents(false);
  if (d.dirty) d.Rebuild();
  const auto ch = static_cast<unsigned char>(c);
  switch (ch) {
    case '\r':
    case '\n':
      return 0x0D;  // a line break is Return
    case '\t':
      return 0x09;
    case '\b':
      return 0x08;
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) {
    const uint8_t vk = static_cast<uint8_t>('A' + ch - 1);
    return d.kc_of_vk[vk] ? static_cast<int16_t>(0x200 | vk) : -1;
  }
  auto it = d.chars.find(platform::Cp1252ToUnicode(ch));
  if (ch < 0x20 || it == d.chars.end()) return -1;
  int state = 0;
  if (it->second.mods & ShiftMask) state |= 1;
  if (it->second.mods & d.level3_mask) state |= 6;
  return static_cast<int16_t>(state << 8 | d.vk_of_kc[it->second.kc]);
}

bool X11Input::TypeCharacter(char ch) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  d.Touch();
  d.EmitPendingAlt();
  const bool typed = d.TypeUnicode(platform::Cp1252ToUnicode(static_cast<unsigned char>(ch)));
  d.Done();
  return typed;
}

void X11Input::PrepareText(std::string_view text) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  d.Touch();
  std::set<char32_t> seen;
  for (char c : text) {
    const char32_t u = platform::Cp1252ToUnicode(static_cast<unsigned char>(c));
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || d.chars.count(u) || !seen.insert(u).second) {
      continue;
    }
    const Impl::Binding b = d.BindingFor(UnicodeToKeysym(u));
    if (!d.Bound(b) && std::find(d.wanted.begin(), d.wanted.end(), b) == d.wanted.end()) {
      d.wanted.push_back(b);
    }
  }
  d.BindWanted();
  d.last_event = Clock::now();
  d.Wake();
}

void X11Input::Flush() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  if (d.LogicalMask() & ~d.physical) d.SetPhysical(d.physical | d.LogicalMask());
  XSync(d.dpy, False);
  d.unflushed = false;
  d.ReadEvents(false);
}

void X11Input::MouseEvent(uint32_t flags, int32_t x, int32_t y, int32_t data) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  d.Touch();
  d.EmitPendingAlt();
  d.tap = 0;
  d.SetPhysical(d.LogicalMask());
  Display* dpy = d.dpy;
  if (flags & platform::kMouseMove) {
    if (flags & platform::kMouseAbsolute) {
      Window root;
      int gx, gy;
      unsigned w = 1, h = 1, border, depth;
      XGetGeometry(dpy, DefaultRootWindow(dpy), &root, &gx, &gy, &w, &h, &border, &depth);
      // 0..65535 spans the screen; rounding undoes the caller's truncation exactly.
      auto scale = [](int32_t v, unsigned size) {
        const int64_t p = (static_cast<int64_t>(std::clamp(v, 0, 65535)) * size + 32767) / 65535;
        return static_cast<int>(std::min<int64_t>(p, size - 1));
      };
      XTestFakeMotionEvent(dpy, DefaultScreen(dpy), scale(x, w), scale(y, h), CurrentTime);
    } else {
      XTestFakeRelativeMotionEvent(dpy, x, y, CurrentTime);
    }
  }
  struct Button {
    uint32_t flag;
    unsigned button;
    bool press;
  };
  constexpr Button kButtons[] = {
      {platform::kMouseLeftDown, 1, true},   {platform::kMouseLeftUp, 1, false},
      {platform::kMouseRightDown, 3, true},  {platform::kMouseRightUp, 3, false},
      {platform::kMouseMiddleDown, 2, true}, {platform::kMouseMiddleUp, 2, false},
  };
  for (const auto& b : kButtons) {
    if (flags & b.flag) d.Button(b.button, b.press);
  }
  if (flags & platform::kMouseWheel) {
    // One notch per 120; a remainder waits for the next turn in the same direction.
    d.wheel_rest += data;
    while (d.wheel_rest >= 120 || d.wheel_rest <= -120) {
      const unsigned button = d.wheel_rest > 0 ? 4 : 5;
      d.Button(button, true);
      d.Button(button, false);
      d.wheel_rest += d.wheel_rest > 0 ? -120 : 120;
    }
  }
  XFlush(dpy);
  d.unflushed = false;
  d.last_event = Clock::now();
  d.Wake();
}

platform::ScreenSize X11Input::Screen() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, depth;
  if (!XGetGeometry(d.dpy, DefaultRootWindow(d.dpy), &root, &x, &y, &w, &h, &border, &depth)) {
    return {};
  }
  return {static_cast<int>(w), static_cast<int>(h)};
}

bool X11Input::CapsLockOn() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mu);
  XkbStateRec st{};
  XkbGetState(d.dpy, XkbUseCoreKbd, &st);
  d.locked = st.locked_mods;
  return ((st.locked_mods & LockMask) != 0) != d.relock;
}

}  // namespace quillomat::x11
