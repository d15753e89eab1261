/*
 * Builds a fixed-size Qt dialog over a TSystemKeys form, reading the form's state once through
 * FormShow. For each system command it lays out a label, a line edit and a press note, and adds a
 * radio group for the popup menu choice. While a field has the focus, a watch hands the command
 * index to the form. The form's callback either shows a refusal through the message boxes or
 * writes the form's name for that command into the field. Ok passes the checked menu choice to the
 * form and closes only when no refusal comes back.
 */
#include "ui/system_keys_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/command_dialog_view.h"
#include "ui/dialog_widgets.h"
#include "ui/hot_key_field.h"

namespace quillomat::ui {

using management::kSystemCommands;
using management::TSystemKeys;

TSystemKeysView::TSystemKeysView(TSystemKeys& form, platform::MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  setWindowTitle(TSystemKeys::kCaption);
  setObjectName("system_keys");
  const management::SystemKeysForm shown = form_.FormShow();

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int c = 0; c < kSystemCommands; ++c) {
    auto* label = new QLabel(management::kSystemKeyLabels[c], this);
    label->setTextFormat(Qt::PlainText);
    fields_[c] = Edit(this, management::kSystemKeyFields[c], 64);
    fields_[c]->setText(qtp::ToQString(shown.names[c]));
    // A field whose command is not present in the shown state is left disabled but still shows its
    // name.
    fields_[c]->setEnabled(shown.present[c]);
    fields_[c]->setMinimumWidth(220);
    label->setBuddy(fields_[c]);
    // Each command takes two grid rows: the label spans both columns on row 2c, then the field and
    // its note share row 2c+1, so command 1 uses rows 2 and 3.
    grid->addWidget(label, 2 * c, 0, 1, 2);
    grid->addWidget(fields_[c], 2 * c + 1, 0);
    grid->addWidget(new QLabel(TSystemKeys::kPressNote, this), 2 * c + 1, 1);
    // A hot key pressed while the field has the focus: its name, or why it cannot be taken.
    new HotKeyFieldWatch(
        fields_[c],
        [this, &form = form_, c] {
          // The callback fills the field named by its own command argument, and only after Refused
          // finds no refusal, so a refused key leaves the field's text as it was.
          form.FieldFocused(
              c, [this](int command, const std::optional<platform::FormRefusal>& refusal) {
                if (!Refused(this, boxes_, refusal)) {
                  fields_[command]->setText(qtp::ToQString(form_.Name(command)));
                }
              });
        },
        [&form = form_] { form.FieldLeft(); });
  }
  // Only the note column stretches, so extra width goes to the notes and the fields keep their
  // minimum width.
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* menu = new QGroupBox(TSystemKeys::kMenuGroup, this);
  menu->setObjectName("menu_choice");
  auto* menu_layout = new QVBoxLayout(menu);
  for (size_t k = 0; k < choices_.size(); ++k) {
    choices_[k] = new QRadioButton(management::kSystemMenuChoices[k], menu);
    choices_[k]->setObjectName(management::kSystemMenuFields[k]);
    menu_layout->addWidget(choices_[k]);
  }
  // menu_choice is 1-based, so choice 3 checks choices_[2].
  choices_[static_cast<size_t>(shown.menu_choice - 1)]->setChecked(true);
  layout->addWidget(menu);

  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = OkCancel(this, "ok", "&Ok", &ok);
  buttons->addWidget(HelpButton(this, TSystemKeys::kHelpKeyword));
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TSystemKeysView::OkButtonClick);

  // The dialog is fixed at its size hint, widened to at least 400 pixels.
  setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
  CentreOnScreen(this);
  // shown.focus names a control by object name; when no child has that name, focus is left where
  // Qt puts it.
  if (auto* focus = findChild<QWidget*>(QString::fromStdString(shown.focus))) focus->setFocus();
}

int TSystemKeysView::MenuChoice() const {
  const int k = dialog_parts::CheckedOption(choices_);
  // When CheckedOption gives 0, the choice falls back to 1, so the result stays in 1..3.
  return k != 0 ? k : 1;
}

void TSystemKeysView::OkButtonClick() {
  // The dialog stays open when the form refuses, after Refused has reported it.
  if (!Refused(this, boxes_, form_.OkButtonClick(MenuChoice()))) accept();
}

}  // namespace quillomat::ui
