#pragma once

// "Build Macro Menu" as a Qt dialog: the two lists of macros with the buttons that move them,
// the menu's nickname, icon, tray option and display choices.

#include <QDialog>

#include "management/menu_builder.h"
#include "platform/message_boxes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace quillomat::ui {

class TDoBuildMenuView : public QDialog {
  Q_OBJECT

 public:
  TDoBuildMenuView(management::TDoBuildMenu& form, platform::MessageBoxes& boxes,
                   QWidget* parent = nullptr);

  management::BuildMenuControls Controls() const;

 protected:
  // A right-button press and release on one row of either list: that macro's Quick Info.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget* List(const char* name);
  // The lists, their selections and the buttons as the form has them now.
  void Refresh();
  void Move(std::optional<platform::FormRefusal> (management::TDoBuildMenu::*move)());
  void IconClick();
  void IconReset();
  void ShowIcon();
  void OkClick();

  management::TDoBuildMenu& form_;
  platform::MessageBoxes& boxes_;
  QLineEdit* nickname_ = nullptr;
  QToolButton* icon_ = nullptr;
  QComboBox* icon_size_ = nullptr;
  QCheckBox* tray_ = nullptr;
  QRadioButton* shows_[3] = {};
  QTreeWidget* available_ = nullptr;
  QTreeWidget* menu_ = nullptr;
  QPushButton *insert_before_ = nullptr, *insert_after_ = nullptr, *add_ = nullptr,
              *remove_ = nullptr, *up_ = nullptr, *down_ = nullptr;
  bool refreshing_ = false;
  int right_pressed_ = 0;  // the macro under the right button's press, 0: none
};

}  // namespace quillomat::ui
