#pragma once

// The command dialogs for delays, repeats, speeds, the clipboard, remarks and web addresses as
// Qt dialogs, and the frame that every command dialog view shares. A view copies its control
// values into the dialog's logic (language/flow_dialogs.h) and back, shows a refusal and
// focuses the field it names (each control's object name is the field name the logic uses).
// The caller creates the logic, shows the view modally with its preset (Defaults() for a new
// command, FromRecord() for a changed line) and reads the logic's result token afterwards.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "language/flow_dialogs.h"
#include "platform/message_boxes.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace quillomat::ui {

// The inputs at the left; "&Ok" (the default button), "&Cancel" (also Esc) and "&Help" in a
// column at the right. The dialog's size follows the inputs shown; it is centred on the screen
// when shown.
class CommandDialogView : public QDialog {
  Q_OBJECT

 protected:
  CommandDialogView(const char* object_name, const char* caption, const char* help_keyword,
                    platform::MessageBoxes& boxes, QWidget* parent);

  QVBoxLayout* inputs() const { return inputs_; }
  // Runs the logic's checks; called by "&Ok".
  virtual void OkButtonClick() = 0;
  // Shows a refusal and focuses its field (a refusal without text only moves the focus);
  // true when there was none.
  bool Passed(const std::optional<platform::FormRefusal>& refusal);
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;

  platform::MessageBoxes& boxes_;

 private:
  QVBoxLayout* inputs_ = nullptr;
};

// The parts that the command dialog views are built from.
namespace dialog_parts {

// Controls with their object names; texts are UTF-8.
QLabel* DialogLabel(QWidget* parent, const char* name, const char* text);
// A panel of options titled `title`, its buttons one below the other.
QGroupBox* OptionGroup(QWidget* parent, const char* name, const char* title);
// A label with its edit box beside it.
QHBoxLayout* LabelledRow(QLabel* label, QLineEdit* edit);
// The width of an edit box that holds a path or an address.
inline constexpr int kPathEditWidth = 320;
// A label over a path box ("path") with "&Browse" ("browse") beside it.
struct PathInput {
  QLabel* label = nullptr;
  QLineEdit* edit = nullptr;
  QPushButton* browse = nullptr;
};
PathInput AddPathInput(QWidget* parent, QVBoxLayout* layout, const char* label_text);
// An option button.
QRadioButton* Option(QWidget* parent, const char* name, const char* text);
// Text into an edit box; a preset longer than the box takes is shown whole all the same.
void SetEditText(QLineEdit* edit, const std::string& cp1252);
std::string EditText(const QLineEdit* edit);
// "&Browse": a file dialog with the title and filters ("Text Files (*.TXT)", patterns match
// names in any case); a folder chooser when `folder` is set. Nothing when cancelled.
std::optional<QString> BrowseForFile(QWidget* parent, const char* title, const char* filters,
                                     const char* default_suffix, const QString& current,
                                     bool folder = false);

}  // namespace dialog_parts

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
};

}  // namespace quillomat::ui
