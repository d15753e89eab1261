#pragma once

#include <string>
#include <vector>

#include "activation/publishing_hook_library.h"
#include "platform/event_loop.h"

namespace quillomat::sim {

// A hook library that publishes into its own shared copy, logs every call ("QlxUpItem 3",
// "QlxHookKeyboard") and lets tests post its messages.
class SimHookLibrary : public activation::PublishingHookLibrary {
 public:
  explicit SimHookLibrary(platform::EventLoop* loop = nullptr);

  activation::HookHandle QlxHookKeyboard() override;
  activation::HookHandle QlxHookMouse() override;
  activation::HookHandle QlxHookCBT() override;
  activation::HookHandle QlxHookSwap() override;
  bool QlxUnHook(activation::HookHandle handle) override;

  // Posts a message to the main window as the real library would.
  void PostMessage(uint32_t message, uint32_t wparam = 0, int64_t lparam = 0);

  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 protected:
  void Publish(activation::UpCall call, const store::SharedIndex& block, int macro_number) override;

 private:
  std::vector<uint8_t> shared_copy_;
  std::vector<std::string> calls_;
  platform::EventLoop* loop_;
};

}  // namespace quillomat::sim
