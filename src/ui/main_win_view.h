#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <map>
#include <optional>

#include "management/desktop_help.h"
#include "ui/command_dialog_runner.h"
#include "ui/direct_editor_views.h"
#include "management/main_win.h"
#include "ui/macro_grid.h"
#include "ui/macro_list_views.h"
#include "ui/report_views.h"

class QAbstractButton;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace quillomat::ui {

// The main window's widgets: the caption, the menu bar, the list of macros, the program's tray
// icon and the recording icon.
class TMainWinView : public QMainWindow, public management::MainWinView {
  Q_OBJECT

 public:
  explicit TMainWinView(QWidget* parent = nullptr);
  ~TMainWinView() override;

  void Attach(management::TMainWin* logic, bool use_tray);
  // Help pages, user guide, mouse locator and start at login, for the menus.
  void SetDesktopHelp(management::DesktopHelp* desktop) { desktop_ = desktop; }
  // What the macro editors open: the chooser's windows and programs, the command dialogs, the
  // schedule dialog (today's date) and the settings of the script editor's place.
  struct EditorDesktop {
    platform::MessageBoxes* boxes = nullptr;
    platform::Windows* windows = nullptr;
    platform::Processes* processes = nullptr;
    QtCommandDialogs* dialogs = nullptr;
    std::function<platform::LocalTime()> today;
    startup::SettingsRecord* settings = nullptr;
    std::function<void()> save_settings;
  };
  void SetEditorDesktop(EditorDesktop desktop) { editors_ = std::move(desktop); }

  uint32_t WindowHandle() override;
  bool TraySupported() override;
  void SetCaption(const std::string& caption) override;
  void SetRows(const std::vector<management::MacroListRow>& rows) override;
  void SetColumnWidths(int activation, int nickname, int scope) override;
  void SetGeometry(const management::WindowGeometry& geometry) override;
  management::WindowGeometry Geometry() override;
  void HideWindow() override;
  void MinimizeApp() override;
  void MaximizeWindow() override;
  void ShowWindow(bool show) override;
  bool WindowVisible() override;
  bool Minimised() override;
  void RestoreApp() override;
  void BringToFront() override;
  void StartTimer(int id, int interval_ms, bool single_shot) override;
  void StopTimer(int id) override;
  void SetRecordingIcon(bool recording) override;
  void SelectRow(int n) override;
  void SetCommands(const management::MainCommands& commands) override;
  std::string DateTimeText() override;
  std::optional<std::string> AskMacroFile(bool new_file) override;
  void SetProgramTrayIcon(bool shown) override;
  void SetMacroTrayIcons(const std::vector<management::MacroTrayIcon>& icons) override;
  void CloseDialogs() override;
  void HoldOffScreenSaver(bool hold) override;
  void ShowModHotKeys(management::TModHotKeys& form, const std::string& heading) override;
  void ShowScripting(management::TDoScripting& form, const std::string& heading) override;
  void ShowSystemKeys(management::TSystemKeys& form, platform::MessageBoxes& boxes) override;
  void ShowAddNewHotKey(management::TAddNewHotKey& form) override;
  void ShowCopyOrMove(management::TCopyOrMove& form) override;
  void ShowSchedule(store::MacroRecord& record) override;
  void ShowBuildMenu(management::TDoBuildMenu& form) override;
  void ShowKeyflip(management::TDoKeyflip& form) override;
  void ShowExport(management::TMyExport& form) override;
  void ShowImport(management::TMyImport& form) override;
  void WaitUntilShown() override;
  void ShowTrigwordOptions(activation::TTrigwordOptions& form,
                           platform::MessageBoxes& boxes) override;
  void ShowSchedulerAlarm(activation::SchedulerAlarm& form, platform::MessageBoxes& boxes,
                          platform::Sound& sound) override;
  void ShowSchedulerFrequency(activation::SchedulerFrequency& form,
                              platform::MessageBoxes& boxes) override;
  void ShowAppearance(management::TDoAppear& form, platform::MessageBoxes& boxes) override;
  void ShowNetwork(management::TNetworkConsiderations& form,
                   platform::MessageBoxes& boxes) override;
  void SetUseSpeed(bool use_speed) override;
  void SetGridFonts(const startup::FontDescriptor& title,
                    const startup::FontDescriptor& rows) override;
  void ShowDoOutput(management::TDoOutput& form, platform::MessageBoxes& boxes) override;
  bool PrinterBusy() override { return printer_.Busy(); }
  bool PrintMacroList(const std::string& macro_file, const std::vector<management::PrintRow>& rows,
                      const startup::FontDescriptor& font, platform::MessageBoxes& boxes) override;
  std::optional<startup::FontDescriptor> AskPrinterFont(
      const startup::FontDescriptor& font) override;
  void PrinterSetup() override { printer_.Setup(this); }
  // The printer the list is printed on (what "Printer &Setup" set up).
  MacroListPrinter& printer() { return printer_; }

  MacroGrid* list() const { return list_; }
  QWidget* tool_bar() const { return tool_bar_; }
  QWidget* button_panel() const { return panel_; }
  QSystemTrayIcon* recording_icon() const { return recording_icon_; }
  QSystemTrayIcon* program_icon() const { return tray_; }
  const std::vector<QSystemTrayIcon*>& macro_icons() const { return macro_icons_; }
  // The macro of the selected row, 0 when none is selected.
  int SelectedMacro() const;

 private slots:
  // A notification area came or went.
  void TrayChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenus();
  // The tool bar's buttons and the button panel, for the commands the program has.
  void BuildCommandSurfaces();
  // Places the list, the tool bar and the button panel in the window's area.
  void FormResize();
  // Moves the window so that its frame stands where Left and Top put it, once it is framed.
  void PlaceFrame();
  // The window manager's frame around the window (none offscreen); nothing while unknown.
  std::optional<QMargins> FrameExtents();
  // A menu item that runs the logic's command.
  QAction* AddCommand(QMenu* menu, const char* name, void (management::TMainWin::*command)());
  void ApplyCommands();
  void SelectionChanged();

  management::TMainWin* logic_ = nullptr;
  management::DesktopHelp* desktop_ = nullptr;
  EditorDesktop editors_;
  EditorServices Services();
  MacroGrid* list_;
  QtMacroListForms list_forms_{this};
  MacroListPrinter printer_;
  QSystemTrayIcon* tray_ = nullptr;
  QSystemTrayIcon* recording_icon_ = nullptr;
  std::vector<QSystemTrayIcon*> macro_icons_;
  management::MainCommands commands_;
  // Each shown command's item, with the state it follows.
  std::vector<std::pair<QAction*, management::CommandState management::MainCommands::*>> actions_;
  QAction* capture_ = nullptr;
  QAction* sort_ = nullptr;
  QAction* last_files_[5] = {};
  QAction* last_files_separator_ = nullptr;
  QWidget* tool_bar_ = nullptr;
  QWidget* panel_ = nullptr;
  bool use_speed_ = false;
  // Buttons of the tool bar (with their hints) and of the panel, with the command each follows.
  struct Button {
    QAbstractButton* button;
    management::CommandState management::MainCommands::*state;
    const char* own_text = nullptr;  // the panel's own text, where it differs from the menu's
  };
  std::vector<Button> tool_buttons_;
  std::vector<Button> panel_buttons_;
  std::vector<int> row_macros_;  // the macro number of each row
  bool shown_once_ = false;
  std::map<int, QTimer*> timers_;
  bool closed_ = false;
  bool screen_saver_held_ = false;
  std::optional<QPoint> frame_position_;  // where the frame goes once the frame is known
};

}  // namespace quillomat::ui
