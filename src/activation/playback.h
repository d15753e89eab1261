#pragma once

// One playback of a macro into other programs, with the hook library told that it plays.
// Hot-key, menu, timed and Trigword macros all play through here, so that what they type is
// never taken for a hot key, a Trigword or a capture, however they nest.

#include <functional>

#include "activation/hook_library.h"
#include "player/player.h"
#include "store/shared_index.h"

namespace quillomat::activation {

// The playing flag is published at 1 when each playback begins (the library counts the
// publications); each playback ends with one end-of-playback key, pressed and released
// through the player's key sender; the working copy of the flag comes down when the outermost
// playback has ended. The player pumps the message loop while it plays, so a macro started
// meanwhile (a hot key or a Trigword during a wait or a pause) plays inside the running one.
class Playback {
 public:
  Playback(store::SharedIndex& index, HookLibrary& hooks, player::Player& player)
      : index_(index), hooks_(hooks), player_(player) {}
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Runs `play` as the playback of macro n: the flag is up before it and the end key follows
  // it.
  void Play(int macro, const std::function<void()>& play);

  // A playback is running, nested ones included.
  bool playing() const { return depth_ > 0; }
  // The macro of the innermost playback, 0 when none.
  int macro() const { return macro_; }

 private:
  store::SharedIndex& index_;
  HookLibrary& hooks_;
  player::Player& player_;
  int depth_ = 0;
  int macro_ = 0;
};

}  // namespace quillomat::activation
