#pragma once

// "System Hot Keys" as a Qt dialog: four hot-key fields, the popup menu's display choice, Ok,
// Cancel and Help. The fields are filled by the hot keys the dialog is told of; every control's
// object name is the field name the logic uses.

#include <QDialog>
#include <array>

#include "management/system_keys.h"
#include "platform/message_boxes.h"

class QLineEdit;
class QRadioButton;

namespace quillomat::ui {

class TSystemKeysView : public QDialog {
  Q_OBJECT

 public:
  TSystemKeysView(management::TSystemKeys& form, platform::MessageBoxes& boxes,
                  QWidget* parent = nullptr);

  // The "What To Show On Popup Menu" choice, 1..3.
  int MenuChoice() const;

 private:
  void OkButtonClick();

  management::TSystemKeys& form_;
  platform::MessageBoxes& boxes_;
  std::array<QLineEdit*, management::kSystemCommands> fields_{};
  std::array<QRadioButton*, 3> choices_{};
};

}  // namespace quillomat::ui
