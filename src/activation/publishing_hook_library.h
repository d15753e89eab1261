#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "activation/hook_library.h"
#include "store/shared_index.h"

namespace quillomat::activation {

// The Up calls of the hook library.
enum class UpCall {
  kInit,
  kWindow,
  kWindow2,
  kKeys,
  kShort,
  kNumKeys,
  kItem,
  kProg,
  kProgs,
  kCapture,
  kCaptureOn,
  kInUse,
  kKeyHook,
  kMouseHook,
};

// The call's name, "QlxUpInit" for kInit.
std::string_view UpCallName(UpCall call);

// A capture's stop key as published: a mouse button (1 left, 2 right, 3 middle) or a key (a
// virtual-key code), 0 for none, with its modifiers.
struct PublishedStopKey {
  int mouse_button = 0;
  int key_code = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;
};

// What a desktop monitor reads of the library's shared copy, taken in one piece.
struct MonitorView {
  std::array<uint8_t, store::kHotKeyCount> hot_key_in_use{};
  bool second_window = false;
  bool trigwords = false;
  bool capture_on = false;
  int capture_macro = 0;
  bool capture_keys = false;
  bool capture_mouse = false;
  bool capture_relative_to_screen = false;
  bool capture_time = false;
  bool capture_window_sizes = false;
  bool capture_double_alt = false;
  // The second is all zero unless one is published.
  std::array<PublishedStopKey, 2> stop_keys{};
};

MonitorView ViewForMonitor(const store::SharedIndex& shared);

// The publishing half of every hook library: each Up call copies its part of the working
// copy into the shared copy. This class on its own is the library the program runs with
// while no monitor is available: it publishes everything and reports nothing.
class PublishingHookLibrary : public HookLibrary {
 public:
  // shared must hold a whole SharedIndex and outlive the library.
  explicit PublishingHookLibrary(uint8_t* shared) : shared_(shared) {}

  // Each comes to Publish.
  void QlxUpInit(const store::SharedIndex& block) override;
  void QlxUpWindow(const store::SharedIndex& block) override;
  void QlxUpWindow2(const store::SharedIndex& block) override;
  void QlxUpKeys(const store::SharedIndex& block) override;
  void QlxUpShort(const store::SharedIndex& block) override;
  void QlxUpNumKeys(const store::SharedIndex& block) override;
  void QlxUpItem(const store::SharedIndex& block, int macro_number) override;
  void QlxUpProg(const store::SharedIndex& block) override;
  void QlxUpProgs(const store::SharedIndex& block) override;
  void QlxUpCapture(const store::SharedIndex& block) override;
  void QlxUpCaptureOn(const store::SharedIndex& block) override;
  void QlxUpInUse(const store::SharedIndex& block) override;
  void QlxUpKeyHook(const store::SharedIndex& block) override;
  void QlxUpMouseHook(const store::SharedIndex& block) override;

  HookHandle QlxHookKeyboard() override { return 1; }
  HookHandle QlxHookMouse() override { return 2; }
  HookHandle QlxHookCBT() override { return 3; }
  HookHandle QlxHookSwap() override { return 4; }
  bool QlxUnHook(HookHandle handle) override { return handle != 0; }

  const store::SharedIndex& Shared() const {
    return *reinterpret_cast<const store::SharedIndex*>(shared_);
  }

 protected:
  void Attach(uint8_t* shared) { shared_ = shared; }
  // The one path of every Up call (macro_number only for kItem): copies the call's part. A
  // library that guards its copy, notes the calls or reacts to them overrides this and copies
  // through CopyPart.
  virtual void Publish(UpCall call, const store::SharedIndex& block, int macro_number) {
    CopyPart(call, block, macro_number);
  }
  void CopyPart(UpCall call, const store::SharedIndex& block, int macro_number);

 private:
  void Copy(const store::SharedIndex& block, size_t offset, size_t size);

  uint8_t* shared_;
};

}  // namespace quillomat::activation
