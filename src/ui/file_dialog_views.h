#pragma once

// The command dialogs that name files as Qt dialogs, on the frame of ui/command_dialog_view.h;
// their logic is language/file_dialogs.h.

#include <QLineEdit>
#include "language/file_dialogs.h"
#include "platform/message_boxes.h"
#include "platform/shell.h"
#include "ui/command_dialog_view.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace quillomat::ui {

// "Load A New Macro File".
class TDoSwapView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoSwapView(language::TDoSwap& form, const language::SwapControls& preset,
              platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::SwapControls Controls() const;

 private:
  void OkButtonClick() override;

  language::TDoSwap& form_;
  QLineEdit* path_ = nullptr;
  QWidget* FirstInput() const override { return path_; }
};

// "Load Text from a Text File". "&Edit Text File" opens the file through the shell.
class TDoTextInsertView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoTextInsertView(language::TDoTextInsert& form, const language::TextInsertControls& preset,
                    platform::MessageBoxes& boxes, platform::Shell& shell,
                    QWidget* parent = nullptr);

  language::TextInsertControls Controls() const;

 private:
  void OkButtonClick() override;

  language::TDoTextInsert& form_;
  platform::Shell& shell_;
  QLineEdit* path_ = nullptr;
  QWidget* FirstInput() const override { return path_; }
};

// "File Manipulation".
class TDoDOSFilesView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoDOSFilesView(language::TDoDOSFiles& form, const language::FileOpControls& preset,
                  platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::FileOpControls Controls() const;
  void SetControls(const language::FileOpControls& controls);

 private:
  void OkButtonClick() override;
  void UpdatePanels();

  language::TDoDOSFiles& form_;
  QRadioButton* kinds_[4] = {};
  QLabel* path_label_ = nullptr;
  QLineEdit* path_ = nullptr;
  QWidget* FirstInput() const override { return path_; }
  QWidget* new_name_panel_ = nullptr;
  QLineEdit* new_name_ = nullptr;
};

}  // namespace quillomat::ui
