#pragma once

// The frame that every command dialog view shares, and the parts those views are built from.
// A view copies its control values into the dialog's logic (language/) and back; the frame
// shows a refusal and focuses the field it names (each control's object name is the field name
// the logic uses).

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/message_boxes.h"

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QVBoxLayout;
class QWidget;

namespace quillomat::ui {

// The inputs at the left; "&Ok" (the default button), "&Cancel" (also Esc) and "&Help" (none
// without a help keyword) in a column at the right. The dialog's size follows the inputs shown; it
// is centred on the screen and its first input takes the focus when shown.
class CommandDialogView : public QDialog {
  Q_OBJECT

 protected:
  CommandDialogView(const char* object_name, const char* caption, const char* help_keyword,
                    platform::MessageBoxes& boxes, QWidget* parent);

  QVBoxLayout* inputs() const { return inputs_; }
  QPushButton* help_button() const { return help_; }
  // Runs the logic's checks; called by "&Ok".
  virtual void OkButtonClick() = 0;
  // The control that has the focus when the dialog is shown; none leaves Qt's choice.
  virtual QWidget* FirstInput() const { return nullptr; }
  // Shows a refusal and focuses its field (a refusal without text only moves the focus);
  // true when there was none.
  bool Passed(const std::optional<platform::FormRefusal>& refusal);
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;

  platform::MessageBoxes& boxes_;

 private:
  QVBoxLayout* inputs_ = nullptr;
  QPushButton* help_ = nullptr;
};

// The parts that the command dialog views are built from.
namespace dialog_parts {

// Controls with their object names; texts are UTF-8.
QLabel* DialogLabel(QWidget* parent, const char* name, const char* text);
// A label without a name, for `buddy` when there is one.
QLabel* Label(QWidget* parent, const char* text, QWidget* buddy = nullptr);
// A titled panel; the caller gives it its layout.
QGroupBox* Panel(QWidget* parent, const char* name, const char* title);
// A panel of options titled `title`, its buttons one below the other.
QGroupBox* OptionGroup(QWidget* parent, const char* name, const char* title);
// The same filled with `options`, named and labelled from the lists in their order; `changed`
// runs whenever one of them is toggled.
QGroupBox* OptionGroup(QWidget* parent, const char* name, const char* title,
                       std::span<QRadioButton*> options, std::span<const char* const> names,
                       std::span<const char* const> texts, const std::function<void()>& changed);
// The position (from 1) of the option that is checked; 0 when none is.
int CheckedOption(std::span<QRadioButton* const> options);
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
// "&Browse" fills the path box from BrowseForFile() with these title, filters and suffix;
// it chooses a folder while `folder` says so.
void BrowseInto(const PathInput& input, const char* title, const char* filters,
                const char* default_suffix, std::function<bool()> folder = {});
// An option button.
QRadioButton* Option(QWidget* parent, const QString& name, const char* text);
// An edit box with a drop-down of choices; what is typed is kept as it is (a partial window
// title stays partial: no completion).
QComboBox* ChoiceEdit(QWidget* parent, const char* name, const std::vector<std::string>& choices,
                      int max_length);
// Text into an edit box; a preset longer than the box takes is shown whole all the same.
void SetEditText(QLineEdit* edit, const std::string& cp1252);
std::string EditText(const QLineEdit* edit);
std::string EditText(const QComboBox* combo);
// "&Browse": a file dialog with the title and filters ("Text Files (*.TXT)", patterns match
// names in any case); a folder chooser when `folder` is set. Nothing when cancelled.
std::optional<QString> BrowseForFile(QWidget* parent, const char* title, const char* filters,
                                     const char* default_suffix, const QString& current,
                                     bool folder = false);

}  // namespace dialog_parts

}  // namespace quillomat::ui
