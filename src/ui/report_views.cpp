/*
 * Provides the save-file dialog, the "Output Macros To File" dialog, and MacroListPrinter. OkClick
 * works in a fixed order: the form checks the six boxes, then a path is asked for, then the form
 * saves to it; cancelling the path closes the dialog, and a refused check or save leaves it open.
 * MacroListPrinter owns a single QPrinter that page setup configures and printing reuses, so
 * settings carry from one job to the next; the printing_ flag covers its own print call for Busy.
 */
#include "ui/report_views.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/fonts.h"
#include "ui/macro_list_printing.h"

namespace quillomat::ui {

using management::TDoOutput;

std::optional<QString> AskReportFile(QWidget* parent) {
  QFileDialog dialog(parent, TDoOutput::kSaveTitle);
  dialog.setObjectName("SaveReportDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's dialog matches the filter in any case and asks before it overwrites.
  dialog.setNameFilter(TDoOutput::kSaveFilter);
  // The suffix is added when the chosen name has none.
  dialog.setDefaultSuffix(TDoOutput::kDefaultSuffix);
  // Cancelling or having no selected file gives nullopt, which OkClick treats as cancelling the
  // whole output.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

TDoOutputView::TDoOutputView(TDoOutput& form, platform::MessageBoxes& boxes, AskPathFn ask_path,
                             QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes), ask_path_(std::move(ask_path)) {
  setObjectName("TDoOutput");
  setWindowTitle(TDoOutput::kCaption);
  auto* heading = new QGroupBox(TDoOutput::kHeading, this);
  heading->setObjectName("heading");
  // Every box starts checked and is a child of the group box, whose layout arranges them in two
  // columns.
  auto check = [heading](const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), heading);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
  };
  hot_key_ = check(TDoOutput::kHotKeyField, "&Hot Key");
  name_ = check("NameCheck", "&Name");
  window_ = check("WindowCheck", "&Window");
  text_ = check("TextCheck", "&Text");
  schedule_ = check("ScheduleCheck", "&Schedule");
  icon_ = check("IconCheck", "&Icon");
  auto* columns = new QHBoxLayout(heading);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  for (QCheckBox* box : {hot_key_, name_, window_}) left->addWidget(box);
  for (QCheckBox* box : {text_, schedule_, icon_}) right->addWidget(box);
  columns->addLayout(left);
  columns->addSpacing(24);
  columns->addLayout(right);

  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = OkCancel(this, "OkButton", "&Ok", &ok);
  connect(ok, &QPushButton::clicked, this, &TDoOutputView::OkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The dialog is centred after the base showEvent, and the first box takes the focus each time it
// is shown.
void TDoOutputView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
  hot_key_->setFocus(Qt::OtherFocusReason);
}

management::OutputChecks TDoOutputView::Checks() const {
  return {hot_key_->isChecked(), name_->isChecked(),     window_->isChecked(),
          text_->isChecked(),    schedule_->isChecked(), icon_->isChecked()};
}

void TDoOutputView::OkClick() {
  // The form checks the boxes first; a refusal keeps the dialog open before any file dialog
  // appears.
  if (Refused(this, boxes_, form_.OkButtonClick(Checks()))) return;
  // ask_path_ defaults to AskReportFile and can be replaced with any function of the same shape.
  const std::optional<QString> path = ask_path_(this);
  if (!path) {
    reject();
    return;
  }
  // A file that cannot be written is reported and the dialog stays, for another name.
  if (Refused(this, boxes_, form_.SaveTo(qtp::FromQString(*path)))) return;
  accept();
}

MacroListPrinter::MacroListPrinter() : printer_(std::make_unique<QPrinter>()) {}

MacroListPrinter::~MacroListPrinter() = default;

bool MacroListPrinter::Busy() const {
  // Busy covers both this object's own print call and any job the QPrinter reports as still
  // active.
  return printing_ || printer_->printerState() == QPrinter::Active;
}

bool MacroListPrinter::Print(QWidget* parent, platform::MessageBoxes& boxes,
                             const std::string& macro_file,
                             const std::vector<management::PrintRow>& rows,
                             const startup::FontDescriptor& font) {
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setObjectName("PrintDialog");
  // Cancelling the print dialog returns false with no message.
  if (dialog.exec() != QDialog::Accepted) return false;
  printing_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The list prints its copies itself, each starting on a page of its own, so the printer is
  // asked for one.
  const int copies = std::max(printer_->copyCount(), 1);
  printer_->setCopyCount(1);
  printer_->setDocName(management::kPrintJobTitle);
  const bool printed = PrintMacroListOn(*printer_, macro_file, rows, font, copies);
  printer_->setCopyCount(copies);
  // The cursor is restored and the flag cleared before any error message, so the message is not
  // shown under the hourglass.
  QApplication::restoreOverrideCursor();
  printing_ = false;
  if (!printed) {
    boxes.Show(platform::kErrorTitle, "The macro list could not be printed.");
  }
  return printed;
}

void MacroListPrinter::Setup(QWidget* parent) {
  QPageSetupDialog dialog(printer_.get(), parent);
  dialog.setObjectName("PageSetupDialog");
  // The result is ignored; whatever the dialog sets stays on printer_ for later prints.
  dialog.exec();
}

std::optional<startup::FontDescriptor> MacroListPrinter::AskFont(
    QWidget* parent, const startup::FontDescriptor& font) {
  bool chosen = false;
  // Qt's font dialog shows the effects (underline, strike-out) as the desktop's does.
  const QFont qfont = QFontDialog::getFont(&chosen, ToQFont(font), parent, "Printer Font");
  // chosen is false when the font dialog was cancelled, and the descriptor passed in then stays in
  // use.
  if (!chosen) return std::nullopt;
  // The font dialog offers no colour, so the colour is carried over from the incoming descriptor.
  return FromQFont(qfont, font.color);
}

}  // namespace quillomat::ui
