#pragma once

#include <functional>

#include "capture/capture_forms.h"

namespace quillomat::sim {

// The capture dialogs with scripted answers: each Show call runs the script for that dialog
// (which clicks the dialog's buttons through its logic object), or closes it untouched.
class SimCaptureForms : public capture::CaptureForms {
 public:
  void ShowCaptureDefaults(capture::TCaptureDefaults& dialog) override;
  void ShowCaptureKeys(capture::TCaptureKeys& dialog) override;
  void ShowCapComplete(capture::TCapComplete& dialog) override;

  std::function<void(capture::TCaptureDefaults&)> on_capture_defaults;
  std::function<void(capture::TCaptureKeys&)> on_capture_keys;
  std::function<void(capture::TCapComplete&)> on_cap_complete;
  int shown = 0;  // dialogs opened so far
};

}  // namespace quillomat::sim
