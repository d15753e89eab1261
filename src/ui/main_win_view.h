#pragma once

#include <QMainWindow>
#include <map>

#include "management/desktop_help.h"
#include "management/main_win.h"
#include "ui/macro_grid.h"
#include "ui/macro_list_views.h"

class QAction;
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

  MacroGrid* list() const { return list_; }
  QSystemTrayIcon* recording_icon() const { return recording_icon_; }
  // The macro of the selected row, 0 when none is selected.
  int SelectedMacro() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OpenFromTray();
  void BuildMenus();
  // Enables the commands for the state of the logic and the selected row.
  void UpdateCommands();

  management::TMainWin* logic_ = nullptr;
  management::DesktopHelp* desktop_ = nullptr;
  MacroGrid* list_;
  QtMacroListForms list_forms_{this};
  QSystemTrayIcon* tray_ = nullptr;
  QSystemTrayIcon* recording_icon_ = nullptr;
  QAction* recapture_ = nullptr;
  QAction* capture_ = nullptr;
  std::vector<int> row_macros_;  // the macro number of each row
  bool shown_once_ = false;
  std::map<int, QTimer*> timers_;
  bool closed_ = false;
};

}  // namespace quillomat::ui
