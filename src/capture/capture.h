#pragma once

// A capture run as the program sees it: starting it (the quick capture of a new macro, or the
// capture that "Capture Macro" starts), the characters the hook library records, and the end
// that turns the capture file into the macro's text.

#include "capture/capture_dialogs.h"

namespace quillomat::capture {

inline constexpr char kCaptureFileName[] = "TempCap.Txt";

class MacroCapture {
 public:
  // "Capture Macro"'s "&Start Capture".
  void StartDialogCapture(const CaptureKeysRequest& request, const CaptureKeysChoice& choice);
  // The macro file's network lock is released when "Capture Macro" closes without starting.
  void ReleaseLock();
};

}  // namespace quillomat::capture
