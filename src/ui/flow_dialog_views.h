#pragma once

// The command dialogs for delays, repeats, speeds, the clipboard, remarks and web addresses as
// Qt dialogs, on the frame of ui/command_dialog_view.h; their logic is language/flow_dialogs.h.
// The caller creates the logic, shows the view modally with its preset (Defaults() for a new
// command, FromRecord() for a changed line) and reads the logic's result token afterwards.

#include <QLineEdit>
#include "language/flow_dialogs.h"
#include "platform/message_boxes.h"
#include "ui/command_dialog_view.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace quillomat::ui {

// "Set Delay".
class TDoDelay2View : public CommandDialogView {
  Q_OBJECT

 public:
  TDoDelay2View(language::TDoDelay2& form, const language::Delay2Controls& preset,
                platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::Delay2Controls Controls() const;
  void SetControls(const language::Delay2Controls& controls);

 private:
  void OkButtonClick() override;
  void UpdateUnit();

  language::TDoDelay2& form_;
  QLineEdit* delay_time_ = nullptr;
  QRadioButton *seconds_, *milliseconds_;
  QWidget* FirstInput() const override { return delay_time_; }
};

// "Repeat Options".
class TDoRepeatView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoRepeatView(language::TDoRepeat& form, const language::RepeatControls& preset,
                platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::RepeatControls Controls() const;
  void SetControls(const language::RepeatControls& controls);

 private:
  void OkButtonClick() override;
  void UpdatePanel();

  language::TDoRepeat& form_;
  QRadioButton* kinds_[4] = {};
  QWidget* value_panel_ = nullptr;
  QLabel* value_label_ = nullptr;
  QLineEdit* value_ = nullptr;
  QWidget* FirstInput() const override;
};

// "Speed".
class TDoSpeedView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoSpeedView(language::TDoSpeed& form, const language::SpeedControls& preset,
               platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::SpeedControls Controls() const;
  void SetControls(const language::SpeedControls& controls);

 private:
  void OkButtonClick() override;
  void UpdateLabel();

  language::TDoSpeed& form_;
  QRadioButton* kinds_[3] = {};
  QLabel* value_label_ = nullptr;
  QLineEdit* value_ = nullptr;
  QWidget* FirstInput() const override { return value_; }
};

// "Clipboard".
class TDoClipboardView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoClipboardView(language::TDoClipboard& form, const language::ClipboardControls& preset,
                   platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::ClipboardControls Controls() const;
  void SetControls(const language::ClipboardControls& controls);

 private:
  void OkButtonClick() override;
  void UpdatePanel();

  language::TDoClipboard& form_;
  QRadioButton* kinds_[5] = {};
  QWidget* file_panel_ = nullptr;
  QLineEdit* path_ = nullptr;
  QWidget* FirstInput() const override;
};

// "Remark".
class TDoRemarkView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoRemarkView(language::TDoRemark& form, const language::RemarkControls& preset,
                platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::RemarkControls Controls() const;

 private:
  void OkButtonClick() override;

  language::TDoRemark& form_;
  QLineEdit* comment_ = nullptr;
  QWidget* FirstInput() const override { return comment_; }
};

// "Internet Web Site" or "Internet FTP", by the logic's kind.
class TDoWebStuffView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoWebStuffView(language::TDoWebStuff& form, const language::WebControls& preset,
                  platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::WebControls Controls() const;

 private:
  void OkButtonClick() override;

  language::TDoWebStuff& form_;
  QLineEdit* address_ = nullptr;
  QWidget* FirstInput() const override { return address_; }
};

}  // namespace quillomat::ui
