/*
 * Makes the named buttons and edit boxes the dialogs use, centres windows, shows refusals of a
 * dialog's checks and sends Help clicks to one program-wide opener. Refused finds the control a
 * refusal names by object name among the dialog's descendants, so the names given here must match
 * the field names the logic uses. The opener is a function-local static that SetHelpOpener
 * replaces and OpenHelp reads at each click, so buttons made before the opener is set still use it
 * afterwards.
 */
#include "ui/dialog_widgets.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <string>

namespace quillomat::ui {

namespace {

HelpOpener& TheHelpOpener() {
  // Made on first use and empty until SetHelpOpener runs.
  static HelpOpener opener;
  return opener;
}

}  // namespace

QLineEdit* Edit(QWidget* parent, const char* name, int max_length) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(max_length);
  return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  // With autoDefault off, a focused button does not take Enter; only one given setDefault does.
  button->setAutoDefault(false);
  return button;
}

QHBoxLayout* OkCancel(QDialog* dialog, const char* ok_name, const char* ok_text, QPushButton** ok) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  *ok = Button(dialog, ok_name, ok_text);
  (*ok)->setDefault(true);
  auto* cancel = Button(dialog, "cancel", "&Cancel");
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(*ok);
  row->addWidget(cancel);
  return row;
}

void CentreOnScreen(QWidget* window) {
  // The primary screen is used whatever screen the parent is on; with no screen the window stays
  // where it is.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Only the widget's size counts, not its frame: a 400x300 window on a 1920x1040 available area
  // at the origin moves to (760, 370).
  QRect frame(QPoint(), window->size());
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

bool Refused(QDialog* dialog, platform::MessageBoxes& boxes,
             const std::optional<platform::FormRefusal>& refusal) {
  if (!refusal) return false;
  // A refusal with no text was answered already, so only the focus moves.
  if (!refusal->text.empty()) boxes.Show(refusal->title, refusal->text);
  // With no field named the focus stays, but the result is still true so the dialog stays open.
  if (refusal->field.empty()) return true;
  // findChild searches all descendants; a name that matches nothing still refuses, only without
  // moving the focus.
  if (auto* field = dialog->findChild<QWidget*>(QString::fromStdString(refusal->field))) {
    field->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the user type straight over the refused value.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) {
      combo->lineEdit()->selectAll();
    }
  }
  return true;
}

void SetHelpOpener(HelpOpener opener) { TheHelpOpener() = std::move(opener); }

void OpenHelp(std::string_view keyword) {
  if (TheHelpOpener()) TheHelpOpener()(keyword);
}

QPushButton* HelpButton(QWidget* parent, const char* keyword) {
  QPushButton* button = Button(parent, "help", "&Help");
  // The keyword is copied so the handler does not keep the caller's pointer.
  const std::string topic = keyword;
  QObject::connect(button, &QPushButton::clicked, button, [topic] { OpenHelp(topic); });
  return button;
}

}  // namespace quillomat::ui
