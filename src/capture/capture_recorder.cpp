/*
 * Turns a stream of abstract key, character, button and wheel events into macro text, one call per
 * event, each returning the text that event completes. Text that the next event decides (a button
 * down that may become a click, or a run of wheel notches) waits in pending_ until Begin or Finish
 * flushes it. Begin also writes the wait since the last action that wrote text, so each written
 * action goes through it first. A modifier's down is written only before the first key or click
 * made while it is held, and each down written is later matched by an up, at release or in Finish.
 */
#include "capture/capture_recorder.h"

#include "language/macro_text.h"
#include "platform/virtual_keys.h"

namespace quillomat::capture {
namespace {

using language::TokenKind;

// By Modifier: Ctrl, Alt, Shift, left Win.
constexpr uint8_t kModifierKeys[] = {platform::kVkControl, platform::kVkAlt, platform::kVkShift,
                                     platform::kVkLeftWin};

// Indexes kModifierKeys by the enum's order (Ctrl, Alt, Shift, Win), so the two must stay aligned;
// a key with no spec gives an empty token.
std::string ModifierToken(Modifier modifier, bool down) {
  const language::TokenSpec* spec = language::FindSpec(
      down ? TokenKind::kKeyDown : TokenKind::kKeyUp, kModifierKeys[static_cast<int>(modifier)]);
  return spec != nullptr ? std::string(spec->prefix) : std::string();
}

// kDown, kUp, kClick of each button.
std::string ButtonToken(MouseButton button, int action) {
  // Rows follow MouseButton's order and columns the action indexes kDown, kUp and kClick declared
  // below.
  static constexpr TokenKind kKinds[3][3] = {
      {TokenKind::kLeftDown, TokenKind::kLeftUp, TokenKind::kLeftClick},
      {TokenKind::kRightDown, TokenKind::kRightUp, TokenKind::kRightClick},
      {TokenKind::kMiddleDown, TokenKind::kMiddleUp, TokenKind::kMiddleClick}};
  return language::PlainToken(kKinds[static_cast<int>(button)][action]);
}
constexpr int kDown = 0, kUp = 1, kClick = 2;

// The longest waits the two wait tokens hold: 9999 ms, and 99.99 s.
constexpr uint32_t kMaxMillisecondWait = 9999;
// Kept in milliseconds so WriteWait can compare it with an elapsed time directly.
constexpr uint32_t kMaxDelayWait = 99990;

}  // namespace

// Writes nothing: the down token waits for WriteModifierDowns. Alt counts as lone only on its
// first key with no other modifier held, so Ctrl then Alt is no menu tap.
std::string CaptureRecorder::ModifierDown(Modifier modifier, uint32_t /*time*/) {
  HeldModifier& held = modifiers_[static_cast<int>(modifier)];
  bool others_held = false;
  for (int m = 0; m < kModifierCount; ++m) {
    if (m != static_cast<int>(modifier) && modifiers_[m].pressed > 0) others_held = true;
  }
  // Alt opens the menus only when it goes down alone and comes up with nothing between.
  lone_alt_ = modifier == Modifier::kAlt && held.pressed == 0 && !others_held;
  ++held.pressed;
  return {};
}

// Only the last release of a modifier writes: its up token if its down was written, otherwise the
// double Alt for a lone tap; a Shift tapped alone writes nothing.
std::string CaptureRecorder::ModifierUp(Modifier modifier, uint32_t time) {
  HeldModifier& held = modifiers_[static_cast<int>(modifier)];
  const bool lone = lone_alt_ && modifier == Modifier::kAlt;
  lone_alt_ = false;
  std::string out;
  if (held.pressed == 0) return out;  // pressed before the capture began
  // With left and right Ctrl both down, pressed is 2; the first release leaves 1 and writes
  // nothing.
  if (--held.pressed > 0) return out;
  if (held.written) {
    Begin(time, out);
    out += ModifierToken(modifier, false);
    held.written = false;
  } else if (lone && options_.keys && options_.double_alt) {
    Begin(time, out);
    const std::string alt = language::PlainToken(TokenKind::kAlt);
    out += alt + alt;
  }
  return out;
}

std::string CaptureRecorder::Character(char character, uint32_t time) {
  lone_alt_ = false;
  std::string out;
  const auto code = static_cast<unsigned char>(character);
  if (!options_.keys || code < 0x20 || code == 0x7F) return out;
  Begin(time, out);
  // The character carries its own Shift: a Shift held down for earlier keys would add to it.
  HeldModifier& shift = modifiers_[static_cast<int>(Modifier::kShift)];
  // With Shift held for an earlier Key (say Shift+Enter) and then "A" typed, Shift's up comes
  // first; pressed stays above zero, so a later Key writes its down again.
  if (shift.written) {
    out += ModifierToken(Modifier::kShift, false);
    shift.written = false;
  }
  WriteModifierDowns(false, out);
  // The language has no escape: a typed "<" goes through the Alt keypad, so that typed text
  // never plays as a command.
  if (character == '<') {
    // Without that token the "<" writes nothing.
    out += language::AltKeypadToken("060").value_or("");
  } else {
    out += character;
  }
  return out;
}

std::string CaptureRecorder::Key(int virtual_key, uint32_t time) {
  lone_alt_ = false;
  std::string out;
  if (!options_.keys) return out;
  // Codes below Backspace are the mouse buttons' key codes, never a key of the keyboard.
  const std::string token =
      virtual_key >= 0x08 && virtual_key <= 0xFF ? language::KeyToken(virtual_key) : "";
  // Returns before Begin, so an unknown key neither flushes held-back text nor moves the time the
  // next wait is measured from.
  if (token.empty()) return out;
  Begin(time, out);
  WriteModifierDowns(true, out);
  out += token;
  return out;
}

// A down writes its move and window size at once but holds the down token back; the up then either
// turns it into a click or, through Begin, gets it written before its own move and up.
std::string CaptureRecorder::Button(MouseButton button, bool down, const PointerAt& pointer,
                                    uint32_t time) {
  lone_alt_ = false;
  std::string out;
  if (!options_.mouse) return out;
  HeldButton& held = buttons_[static_cast<int>(button)];
  const bool pending_down = pending_ == Pending::kButtonDown && pending_button_ == button;
  if (down) {
    Begin(time, out);
    if (options_.keys) WriteModifierDowns(true, out);
    WriteWindowSize(pointer, out);
    WriteMove(pointer, pointer, true, out);
    held.at = pointer;
    pending_ = Pending::kButtonDown;
    pending_button_ = button;
    return out;
  }
  // Left down at (100,200) and up at (100,200) with no event between give one click token, with no
  // wait before it; an up at (105,200) instead flushes the down, then a wait, a move and the up.
  if (pending_down && pointer.x == held.at.x && pointer.y == held.at.y) {
    pending_ = Pending::kNone;
    out += ButtonToken(button, kClick);
    return out;
  }
  // An up without a recorded down, such as a button held when capture began, writes nothing.
  if (!pending_down && !held.written) return out;  // its down was not recorded
  Begin(time, out);
  WriteMove(pointer, held.at, false, out);
  out += ButtonToken(button, kUp);
  held.written = false;
  return out;
}

std::string CaptureRecorder::Wheel(bool forward, const PointerAt& pointer, uint32_t time) {
  lone_alt_ = false;
  std::string out;
  if (!options_.mouse) return out;
  if (pending_ == Pending::kWheel && wheel_forward_ == forward && wheel_notches_ < kMaxWheelRun &&
      pointer.x == wheel_at_.x && pointer.y == wheel_at_.y) {
    // Extending the run still moves the time, so the wait before the next action counts from the
    // last notch, not the first.
    ++wheel_notches_;
    last_action_time_ = time;
    return out;
  }
  Begin(time, out);
  if (options_.keys) WriteModifierDowns(true, out);
  WriteWindowSize(pointer, out);
  WriteMove(pointer, pointer, false, out);
  pending_ = Pending::kWheel;
  wheel_forward_ = forward;
  wheel_notches_ = 1;
  wheel_at_ = pointer;
  return out;
}

std::string CaptureRecorder::Finish() {
  lone_alt_ = false;
  std::string out;
  Flush(out);
  for (int b = 0; b < kButtonCount; ++b) {
    if (!buttons_[b].written) continue;
    out += ButtonToken(static_cast<MouseButton>(b), kUp);
    buttons_[b].written = false;
  }
  // Modifiers close in reverse of the order WriteModifierDowns opens them: Win, Shift, Alt, Ctrl.
  for (int m = kModifierCount - 1; m >= 0; --m) {
    if (!modifiers_[m].written) continue;
    out += ModifierToken(static_cast<Modifier>(m), false);
    modifiers_[m].written = false;
  }
  return out;
}

void CaptureRecorder::Begin(uint32_t time, std::string& out) {
  // Flushing first keeps held-back text ahead of the wait that belongs to the new action.
  Flush(out);
  if (options_.time && any_action_) {
    // Unsigned subtraction spans the wrap: last 0xFFFFFF00 and time 0x100 give 0x200, 512 ms.
    const uint32_t elapsed = time - last_action_time_;
    // An event stamped before the previous one (the clock wraps) waits nothing.
    if (elapsed < 0x80000000u) WriteWait(elapsed, out);
  }
  any_action_ = true;
  last_action_time_ = time;
}

void CaptureRecorder::Flush(std::string& out) {
  switch (pending_) {
    case Pending::kButtonDown:
      out += ButtonToken(pending_button_, kDown);
      // Marking it written lets the matching up, or Finish, close it.
      buttons_[static_cast<int>(pending_button_)].written = true;
      break;
    case Pending::kWheel:
      out += language::WheelToken(wheel_forward_, wheel_notches_);
      break;
    case Pending::kNone:
      break;
  }
  pending_ = Pending::kNone;
}

void CaptureRecorder::WriteWait(uint32_t milliseconds, std::string& out) {
  // 250000 ms gives two 99.99 s delays (199980 ms); the remaining 50020 ms exceed 9999, so (50025
  // / 10) / 100.0 writes 50.02 s, rounded to hundredths. 3000 ms would write a millisecond token;
  // 0 writes nothing.
  while (milliseconds > kMaxDelayWait) {
    out += language::DelayToken(kMaxDelayWait / 1000.0);
    milliseconds -= kMaxDelayWait;
  }
  if (milliseconds > kMaxMillisecondWait) {
    out += language::DelayToken(((milliseconds + 5) / 10) / 100.0);
  } else if (milliseconds > 0) {
    out += language::MillisecondDelayToken(static_cast<int>(milliseconds));
  }
}

void CaptureRecorder::WriteModifierDowns(bool with_shift, std::string& out) {
  if (!options_.keys) return;
  for (int m = 0; m < kModifierCount; ++m) {
    HeldModifier& held = modifiers_[m];
    if (held.pressed == 0 || held.written) continue;
    // Characters pass false, because the typed character already carries Shift.
    if (static_cast<Modifier>(m) == Modifier::kShift && !with_shift) continue;
    out += ModifierToken(static_cast<Modifier>(m), true);
    held.written = true;
  }
}

void CaptureRecorder::WriteWindowSize(const PointerAt& pointer, std::string& out) {
  if (!options_.window_sizes || !options_.mouse || !WindowRelative() || pointer.window == 0) {
    return;
  }
  // A size is written once for each window and size seen; moving between clicks in an unchanged
  // window writes nothing more.
  if (size_written_ && size_window_ == pointer.window && size_width_ == pointer.width &&
      size_height_ == pointer.height) {
    return;
  }
  out += language::WindowSizeToken(pointer.width, pointer.height, language::kCurrentWindow);
  size_written_ = true;
  size_window_ = pointer.window;
  size_width_ = pointer.width;
  size_height_ = pointer.height;
}

void CaptureRecorder::WriteMove(const PointerAt& pointer, const PointerAt& origin, bool always,
                                std::string& out) {
  // Without a foreground window the player takes window-relative positions as screen ones.
  const bool relative = WindowRelative() && origin.window != 0;
  // With the window at left 300, top 100, a down at (350,120) writes (50,20). After dragging the
  // window, an up at (450,160) still measures from that origin and writes (150,60).
  const std::string move =
      language::MouseMoveToken(WindowRelative(), relative ? pointer.x - origin.left : pointer.x,
                               relative ? pointer.y - origin.top : pointer.y);
  // The comparison is on token text, so a move that prints the same as the last one is skipped; a
  // down always writes.
  if (!always && move == last_move_) return;
  out += move;
  last_move_ = move;
}

}  // namespace quillomat::capture
