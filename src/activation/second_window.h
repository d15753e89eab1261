#pragma once

#include <cstdint>
#include <functional>

#include "activation/hook_library.h"
#include "platform/event_loop.h"
#include "store/shared_index.h"

namespace quillomat::activation {

// The hook library's second window: while a dialog's hot-key field has the focus, the library
// reports every hot key pressed (kHotKeyForDialog, by catalogue index) instead of its being
// played. One field at a time holds it.
class SecondWindow {
 public:
  // window: the handle the library is given for the registration (the main window's).
  SecondWindow(store::SharedIndex& index, HookLibrary& hooks, uint32_t window)
      : index_(index), hooks_(hooks), window_(window) {}

  // Publishes the registration; hot keys go to on_hot_key until Release.
  void Hold(std::function<void(int index)> on_hot_key);
  void Release();
  bool held() const { return static_cast<bool>(on_hot_key_); }
  // A message for the second window: handed to the holder (or dropped when nobody holds it).
  // False for every other message.
  bool Deliver(const platform::PostedMessage& message);

 private:
  store::SharedIndex& index_;
  HookLibrary& hooks_;
  uint32_t window_;
  std::function<void(int)> on_hot_key_;
};

}  // namespace quillomat::activation
