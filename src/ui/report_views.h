#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "management/reports.h"
#include "platform/message_boxes.h"
#include "startup/settings.h"

class QCheckBox;
class QPrinter;

namespace quillomat::ui {

// The save dialog of "Output Macros To File": the chosen path, nothing when cancelled.
using AskPathFn = std::function<std::optional<QString>(QWidget* parent)>;
std::optional<QString> AskReportFile(QWidget* parent);

// "Output Macros To File": six check boxes (all checked), "&Ok" and "&Cancel". "&Ok" asks
// for the file and has the form write it; the dialog closes once it is written or the save
// dialog was cancelled.
class TDoOutputView : public QDialog {
 public:
  TDoOutputView(management::TDoOutput& form, platform::MessageBoxes& boxes,
                AskPathFn ask_path = AskReportFile, QWidget* parent = nullptr);

  management::OutputChecks Checks() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OkClick();

  management::TDoOutput& form_;
  platform::MessageBoxes& boxes_;
  AskPathFn ask_path_;
  QCheckBox* hot_key_;
  QCheckBox* name_;
  QCheckBox* window_;
  QCheckBox* text_;
  QCheckBox* schedule_;
  QCheckBox* icon_;
};

// The main window's printer: the one QPrinter that "Printer &Setup" sets up and "&Print Macro
// List" prints on, and the font dialog of "Printer &Font".
class MacroListPrinter {
 public:
  MacroListPrinter();
  ~MacroListPrinter();

  QPrinter& printer() { return *printer_; }
  // A job is being printed.
  bool Busy() const;
  // The print dialog (its copies taken from it), then the list printed with the hourglass
  // cursor shown. False when cancelled, or when it could not be printed (after a message).
  bool Print(QWidget* parent, platform::MessageBoxes& boxes, const std::string& macro_file,
             const std::vector<management::PrintRow>& rows, const startup::FontDescriptor& font);
  void Setup(QWidget* parent);
  static std::optional<startup::FontDescriptor> AskFont(QWidget* parent,
                                                        const startup::FontDescriptor& font);

 private:
  std::unique_ptr<QPrinter> printer_;
  bool printing_ = false;
};

}  // namespace quillomat::ui
