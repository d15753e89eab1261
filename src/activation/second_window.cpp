#include "activation/second_window.h"

#include "store/hot_key_flags.h"

namespace quillomat::activation {

void SecondWindow::Hold(std::function<void(int)> on_hot_key) {
  on_hot_key_ = std::move(on_hot_key);
  store::SetSecWind(index_, hooks_, window_, true);
}

void SecondWindow::Release() {
  if (!on_hot_key_) return;
  on_hot_key_ = nullptr;
  store::SetSecWind(index_, hooks_, window_, false);
}

bool SecondWindow::Deliver(const platform::PostedMessage& message) {
  if (message.message != kHotKeyForDialog) return false;
  // The holder may release (or hold anew) from inside the call.
  if (auto call = on_hot_key_) call(static_cast<int>(message.wparam));
  return true;
}

}  // namespace quillomat::activation
