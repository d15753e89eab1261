#pragma once

#include "capture/capture_dialogs.h"

namespace quillomat::capture {

// Opens the capture dialogs. Every call is modal (the message loop keeps running inside it)
// and returns when the dialog has closed; the dialog's logic object records what was done.
class CaptureForms {
 public:
  virtual ~CaptureForms() = default;
  virtual void ShowCaptureDefaults(TCaptureDefaults& dialog) = 0;
  virtual void ShowCaptureKeys(TCaptureKeys& dialog) = 0;
  virtual void ShowCapComplete(TCapComplete& dialog) = 0;
};

}  // namespace quillomat::capture
