#include "activation/hot_key_gate.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "activation/hook_library.h"

namespace quillomat::activation {

void HotKeyGate::PlayingPublished() {
  open_playbacks_ = published_.playing == 1 ? open_playbacks_ + 1 : 0;
}

bool HotKeyGate::EndOfPlaybackKey() {
  if (!Playing()) return false;
  if (open_playbacks_ > 0) --open_playbacks_;
  if (open_playbacks_ > 0) return false;
  published_.playing = 0;
  return true;
}

bool HotKeyGate::Press(const HotKeyPress& press) {
  if (FromPlayback(press.injected)) return false;
  // Read at the press: a key grabbed for a dialog that has let go of the second window since
  // is no hot key; a click works the dialog unless a modifier is held.
  const bool for_dialog =
      published_.second_window_flag == 1 && (!press.trigger.mouse || modifiers_ != 0);
  if (press.index < 0 || press.index >= store::kHotKeyCount) return true;
  if (!for_dialog && published_.hot_key_in_use[press.index] != 1) return true;
  if (held_.index >= 0) {
    if (held_.trigger_down && held_.trigger == press.trigger) return true;  // auto-repeat
    Queue();
  }
  held_ = {.index = press.index,
           .trigger = press.trigger,
           .trigger_down = true,
           .caps_lock = press.caps_lock,
           .window = press.window,
           .for_dialog = for_dialog};
  return true;
}

void HotKeyGate::Release(HotKeyTrigger trigger) {
  if (held_.index < 0 || !(held_.trigger == trigger)) return;
  held_.trigger_down = false;
  PostIfReleased();
}

void HotKeyGate::ModifiersChanged(unsigned held) {
  modifiers_ = held;
  PostIfReleased();
}

// A hot key pressed again, or another one, while the modifiers stay held waits for them too;
// the same hot key waits once, so pressing it repeatedly meanwhile plays its macro once.
void HotKeyGate::Queue() {
  const bool waiting = std::any_of(queued_.begin(), queued_.end(),
                                   [this](const Held& h) { return h.index == held_.index; });
  if (!waiting) queued_.push_back(held_);
  held_ = {};
}

void HotKeyGate::PostIfReleased() {
  if (modifiers_ != 0) return;
  if (held_.index >= 0 && !held_.trigger_down) Queue();
  for (const Held& queued : queued_) Post(queued);
  queued_.clear();
}

void HotKeyGate::Post(const Held& hot_key) {
  if (hot_key.for_dialog) {
    out_.push_back({kHotKeyForDialog, static_cast<uint32_t>(hot_key.index), 0});
  } else {
    out_.push_back(
        {kHotKeyPressed,
         static_cast<uint32_t>(hot_key.index) | (hot_key.caps_lock ? kHotKeyCapsLockBit : 0),
         static_cast<int64_t>(hot_key.window)});
  }
}

void HotKeyGate::GrabTaken(std::vector<int> unavailable) {
  std::sort(unavailable.begin(), unavailable.end());
  unavailable.erase(std::unique(unavailable.begin(), unavailable.end()), unavailable.end());
  std::vector<int> fresh;
  std::set_difference(unavailable.begin(), unavailable.end(), unavailable_.begin(),
                      unavailable_.end(), std::back_inserter(fresh));
  for (size_t i = 0; i < fresh.size(); ++i) {
    out_.push_back({kHotKeyUnavailable, static_cast<uint32_t>(fresh[i]),
                    static_cast<int64_t>(fresh.size() - 1 - i)});
  }
  unavailable_ = std::move(unavailable);
}

std::vector<platform::PostedMessage> HotKeyGate::TakeMessages() { return std::exchange(out_, {}); }

}  // namespace quillomat::activation
