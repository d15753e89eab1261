#include "ui/capture_views.h"

namespace quillomat::ui {

void QtCaptureForms::ShowCaptureDefaults(capture::TCaptureDefaults&) {}
void QtCaptureForms::ShowCaptureKeys(capture::TCaptureKeys&) {}
void QtCaptureForms::ShowCapComplete(capture::TCapComplete&) {}

}  // namespace quillomat::ui
