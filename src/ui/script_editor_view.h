#pragma once

// "Macro Scripting Editor" and its "Scripting Wizard" as Qt dialogs. The editor's state and
// operations are management::TDoScripting; the command dialogs come through the runner.

#include <QDialog>
#include <functional>

#include "management/script_editor.h"
#include "startup/settings.h"
#include "ui/command_dialog_runner.h"
#include "ui/direct_editor_views.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace quillomat::ui {

class TDoScriptingView : public QDialog {
  Q_OBJECT

 public:
  // settings: its "Script Page" place and size are used and written back when the editor
  // closes (save_settings writes the file). heading: the hot key's name (hot-key macros).
  TDoScriptingView(management::TDoScripting& form, EditorServices services,
                   CommandDialogRunner& runner, startup::SettingsRecord& settings,
                   std::function<void()> save_settings, const std::string& heading,
                   QWidget* parent = nullptr);
  ~TDoScriptingView() override;

  management::HeaderControls Controls() const;
  // The dialog of a new line of the command, the line added by the mode; true when the dialog
  // was confirmed (the wizard asks whether to go on).
  bool AddALine(management::InsertionMode mode, int command);


 private:
  std::optional<int> ChosenCommand() const;
  void Add(management::InsertionMode mode);
  void EditLine();
  void ShowScript();
  // The line buttons as the selection allows them.
  void EnableLineButtons();
  void OpenWizard();
  void OkButtonClick();

  management::TDoScripting& form_;
  EditorServices services_;
  CommandDialogRunner& runner_;
  startup::SettingsRecord& settings_;
  std::function<void()> save_settings_;
  MacroHeaderBox* header_ = nullptr;
  QListWidget* commands_ = nullptr;
  QListWidget* script_ = nullptr;
  QPushButton *up_ = nullptr, *down_ = nullptr, *edit_ = nullptr, *copy_ = nullptr,
              *delete_ = nullptr;
};

// "Scripting Wizard": sixteen large buttons that each add one command at the end of the script.
class TDoWizardView : public QDialog {
  Q_OBJECT

 public:
  TDoWizardView(TDoScriptingView& editor, platform::MessageBoxes& boxes,
                QWidget* parent = nullptr);

 private:
  void Choose(int command);

  TDoScriptingView& editor_;
  platform::MessageBoxes& boxes_;
};

}  // namespace quillomat::ui
