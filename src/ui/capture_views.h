#pragma once

#include "capture/capture_forms.h"

namespace quillomat::ui {

// The capture dialogs as Qt dialogs.
class QtCaptureForms : public capture::CaptureForms {
 public:
  void ShowCaptureDefaults(capture::TCaptureDefaults& dialog) override;
  void ShowCaptureKeys(capture::TCaptureKeys& dialog) override;
  void ShowCapComplete(capture::TCapComplete& dialog) override;
};

}  // namespace quillomat::ui
