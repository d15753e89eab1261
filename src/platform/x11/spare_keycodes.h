#pragma once

// Keycodes without symbols, lent to characters that the keyboard map lacks for the moment.
// No X headers here: the pool asks its host to change the server's map, to let the clients
// settle, and to wait until the focused client has read the keys typed so far; the clock is the
// host's too, so that the pool runs without a display.
//
// Every change of the keyboard map costs each client a new reading of it (a window manager
// spends milliseconds on each, and takes no new window meanwhile), so the pool changes it
// rarely: a keycode carries two characters, one at each Shift level (the two cases of a letter
// where the text has both); the characters of a text are bound before it is typed, all in one
// change, and given back in one change when typing stops.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quillomat::x11 {

// A client that reads the keyboard map out of the order of its events (an input method's
// server translating keys forwarded to it) may still hold an old binding of a keycode for this
// long after it changed: a keycode that carried another character so recently is typed through
// only after this pause.
inline constexpr std::chrono::milliseconds kBindSettle{50};
// Spare keycodes are given back once no key has been injected for this long, and once the
// client that received the keys has read them.
inline constexpr std::chrono::milliseconds kSpareIdle{200};
// A client reads a changed keyboard map only when it comes to the notice of the change, and
// then reads the map as it is at that moment: a spare keycode keeps its characters until the
// focused client has answered a ping sent after its last key. A client that answers pings but
// not in time is taken to have read its keys this long after the last one.
inline constexpr std::chrono::milliseconds kCatchUpBound{2000};
// A client that answers no pings at all (plain Xlib and Xt programs, which read keys as fast as
// they come) is taken to have read its keys this long after the last one.
inline constexpr std::chrono::milliseconds kNoPingCatchUp{50};

class SpareKeycodes {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  using Keycode = uint8_t;
  using Keysym = uint32_t;

  // What a keycode types without Shift and with it: two characters, or one at both levels
  // (lower == upper), or nothing (both 0).
  struct Binding {
    Keysym lower = 0, upper = 0;
    bool operator==(const Binding&) const = default;
  };
  // One character at both levels, so that a Shift held by anyone changes nothing.
  static Binding BindingFor(Keysym ks) { return {ks, ks}; }

  // Where a character is typed: the keycode, and whether Shift selects it (at a keycode that
  // types it at both levels, shift is false and either state types it).
  struct Slot {
    Keycode kc = 0;
    bool shift = false;
    bool both_levels = false;
  };

  struct Spare {
    Keycode kc = 0;
    Binding binding;          // what the server's map has on it from us
    TimePoint last_use{};     // the last key typed through it
    TimePoint released_at{};  // when it last stopped carrying a character
    bool carried = false;     // it has carried a character that a client may still hold
  };

  // What the pool needs of the display.
  class Host {
   public:
    virtual ~Host() = default;
    // Puts the bindings on their keycodes in the server's map, all in one change ({0, 0}
    // takes every symbol off the keycode).
    virtual void Change(const std::vector<std::pair<Keycode, Binding>>& changes) = 0;
    // Lets the clients see the new bindings before anything is typed through them.
    virtual void Settle() = 0;
    // Waits until the focused client has handled every key sent up to t, at most until
    // kCatchUpBound after t; it reports an answer through CaughtUp.
    virtual void AwaitCatchUp(TimePoint t) = 0;
    virtual TimePoint Now() = 0;
    // The lower and upper case of a character ({ks, ks} when it has no other case).
    virtual Binding Cases(Keysym ks) { return {ks, ks}; }
  };
  // Whether a key of the caller holds that keycode down.
  using Held = std::function<bool(Keycode)>;

  explicit SpareKeycodes(Host& host) : host_(host) {}

  // After the keyboard map was read: keeps our keycodes that still carry what we bound
  // (first_sym gives what a keycode types at its first level), and takes in every keycode
  // without symbols.
  void Refresh(const std::function<Keysym(Keycode)>& first_sym, const std::vector<Keycode>& empty);

  bool IsSpare(Keycode kc) const;
  // A keycode of ours that carries our binding (a free one that another client binds is no
  // longer ours to use).
  bool Carries(Keycode kc) const;
  // Where a character is bound now, nullopt when it is not.
  std::optional<Slot> Find(Keysym ks) const;
  bool AnyBound() const;
  // The last use of a bound spare keycode.
  TimePoint LastUse() const;

  // Announces a character of text to come, to be bound with the others at once.
  void Announce(Keysym ks);
  // Binds the announced characters to free spare keycodes, in one change: the two cases of a
  // letter share a keycode, the other characters go two by two in the order announced.
  void BindWanted();
  // Where ks is typed, bound now if need be together with the announced characters still
  // waiting; nullopt when there is no spare keycode for it. both_levels asks for a keycode
  // that types it whatever the Shift state (someone else holds Shift). When all keycodes are
  // taken, the least recently used half that no key holds is given back, once the client has
  // read the keys typed through them, and bound anew in the same change.
  std::optional<Slot> KeycodeFor(Keysym ks, const Held& held, bool both_levels = false);
  // A key typed through kc.
  void Used(Keycode kc);
  // Gives back, in one change, the spare keycodes that no key holds down and whose keys the
  // client has read (all of them when all is set); forgets the announced characters.
  // When all keycodes are taken, KeycodeFor refills those it frees from the characters
  // announced since then that are not bound.
  void GiveBack(bool all, const Held& held);

  // The focused client has handled every key sent before t.
  void CaughtUp(TimePoint t) { caught_up_ = std::max(caught_up_, t); }
  TimePoint caught_up() const { return caught_up_; }
  // How long after its last key the focused client is taken to have read it without an answer:
  // kCatchUpBound, or kNoPingCatchUp when it was last found to answer no pings.
  void SetCatchUpBound(std::chrono::milliseconds bound) { catch_up_bound_ = bound; }
  std::chrono::milliseconds catch_up_bound() const { return catch_up_bound_; }
  // The earliest time at which a bound keycode whose keys the client has not been seen to
  // read counts as read; nullopt when there is none.
  std::optional<TimePoint> NextReadBy(TimePoint now) const;

  const std::vector<Spare>& spares() const { return spares_; }
  const std::vector<Keysym>& wanted() const { return wanted_; }

 private:
  bool ReadBy(const Spare& s, TimePoint now) const;
  bool Wanted(Keysym ks) const;
  // The bindings for the characters (first first), at most max of them.
  std::vector<Binding> Pairs(const std::vector<Keysym>& wanted, size_t max) const;
  // Sends the changes (settling where a client may still hold the old binding) and notes them.
  void Apply(std::vector<std::pair<Spare*, Binding>> changes);

  Host& host_;
  std::vector<Spare> spares_;
  std::vector<Keysym> wanted_;     // announced characters still to bind, in order
  std::vector<Keysym> announced_;  // every character announced since the pool was idle
  TimePoint caught_up_{};          // the focused client has handled every key sent before this
  std::chrono::milliseconds catch_up_bound_ = kCatchUpBound;
};

}  // namespace quillomat::x11
