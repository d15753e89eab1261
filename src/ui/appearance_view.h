#pragma once

#include <QDialog>
#include <QFont>

#include "management/appearance.h"
#include "platform/message_boxes.h"

class QLineEdit;
class QRadioButton;

namespace quillomat::ui {

// "Appearance". The font buttons open the desktop's font dialog on the form's copies.
class TDoAppearView : public QDialog {
 public:
  TDoAppearView(management::TDoAppear& form, platform::MessageBoxes& boxes,
                QWidget* parent = nullptr);

  management::AppearanceControls Controls() const;

 private:
  management::TDoAppear& form_;
  platform::MessageBoxes& boxes_;
  QLineEdit* widths_[3] = {};
  QRadioButton *speed_, *lettered_;
};

}  // namespace quillomat::ui
