/*
 * Publishes the working copy of the shared index into the library's shared bytes one part per Up
 * call, and gives a desktop monitor its reading of that shared copy. Each QlxUp wrapper goes
 * through the virtual Publish, which by default calls CopyPart. CopyPart maps the call to byte
 * ranges given by field offsets in SharedIndex, and Copy moves each range from the same offset in
 * the working copy, so both copies share one layout.
 */
#include "activation/publishing_hook_library.h"

#include <cstring>

namespace quillomat::activation {

using store::SharedIndex;

std::string_view UpCallName(UpCall call) {
  switch (call) {
    case UpCall::kInit:
      return "QlxUpInit";
    case UpCall::kWindow:
      return "QlxUpWindow";
    case UpCall::kWindow2:
      return "QlxUpWindow2";
    case UpCall::kKeys:
      return "QlxUpKeys";
    case UpCall::kShort:
      return "QlxUpShort";
    case UpCall::kNumKeys:
      return "QlxUpNumKeys";
    case UpCall::kItem:
      return "QlxUpItem";
    case UpCall::kProg:
      return "QlxUpProg";
    case UpCall::kProgs:
      return "QlxUpProgs";
    case UpCall::kCapture:
      return "QlxUpCapture";
    case UpCall::kCaptureOn:
      return "QlxUpCaptureOn";
    case UpCall::kInUse:
      return "QlxUpInUse";
    case UpCall::kKeyHook:
      return "QlxUpKeyHook";
    case UpCall::kMouseHook:
      return "QlxUpMouseHook";
  }
  // A value outside the enum falls through to an empty name.
  return "";
}

namespace {

PublishedStopKey StopKey(const store::Le16& mouse_button, const store::Le16& key_code, uint8_t ctrl,
                         uint8_t alt, uint8_t shift, uint8_t win) {
  // The Le16 fields are read through Get(), and any nonzero modifier byte counts as held.
  return {.mouse_button = static_cast<int>(mouse_button.Get()),
          .key_code = static_cast<int>(key_code.Get()),
          .ctrl = ctrl != 0,
          .alt = alt != 0,
          .shift = shift != 0,
          .win = win != 0};
}

}  // namespace

MonitorView ViewForMonitor(const SharedIndex& s) {
  MonitorView view;
  std::memcpy(view.hot_key_in_use.data(), s.hot_key_in_use, view.hot_key_in_use.size());
  // The flags count as set only at exactly 1, while the capture option bytes count as set at any
  // nonzero value.
  view.second_window = s.second_window_flag == 1;
  view.trigwords = s.trigwords_present == 1;
  view.capture_on = s.capture_on == 1;
  view.capture_macro = static_cast<int>(s.capture_macro.Get());
  view.capture_keys = s.capture_keys != 0;
  view.capture_mouse = s.capture_mouse != 0;
  view.capture_relative_to_screen = s.capture_relative_to_screen != 0;
  view.capture_time = s.capture_time != 0;
  view.capture_window_sizes = s.capture_window_sizes != 0;
  view.capture_double_alt = s.capture_double_alt != 0;
  view.stop_keys[0] = StopKey(s.stop_mouse_button, s.stop_key_code, s.stop_ctrl, s.stop_alt,
                              s.stop_shift, s.stop_win);
  // Unless its flag is 1, the second stop key stays all zero from the value-initialised array.
  if (s.second_stop_present == 1) {
    view.stop_keys[1] =
        StopKey(s.second_stop_mouse_button, s.second_stop_key_code, s.second_stop_ctrl,
                s.second_stop_alt, s.second_stop_shift, s.second_stop_win);
  }
  return view;
}

// Expands to a field's offset and size, the two trailing arguments of Copy.
#define QL_RANGE(field) offsetof(SharedIndex, field), sizeof(SharedIndex::field)

void PublishingHookLibrary::Copy(const SharedIndex& block, size_t offset, size_t size) {
  // The same offset is used on both sides, so shared_ must have SharedIndex's layout and hold at
  // least offset + size bytes.
  std::memcpy(shared_ + offset, reinterpret_cast<const uint8_t*>(&block) + offset, size);
}

void PublishingHookLibrary::CopyPart(UpCall call, const SharedIndex& block, int n) {
  switch (call) {
    case UpCall::kInit:
      // After Init copies everything, each other call refreshes only its own fields.
      Copy(block, 0, sizeof(SharedIndex));
      break;
    case UpCall::kWindow:
      Copy(block, QL_RANGE(main_window));
      break;
    case UpCall::kWindow2:
      Copy(block, QL_RANGE(second_window));
      Copy(block, QL_RANGE(second_window_flag));
      break;
    case UpCall::kKeys:
      Copy(block, QL_RANGE(hot_key_in_use));
      break;
    case UpCall::kShort:
      Copy(block, QL_RANGE(trigwords_present));
      break;
    case UpCall::kNumKeys:
      Copy(block, QL_RANGE(count));
      break;
    case UpCall::kItem: {
      // Macro numbers are 1-based, and 0 or a number past kMaxMacros copies nothing. For macro 3,
      // i = 2, so the scope is at scopes + 4, the 21-byte name at scope_names + 42, and the active
      // and top-most bytes at + 2.
      if (n < 1 || n > store::kMaxMacros) return;
      const size_t i = static_cast<size_t>(n - 1);
      Copy(block, offsetof(SharedIndex, scopes) + 2 * i, 2);
      Copy(block, offsetof(SharedIndex, scope_names) + 21 * i, 21);
      Copy(block, offsetof(SharedIndex, actives) + i, 1);
      Copy(block, offsetof(SharedIndex, activations) + 2 * i, 2);
      Copy(block, offsetof(SharedIndex, top_most_onlys) + i, 1);
      break;
    }
    case UpCall::kProg:
      Copy(block, QL_RANGE(top_program));
      break;
    case UpCall::kProgs:
      Copy(block, QL_RANGE(running_program_count));
      Copy(block, QL_RANGE(running_programs));
      break;
    case UpCall::kCapture:
      // The capture options and stop keys: everything from the capture macro number to the
      // record-window-sizes copy, and the two flags at the end of the per-macro arrays.
      Copy(block, offsetof(SharedIndex, capture_macro),
           offsetof(SharedIndex, mouse_hook) - offsetof(SharedIndex, capture_macro));
      // Each range stops before the field that ends it, so mouse_hook, playing and scopes are not
      // copied here. The ranges rely on the order of SharedIndex's fields.
      Copy(block, offsetof(SharedIndex, stop_mouse_button),
           offsetof(SharedIndex, playing) - offsetof(SharedIndex, stop_mouse_button));
      Copy(block, offsetof(SharedIndex, capture_keys),
           offsetof(SharedIndex, scopes) - offsetof(SharedIndex, capture_keys));
      Copy(block, QL_RANGE(flag_14296));
      Copy(block, QL_RANGE(nt));
      break;
    case UpCall::kCaptureOn:
      Copy(block, QL_RANGE(capture_on));
      break;
    case UpCall::kInUse:
      // Playback raises the working flag and publishes it through this call before each playback.
      Copy(block, QL_RANGE(playing));
      break;
    case UpCall::kKeyHook:
      Copy(block, QL_RANGE(keyboard_hook));
      break;
    case UpCall::kMouseHook:
      Copy(block, QL_RANGE(mouse_hook));
      break;
  }
}

#undef QL_RANGE

// Only QlxUpItem passes a macro number. The other wrappers pass 0.
void PublishingHookLibrary::QlxUpInit(const SharedIndex& b) { Publish(UpCall::kInit, b, 0); }
void PublishingHookLibrary::QlxUpWindow(const SharedIndex& b) { Publish(UpCall::kWindow, b, 0); }
void PublishingHookLibrary::QlxUpWindow2(const SharedIndex& b) { Publish(UpCall::kWindow2, b, 0); }
void PublishingHookLibrary::QlxUpKeys(const SharedIndex& b) { Publish(UpCall::kKeys, b, 0); }
void PublishingHookLibrary::QlxUpShort(const SharedIndex& b) { Publish(UpCall::kShort, b, 0); }
void PublishingHookLibrary::QlxUpNumKeys(const SharedIndex& b) { Publish(UpCall::kNumKeys, b, 0); }
void PublishingHookLibrary::QlxUpItem(const SharedIndex& b, int n) { Publish(UpCall::kItem, b, n); }
void PublishingHookLibrary::QlxUpProg(const SharedIndex& b) { Publish(UpCall::kProg, b, 0); }
void PublishingHookLibrary::QlxUpProgs(const SharedIndex& b) { Publish(UpCall::kProgs, b, 0); }
void PublishingHookLibrary::QlxUpCapture(const SharedIndex& b) { Publish(UpCall::kCapture, b, 0); }
void PublishingHookLibrary::QlxUpCaptureOn(const SharedIndex& b) {
  Publish(UpCall::kCaptureOn, b, 0);
}
void PublishingHookLibrary::QlxUpInUse(const SharedIndex& b) { Publish(UpCall::kInUse, b, 0); }
void PublishingHookLibrary::QlxUpKeyHook(const SharedIndex& b) { Publish(UpCall::kKeyHook, b, 0); }
void PublishingHookLibrary::QlxUpMouseHook(const SharedIndex& b) {
  Publish(UpCall::kMouseHook, b, 0);
}

}  // namespace quillomat::activation
