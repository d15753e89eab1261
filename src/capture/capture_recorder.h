#pragma once

// The recording of a capture: what the user types and does with the mouse, as abstract input
// events, turned into macro text that plays back to the same actions. It knows nothing of the
// desktop; the hook library converts what its desktop reports into these events and posts the
// text each call returns.

#include <cstdint>
#include <string>

namespace quillomat::capture {

// The options a capture is recorded with.
struct RecorderOptions {
  bool keys = false;
  bool mouse = false;
  bool relative_to_screen = false;  // else relative to the foreground window's client area
  bool time = false;
  bool window_sizes = false;  // only with mouse, relative to the window
  bool double_alt = false;    // a lone tap of Alt is written (it opens menus)
};

enum class Modifier : uint8_t { kCtrl, kAlt, kShift, kWin };
enum class MouseButton : uint8_t { kLeft, kRight, kMiddle };

// Where the pointer is (screen pixels) and the foreground window it is over: its id (0 when
// there is none) and client area in screen coordinates.
struct PointerAt {
  int x = 0, y = 0;
  uint64_t window = 0;
  int left = 0, top = 0, width = 0, height = 0;
};

// Every call takes the event's time in milliseconds of the desktop's clock (which wraps) and
// returns the macro text it completes, often nothing: text that depends on the next event (a
// button down that may become a click, a run of wheel notches) is held back until it is known.
//
// - Characters are written as themselves, except "<", which is written "<ALT:060>" so that
//   typed text never plays as a command. Keys with a token are written as that token; other
//   keys write nothing.
// - Ctrl, Alt, Shift and Win are written as down and up tokens, the down just before the
//   first key or click made while it is held, the up when it is released. Shift is left out
//   for characters, which carry it already. A lone tap of Alt writes "<ALT><ALT>" with
//   double_alt; other lone taps write nothing.
// - A button down is preceded by a move to the pointer; an up (and a wheel turn) by a move
//   only where the pointer has moved since the last move written. A down and an up of one
//   button at one place with nothing written between is one click. Positions during a drag
//   are taken relative to the window as it was when the button went down, so dragging a
//   window by its title plays back as the same drag.
// - With time, each action that writes text is preceded by the wait since the previous one.
class CaptureRecorder {
 public:
  explicit CaptureRecorder(const RecorderOptions& options) : options_(options) {}

  std::string ModifierDown(Modifier modifier, uint32_t time);
  std::string ModifierUp(Modifier modifier, uint32_t time);
  // A cp1252 character, as the layout and the Shift, Caps Lock and AltGr state made it.
  std::string Character(char character, uint32_t time);
  // A key that types no character, by its virtual-key code (Enter 0x0D, Tab 0x09, the arrows,
  // F-keys, keypad keys ...). A code without a token (a lock key, Pause, 0) writes nothing.
  std::string Key(int virtual_key, uint32_t time);
  std::string Button(MouseButton button, bool down, const PointerAt& pointer, uint32_t time);
  // One notch of the wheel.
  std::string Wheel(bool forward, const PointerAt& pointer, uint32_t time);
  // The end of the capture: what is held back, then the up tokens of every modifier and
  // button whose down was written, so the macro never leaves a key down.
  std::string Finish();

  const RecorderOptions& options() const { return options_; }

 private:
  static constexpr int kModifierCount = 4;
  static constexpr int kButtonCount = 3;
  static constexpr int kMaxWheelRun = 999;

  struct HeldModifier {
    int pressed = 0;       // keys of this modifier down (left and right count apart)
    bool written = false;  // its down token is in the text, its up not yet
  };
  struct HeldButton {
    bool written = false;  // down token written, up not yet
    PointerAt at;          // where it went down
  };
  enum class Pending { kNone, kButtonDown, kWheel };

  bool WindowRelative() const { return !options_.relative_to_screen; }
  // Starts an action that writes text: what is held back, then the wait since the last one.
  void Begin(uint32_t time, std::string& out);
  void Flush(std::string& out);
  void WriteWait(uint32_t milliseconds, std::string& out);
  // The down tokens of the held modifiers not yet written; Shift only when `with_shift`.
  void WriteModifierDowns(bool with_shift, std::string& out);
  void WriteWindowSize(const PointerAt& pointer, std::string& out);
  // A move to the pointer, relative to `origin` (the window of the action); always, or only
  // where it differs from the last move written.
  void WriteMove(const PointerAt& pointer, const PointerAt& origin, bool always, std::string& out);

  RecorderOptions options_;
  HeldModifier modifiers_[kModifierCount];
  HeldButton buttons_[kButtonCount];
  bool lone_alt_ = false;  // Alt went down and nothing has happened since

  Pending pending_ = Pending::kNone;
  MouseButton pending_button_ = MouseButton::kLeft;
  bool wheel_forward_ = false;
  int wheel_notches_ = 0;
  PointerAt wheel_at_;

  bool any_action_ = false;
  uint32_t last_action_time_ = 0;
  std::string last_move_;
  bool size_written_ = false;
  uint64_t size_window_ = 0;
  int size_width_ = 0, size_height_ = 0;
};

}  // namespace quillomat::capture
