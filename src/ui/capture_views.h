#pragma once

// The capture dialogs as Qt dialogs: "Capture Defaults", "Capture Macro" and "Capture
// Complete". They copy the control values into the logic objects of capture/capture_dialogs.h
// and back, show a refusal and focus the field it names (every control's object name is the
// field name the logic uses).

#include <QDialog>
#include <optional>

#include "capture/capture_forms.h"
#include "platform/message_boxes.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quillomat::ui {

// The capture options' boxes, as both option dialogs show them, with the enabling rules
// re-applied whenever one of them is clicked.
struct CaptureOptionBoxes {
  QCheckBox *keys, *double_alt, *mouse, *window_size, *time, *prompt;
  QRadioButton *screen, *window, *global, *program;
  QRadioButton* speeds[4];  // Actual, Half, Double, Quadruple (speed 1 .. 4)

  void Set(const capture::CaptureOptions& options);
  capture::CaptureOptions Get() const;
  void ApplyEnabling();
};

// "Capture Defaults".
class TCaptureDefaultsView : public QDialog {
  Q_OBJECT

 public:
  TCaptureDefaultsView(capture::TCaptureDefaults& form, platform::MessageBoxes& boxes,
                       QWidget* parent = nullptr);

  capture::CaptureOptions Options() const { return boxes_ui_.Get(); }

 private:
  capture::TCaptureDefaults& form_;
  platform::MessageBoxes& boxes_;
  CaptureOptionBoxes boxes_ui_{};
};

// "Capture Macro", centred on the screen.
class TCaptureKeysView : public QDialog {
  Q_OBJECT

 public:
  explicit TCaptureKeysView(capture::TCaptureKeys& form, QWidget* parent = nullptr);

  capture::CaptureKeysChoice Choice() const;

 private:
  capture::TCaptureKeys& form_;
  CaptureOptionBoxes boxes_ui_{};
  QLineEdit* nickname_ = nullptr;
};

// "Capture Complete": stays on top, centred. The hot-key part or the Trigword part shows,
// after the macro type chosen.
class TCapCompleteView : public QDialog {
  Q_OBJECT

 public:
  TCapCompleteView(capture::TCapComplete& form, platform::MessageBoxes& boxes,
                   QWidget* parent = nullptr);

  capture::CapCompleteControls Controls() const;

 private:
  void ShowPart(bool hot_keys);
  void SelectHotKey(int index);
  void OkButtonClick();

  capture::TCapComplete& form_;
  platform::MessageBoxes& boxes_;
  QRadioButton *hot_keys_, *trigwords_, *global_, *program_;
  QLineEdit *nickname_, *hot_key_, *trigword_;
  QListWidget* list_ = nullptr;
  QWidget *hot_key_part_, *trigword_part_;
  QPushButton *ok_, *cancel_;
};

// Runs each capture dialog modally; refusals go through boxes.
class QtCaptureForms : public capture::CaptureForms {
 public:
  explicit QtCaptureForms(platform::MessageBoxes& boxes) : boxes_(boxes) {}

  void ShowCaptureDefaults(capture::TCaptureDefaults& dialog) override;
  void ShowCaptureKeys(capture::TCaptureKeys& dialog) override;
  void ShowCapComplete(capture::TCapComplete& dialog) override;

 private:
  platform::MessageBoxes& boxes_;
};

}  // namespace quillomat::ui
