#pragma once

// "Export Macros" and "Import Macros" as Qt dialogs: the owner-drawn list of macros, where a
// click chooses or drops one entry, and the buttons of each dialog. Every control's object name
// is the one the tests look for.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "management/import_export.h"

class QListWidget;
class QPushButton;

namespace quillomat::ui {

// The multi-selection list of the two dialogs, named "macro_list": rows 18 pixels high in
// three columns (activation, nickname, scope).
QListWidget* MacroChoiceList(QWidget* parent);
void FillMacroChoiceList(QListWidget* list, const std::vector<management::ListEntry>& entries);
std::vector<bool> ChosenEntries(const QListWidget* list);
void ShowChosenEntries(QListWidget* list, const std::vector<bool>& chosen);

// Qt's own file dialogs ("|"-separated name and pattern pairs become Qt's filters, which match
// names in any case); the chosen path, nothing when cancelled.
std::optional<std::string> AskSaveFile(QWidget* parent, const char* title, const char* filter,
                                       const char* default_suffix);
std::optional<std::string> AskOpenFile(QWidget* parent, const char* title, const char* filter,
                                       const char* default_suffix);

class TMyExportView : public QDialog {
  Q_OBJECT

 public:
  explicit TMyExportView(management::TMyExport& form, QWidget* parent = nullptr);

 private:
  void SaveFileClick();

  management::TMyExport& form_;
  QListWidget* list_ = nullptr;
};

class TMyImportView : public QDialog {
  Q_OBJECT

 public:
  explicit TMyImportView(management::TMyImport& form, QWidget* parent = nullptr);

 private:
  void OpenFileClick();
  void OkButtonClick();

  management::TMyImport& form_;
  QListWidget* list_ = nullptr;
  std::vector<QPushButton*> after_open_;  // "Select &All", "C&lear" and "&Ok"
};

}  // namespace quillomat::ui
