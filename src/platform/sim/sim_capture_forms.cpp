#include "platform/sim/sim_capture_forms.h"

namespace quillomat::sim {

void SimCaptureForms::ShowCaptureDefaults(capture::TCaptureDefaults& dialog) {
  ++shown;
  if (on_capture_defaults) on_capture_defaults(dialog);
}

void SimCaptureForms::ShowCaptureKeys(capture::TCaptureKeys& dialog) {
  ++shown;
  if (on_capture_keys) on_capture_keys(dialog);
}

void SimCaptureForms::ShowCapComplete(capture::TCapComplete& dialog) {
  ++shown;
  if (on_cap_complete) on_cap_complete(dialog);
}

}  // namespace quillomat::sim
