#pragma once

// "Set Title" / "Set Program" as a Qt dialog: the name field, the two choices and the list of
// what runs now; the checks are those of management::TDoSpecWind.

#include <QDialog>
#include <string>
#include <vector>

#include "management/window_chooser.h"
#include "platform/message_boxes.h"

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace quillomat::ui {

class TDoSpecWindView : public QDialog {
  Q_OBJECT

 public:
  TDoSpecWindView(management::TDoSpecWind& form, std::vector<std::string> list,
                  platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  management::SpecWindControls Controls() const;

 private:
  void OkButtonClick();

  management::TDoSpecWind& form_;
  std::vector<std::string> list_;
  platform::MessageBoxes& boxes_;
  QLineEdit* name_ = nullptr;
  QRadioButton* on_top_ = nullptr;
  QRadioButton* running_ = nullptr;
  QListWidget* entries_ = nullptr;
};

}  // namespace quillomat::ui
