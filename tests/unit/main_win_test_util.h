/*
 * A view for the main window that records what it is told, and a fixture that gives each test its
 * own program folder, program and main window logic on the simulated platform.
 * RecordingMainWinView keeps every value it is handed in public fields and answers its queries
 * from those same fields, so a test reads back captions, rows, timers and commands. Each dialog
 * shown through it calls an optional callback that the test sets. MainWinFixture only works out
 * paths when it is built. StartProgram must run before CreateWindow, because the window logic is
 * built over *program_; Start runs both and then shows the window.
 */
#pragma once

// The main window's logic on the simulated desktop, for the tests of its commands and of
// capture: a view that records what it is told, the program in a temporary folder of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "management/main_win.h"
#include "platform/sim/sim_capture_forms.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "startup/program.h"

namespace quillomat::testutil {

class RecordingMainWinView : public management::MainWinView {
 public:
  // A fixed, non-zero value, since there is no real window behind this view.
  uint32_t WindowHandle() override { return 0x1234567; }
  // Answered from `tray`, which is false unless a test sets it, so tests run without a tray by
  // default.
  bool TraySupported() override { return tray; }
  void SetCaption(const std::string& c) override { caption = c; }
  void SetRows(const std::vector<management::MacroListRow>& r) override { rows = r; }
  void SetColumnWidths(int, int, int) override {}
  void SetGeometry(const management::WindowGeometry& g) override { geometry = g; }
  management::WindowGeometry Geometry() override { return geometry; }
  void HideWindow() override { visible = false; }
  void MinimizeApp() override { minimised = true; }
  void MaximizeWindow() override {}
  void ShowWindow(bool show) override { visible = show; }
  bool WindowVisible() override { return visible; }
  bool Minimised() override { return minimised; }
  void RestoreApp() override { minimised = false; }
  void BringToFront() override {
    visible = true;
    ++brought_to_front;
  }
  // Only the latest interval per id is kept and StopTimer erases the entry, so tests check that a
  // timer is stopped with count() and that it runs with its interval.
  void StartTimer(int id, int interval_ms, bool) override { timers[id] = interval_ms; }
  void StopTimer(int id) override { timers.erase(id); }
  void SetRecordingIcon(bool on) override { recording = on; }
  void SelectRow(int n) override { selected = n; }
  void SetCommands(const management::MainCommands& c) override { commands = c; }
  // A fixed text, so anything built from the current time compares exactly.
  std::string DateTimeText() override { return "13/12/2026  08:40:12"; }
  // Records which kind of file dialog was asked for and returns `answer`, which is empty (no file
  // chosen) unless a test sets it.
  std::optional<std::string> AskMacroFile(bool new_file) override {
    asked_new = new_file;
    return answer;
  }
  void SetProgramTrayIcon(bool shown) override { tray_icon = shown; }
  void SetMacroTrayIcons(const std::vector<management::MacroTrayIcon>& icons) override {
    macro_icons = icons;
    // Pushes are counted apart from the icons themselves, so a test can tell that an identical
    // list was sent again.
    ++macro_icon_pushes;
  }
  void CloseDialogs() override { ++dialogs_closed; }
  void HoldOffScreenSaver(bool hold) override { screen_saver_held = hold; }
  void ShowAppearance(management::TDoAppear& form, platform::MessageBoxes&) override {
    if (on_appearance) on_appearance(form);
  }
  void SetUseSpeed(bool on) override { use_speed = on; }
  // With on_network unset the dialog does nothing at all; a callback that does nothing leaves the
  // form untouched, as a cancel would.
  void ShowNetwork(management::TNetworkConsiderations& form, platform::MessageBoxes&) override {
    if (on_network) on_network(form);
  }
  void ShowModHotKeys(management::TModHotKeys& form, const std::string& heading) override {
    editor_heading = heading;
    if (on_modify) on_modify(form);
  }
  void ShowScripting(management::TDoScripting& form, const std::string& heading) override {
    editor_heading = heading;
    if (on_script) on_script(form);
  }
  void ShowSystemKeys(management::TSystemKeys& form, platform::MessageBoxes&) override {
    ++system_keys_shown;
    if (on_system_keys) on_system_keys(form);
  }
  void ShowAddNewHotKey(management::TAddNewHotKey& form) override {
    ++add_shown;
    if (on_add) on_add(form);
  }
  void ShowCopyOrMove(management::TCopyOrMove& form) override {
    copy_caption = form.Caption();
    copy_heading = form.heading();
    if (on_copy) on_copy(form);
  }
  void ShowSchedule(store::MacroRecord&) override { ++schedules_shown; }
  void ShowBuildMenu(management::TDoBuildMenu& form) override {
    ++build_menu_opened;
    if (on_build_menu) on_build_menu(form);
  }
  void ShowKeyflip(management::TDoKeyflip& form) override {
    ++keyflip_shown;
    if (on_keyflip) on_keyflip(form);
  }
  void ShowExport(management::TMyExport& form) override {
    ++export_shown;
    if (on_export) on_export(form);
  }
  void ShowImport(management::TMyImport& form) override {
    ++import_shown;
    if (on_import) on_import(form);
  }
  void ShowSchedulerFrequency(activation::SchedulerFrequency& form,
                              platform::MessageBoxes&) override {
    // An empty `frequency` leaves the dialog unanswered; otherwise the text is submitted, and
    // OkButtonClick is expected to return false.
    if (!frequency.empty()) {
      EXPECT_FALSE(form.OkButtonClick(frequency));
    }
  }
  void ShowTrigwordOptions(activation::TTrigwordOptions& form, platform::MessageBoxes&) override {
    // Always answers: it keeps the controls that FormShow fills in and changes only the prefix
    // before submitting.
    auto controls = form.FormShow();
    controls.prefix = prefix;
    EXPECT_FALSE(form.OkButtonClick(controls));
  }

  // Reports: what "Output Macros To File" does while open; the printer's state, what was
  // printed, the font the font dialog chooses, the page set-ups opened.
  void ShowDoOutput(management::TDoOutput& form, platform::MessageBoxes&) override {
    ++outputs_shown;
    if (on_output) on_output(form);
  }
  bool PrinterBusy() override { return printer_busy; }
  bool PrintMacroList(const std::string& macro_file, const std::vector<management::PrintRow>& rows,
                      const startup::FontDescriptor& font, platform::MessageBoxes&) override {
    printed_file = macro_file;
    printed_rows = rows;
    printed_font = font;
    // Reports success on every call: prints starts at 0, so the count after the increment is at
    // least 1.
    return ++prints > 0;
  }
  std::optional<startup::FontDescriptor> AskPrinterFont(
      const startup::FontDescriptor& font) override {
    // The font the dialog opened with is kept in asked_font, and `font_answer` is what the dialog
    // returns.
    asked_font = font;
    return font_answer;
  }
  void PrinterSetup() override { ++page_setups; }
  std::function<void(management::TDoOutput&)> on_output;
  int outputs_shown = 0, prints = 0, page_setups = 0;
  bool printer_busy = false;
  std::string printed_file;
  std::vector<management::PrintRow> printed_rows;
  startup::FontDescriptor printed_font, asked_font;
  std::optional<startup::FontDescriptor> font_answer;

  // What the option dialogs answer.
  std::string frequency, prefix;
  std::function<void(management::TDoAppear&)> on_appearance;
  std::function<void(management::TNetworkConsiderations&)> on_network;
  // What the macro editors do while open; the heading they were opened with.
  std::function<void(management::TModHotKeys&)> on_modify;
  std::function<void(management::TDoScripting&)> on_script;
  std::string editor_heading;
  std::function<void(management::TSystemKeys&)> on_system_keys;
  int system_keys_shown = 0;
  // What "Add Macro" and "Copy Hot Key" / "Move Hot Key" do while open.
  std::function<void(management::TAddNewHotKey&)> on_add;
  std::function<void(management::TCopyOrMove&)> on_copy;
  int add_shown = 0, schedules_shown = 0;
  std::string copy_caption, copy_heading;
  std::function<void(management::TDoBuildMenu&)> on_build_menu;
  int build_menu_opened = 0;
  std::function<void(management::TDoKeyflip&)> on_keyflip;
  int keyflip_shown = 0;
  // What "Export Macros" and "Import Macros" do while open.
  std::function<void(management::TMyExport&)> on_export;
  std::function<void(management::TMyImport&)> on_import;
  int export_shown = 0, import_shown = 0;
  bool use_speed = false;

  bool tray = false, tray_icon = false, visible = true, minimised = false, recording = false;
  bool screen_saver_held = false, asked_new = false;
  int brought_to_front = 0, dialogs_closed = 0, selected = 0;
  std::optional<std::string> answer;  // the file the file dialogs choose
  // Timer id to its interval in milliseconds, holding only the timers that are running now.
  std::map<int, int> timers;
  std::string caption;
  std::vector<management::MacroListRow> rows;
  management::WindowGeometry geometry;
  management::MainCommands commands;
  std::vector<management::MacroTrayIcon> macro_icons;
  int macro_icon_pushes = 0;
};

// A fresh program folder per test (named after it, under `prefix`), the program and its main
// window's logic on the simulated desktop.
class MainWinFixture : public testing::Test {
 protected:
  explicit MainWinFixture(const std::string& prefix) {
    // Each folder name joins the prefix, the process id and the test name, for example
    // "network_4242_OffLeavesNoCompanion" under the test temp directory. This keeps tests apart
    // from one another and from other runs of the binary.
    root_ = std::filesystem::path(testing::TempDir()) /
            (prefix + "_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left at this path from an earlier run; nothing is created yet, as the
    // program builds its folders when it starts.
    std::filesystem::remove_all(root_);
    paths_.program_dir = (root_ / "home").string();
    paths_.settings_file = (root_ / "config" / "QUILX.INI").string();
  }
  void TearDown() override {
    // The window logic goes first because it holds a reference to *program_; the folder is removed
    // only after both are gone.
    main_win_.reset();
    program_.reset();
    std::filesystem::remove_all(root_);
  }

  // The program started with the given switches; hooks_ is its hook library.
  void StartProgram(std::vector<std::string> arguments) {
    // The program calls this to get its hook library and owns the result. The byte pointer it
    // passes is ignored, and hooks_ keeps a raw pointer that is valid only until program_ is
    // reset.
    auto factory = [this](uint8_t*) {
      auto hooks = std::make_unique<sim::SimHookLibrary>(&sim_.event_loop);
      hooks_ = hooks.get();
      return hooks;
    };
    program_ =
        std::make_unique<startup::Program>(sim_.View(), paths_, factory, std::move(arguments));
    // Start returns no value on success. A failed ASSERT here ends only this helper, not the
    // calling test.
    ASSERT_EQ(program_->Start(), std::nullopt);
  }
  // The main window's logic, created.
  void CreateWindow() {
    // The window logic keeps the view and the simulated forms, which are members declared before
    // main_win_, so they outlive it.
    main_win_ = std::make_unique<management::TMainWin>(*program_, view_, forms_, menu_window_,
                                                       capture_forms_);
    // FormCreate must succeed before FormShow or any command is used.
    ASSERT_TRUE(main_win_->FormCreate());
  }
  // The program started, its main window created and shown.
  void Start(std::vector<std::string> arguments = {}) {
    StartProgram(std::move(arguments));
    CreateWindow();
    main_win_->FormShow();
  }
  // The messages shown since the last call, each as "TITLE: TEXT".
  std::vector<std::string> Messages() {
    // The shown list is cleared after each call, so every call reports only the boxes shown since
    // the previous one. For example, two refused commands give two entries, and the next call
    // gives none.
    std::vector<std::string> texts;
    for (const auto& shown : sim_.message_boxes.shown())
      texts.push_back(shown.title + ": " + shown.text);
    sim_.message_boxes.Clear();
    return texts;
  }

  std::filesystem::path root_;
  startup::ProgramPaths paths_;
  // The simulated platform supplies the program's desktop view, the event loop the hook library
  // and the tests advance, and the message boxes Messages reads.
  sim::SimPlatform sim_;
  sim::SimHookLibrary* hooks_ = nullptr;
  sim::SimPlaybackForms forms_;
  sim::SimMenuWindow menu_window_;
  sim::SimCaptureForms capture_forms_;
  RecordingMainWinView view_;
  std::unique_ptr<startup::Program> program_;
  std::unique_ptr<management::TMainWin> main_win_;
};

}  // namespace quillomat::testutil
