#pragma once

#include <cstdint>
#include <vector>

#include "platform/event_loop.h"
#include "store/shared_index.h"

namespace quillomat::activation {

// The catalogue modifiers the user holds, as a set of these bits.
inline constexpr unsigned kHeldShift = 1;
inline constexpr unsigned kHeldCtrl = 2;
inline constexpr unsigned kHeldAlt = 4;
inline constexpr unsigned kHeldWin = 8;

// What went down for a hot key: a key, by the desktop's key code, or a mouse button.
struct HotKeyTrigger {
  bool mouse = false;
  int code = 0;

  bool operator==(const HotKeyTrigger&) const = default;
};

// A key combination the desktop monitor grabbed, or a click with the modifiers of a catalogue
// mouse entry, as it went down.
struct HotKeyPress {
  int index = -1;  // catalogue index
  HotKeyTrigger trigger;
  bool injected = false;   // it came from the device that playback types through
  bool caps_lock = false;  // Caps Lock was on
  uint64_t window = 0;     // the active window when it went down
};

// Decides which hot keys reach the program, and when, from the key, button and modifier
// events the desktop monitor sees; it posts kHotKeyPressed or kHotKeyForDialog.
//
// - Held: a hot key waits until its trigger and every modifier are up again, so the macro it
//   plays never types into the user's Ctrl or Alt. Auto-repeat of the held trigger adds
//   nothing.
// - Queued: a hot key pressed while an earlier one waits joins the queue behind it (once per
//   catalogue index); all of them are posted, in order, when the modifiers are up.
// - Routed: while a dialog's hot-key field holds the second window, every catalogue key is a
//   hot key for that dialog (a click only with a modifier: plain clicks work the dialog); the
//   choice is made at the press and kept to the post.
// - Filtered: while a macro plays, what its playback injects is no hot key and belongs to the
//   window in focus.
// - Playing: every publication of the playing flag at 1 opens a playback, and each playback
//   ends with one injected end-of-playback key; the flag drops when the last has ended, also
//   when the end key of one is seen only after the next has begun.
// - Unavailable: the hot keys in use that could not be taken are reported once each when they
//   become so, however often the keys are grabbed anew.
//
// It reads the hot-key flags, the second-window flag and the playing flag from the hook
// library's copy of the shared index, and lowers the playing flag there. Not thread-safe:
// the library calls it under the lock that guards that copy.
class HotKeyGate {
 public:
  explicit HotKeyGate(store::SharedIndex& published) : published_(published) {}

  // The playing flag was just published.
  void PlayingPublished();
  bool Playing() const { return published_.playing == 1; }
  // True for an event of the playback itself: injected while a macro plays. Such events are
  // neither hot keys, nor typing, nor captured.
  bool FromPlayback(bool injected) const { return injected && Playing(); }
  // An injected end-of-playback key; true when it ended the last open playback.
  bool EndOfPlaybackKey();

  // True when the press is kept from the window in focus; false when it belongs there (a
  // hot-key combination that the playback types).
  bool Press(const HotKeyPress& press);
  void Release(HotKeyTrigger trigger);
  // The modifiers held now (kHeld... bits).
  void ModifiersChanged(unsigned held);

  // The catalogue indices in use whose keys could not be taken by the grab just made.
  void GrabTaken(std::vector<int> unavailable);
  const std::vector<int>& Unavailable() const { return unavailable_; }

  // The messages to post, in order, since the last call.
  std::vector<platform::PostedMessage> TakeMessages();

 private:
  struct Held {
    int index = -1;
    HotKeyTrigger trigger;
    bool trigger_down = false;
    bool caps_lock = false;
    uint64_t window = 0;
    bool for_dialog = false;
  };

  void Queue();
  void PostIfReleased();
  void Post(const Held& hot_key);

  store::SharedIndex& published_;
  unsigned modifiers_ = 0;
  int open_playbacks_ = 0;
  Held held_;                 // the last hot key pressed
  std::vector<Held> queued_;  // earlier ones, waiting for the modifiers' release
  std::vector<int> unavailable_;
  std::vector<platform::PostedMessage> out_;
};

}  // namespace quillomat::activation
