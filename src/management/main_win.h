#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activation/dispatch.h"
#include "activation/hook_library.h"
#include "activation/popup_menu.h"
#include "activation/schedule_forms.h"
#include "activation/scheduler.h"
#include "activation/second_window.h"
#include "activation/trigwords.h"
#include "capture/capture.h"
#include "capture/capture_forms.h"
#include "management/appearance.h"
#include "management/direct_editors.h"
#include "management/import_export.h"
#include "management/key_remapper.h"
#include "management/macro_activation.h"
#include "management/macro_list.h"
#include "management/main_win_commands.h"
#include "management/menu_builder.h"
#include "management/network_lock.h"
#include "management/reports.h"
#include "management/script_editor.h"
#include "management/system_keys.h"
#include "management/main_win_tray.h"
#include "platform/named_objects.h"
#include "platform/playback_forms.h"
#include "player/file_commands.h"
#include "player/player.h"
#include "player/player_host.h"
#include "startup/command_line.h"
#include "startup/program.h"
#include "store/remap_file.h"

namespace quillomat::management {

struct MacroListRow {
  int number = 0;
  std::string activation;
  std::string nickname;
  std::string scope;
  bool active = false;

  bool operator==(const MacroListRow&) const = default;
};

struct WindowGeometry {
  int left = 0, top = 0, width = 640, height = 424;
};

// What the main window's logic asks of its widgets. Texts are cp1252.
class MainWinView {
 public:
  virtual ~MainWinView() = default;
  // The window's handle as the hook library knows it.
  virtual uint32_t WindowHandle() = 0;
  virtual bool TraySupported() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetRows(const std::vector<MacroListRow>& rows) = 0;
  // The list's columns after the narrow first one.
  virtual void SetColumnWidths(int activation, int nickname, int scope) = 0;
  virtual void SetGeometry(const WindowGeometry& geometry) = 0;
  virtual WindowGeometry Geometry() = 0;
  virtual void HideWindow() = 0;
  virtual void MinimizeApp() = 0;
  virtual void MaximizeWindow() = 0;
  // What playback and dispatch ask of the window around pauses, messages and menus.
  virtual void ShowWindow(bool show) = 0;
  virtual bool WindowVisible() = 0;
  virtual bool Minimised() = 0;
  virtual void RestoreApp() = 0;
  virtual void BringToFront() = 0;
  // Timers of the window: each tick calls TMainWin::OnTimer with its id. A running timer
  // started again takes the new interval.
  virtual void StartTimer(int id, int interval_ms, bool single_shot) = 0;
  virtual void StopTimer(int id) = 0;
  // Capture: the tray's recording icon (where a tray exists; its right-click calls
  // EndCapture1Click), and the list row of macro n selected.
  virtual void SetRecordingIcon(bool recording) = 0;
  virtual void SelectRow(int n) = 0;

  // The state of every command (menus, button panel, tool bar).
  virtual void SetCommands(const MainCommands& commands) {}
  // The current date in the short and the time in the long format of the desktop, two
  // spaces apart.
  virtual std::string DateTimeText() { return {}; }
  // The open dialog of "&Open File" (new_file false) or the save dialog of "&New File"; the
  // chosen path, nothing when cancelled.
  virtual std::optional<std::string> AskMacroFile(bool new_file) { return std::nullopt; }
  // The program's icon in the notification area (it appears there when one appears later).
  virtual void SetProgramTrayIcon(bool shown) {}
  // The macro tray icons, replacing those shown before (none: all removed). A right-click on
  // one calls TMainWin::MacroTrayIconClick; a left click does nothing.
  virtual void SetMacroTrayIcons(const std::vector<MacroTrayIcon>& icons) {}
  // Closes every open dialog of the program as if cancelled.
  virtual void CloseDialogs() {}
  // While on, the desktop's screen saver does not start.
  virtual void HoldOffScreenSaver(bool hold) {}
  // The option dialogs; each returns when it has closed.
  virtual void ShowTrigwordOptions(activation::TTrigwordOptions& form,
                                   platform::MessageBoxes& boxes) {}
  virtual void ShowSchedulerAlarm(activation::SchedulerAlarm& form, platform::MessageBoxes& boxes,
                                  platform::Sound& sound) {}
  virtual void ShowSchedulerFrequency(activation::SchedulerFrequency& form,
                                      platform::MessageBoxes& boxes) {}
  virtual void ShowAppearance(TDoAppear& form, platform::MessageBoxes& boxes) {}
  virtual void ShowNetwork(TNetworkConsiderations& form, platform::MessageBoxes& boxes) {}
  // The macro editors; each returns when it has closed. heading: the hot key's name.
  virtual void ShowModHotKeys(TModHotKeys& form, const std::string& heading) {}
  virtual void ShowScripting(TDoScripting& form, const std::string& heading) {}
  // "System Hot Keys"; returns when it has closed.
  virtual void ShowSystemKeys(TSystemKeys& form, platform::MessageBoxes& boxes) {}
  // "Add Macro" and "Copy Hot Key" / "Move Hot Key"; each returns when it has closed.
  virtual void ShowAddNewHotKey(TAddNewHotKey& form) {}
  virtual void ShowCopyOrMove(TCopyOrMove& form) {}
  // The schedule dialog on a macro that has become timed.
  virtual void ShowSchedule(store::MacroRecord& record) {}
  virtual void ShowBuildMenu(TDoBuildMenu& form) {}
  // "Keyboard Remapper"; returns when it has closed.
  virtual void ShowKeyflip(TDoKeyflip& form) {}
  // "Export Macros" and "Import Macros"; each returns when it has closed.
  virtual void ShowExport(TMyExport& form) {}
  virtual void ShowImport(TMyImport& form) {}
  // Returns once the window shown last is on the screen (at most about a second).
  virtual void WaitUntilShown() {}
  // The tool bar (true) or the button panel; the other is hidden and disabled.
  virtual void SetUseSpeed(bool use_speed) {}
  virtual void SetGridFonts(const startup::FontDescriptor& title,
                            const startup::FontDescriptor& rows) {}
  // Reports. "Output Macros To File" with its save dialog; returns when it has closed.
  virtual void ShowDoOutput(TDoOutput& form, platform::MessageBoxes& boxes) {}
  // A print job of the window is still running.
  virtual bool PrinterBusy() { return false; }
  // The print dialog, then the list printed in the font on the printer that "Printer &Setup"
  // set up (the copies as the dialog asks); false when cancelled or when it failed.
  virtual bool PrintMacroList(const std::string& macro_file, const std::vector<PrintRow>& rows,
                              const startup::FontDescriptor& font, platform::MessageBoxes& boxes) {
    return false;
  }
  // The font dialog preset with font: the chosen font, nothing when cancelled.
  virtual std::optional<startup::FontDescriptor> AskPrinterFont(
      const startup::FontDescriptor& font) {
    return std::nullopt;
  }
  // The desktop's page set-up dialog for the printer the list is printed on.
  virtual void PrinterSetup() {}
};

inline constexpr int kSchedulerTimer = 1;  // every "Timer Seconds"
inline constexpr int kStartUpTimer = 2;    // once, 5 s after the window was created
inline constexpr int kFileCheckTimer = 3;  // looks for outside changes of the macro file
inline constexpr int kFileCheckMs = 1000;

// The main window's state and commands, apart from its widgets. It owns the player, the
// dispatch of what the hook library reports and the capture runs, and is the host of them.
class TMainWin : public player::PlayerHost,
                 public activation::DispatchHost,
                 public activation::SchedulerHost,
                 public activation::TrigwordHost,
                 public capture::CaptureHost,
                 public MacroListHost,
                 public NetworkHost {
 public:
  // forms and menu_window are the windows that a playing macro and a popup-menu macro open.
  TMainWin(startup::Program& program, MainWinView& view, platform::PlaybackForms& forms,
           activation::MenuWindow& menu_window, capture::CaptureForms& capture_forms);
  ~TMainWin() override;

  // Creation: shared blocks for the hook library, the index published, hooks installed,
  // the command line applied, geometry restored. False when a fatal error ended it (the
  // message has been shown; the process exits with kExitFatal).
  bool FormCreate();
  void FormShow();
  void FormActivate();
  void FormPaint();
  // Shutdown: hooks removed, shared blocks released, geometry and settings saved.
  void FormClose();

  void DoCaption();
  // A tick of one of the window's timers.
  void OnTimer(int id);
  void FillList() override;
  // Reads the macro file again when another program has changed it (and tells the user),
  // unless a capture, a dialog, a playing or paused macro or a popup menu holds macro
  // numbers just now; the writes check for themselves. True when it was read again.
  bool CheckMacroFile();
  // The current file's name without its folder and without its last four characters.
  std::string DisplayName() const;
  // The rows in the order of the last FillList.
  std::vector<MacroListRow> Rows() const;

  // The commands as they stand, the browse modes, the selected macro (0 when none).
  const MainCommands& commands() const { return commands_; }
  BrowseModes modes() const { return {start_flags_.browse, start_flags_.browse_all}; }
  int selected_macro() const { return selected_; }
  const std::string& current_file() const { return program_.settings().current_file; }
  // Shows the commands as they stand now (before a menu opens).
  void RefreshCommands() { PushCommands(); }
  // The list's selection changed to macro n (0: none); a double-click on macro n's row.
  void RowClick(int n);
  void RowDoubleClick(int n);
  // The checks every per-macro command makes first: the selected macro, or 0 after the
  // message.
  int CommonChecks();
  // "Acti&vate Macro" / "Deacti&vate Macro" on the selected macro.
  void DoActivate();
  // "Re&capture Macro" on the selected macro.
  void RecaptureClick();
  // "Modify &Directly" and "&Scripting Editor" (also a double-click) on the selected macro.
  void ModifyClick();
  void ScriptingClick();
  void DoModify(int n);
  // "Build Macro Menu" on the working record current_macro_ (modify: macro n's menu, already
  // read into it); whether it was saved. Writing the record and the list's refresh (with the
  // macro tray icons) are the caller's.
  bool RunMenuBuilder(bool modify, int n, const std::string& heading);
  void DoTheScript(int n);
  // "System Hot Keys" with the focus on the field of SYSTEM macro n's command (what modifying,
  // scripting or renaming a SYSTEM macro opens).
  void DoSystemKeys(int n);
  // "&Add Macro", "Cop&y Macro", "Rena&me Macro" and "&Remove Macro" (the last three on the
  // selected macro).
  void AddClick() { DoAdd(); }
  void CopyClick();
  void RenameClick();
  void RemoveClick();
  void DoAdd();
  void DoCopy(int n) { CopyOrMove(n, true); }
  void DoMove(int n) { CopyOrMove(n, false); }
  void DoClear(int n);
  // "E&xport Macros" and "&Import Macros" (held off in the browse modes).
  void ExportClick();
  void ImportClick();
  // The file commands: "&New File", "&Open File", recent file k (1..5).
  void NewFileClick();
  void OpenFileClick();
  void LastFileClick(int k);
  // Switches to the file chosen in the dialog of "&New File" or "&Open File"; a name without
  // the macro files' ending is refused.
  void OpenChosenFile(const std::string& path);
  void HideClick();
  void UseTrayClick();
  void ShowDateClick();
  void DisableScreenSaverClick();
  void AppearanceClick();
  // "O&utput Macro Information", "&Print Macro List", "Printer &Font", "Printer &Setup".
  void OutputClick();
  void PrintClick();
  void PrinterFontClick();
  void PrinterSetupClick();
  // "&Network": "Network Considerations", then the settings file written.
  void NetworkClick();
  void TrigwordsClick();
  void AlarmClick();
  void TimerIntervalClick();
  void MenuKeyHooksClick() { dispatch_->MenuKeyHooksClick(); }
  // "&Remap": the "Keyboard Remapper" on the open file's remap table.
  void MenuRemapClick();
  // The open file's remap table and its file.
  const store::RemapTable& remap_table() const { return remap_table_; }
  const std::string& remap_file() const { return remap_file_; }
  void MenuMouseHooksClick() { dispatch_->MenuMouseHooksClick(); }
  // The program's tray icon clicked, or its "&Open".
  void SysTrayOpen();
  // The application lost the focus; the window was minimised.
  void AppDeactivate();
  void WindowMinimised();
  // The macro tray icons built again from the open file, and all removed.
  void DoMenuTaskIcon();
  void ClearMenuTaskIcon();
  const std::vector<MacroTrayIcon>& macro_tray_icons() const { return macro_tray_icons_; }
  // A right-click on macro n's tray icon, the cursor at x on the screen: its menu opens there.
  void MacroTrayIconClick(int n, int cursor_x);
  // Looks whether a notification area has come or gone, and follows it.
  void CheckTray();
  // The desktop's screen saver is held off: the option is on and an active timed macro exists.
  bool ScreenSaverHeldOff();

  const startup::CommandLineEffects& start_flags() const { return start_flags_; }
  bool closing() const { return closing_; }
  // The tray menu's "&Terminate and Unload": deactivation no longer hides the program.
  void SetTerminating() { terminating_ = true; }
  player::Player& player() { return *player_; }
  activation::HotKeyDispatch& dispatch() { return *dispatch_; }
  activation::Scheduler& scheduler() { return *scheduler_; }
  capture::MacroCapture& capture() { return *capture_; }
  activation::SecondWindow& second_window() { return *second_window_; }
  // The Icons folder of the program's folder.
  std::string IconsDir() const;
  // The working copy of the macro being edited or captured.
  store::MacroRecord& current_macro() { return current_macro_; }
  // The list's order, Quick Info and sorting commands.
  TMacroList& list() { return *list_; }
  // The shared macro file's lock.
  NetworkLock& network() { return *network_; }

  // Capture. StartCapture1Click is the quick capture of a new macro (as the capture hot key
  // starts it); EndCapture1Click ends the running capture as its stop key would. DoCapture
  // recaptures macro n through "Capture Macro"; CaptureDefaultsClick opens
  // "Capture Defaults". CanRecapture says whether macro n may be recaptured.
  void StartCapture1Click();
  void EndCapture1Click();
  void DoCapture(int n);
  bool CanRecapture(int n) const;
  void CaptureDefaultsClick();

  // player::PlayerHost
  void SwapMacroFile(const std::string& path) override;
  bool UseTray() override;
  void ShowApplicationWindow(bool show) override;
  void ShowMainWindow(bool show) override;
  void MainWindowShown() override;
  bool IsMinimised() override;
  void RestoreProgram() override;
  void MinimiseProgram() override;
  std::string PlayingNickname() override;
  uint16_t PlayingActivation() override;

  // activation::DispatchHost (the members it shares with PlayerHost are above)
  bool MainWindowVisible() override;
  void BringMainWindowToFront() override;
  void RestoreListState() override;
  void RememberListRow() override;
  bool CaptureInProgress() override;
  void StartStopCapture() override;
  bool TakeCaptureEndedFlag() override;
  bool DialogOpen() override;
  bool Terminating() override;
  bool ReloadIfChanged() override;
  bool KeysRemapped() override;
  activation::HookHandle RemapHook() override;
  void SetRemapHook(activation::HookHandle handle) override;

  // activation::SchedulerHost and activation::TrigwordHost
  bool ReadMacro(int n, store::MacroRecord& record) override;
  bool ActivateWindow(const std::string& title) override;
  bool ActivateProgram(const std::string& program) override;
  void PlayWave(const std::string& path, bool wait) override;
  void PlayTimedMacro(int n, const store::MacroRecord& record) override;
  bool MacroPlaying() override;
  bool MacroPaused() override;
  void EnableCheckTimer(bool enabled) override;
  bool PopupMenuDisplayed() override;
  void BeginTrigwordMacro(int n, const store::MacroRecord& record) override;
  void PlayTrigwordMacro(const store::MacroRecord& record, bool caps_lock) override;

  // capture::CaptureHost (the members it shares with the hosts above are there)
  bool EditingDisabled() override;
  void ShowOnTopMessage(const std::string& title, const std::string& text) override;
  void SelectRow(int n) override;
  void SetRecordingIcon(bool recording) override;
  void GetOutOfTheWay() override;
  void ShowProgramAgain() override;
  std::string TopProgramName() override;
  bool TakeFileLock() override { return BeginFileChange(); }
  void ReleaseFileLock(bool changed) override { EndFileChange(changed); }

  // NetworkHost
  bool ReloadSharedFile() override;
  void StartNetworkTimer(int id, int interval_ms) override;
  void StopNetworkTimer(int id) override;

 private:
  void ApplyArgument(const std::string& argument);
  void HandleMessage(const platform::PostedMessage& message);
  void LoadFromCommandLine(const std::string& path);
  // After the macro file was read again because of an outside change: everything that
  // depends on its tables.
  void AfterOutsideReload();
  // Everything that follows a change of the list's contents: rows, commands, screen saver.
  void AfterListChange();
  void PushCommands();
  void SetCommandsForTray();
  // The open macro file's remap table: read from its remap file, or a new file written with
  // the defaults; then the remap hook is made to match.
  void GetSwapFile();
  // The remap hook installed exactly while something is remapped, the keyboard following.
  void SyncRemapHook();
  // The table as the remap block and the keyboard have it.
  void PublishRemapTable();
  void UpdateSchedulerTimer();
  // Writes the settings file; a failure is reported.
  bool SaveSettingsFile();
  // What an editor of macro n is opened with; false for a popup menu (after a message) and a
  // SYSTEM macro (its own dialog has been shown instead).
  struct EditorRequest {
    EditorKind kind = EditorKind::kHotKey;
    std::string heading;
    bool also_global = false;
  };
  bool EditorFor(int n, EditorRequest& request);
  // Opens the menu builder when macro n is a popup menu (true), and writes it back.
  bool ModifyPopupMenu(int n);
  // Runs an editor with the keyboard hook off, so that typing in it plays no macro.
  template <class Show>
  void WithEditorOpen(Show show);
  // Writes the edited macro n back in place and shows the list again.
  bool StoreEditedMacro(int n);
  // After macro n (0: none) was added or changed: hot-key flags, schedule (timed: one was
  // involved), list, commands, macro tray icons, and n selected.
  void AfterMacroChange(int n, bool timed);
  void CopyOrMove(int n, bool copy);
  // The macros of the list's rows in their order, read from the file; false (after a message)
  // when one cannot be read.
  bool ListedMacros(std::vector<store::MacroRecord>& macros);
  // Opens the editor that "Add Macro" chose; true when it added the macro (capture: when it
  // records, the macro is added as it ends).
  bool RunAddEditor(const AddRequest& request, int new_number);
  // The hand-off points of the macro file's network lock: every command that changes the file
  // calls BeginFileChange first (false: the file is busy, nothing is done) and EndFileChange
  // last, saying whether it wrote. In network mode they take and give back the shared file's
  // lock; FileInUse has told the user why a change cannot go ahead.
  bool BeginFileChange() { return !network_->FileInUse(); }
  void EndFileChange(bool changed) { network_->ReleaseSyncFile(changed); }
  // A capture, a dialog, a playing or paused macro or a popup menu holds macro numbers just
  // now: the file is not read again behind it.
  bool MacroNumbersHeld();

  MainCommands commands_;
  std::vector<MacroTrayIcon> macro_tray_icons_;  // as the view shows them
  int selected_ = 0;
  bool tray_available_ = false;
  bool options_open_ = false;        // one of the option dialogs is open
  bool check_timer_wanted_ = false;  // the scheduler has timed macros to check

  startup::Program& program_;
  MainWinView& view_;
  capture::CaptureForms& capture_forms_;
  player::DiskFileCommands files_;
  std::unique_ptr<player::Player> player_;
  std::unique_ptr<activation::HotKeyDispatch> dispatch_;
  std::unique_ptr<activation::Scheduler> scheduler_;
  std::unique_ptr<activation::TrigwordEngine> trigwords_;
  store::MacroRecord current_macro_;
  std::unique_ptr<activation::SecondWindow> second_window_;
  std::unique_ptr<capture::MacroCapture> capture_;
  std::unique_ptr<TMacroList> list_;
  std::unique_ptr<NetworkLock> network_;
  // What the switches asked for: hiding on the first paint, the browse modes.
  startup::CommandLineEffects start_flags_;
  bool closing_ = false;
  bool terminating_ = false;
  bool defaults_open_ = false;  // "Capture Defaults" is open
  bool editor_open_ = false;    // a macro editor is open
  std::unique_ptr<platform::SharedBlock> remap_block_;
  std::unique_ptr<platform::SharedBlock> cbt_block_;
  activation::HookHandle cbt_hook_ = 0;
  activation::HookHandle remap_hook_ = 0;
  store::RemapTable remap_table_ = store::DefaultRemapTable();
  std::string remap_file_;
  bool keys_remapped_ = false;  // the remap-in-use flag
};

}  // namespace quillomat::management
