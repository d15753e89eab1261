/*
 * Builds the frame that every command dialog shares and the helper functions its views are made
 * from. A derived view adds its controls to the column that inputs() returns. It implements
 * OkButtonClick, which the frame's Ok button calls, and hands the logic's result to Passed. Passed
 * shows any refusal and focuses the child whose object name equals the refused field. When shown,
 * the frame fixes its size from its inputs, centres itself and focuses FirstInput. The
 * dialog_parts helpers make named labels, option groups, path rows with a Browse button and choice
 * boxes, and move text between QString and std::string through ToQString and FromQString.
 */
#include "ui/command_dialog_view.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

using qtp::FromQString;
using qtp::ToQString;

// --- The shared frame -------------------------------------------------------------------------

CommandDialogView::CommandDialogView(const char* object_name, const char* caption,
                                     const char* help_keyword, platform::MessageBoxes& boxes,
                                     QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
  setObjectName(object_name);
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QHBoxLayout(this);
  // Panels that are shown or hidden take the dialog's size with them.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The inputs column at the left; derived views fill it through inputs().
  inputs_ = new QVBoxLayout;
  layout->addLayout(inputs_);
  auto* buttons = new QVBoxLayout;
  // Button turns autoDefault off on every button it makes, so after setDefault Ok is the only
  // button that Enter presses, wherever the focus is.
  auto* ok = Button(this, "ok", "&Ok");
  ok->setDefault(true);
  auto* cancel = Button(this, "cancel", "&Cancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // Without a help keyword help_ stays null, so help_button() returns nullptr and callers must
  // check it.
  if (help_keyword) {
    help_ = HelpButton(this, help_keyword);
    buttons->addWidget(help_);
  }
  // The stretch keeps the buttons packed at the top when the inputs column is taller.
  buttons->addStretch();
  layout->addLayout(buttons);
  // Ok never closes the dialog itself; the derived OkButtonClick decides whether to accept.
  connect(ok, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Refused returns true when a refusal exists, so the result is true only when the logic returned
// nullopt.
bool CommandDialogView::Passed(const std::optional<platform::FormRefusal>& refusal) {
  return !Refused(this, boxes_, refusal);
}

void CommandDialogView::setVisible(bool visible) {
  // The window is made at the size of its inputs: made at the default size first and shrunk
  // afterwards, the window manager's answer to the first size can arrive last and stick.
  if (visible && layout()) layout()->activate();
  QDialog::setVisible(visible);
}

void CommandDialogView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window the user brings back keeps its place and its focus.
  if (event->spontaneous()) return;
  // Runs on every non-spontaneous show, so a dialog shown again is centred again, using the size
  // fixed in setVisible.
  CentreOnScreen(this);
  if (QWidget* first = FirstInput()) first->setFocus(Qt::OtherFocusReason);
}

namespace dialog_parts {

QLabel* DialogLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  return label;
}

QLabel* Label(QWidget* parent, const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  // A buddy makes the label's & mnemonic move the focus to that widget.
  if (buddy) label->setBuddy(buddy);
  return label;
}

QGroupBox* Panel(QWidget* parent, const char* name, const char* title) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  box->setObjectName(name);
  return box;
}

QGroupBox* OptionGroup(QWidget* parent, const char* name, const char* title) {
  QGroupBox* group = Panel(parent, name, title);
  // The layout is made with the group as its parent, which installs it; the filling overload
  // reaches it again through group->layout().
  new QVBoxLayout(group);
  return group;
}

QGroupBox* OptionGroup(QWidget* parent, const char* name, const char* title,
                       std::span<QRadioButton*> options, std::span<const char* const> names,
                       std::span<const char* const> texts, const std::function<void()>& changed) {
  QGroupBox* group = OptionGroup(parent, name, title);
  // names and texts are indexed by the options' positions, so each must hold at least as many
  // entries as options.
  for (size_t k = 0; k < options.size(); ++k) {
    options[k] = Option(group, names[k], texts[k]);
    group->layout()->addWidget(options[k]);
    // toggled also fires for the option being unchecked, so moving the check from one option to
    // another runs changed twice.
    QObject::connect(options[k], &QRadioButton::toggled, group, changed);
  }
  return group;
}

int CheckedOption(std::span<QRadioButton* const> options) {
  for (size_t k = 0; k < options.size(); ++k) {
    // Positions count from 1: with three options and the second checked, the result is 2; 0 is
    // kept for none checked.
    if (options[k]->isChecked()) return static_cast<int>(k) + 1;
  }
  return 0;
}

QHBoxLayout* LabelledRow(QLabel* label, QLineEdit* edit) {
  auto* row = new QHBoxLayout;
  label->setBuddy(edit);
  row->addWidget(label);
  row->addWidget(edit);
  return row;
}

PathInput AddPathInput(QWidget* parent, QVBoxLayout* layout, const char* label_text) {
  PathInput input;
  input.edit = Edit(parent, "path");
  input.edit->setMinimumWidth(kPathEditWidth);
  input.label = DialogLabel(parent, "path_label", label_text);
  // The label's mnemonic moves the focus to the path box.
  input.label->setBuddy(input.edit);
  input.browse = Button(parent, "browse", "&Browse");
  layout->addWidget(input.label);
  auto* row = new QHBoxLayout;
  row->addWidget(input.edit);
  row->addWidget(input.browse);
  layout->addLayout(row);
  return input;
}

void BrowseInto(const PathInput& input, const char* title, const char* filters,
                const char* default_suffix, std::function<bool()> folder) {
  QLineEdit* edit = input.edit;
  // The edit is the connection's context, so the handler goes with the edit; title, filters and
  // suffix are kept as pointers and must live as long as the button, as literals do.
  QObject::connect(input.browse, &QPushButton::clicked, edit,
                   [edit, title, filters, default_suffix, folder = std::move(folder)] {
                     // folder is asked at each click, so a view can switch between file and folder
                     // choice later; an empty function means a file.
                     if (auto chosen = BrowseForFile(edit->window(), title, filters, default_suffix,
                                                     edit->text(), folder && folder())) {
                       // A cancelled choice leaves the box as it was.
                       edit->setText(*chosen);
                     }
                   });
}

QRadioButton* Option(QWidget* parent, const QString& name, const char* text) {
  auto* option = new QRadioButton(QString::fromUtf8(text), parent);
  option->setObjectName(name);
  return option;
}

QComboBox* ChoiceEdit(QWidget* parent, const char* name, const std::vector<std::string>& choices,
                      int max_length) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  // Editable, with NoInsert and no completer: typed text stays in the edit, is never added to the
  // list and is never completed to a longer choice.
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(30);
  combo->lineEdit()->setMaxLength(max_length);
  for (const std::string& choice : choices) combo->addItem(ToQString(choice));
  // No item is current and the edit is empty, so the first choice is not preset.
  combo->setCurrentIndex(-1);
  combo->setEditText(QString());
  return combo;
}

void SetEditText(QLineEdit* edit, const std::string& cp1252) {
  const QString text = ToQString(cp1252);
  // The limit is raised to the preset's length so setText keeps it whole; a 40-character preset in
  // a box limited to 32 raises the limit to 40.
  if (text.size() > edit->maxLength()) edit->setMaxLength(text.size());
  edit->setText(text);
}

std::string EditText(const QLineEdit* edit) { return FromQString(edit->text()); }

// For an editable combo currentText is the edit's text, so typed text that matches no choice is
// returned too.
std::string EditText(const QComboBox* combo) { return FromQString(combo->currentText()); }

std::optional<QString> BrowseForFile(QWidget* parent, const char* title, const char* filters,
                                     const char* default_suffix, const QString& current,
                                     bool folder) {
  QFileDialog dialog(parent, QString::fromUtf8(title));
  dialog.setObjectName("BrowseDialog");
  // Qt's own dialog matches the filters' patterns in any letter case.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // In folder mode only folders are listed, and the filters and suffix are not applied.
  if (folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(filters));
    if (default_suffix) dialog.setDefaultSuffix(default_suffix);
  }
  // The browser opens at the folder the box names, or at the folder that holds the file it names;
  // relative paths resolve against the working directory, and a blank box leaves Qt's starting
  // folder.
  const QFileInfo info(current.trimmed());
  if (!current.trimmed().isEmpty()) {
    dialog.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  }
  // A cancel and an acceptance with nothing selected both give nullopt; otherwise only the first
  // selected file is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace dialog_parts

}  // namespace quillomat::ui
