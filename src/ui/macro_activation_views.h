#pragma once

// "Add Macro" and "Copy Hot Key" / "Move Hot Key" as Qt dialogs. They copy the control values
// into the logic of management/macro_activation.h, show its questions and refusals and focus
// the field a refusal names (the controls carry the names the logic uses).

#include <QDialog>

#include "management/macro_activation.h"
#include "platform/message_boxes.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quillomat::ui {

class HotKeyFieldWatcher;

// "Add Macro", centred on the screen; the parts below the buttons and the height follow the
// macro type.
class TAddNewHotKeyView : public QDialog {
  Q_OBJECT

 public:
  TAddNewHotKeyView(management::TAddNewHotKey& form, platform::MessageBoxes& boxes,
                    QWidget* parent = nullptr);
  management::AddControls Controls() const;

 private:
  void ShowKind();
  void Click(management::AddButton button);

  management::TAddNewHotKey& form_;
  platform::MessageBoxes& boxes_;
  QRadioButton* kinds_[4] = {};  // Hot Keys, Trigwords, Timed Macro, Popup Menu
  QPushButton *scripting_, *direct_, *capture_, *abort_;
  QWidget *hot_key_part_, *trigword_part_;
  QLineEdit *hot_key_, *trigword_;
  QListWidget* list_;
};

// "Copy Hot Key" / "Move Hot Key", centred on the screen.
class TCopyOrMoveView : public QDialog {
  Q_OBJECT

 public:
  TCopyOrMoveView(management::TCopyOrMove& form, platform::MessageBoxes& boxes,
                  QWidget* parent = nullptr);
  management::CopyOrMoveControls Controls() const;

 private:
  void ShowTarget();
  void OkButtonClick();

  management::TCopyOrMove& form_;
  platform::MessageBoxes& boxes_;
  QRadioButton* targets_[3] = {};  // Hot Key, Trigword, Timed Macro
  QPushButton *ok_, *cancel_, *help_;
  QWidget *hot_key_part_, *trigword_part_;
  QLineEdit *hot_key_, *trigword_;
  QListWidget* list_;
};

}  // namespace quillomat::ui
