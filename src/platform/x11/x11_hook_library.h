#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "activation/hot_key_gate.h"
#include "activation/publishing_hook_library.h"
#include "platform/event_loop.h"
#include "platform/x11/x11_keyboard_remap.h"
#include "store/shared_index.h"

namespace quillomat::x11 {

// The desktop monitor: one thread with its own X connection watches the keyboard, the mouse
// and the active window and posts what it sees to the program's event loop.
//
// - Hot keys are passive grabs on the root window, one for every lock-modifier variant of
//   every catalogue key in use (every catalogue key while a dialog's hot-key field holds the
//   second window, so that an unused one can be chosen by pressing it). Mouse hot keys are
//   watched through XInput2 raw button events and the modifier state, without a grab, so
//   clicks still reach the windows. What the presses, releases and modifier changes mean (when
//   a hot key is posted, and to whom) is the HotKeyGate's to decide; the monitor feeds it. A
//   hot key in use that cannot be grabbed is posted as kHotKeyUnavailable.
// - Typed characters (for Trigwords) come from XInput2 raw key events; the library keeps no
//   buffer and writes nothing anywhere: each character is posted and forgotten.
// - Injected events: everything XTest injects carries the XTEST slave device as its XInput2
//   source. While the published playing flag is 1, such events are neither hot keys nor
//   typing; a hot-key combination the player types is handed on to the focused window. When
//   nothing plays they count as the user's (xdotool and other automation tools inject the
//   same way). The end-of-playback key (Execute) injected through XTest clears the playing
//   flag once every playback published so far has sent its own; the monitor binds Execute
//   to a free keycode when the keymap lacks it. While playing, Pause/Break is grabbed and
//   aborts the playback (from any source: the player never presses it).
// - Capture: while the published capture flag is up, the user's keys, clicks and wheel turns
//   (by the same rule for injected events) become macro text, posted one character at a time
//   as soon as it is known. The keysym comes from the tracked keyboard state (dead keys and
//   the Compose key combined through the locale's Compose table), the pointer's position from
//   the server at the moment the event is handled. Hot keys the monitor grabs never reach a
//   window and are not recorded, nor is what is done in the program's own windows. A stop key
//   posts the rest of the text and the end, ends the recording at once, and is itself neither
//   recorded nor a hot key.
class X11HookLibrary : public activation::PublishingHookLibrary {
 public:
  // display_name empty: $DISPLAY. remap: the keyboard remapping in force, if any; hot keys
  // are grabbed on the keys that carry them in the user's own map (it outlives the library).
  X11HookLibrary(platform::EventLoop& loop, std::string display_name = {},
                 const X11KeyboardRemap* remap = nullptr);
  ~X11HookLibrary() override;

  X11HookLibrary(const X11HookLibrary&) = delete;
  X11HookLibrary& operator=(const X11HookLibrary&) = delete;

  // Starts the monitor; 0 when the display cannot be opened or lacks XInput 2.2 or XKB.
  activation::HookHandle QlxHookKeyboard() override;
  // The mouse, window and swap monitoring run on the keyboard monitor's thread; these only
  // hand out their handles.
  activation::HookHandle QlxHookMouse() override { return kMouseHandle; }
  activation::HookHandle QlxHookCBT() override { return kCbtHandle; }
  activation::HookHandle QlxHookSwap() override { return kSwapHandle; }
  // Unhooking the keyboard handle stops the monitor and waits for its thread.
  bool QlxUnHook(activation::HookHandle handle) override;

  // The catalogue indices in use whose key could not be grabbed (another program holds the
  // combination, or the keymap lacks the key), as of the last grab; sorted. Each is also
  // posted as kHotKeyUnavailable when it becomes so.
  std::vector<int> UnavailableHotKeys() const;
  // True once the monitor has taken the grabs for the flags published so far.
  bool Running() const { return running_.load(); }
  // The playing flag as the monitor sees it (the library clears it at the end of playback).
  bool Playing() const;

  static constexpr activation::HookHandle kKeyboardHandle = 1;
  static constexpr activation::HookHandle kMouseHandle = 2;
  static constexpr activation::HookHandle kCbtHandle = 3;
  static constexpr activation::HookHandle kSwapHandle = 4;

 protected:
  // Every Up call: copied under the lock, then the monitor is woken to act on it.
  void Publish(activation::UpCall call, const store::SharedIndex& block, int macro_number) override;

 private:
  class Monitor;
  friend class Monitor;

  void Wake();
  void Stop();
  // What the monitor reads of the shared copy, in one piece.
  activation::MonitorView View() const;
  // Runs f on the hot-key gate under the lock, then posts what it produced; f's result.
  template <typename F>
  auto WithGate(F f);

  platform::EventLoop& loop_;
  std::string display_name_;
  const X11KeyboardRemap* remap_;
  // The library's shared copy of the index. The Up calls write it on the GUI thread, the
  // monitor reads it (and the gate clears the playing flag) on its own: both under
  // shared_mutex_, which guards the gate too.
  std::unique_ptr<store::SharedIndex> shared_ = std::make_unique<store::SharedIndex>();
  mutable std::mutex shared_mutex_;
  activation::HotKeyGate gate_{*shared_};
  int wake_fds_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
};

}  // namespace quillomat::x11
