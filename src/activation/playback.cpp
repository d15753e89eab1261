#include "activation/playback.h"

namespace quillomat::activation {

void Playback::Play(int macro, const std::function<void()>& play) {
  index_.playing = 1;
  hooks_.QlxUpInUse(index_);
  const int outer_macro = macro_;
  ++depth_;
  macro_ = macro;
  if (play) play();
  player_.PostVKey(kEndOfPlaybackKey, false);
  player_.PostVKey(kEndOfPlaybackKey, true);
  macro_ = outer_macro;
  // The library lowers its own copy on the last end key; the working copy follows without a
  // publication.
  if (--depth_ == 0) index_.playing = 0;
}

}  // namespace quillomat::activation
