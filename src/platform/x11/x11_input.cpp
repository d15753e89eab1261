#include "platform/x11/x11_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/cp1252.h"
#include "platform/x11/modifier_planner.h"
#include "platform/x11/spare_keycodes.h"
#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_keysyms.h"
#include "platform/x11/x11_virtual_keys.h"
#include "platform/x11/x11_xtest_emitter.h"

namespace quillomat::x11 {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A modifier pressed alone reaches the server this long after the last event.
constexpr milliseconds kLazyModifier{3};
// Alt held without a key after it is sent on its own after this long.
constexpr milliseconds kAltAlone{500};
// Caps Lock switched off for a spare key goes on again after this pause.
constexpr milliseconds kRelock{30};
// A pause this long between events starts a new burst: the modifier state is read again.
constexpr milliseconds kBurstGap{100};
// Within a burst, a key that ends with nothing held is sent at once only this long after the
// last write; the others go out as Xlib's buffer fills, or once the burst pauses.
constexpr milliseconds kBurstFlush{20};
// The notices of our own change of the map arrive within this long.
constexpr milliseconds kOwnNotice{2000};

static_assert(kShiftMask == ShiftMask && kLockMask == LockMask);

}  // namespace

// The glue of platform::Input: the caller's keys, held modifiers and text go through the
// keyboard map, the modifier planner and the spare keycodes to the XTest emitter.
struct X11Input::Impl final : SpareKeycodes::Host, XTestEmitter::Chores {
  explicit Impl(std::unique_ptr<XTestEmitter> e) : emitter(std::move(e)), dpy(emitter->display()) {}

  std::unique_ptr<XTestEmitter> emitter;  // destroyed last: it closes the connection
  Display* dpy;
  int xkb_event = 0;
  Keymap keymap;
  bool dirty = true;  // the keyboard map is to be read again
  // Another part of this program has changed the map (its notices may not have arrived yet).
  std::atomic<bool> changed_here{false};
  SpareKeycodes spares{*this};
  AltKeypad alt;
  // Our own latest changes to the map: the notices of a change of exactly that span, soon
  // after, are theirs and not a new layout.
  struct OwnChange {
    int first, count;
    Clock::time_point at;
  };
  std::deque<OwnChange> own_changes;

  // Input state.
  unsigned locked = 0;              // locked modifiers (Caps Lock, Num Lock) as we believe them
  unsigned foreign = 0;             // modifiers held by someone else at the start of the burst
  std::set<uint8_t> logical;        // modifier keys the caller holds
  unsigned physical = 0;            // modifier classes we hold down
  unsigned tap = 0;                 // modifiers pressed with nothing after them yet
  std::map<uint8_t, KeyCode> down;  // other keys the caller holds, and where
  Clock::time_point last_event;
  Clock::time_point last_flush;
  bool unflushed = false;
  bool locks_changed = false;  // a lock changed since the state was last read
  bool relock = false;         // Caps Lock is off for the moment and goes on again at a pause
  int wheel_rest = 0;

  void FakeKey(KeyCode kc, bool press) { emitter->FakeKey(kc, press); }

  // --- the keyboard map -----------------------------------------------------------------

  void Rebuild() {
    dirty = false;
    XkbStateRec st{};
    if (!keymap.Read(dpy, &st)) return;
    locked = st.locked_mods;
    spares.Refresh([this](uint8_t kc) { return static_cast<uint32_t>(keymap.FirstSym(kc)); },
                   keymap.EmptyKeycodes());
    keymap.IndexCharacters([this](KeyCode kc) { return spares.IsSpare(kc); });
  }

  // What a key types in each modifier state, for the planner.
  SymbolAt SymbolsOf(KeyCode kc) const {
    return
        [this, kc](unsigned state) { return static_cast<uint32_t>(keymap.Translate(kc, state)); };
  }

  Surroundings Around() const { return {locked, foreign, keymap.level3_mask()}; }

  // Reads the events of our connection; a changed layout marks the map for reading again.
  // Changes to the spare keycodes alone are our own.
  void ReadEvents(bool from_socket) {
    while (XEventsQueued(dpy, from_socket ? QueuedAfterReading : QueuedAlready) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      // A free keycode that another client binds (the desktop monitor puts its end-of-playback
      // key on one) is no longer ours to use: only keycodes that carry our binding count.
      auto outside_spares = [&](int first, int count) {
        const auto now = Clock::now();
        for (const OwnChange& own : own_changes) {
          if (first == own.first && count == own.count && now - own.at < kOwnNotice) return false;
        }
        for (int kc = first; kc < first + count; ++kc) {
          if (kc > 255 || !spares.Carries(static_cast<uint8_t>(kc))) return true;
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
          if (xe->state.group != keymap.group()) dirty = true;
          if (xe->state.changed & XkbModifierLockMask) locks_changed = true;
        }
      } else if (ev.type == MappingNotify) {
        XRefreshKeyboardMapping(&ev.xmapping);
        if (ev.xmapping.request != MappingKeyboard ||
            outside_spares(ev.xmapping.first_keycode, ev.xmapping.count)) {
          dirty = true;
        }
      } else if (ev.type == ClientMessage) {
        if (const auto sent_at = emitter->TakeAnswer(ev.xclient)) spares.CaughtUp(*sent_at);
      }
    }
  }

  // Called before every event: reads the map again when it changed, and at the start of a
  // burst takes the modifier state afresh. The first event after a flush (a macro's next step,
  // the next macro) also looks at what came in meanwhile: a Caps Lock that the user pressed
  // since our last key changes the locks we type with.
  void Touch() {
    const auto now = Clock::now();
    const bool burst = now - last_event > kBurstGap;
    ReadEvents(burst || !unflushed);
    if (changed_here.exchange(false)) dirty = true;
    if (dirty) Rebuild();
    if (!burst && locks_changed) {
      XkbStateRec st{};
      XkbGetState(dpy, XkbUseCoreKbd, &st);
      locked = st.locked_mods;
    }
    locks_changed = false;
    if (burst) {
      XkbStateRec st{};
      XkbGetState(dpy, XkbUseCoreKbd, &st);
      locked = st.locked_mods;
      if (st.group != keymap.group()) Rebuild();
      foreign = st.base_mods & ~PhysicalMask();
      if (foreign & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask | keymap.level3_mask())) {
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
    for (size_t i = 0; i < std::size(kClasses); ++i) {
      if (physical & kClasses[i]) ours.insert(keymap.ModifierKeycode(i));
    }
    for (int kc = 8; kc < 256; ++kc) {
      if (!(keys[kc / 8] & (1 << (kc % 8))) || ours.count(kc)) continue;
      if (keymap.ModifiersOf(kc) & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) {
        FakeKey(kc, false);
      }
    }
  }

  // --- modifiers ------------------------------------------------------------------------

  unsigned LogicalMask() const {
    unsigned mask = 0;
    for (uint8_t vk : logical) mask |= ModifierClass(vk);
    if (alt.pending()) mask &= ~kAlt;
    return mask;
  }

  unsigned PhysicalMask() const {
    unsigned mask = 0;
    if (physical & kShift) mask |= ShiftMask;
    if (physical & kCtrl) mask |= ControlMask;
    if (physical & kAlt) mask |= Mod1Mask;
    if (physical & kWin) mask |= Mod4Mask;
    if (physical & kLevel3) mask |= keymap.level3_mask();
    return mask;
  }

  // The modifiers to hold at a pause: those the caller holds, and no others once no key of
  // the caller is down (while one is, those pressed for it stay).
  unsigned SettledModifiers() const {
    return down.empty() ? LogicalMask() : physical | LogicalMask();
  }

  void SetPhysical(unsigned want) {
    unsigned available = 0;
    for (size_t i = 0; i < std::size(kClasses); ++i) {
      if (keymap.ModifierKeycode(i)) available |= kClasses[i];
    }
    for (const ModifierStep& step : ModifierSteps(physical, want, available)) {
      FakeKey(keymap.ModifierKeycode(std::countr_zero(step.cls)), step.press);
      physical ^= step.cls;
    }
    unflushed = true;
  }

  void EmitPendingAlt() {
    const auto digits = alt.Abandon();
    if (!digits) return;
    SetPhysical(LogicalMask());
    for (char d : *digits) {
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
    if (cls == kAlt && !up && alt.Hold(LogicalMask() & kAlt)) {
      // Alt may be the start of an Alt+keypad character: it is held back.
      logical.insert(vk);
      return;
    }
    if (cls == kAlt && up && alt.pending()) {
      const AltKeypad::Ending ending = alt.Release();
      ForgetModifier(vk, cls);
      if (ending.tap_alt) {
        SetPhysical(physical | kAlt);
        SetPhysical(physical & ~kAlt);
      } else if (ending.character) {
        TypeUnicode(ending.character);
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
      tap &= ~cls;
      SetPhysical(physical & LogicalMask());
      return;
    }
    tap &= ~cls;
    // Let go lazily: the next key sets the modifiers it needs (so Shift held over a run of
    // capitals is pressed once), and a pause or a flush lets go of the rest.
    if (physical & ~LogicalMask()) unflushed = true;
  }

  // --- keys -----------------------------------------------------------------------------

  void PressKey(uint8_t vk) {
    tap = 0;
    if (down.count(vk)) ReleaseKey(vk);  // a repeated press: let the first go
    const unsigned logical_mask = LogicalMask();
    unsigned want = logical_mask;
    KeyCode kc = keymap.KeycodeOfVk(vk);
    if (kc) {
      const KeyPlan plan =
          PlanCharacterKey(SymbolsOf(kc), keymap.HasLevel3(kc), logical_mask, Around());
      if (plan.spare_keysym) {
        if (const auto spare = SpareCharacter(plan.spare_keysym)) {
          SetPhysical(plan.spare_hold | (spare->shift ? kShift : 0));
          UnlockCapsFor(plan.spare_keysym);
          FakeKey(spare->kc, true);
          down[vk] = spare->kc;
          return;
        }
      }
      want = plan.hold;
    } else {
      const KeySym ks = FixedKeyKeysym(vk);
      if (ks == NoSymbol) return;
      const KeyCode mapped = keymap.KeycodeOf(ks);
      kc = mapped ? mapped : SpareFor(ks);
      if (!kc) return;
      if (Keymap::IsKeypadDigit(ks) && mapped) {
        want = PlanKeypadKey(SymbolsOf(kc), static_cast<uint32_t>(ks), want, locked);
      }
      if (ks == XK_Caps_Lock) {
        Relock();
        locked ^= LockMask;
      }
      if (ks == XK_Num_Lock) locked ^= keymap.numlock_mask();
    }
    SetPhysical(want);
    FakeKey(kc, true);
    down[vk] = kc;
  }

  void ReleaseKey(uint8_t vk) {
    auto it = down.find(vk);
    if (it == down.end()) return;
    FakeKey(it->second, false);
    spares.Used(it->second);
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
      if (const Keymap::CharKey* found = keymap.FindChar(u)) {
        const Keymap::CharKey key = *found;
        const bool shift = key.mods & ShiftMask;
        const bool l3 = key.mods & keymap.level3_mask();
        const Level level = l3 ? (shift ? Level::kAltGrShift : Level::kAltGr)
                               : (shift ? Level::kShift : Level::kPlain);
        if (const auto hold = PlanTypedCharacter(SymbolsOf(key.kc), level, Around())) {
          kc = key.kc;
          want = *hold;
        }
      }
      if (!kc) {
        const KeySym ks = UnicodeToKeysym(u);
        if (const auto spare = SpareCharacter(ks)) {
          kc = spare->kc;
          want = spare->shift ? kShift : 0;
          UnlockCapsFor(ks);
        }
      }
    }
    if (!kc) return false;
    SetPhysical(want);
    FakeKey(kc, true);
    FakeKey(kc, false);
    spares.Used(kc);
    SetPhysical(LogicalMask());
    return true;
  }

  KeyCode KeycodeOf(KeySym ks) {
    const KeyCode kc = keymap.KeycodeOf(ks);
    return kc ? kc : SpareFor(ks);
  }

  // --- spare keycodes -------------------------------------------------------------------

  bool HeldDown(KeyCode kc) const {
    return std::any_of(down.begin(), down.end(), [&](const auto& d) { return d.second == kc; });
  }
  SpareKeycodes::Held Held() const {
    return [this](uint8_t kc) { return HeldDown(kc); };
  }

  // A key that is no character (a function key the layout lacks) on a spare keycode of its
  // own, so that the caller's Shift goes with it.
  KeyCode SpareFor(KeySym ks) {
    const auto slot = spares.KeycodeFor(static_cast<uint32_t>(ks), Held(), true);
    return slot ? slot->kc : 0;
  }

  // A character on a spare keycode, and whether Shift goes down for it. A keycode that types it
  // without Shift serves only while nobody else holds Shift; else one that types it at both
  // levels does.
  std::optional<SpareKeycodes::Slot> SpareCharacter(KeySym ks) {
    const auto k = static_cast<uint32_t>(ks);
    auto slot = spares.KeycodeFor(k, Held());
    if (slot && !slot->shift && !slot->both_levels && (foreign & ShiftMask)) {
      slot = spares.KeycodeFor(k, Held(), true);
    }
    return slot;
  }

  void GiveBackSpares(bool all) {
    spares.GiveBack(all, Held());
    XFlush(dpy);
  }

  // Caps Lock would turn a spare key's lower-case letter into a capital: it is switched off
  // for the moment and on again when typing pauses.
  void UnlockCapsFor(KeySym ks) {
    KeySym lower, upper;
    XConvertCase(ks, &lower, &upper);
    if (!CapsOffForSpare(locked, lower != upper)) return;
    const KeyCode caps = keymap.KeycodeOf(XK_Caps_Lock);
    if (!caps) return;
    FakeKey(caps, true);
    FakeKey(caps, false);
    locked &= ~LockMask;
    relock = !relock;
  }

  void Relock() {
    if (!relock) return;
    relock = false;
    const KeyCode caps = keymap.KeycodeOf(XK_Caps_Lock);
    if (!caps) return;
    FakeKey(caps, true);
    FakeKey(caps, false);
    locked ^= LockMask;
    unflushed = true;
  }

  // SpareKeycodes::Host.
  void Change(const std::vector<std::pair<SpareKeycodes::Keycode, SpareKeycodes::Binding>>& changes)
      override {
    std::vector<Keymap::KeyBinding> keys;
    for (const auto& [kc, b] : changes) keys.push_back({kc, b.lower, b.upper});
    // The change sends the keys between ours as the map read has them: a change that another
    // client made meanwhile is read first, so that it is not undone (the full reading of the
    // layout follows at the next event).
    ReadEvents(true);
    if (dirty) {
      XkbStateRec st{};
      keymap.Read(dpy, &st);
    }
    int first = 0, count = 0;
    if (!keymap.ChangeKeys(dpy, keys, &first, &count)) return;
    own_changes.push_back({first, count, Clock::now()});
    if (own_changes.size() > 8) own_changes.pop_front();
    unflushed = true;
  }

  SpareKeycodes::Binding Cases(SpareKeycodes::Keysym ks) override {
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(ks, &lower, &upper);
    return {static_cast<uint32_t>(lower), static_cast<uint32_t>(upper)};
  }

  void Settle() override {
    XSync(dpy, False);
    ReadEvents(false);
    std::this_thread::sleep_for(kBindSettle);
    XSync(dpy, False);
    ReadEvents(false);
  }

  Clock::time_point Now() override { return Clock::now(); }

  // --- the focused client catching up ---------------------------------------------------

  bool SendPing() {
    const bool answers = emitter->SendPing();
    spares.SetCatchUpBound(answers ? kCatchUpBound : kNoPingCatchUp);
    return answers;
  }

  // Waits until the focused client has handled every key sent up to t, at most until
  // the catch-up bound after t.
  void AwaitCatchUp(Clock::time_point t) override {
    if (spares.caught_up() > t || Clock::now() >= t + kCatchUpBound) return;
    if (!(emitter->ping_out() && emitter->ping_sent_at() > t) && !SendPing()) {
      XFlush(dpy);
      std::this_thread::sleep_until(t + spares.catch_up_bound());
      return;
    }
    const auto bound = t + kCatchUpBound;
    while (spares.caught_up() <= t) {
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

  // --- pauses ---------------------------------------------------------------------------

  // After each event. A key that ends with nothing held goes out at once, unless another went
  // out less than kBurstFlush ago: the keys of a fast burst go out together, as Xlib's buffer
  // fills or a moment later (the housekeeping thread sends them once the burst pauses), since a
  // write for every key would cost the server a read for every key, and a receiver that gets
  // its keys in larger batches draws itself less often.
  void Done() {
    const auto now = Clock::now();
    last_event = now;
    if (unflushed && now - last_flush >= kBurstFlush && LogicalMask() == 0 && !alt.pending() &&
        down.empty()) {
      XFlush(dpy);
      unflushed = false;
      last_flush = now;
    }
    if (emitter->sleeping()) emitter->WakeBy(now + Due(now));
  }

  // XTestEmitter::Chores: sends what waits for a pause (lone modifiers, a lone Alt, the output
  // buffer) and gives the spare keycodes back when typing has stopped.
  milliseconds Due(Clock::time_point now) override {
    milliseconds wait{1000};
    auto until = [&](Clock::time_point t) {
      wait = std::min(
          wait, std::max(milliseconds(0),
                         std::chrono::duration_cast<milliseconds>(t - now) + milliseconds(1)));
    };
    if (unflushed || SettledModifiers() != physical) until(last_event + kLazyModifier);
    if (alt.pending()) until(last_event + kAltAlone);
    if (spares.AnyBound()) {
      if (now < last_event + kSpareIdle) {
        until(last_event + kSpareIdle);
      } else if (const auto read_by = spares.NextReadBy(now)) {
        until(*read_by);  // waiting for the client's answer (which wakes us), at most this long
      }
    }
    if (emitter->ping_out()) until(emitter->ping_sent_at() + kCatchUpBound);
    if (relock) until(last_event + kRelock);
    return wait;
  }

  void Run(bool readable) override {
    ReadEvents(readable);
    const auto idle = Clock::now() - last_event;
    if (idle < kLazyModifier) return;
    if (SettledModifiers() != physical) SetPhysical(SettledModifiers());
    if (alt.pending() && idle >= kAltAlone) EmitPendingAlt();
    if (emitter->ping_out() && Clock::now() >= emitter->ping_sent_at() + kCatchUpBound) {
      emitter->EndPing();
    }
    if (spares.AnyBound() && idle >= kSpareIdle) {
      if (!emitter->ping_out() && emitter->asked() <= spares.LastUse()) SendPing();
      GiveBackSpares(false);
    }
    if (relock && idle >= kRelock) Relock();
    if (unflushed) {
      XFlush(dpy);
      unflushed = false;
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
  auto emitter = XTestEmitter::Take(dpy);
  if (!emitter) return nullptr;
  auto impl = std::make_unique<Impl>(std::move(emitter));
  impl->xkb_event = xkb_event;
  XkbSelectEvents(dpy, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                  XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
  XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask | XkbModifierLockMask,
                        XkbGroupStateMask | XkbModifierLockMask);
  impl->Rebuild();
  impl->last_event = Clock::now() - kBurstGap * 2;
  XTestEmitter::PrepareSignalConnection(display_name && *display_name ? display_name : nullptr);
  impl->emitter->StartHousekeeping(*impl);
  return std::unique_ptr<X11Input>(new X11Input(std::move(impl)));
}

X11Input::~X11Input() {
  Impl& d = *impl_;
  d.emitter->StopHousekeeping();
  // Nothing stays held or rebound after the program has gone.
  d.alt.Abandon();
  for (const auto& [vk, kc] : d.down) d.FakeKey(kc, false);
  d.down.clear();
  d.logical.clear();
  d.SetPhysical(0);
  d.Relock();
  // The client reads the last character typed through a spare key before the key is given back.
  if (d.spares.AnyBound()) d.AwaitCatchUp(d.spares.LastUse());
  d.GiveBackSpares(true);
  // The emitter waits for the server and closes the connection.
}

void X11Input::KeyboardMapChanged() { impl_->changed_here = true; }

void X11Input::ReleaseLeftoverKeys() {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
  d.emitter->ReleaseLeftoverKeys();
}

void X11Input::ReleaseFromSignalHandler() { XTestEmitter::ReleaseFromSignalHandler(); }

void X11Input::KeyEvent(uint8_t vk, bool up) {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
  d.Touch();
  if (vk == 0 || vk == 0xFF || vk == 0x01 || vk == 0x02 || vk == 0x04 || vk == 0x05 || vk == 0x06) {
    return;  // no key (mouse buttons are MouseEvent's)
  }
  if (const unsigned cls = ModifierClass(vk)) {
    d.HandleModifier(vk, cls, up);
  } else {
    if (d.alt.pending()) {
      if (d.alt.TakeDigit(vk, up)) {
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
  std::lock_guard lock(d.emitter->mutex());
  d.ReadEvents(false);
  if (d.changed_here.exchange(false)) d.dirty = true;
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
    return d.keymap.KeycodeOfVk(vk) ? static_cast<int16_t>(0x200 | vk) : -1;
  }
  const Keymap::CharKey* key = d.keymap.FindChar(platform::Cp1252ToUnicode(ch));
  if (ch < 0x20 || !key) return -1;
  int state = 0;
  if (key->mods & ShiftMask) state |= 1;
  if (key->mods & d.keymap.level3_mask()) state |= 6;
  return static_cast<int16_t>(state << 8 | d.keymap.VkOfKeycode(key->kc));
}

bool X11Input::TypeCharacter(char ch) {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
  d.Touch();
  d.EmitPendingAlt();
  const bool typed = d.TypeUnicode(platform::Cp1252ToUnicode(static_cast<unsigned char>(ch)));
  d.Done();
  return typed;
}

void X11Input::PrepareText(std::string_view text) {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
  d.Touch();
  std::set<char32_t> seen;
  for (char c : text) {
    const char32_t u = platform::Cp1252ToUnicode(static_cast<unsigned char>(c));
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || d.keymap.FindChar(u) || !seen.insert(u).second) {
      continue;
    }
    d.spares.Announce(static_cast<uint32_t>(UnicodeToKeysym(u)));
  }
  d.spares.BindWanted();
  d.last_event = Clock::now();
  d.emitter->Wake();
}

void X11Input::Flush() {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
  if (d.SettledModifiers() != d.physical) d.SetPhysical(d.SettledModifiers());
  XSync(d.dpy, False);
  d.unflushed = false;
  d.ReadEvents(false);
}

void X11Input::MouseEvent(uint32_t flags, int32_t x, int32_t y, int32_t data) {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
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
    if (flags & b.flag) d.emitter->FakeButton(b.button, b.press);
  }
  if (flags & platform::kMouseWheel) {
    // One notch per 120; a remainder waits for the next turn in the same direction.
    d.wheel_rest += data;
    while (d.wheel_rest >= 120 || d.wheel_rest <= -120) {
      const unsigned button = d.wheel_rest > 0 ? 4 : 5;
      d.emitter->FakeButton(button, true);
      d.emitter->FakeButton(button, false);
      d.wheel_rest += d.wheel_rest > 0 ? -120 : 120;
    }
  }
  XFlush(dpy);
  d.unflushed = false;
  d.last_event = Clock::now();
  d.emitter->Wake();
}

platform::ScreenSize X11Input::Screen() {
  Impl& d = *impl_;
  std::lock_guard lock(d.emitter->mutex());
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
  std::lock_guard lock(d.emitter->mutex());
  XkbStateRec st{};
  XkbGetState(d.dpy, XkbUseCoreKbd, &st);
  d.locked = st.locked_mods;
  return ((st.locked_mods & LockMask) != 0) != d.relock;
}

}  // namespace quillomat::x11
