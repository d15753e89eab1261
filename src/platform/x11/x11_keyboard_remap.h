#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/keyboard_remap.h"

// No X headers here (the program entry includes Qt too): the displays are named by their tag.
struct _XDisplay;

namespace quillomat::x11 {

// Remaps typed characters in the server's keyboard map: every level of every key, in every
// group, whose keysym is a remapped character gets the keysym of its new character (none for
// nothing). The key types stay as they are, so Shift and Caps Lock select the levels as before.
// Every program reads the map it types with, so all see the new characters, at no cost per
// key; synthetic input reads the live map too and types each character through whatever key
// now carries it.
//
// Each level changed is noted with the user's own keysym and ours in a copy file (the user's
// runtime folder) before the change, so that the map can be put back by the next start after
// a kill. A thread of its own watches the map: when another program changes it (setxkbmap, a
// new keyboard, xmodmap), the user's map is taken from the server again, where it no longer
// has our keysym, and the remapping is laid on it anew, so a new layout is never left half
// remapped. Keycodes that had no symbols when the map was taken (the ones synthetic input
// lends to characters for the moment) are never remapped.
class X11KeyboardRemap : public platform::KeyboardRemap {
 public:
  // copy_fd: the copy file, opened for reading and writing (it is taken over and closed);
  // display_name empty: $DISPLAY. nullptr without a display or without XKB.
  static std::unique_ptr<X11KeyboardRemap> Open(int copy_fd, const char* display_name = nullptr);
  ~X11KeyboardRemap() override;

  // Called after every change this makes to the map (on any thread): synthetic input reads the
  // map again before its next key.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  void RestoreLeftover() override;
  void Apply(const std::vector<platform::CharacterRemap>& remaps) override;

  // One level of one key in one group, and what it had and has.
  struct Place {
    uint8_t kc = 0, group = 0, level = 0;
    auto operator<=>(const Place&) const = default;
  };
  struct Change {
    unsigned long user = 0;  // the user's keysym there
    unsigned long ours = 0;  // the one we put there
    bool operator==(const Change&) const = default;
  };

  // The places the remapping has changed now, with the user's keysym and ours (any thread).
  // Hot keys stay on the keys that carry them in the user's own map.
  std::map<Place, Change> Applied() const;

 private:
  X11KeyboardRemap(_XDisplay* control, _XDisplay* watch, int copy_fd);
  // Lays the wanted remapping on the map in force; under mutex_.
  void Sync(bool new_keyboard);
  void SaveCopy();
  void Watch();

  _XDisplay* control_;  // reads and changes the map
  _XDisplay* watch_;    // the watcher thread's: notices of map changes
  int copy_fd_;
  int wake_fds_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::vector<platform::CharacterRemap> wanted_;
  std::map<Place, Change> applied_;
  std::set<uint8_t> lent_;  // keycodes without symbols when the map was taken
  bool map_taken_ = false;
  std::function<void()> listener_;
  std::thread watcher_;
  std::atomic<bool> stop_{false};
};

}  // namespace quillomat::x11
