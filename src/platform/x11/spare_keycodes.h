#pragma once

// Keycodes without symbols, lent to characters that the keyboard map lacks for the moment.
// No X headers here: the pool asks its host to change the server's map, to let the clients
// settle, and to wait until the focused client has read the keys typed so far; the clock is the
// host's too, so that the pool runs without a display.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quillomat::x11 {

// Clients read a changed keyboard map lazily: a freshly bound keycode is typed only after this
// long.
inline constexpr std::chrono::milliseconds kBindSettle{50};
// Spare keycodes are given back once no key has been injected for this long, and once the
// client that received the keys has read them.
inline constexpr std::chrono::milliseconds kSpareIdle{200};
// A client reads a changed keyboard map only when it comes to the notice of the change, and
// then reads the map as it is at that moment: a spare keycode keeps its character until the
// focused client has answered a ping sent after its last key. A client that answers pings but
// not in time is taken to have read its keys this long after the last one.
inline constexpr std::chrono::milliseconds kCatchUpBound{2000};
// A client that answers no pings at all (plain Xlib and Xt programs, which read keys as fast as
// they come) is given the settle of a fresh binding, so typing into it does not stall.
inline constexpr std::chrono::milliseconds kNoPingCatchUp = kBindSettle;

class SpareKeycodes {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  using Keycode = uint8_t;
  using Keysym = uint32_t;

  // What a keycode types without Shift and with it.
  struct Binding {
    Keysym lower = 0, upper = 0;
    bool operator==(const Binding&) const = default;
  };
  // A spare key types its character at both levels, so that Shift held by anyone changes
  // nothing.
  static Binding BindingFor(Keysym ks) { return {ks, ks}; }

  struct Spare {
    Keycode kc = 0;
    Keysym ks = 0;     // what it types without Shift (0: free)
    Keysym upper = 0;  // and with Shift
    TimePoint bound_at, last_use;
  };

  // What the pool needs of the display.
  class Host {
   public:
    virtual ~Host() = default;
    // Puts the binding on the keycode in the server's map (or takes every symbol off it).
    virtual void Bind(Keycode kc, const Binding& binding) = 0;
    virtual void Unbind(Keycode kc) = 0;
    // Lets the clients see the new bindings before anything is typed through them.
    virtual void Settle() = 0;
    // Waits until the focused client has handled every key sent up to t, at most until
    // kCatchUpBound after t; it reports an answer through CaughtUp.
    virtual void AwaitCatchUp(TimePoint t) = 0;
    virtual TimePoint Now() = 0;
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
  bool Bound(const Binding& b) const;
  bool AnyBound() const;
  // The last use of a bound spare keycode.
  TimePoint LastUse() const;

  // Announces a character of text to come, to be bound with the others at once.
  void Announce(const Binding& b);
  // Binds the announced characters to the free spare keycodes, all at once.
  void BindWanted();
  // The spare keycode that types b, bound now if need be (with the announced characters that
  // are still waiting, so that one pause serves them all); 0 when there is none. When all are
  // taken, the least recently used half that no key holds is given back, once the client has
  // read the keys typed through them.
  Keycode KeycodeFor(const Binding& b, const Held& held);
  // A key typed through kc.
  void Used(Keycode kc);
  // Gives back the spare keycodes that no key holds down and whose keys the client has read
  // (all of them when all is set); forgets the announced characters.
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
  const std::vector<Binding>& wanted() const { return wanted_; }

 private:
  bool ReadBy(const Spare& s, TimePoint now) const;
  static bool Holds(const Spare& s, const Binding& b) {
    return s.ks == b.lower && s.upper == b.upper;
  }
  void Bind(Spare& s, const Binding& b);

  Host& host_;
  std::vector<Spare> spares_;
  std::vector<Binding> wanted_;  // announced characters still to bind, in order
  TimePoint caught_up_{};        // the focused client has handled every key sent before this
  std::chrono::milliseconds catch_up_bound_ = kCatchUpBound;
};

}  // namespace quillomat::x11
