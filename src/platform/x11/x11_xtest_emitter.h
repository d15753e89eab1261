#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quillomat::x11 {

// The synthetic key and button events of one XTest connection, and what keeps them honest: a
// mirror of what they hold for a signal handler, a housekeeping thread that does what waits for
// a pause, and pings that tell when the focused client has handled the keys sent so far.
class XTestEmitter {
 public:
  using Clock = std::chrono::steady_clock;

  // What the housekeeping thread does, under the emitter's mutex.
  class Chores {
   public:
    virtual ~Chores() = default;
    // How long the thread may sleep from now; it wakes earlier for events of the connection and
    // for Wake.
    virtual std::chrono::milliseconds Due(Clock::time_point now) = 0;
    // After the sleep; readable when the connection has data to read.
    virtual void Run(bool readable) = 0;
  };

  // Takes over an open connection (closing it in the end); nullptr, with the connection closed,
  // when the thread's wake-up pipe cannot be made.
  static std::unique_ptr<XTestEmitter> Take(Display* dpy);
  // Stops housekeeping, waits for the server, and closes the connection.
  ~XTestEmitter();
  XTestEmitter(const XTestEmitter&) = delete;
  XTestEmitter& operator=(const XTestEmitter&) = delete;

  Display* display() const { return dpy_; }
  Window root() const { return root_; }
  // Held by every user of the connection, the housekeeping thread included.
  std::mutex& mutex() { return mu_; }

  // Every key event goes through here, so that a signal handler knows what we hold. A key is
  // marked held before its press is sent and unmarked after its release: a handler that runs
  // in between sends one release too many, never one too few.
  void FakeKey(KeyCode kc, bool press);
  // A button event waits until the server has processed it. A window manager that takes
  // clicks with a synchronous grab freezes the pointer until it lets the click through; a move
  // sent meanwhile would be processed first and the release would land at the new place.
  void FakeButton(unsigned button, bool press);

  void StartHousekeeping(Chores& chores);
  void StopHousekeeping();
  // Wakes the housekeeping thread to look again.
  void Wake();
  // Wakes it when it sleeps beyond t (under the mutex): cheap enough for every event, since the
  // thread is woken only when something falls due earlier than it planned.
  void WakeBy(Clock::time_point t);
  // Whether the thread sleeps (under the mutex); when not, it looks at what is due anyway.
  bool sleeping() const { return sleeping_until_ != Clock::time_point::min(); }

  // Lets go of every key and mouse button that the desktop's XTest devices still hold.
  void ReleaseLeftoverKeys();

  // The focused client answers a ping in the order of its events: its answer tells that it has
  // handled every key sent before the ping. SendPing asks it to answer once it has handled
  // every event sent so far; false when it answers no pings.
  bool SendPing();
  void EndPing();
  // The time the ping was sent when the message is the focused client's answer to it.
  std::optional<Clock::time_point> TakeAnswer(const XClientMessageEvent& m);
  bool ping_out() const { return ping_.out; }
  Clock::time_point ping_sent_at() const { return ping_.sent_at; }
  // When the focused client was last asked (even if it could not be).
  Clock::time_point asked() const { return asked_; }

  // Opens the signal handler's connection once per process; a process forked since opens its
  // own.
  static void PrepareSignalConnection(const char* display_name);
  // For a signal handler, and async-signal-safe: see X11Input::ReleaseFromSignalHandler.
  static void ReleaseFromSignalHandler();

 private:
  explicit XTestEmitter(Display* dpy) : dpy_(dpy) {}
  void Housekeep(Chores& chores);
  bool HasProperty(Window w, Atom a);
  Window ClientInside(Window w, int depth);
  Window FocusedClient();

  Display* dpy_;
  Window root_ = None;
  Atom wm_protocols_ = None, net_wm_ping_ = None, wm_state_ = None;
  std::mutex mu_;
  std::thread housekeeper_;
  int wake_[2] = {-1, -1};
  bool stop_ = false;
  Clock::time_point sleeping_until_ = Clock::time_point::min();  // min: awake
  struct Ping {
    bool out = false;  // sent, unanswered, not yet given up
    uint32_t serial = 0;
    Window client = None;
    Clock::time_point sent_at;
  } ping_;
  Clock::time_point asked_;
};

}  // namespace quillomat::x11
