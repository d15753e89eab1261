// The main window's commands: which are usable for each kind of macro and mode, the caption,
// the file commands and the options that the window toggles itself.

#include "management/main_win_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

#include "main_win_test_util.h"
#include "management/main_win.h"
#include "startup/settings_file.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

namespace fs = std::filesystem;

// The two fields are browse and browse_all, in that order, as the cases below read them.
constexpr BrowseModes kNormal{false, false}, kBrowse{true, false}, kBrowseAll{false, true};

// The per-macro commands' enabled states as one string: modify, recapture, remove, copy,
// rename, activate, scripting ("1" enabled, "0" not).
std::string PerMacroStates(const MainCommands& c) {
  std::string s;
  // The fixed order matches the seven-digit strings in the tables below.
  for (const CommandState* command :
       {&c.modify, &c.recapture, &c.remove, &c.copy, &c.rename, &c.activate, &c.scripting}) {
    s += command->enabled ? '1' : '0';
  }
  return s;
}

TEST(MainWinCommands, SetButtonsForListsWithAndWithoutMacrosInEveryMode) {
  struct Case {
    bool have_macros;
    BrowseModes modes;
    std::string per_macro;
    bool quick_info, import_export;
  };
  // Per-macro commands need both macros and normal mode. Quick info needs macros and no
  // browse-all. Import and export follow the mode alone, whatever the list holds.
  const Case cases[] = {
      {true, kNormal, "1111111", true, true},      {false, kNormal, "0000000", false, true},
      {true, kBrowse, "0000000", true, false},     {false, kBrowse, "0000000", false, false},
      {true, kBrowseAll, "0000000", false, false}, {false, kBrowseAll, "0000000", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.have_macros << c.modes.browse << c.modes.browse_all);
    MainCommands commands;
    SetButtons(commands, !c.have_macros, c.modes);  // the state before does not matter
    SetButtons(commands, c.have_macros, c.modes);
    EXPECT_EQ(PerMacroStates(commands), c.per_macro);
    EXPECT_EQ(commands.quick_info.enabled, c.quick_info);
    EXPECT_EQ(commands.import_macros.enabled, c.import_export);
    EXPECT_EQ(commands.export_macros.enabled, c.import_export);
  }
}

TEST(MainWinCommands, CheckTimeItemForEveryKindOfMacro) {
  struct Case {
    const char* kind;
    uint16_t scope, activation;
    BrowseModes modes;
    std::string per_macro;  // as PerMacroStates; rename is left as SetButtons made it
    const char* modify_text;
  };
  // Timed macros lose recapture. Popup menus lose recapture and scripting and get the popup text
  // and hint. System macros keep only rename. Either browse mode turns off every per-macro
  // command.
  const Case cases[] = {
      {"global hot key", store::kScopeGlobal, 7, kNormal, "1111111", kModifyText},
      {"window hot key", store::kScopeWindow, 7, kNormal, "1111111", kModifyText},
      {"program hot key", store::kScopeProgram, 7, kNormal, "1111111", kModifyText},
      {"Trigword", store::kScopeGlobal, store::kTrigwordMacro, kNormal, "1111111", kModifyText},
      {"timed", store::kScopeGlobal, store::kTimedMacro, kNormal, "1011111", kModifyText},
      {"popup menu", store::kScopePopupMenu, 7, kNormal, "1011110", kModifyPopupText},
      {"system", store::kScopeSystem, 262, kNormal, "0000100", kModifyText},
      {"hot key, browse", store::kScopeGlobal, 7, kBrowse, "0000000", kModifyText},
      {"popup, browse all", store::kScopePopupMenu, 7, kBrowseAll, "0000000", kModifyPopupText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    MainCommands commands;
    SetButtons(commands, true, c.modes);
    CheckTimeItem(commands, {c.scope, c.activation, true}, c.modes);
    EXPECT_EQ(PerMacroStates(commands), c.per_macro);
    EXPECT_EQ(commands.modify.text, c.modify_text);
    EXPECT_EQ(commands.modify.hint,
              c.scope == store::kScopePopupMenu ? kModifyPopupHint : kModifyHint);
  }
  // Choosing a hot-key macro after a popup menu brings the modify command back.
  MainCommands commands;
  // No SetButtons call comes first here, so CheckTimeItem alone must undo the popup menu's changes
  // when a hot-key macro follows.
  CheckTimeItem(commands, {store::kScopePopupMenu, 7, true}, kNormal);
  CheckTimeItem(commands, {store::kScopeGlobal, 7, true}, kNormal);
  EXPECT_EQ(PerMacroStates(commands), "1111111");
  EXPECT_EQ(commands.modify.text, kModifyText);
}

TEST(MainWinCommands, ARowClickNamesTheActivateCommandAfterTheMacrosStateButNotInBrowseModes) {
  MainCommands commands;
  SetButtons(commands, false, kNormal);
  // The click turns the per-macro commands on even though SetButtons saw an empty list. The
  // activate text follows the macro's active flag: an active macro offers "Deacti&vate".
  RowClicked(commands, {store::kScopeGlobal, 7, true}, kNormal);
  EXPECT_EQ(commands.activate.text, "Deacti&vate Macro");
  EXPECT_EQ(commands.activate.hint, "Deactivate Macro");
  EXPECT_EQ(PerMacroStates(commands), "1111111");
  RowClicked(commands, {store::kScopeGlobal, 7, false}, kNormal);
  EXPECT_EQ(commands.activate.text, "Acti&vate Macro");
  EXPECT_EQ(commands.activate.hint, "Activate Macro");

  MainCommands browsing;
  SetButtons(browsing, true, kBrowse);
  // The whole command set is copied and compared, so a browse-mode click must change no field at
  // all.
  const MainCommands before = browsing;
  RowClicked(browsing, {store::kScopeGlobal, 7, true}, kBrowse);
  EXPECT_EQ(browsing, before);
}

TEST(MainWinCommands, BrowseModesHoldOffTheirCommands) {
  // Applies the three setters with one recent file and a notification area present. Any command
  // found disabled is therefore turned off by the mode itself. The result lists the disabled
  // commands' names, followed by the panel and the open button when they are off.
  auto disabled = [](BrowseModes modes) {
    MainCommands c;
    ApplyBrowseModes(c, modes);
    SetMenuLastFiles(c, {"/a.QLX", "", "", "", ""}, modes);
    SetTrayItems(c, true, true, modes);
    std::string names;
    const std::pair<const char*, const CommandState*> all[] = {{"new", &c.new_file},
                                                               {"open", &c.open_file},
                                                               {"hide", &c.hide},
                                                               {"terminate", &c.terminate},
                                                               {"last1", &c.last_files[0]},
                                                               {"add", &c.add},
                                                               {"import", &c.import_macros},
                                                               {"export", &c.export_macros},
                                                               {"quick", &c.quick_info},
                                                               {"sort", &c.sort},
                                                               {"appearance", &c.appearance},
                                                               {"trigwords", &c.trigwords},
                                                               {"capture", &c.capture},
                                                               {"scheduler", &c.scheduler},
                                                               {"showdate", &c.show_date},
                                                               {"saver", &c.screen_saver},
                                                               {"tray", &c.use_tray},
                                                               {"keyhooks", &c.restore_key_hooks},
                                                               {"about", &c.about}};
    for (const auto& [name, command] : all) {
      if (!command->enabled) names += std::string(names.empty() ? "" : " ") + name;
    }
    return names + (c.panel_enabled ? "" : " panel") + (c.open_file_button ? "" : " openbutton");
  };
  EXPECT_EQ(disabled(kNormal), "");
  // Browse mode turns off only editing and file-creation commands. Browse-all also turns off
  // opening, hiding, recent files, quick info, sorting, the scheduler, the date and the tray.
  // Terminate, key hooks and about stay on in every mode.
  EXPECT_EQ(disabled(kBrowse),
            "new add import export appearance trigwords capture saver panel openbutton");
  EXPECT_EQ(disabled(kBrowseAll),
            "new open hide last1 add import export quick sort appearance trigwords capture "
            "scheduler showdate saver tray panel openbutton");
}

TEST(MainWinCommands, RecentFilesAndTrayItems) {
  MainCommands c;
  // Each non-empty slot gets "&N   path" with its own 1-based number. Empty slots get empty text,
  // so the third file keeps "&3" despite the gap.
  SetMenuLastFiles(c, {"/home/u/WORK.QLX", "", "/tmp/b.qlx", "", ""}, kNormal);
  EXPECT_EQ(c.last_files[0].text, "&1   /home/u/WORK.QLX");
  EXPECT_EQ(c.last_files[1].text, "");
  EXPECT_EQ(c.last_files[2].text, "&3   /tmp/b.qlx");

  // The user's choice shows, usable only while a notification area exists.
  SetTrayItems(c, true, false, kNormal);
  EXPECT_TRUE(c.use_tray.checked);
  EXPECT_FALSE(c.use_tray.enabled);
  EXPECT_FALSE(c.hide.enabled);
  // Hide needs both the user's choice and a notification area. Use-tray is enabled by the area
  // alone and checked by the choice alone.
  SetTrayItems(c, true, true, kNormal);
  EXPECT_TRUE(c.use_tray.enabled);
  EXPECT_TRUE(c.hide.enabled);
  SetTrayItems(c, false, true, kNormal);
  EXPECT_FALSE(c.use_tray.checked);
  EXPECT_FALSE(c.hide.enabled);
}

// The caption puts the file name in parentheses, the date after five spaces and the mode after
// four. When both modes are set, browse-all is the one named.
TEST(MainWinCommands, CaptionForms) {
  EXPECT_EQ(CaptionText("WORK", std::nullopt, kNormal), "Quillomat 98 (WORK)");
  EXPECT_EQ(CaptionText("WORK", "13/12/2026  08:40:12", kNormal),
            "Quillomat 98 (WORK)     13/12/2026  08:40:12");
  EXPECT_EQ(CaptionText("work", std::nullopt, kBrowse), "Quillomat 98 (work)    (Browse Mode)");
  EXPECT_EQ(CaptionText("W", "d  t", kBrowseAll), "Quillomat 98 (W)     d  t    (Browse All Mode)");
  EXPECT_EQ(CaptionText("W", std::nullopt, {true, true}), "Quillomat 98 (W)    (Browse All Mode)");
}

// The check ignores case but needs the dot and exactly "qlx" at the end, so ".qlx" alone passes
// while "WORKQLX" and ".QLXX" do not.
TEST(MainWinCommands, MacroFileExtensionInAnyCase) {
  for (const char* ok : {"/a/WORK.QLX", "/a/work.qlx", "x.QlX", ".qlx"}) {
    EXPECT_TRUE(HasMacroFileExtension(ok)) << ok;
  }
  for (const char* bad : {"/a/WORK.TXT", "/a/WORK.QLXX", "/a/WORKQLX", "QLX", ""}) {
    EXPECT_FALSE(HasMacroFileExtension(bad)) << bad;
  }
}

// The window's logic with a view that records what it is told.
class MainWinTest : public testutil::MainWinFixture {
 protected:
  MainWinTest() : MainWinFixture("main_win") {}

  // WriteMacro with -1 stores a new macro and returns its number. FillList then brings the view's
  // rows up to date. Timed macros get a five-minute interval so the scheduler has something to
  // run.
  int AddMacro(uint16_t activation, uint16_t scope, bool active = true) {
    store::MacroRecord macro;
    macro.nickname.Set("Macro");
    macro.activation.Set(activation);
    macro.scope.Set(scope);
    macro.active = active ? 1 : 0;
    if (activation == store::kTimedMacro) {
      macro.schedule_kind.Set(store::kEveryMinutes);
      macro.interval.Set(5);
    }
    macro.SetText("x");
    const int n = program_->macro_file().WriteMacro(-1, macro);
    main_win_->FillList();
    return n;
  }

  // A popup menu keeps its options in the Trigword field and its entries as macro numbers. The
  // list is refilled so the view and tray icons see the new menu.
  int AddMenu(const std::string& nickname, const std::string& options, const std::string& icon_name,
              const std::vector<uint16_t>& items) {
    store::MacroRecord menu;
    menu.nickname.Set(nickname);
    menu.activation.Set(9);
    menu.scope.Set(store::kScopePopupMenu);
    menu.active = 1;
    menu.trigword.Set(options);
    menu.icon_name.Set(icon_name);
    menu.SetMenuItems(items);
    const int n = program_->macro_file().WriteMacro(-1, menu);
    main_win_->FillList();
    return n;
  }

  // Reads the settings file from disk, so the checks see what was saved rather than what the
  // program holds in memory.
  startup::SettingsRecord ReadSavedSettings() {
    startup::SettingsRecord saved;
    startup::LoadSettings(paths_.settings_file, paths_.program_dir, saved);
    return saved;
  }
};

TEST_F(MainWinTest, PerMacroCommandsCheckForASelectedRowFirst) {
  Start();
  main_win_->DoActivate();
  // With no row clicked, a per-macro command stops at the selection check and changes nothing.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: " + std::string(kNoSelection)});
  // A list without macros (a file whose system macros could not be kept) says so first.
  program_->index().SetCount(0);
  main_win_->DoActivate();
  main_win_->RecaptureClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: " + std::string(kNoMacros),
                                                  "Error: " + std::string(kNoMacros)}));
}

TEST_F(MainWinTest, DoActivateTogglesATimedMacroAndItsSchedule) {
  Start();
  // A selected timed macro offers deactivation, has no recapture (it has no hot key) and still
  // allows scripting. CheckAndSetTime then starts the scheduler timer.
  const int n = AddMacro(store::kTimedMacro, store::kScopeGlobal);
  main_win_->RowClick(n);
  EXPECT_EQ(view_.commands.activate.text, kDeactivateText);
  EXPECT_FALSE(view_.commands.recapture.enabled);
  EXPECT_TRUE(view_.commands.scripting.enabled);
  main_win_->scheduler().CheckAndSetTime();
  ASSERT_TRUE(view_.timers.count(kSchedulerTimer));

  main_win_->RowClick(n);
  main_win_->DoActivate();
  EXPECT_TRUE(Messages().empty());
  store::MacroRecord record;
  ASSERT_TRUE(program_->macro_file().ReadMacro(n, record));
  // Deactivation reaches the file, the index and the view's row. It also stops the scheduler timer
  // and releases the screen-saver hold, since no active timed macro is left.
  EXPECT_EQ(record.active, 0);
  EXPECT_FALSE(program_->index().Active(n));
  EXPECT_FALSE(view_.rows[static_cast<size_t>(n - 1)].active);
  EXPECT_EQ(view_.commands.activate.text, kActivateText);
  EXPECT_EQ(view_.commands.activate.hint, kActivateHint);
  EXPECT_FALSE(view_.timers.count(kSchedulerTimer));  // nothing left to check
  EXPECT_FALSE(view_.screen_saver_held);

  // Activating again restores the file flag, the command text, the timer and the hold.
  main_win_->DoActivate();
  ASSERT_TRUE(program_->macro_file().ReadMacro(n, record));
  EXPECT_EQ(record.active, 1);
  EXPECT_EQ(view_.commands.activate.text, kDeactivateText);
  EXPECT_TRUE(view_.timers.count(kSchedulerTimer));
  EXPECT_TRUE(view_.screen_saver_held);
}

TEST_F(MainWinTest, ModifyAndScriptingEditorWriteTheMacroBackInPlace) {
  Start();
  const int global = AddMacro(151, store::kScopeGlobal);
  const int window = AddMacro(151, store::kScopeWindow);
  const int menu = AddMenu("Menu", "NNN", "MENU", {static_cast<uint16_t>(global)});

  // The direct editor on a window macro whose hot key a global macro has: no global scope.
  bool global_enabled = true;
  // Hot key 151 already belongs to a global macro, so the window macro's editor greys out the
  // global scope. A tab typed in the text is stored as "<TAB>". A false result from
  // UpdateButtonClick means no refusal.
  view_.on_modify = [&](management::TModHotKeys& form) {
    global_enabled = form.header().global_enabled();
    auto controls = form.FormShow();
    controls.text = "changed\tdirectly";
    ASSERT_FALSE(form.UpdateButtonClick(controls));
  };
  main_win_->RowClick(window);
  main_win_->ModifyClick();
  EXPECT_FALSE(global_enabled);
  EXPECT_EQ(view_.editor_heading, store::HotKeyName(151));
  store::MacroRecord record;
  ASSERT_TRUE(program_->macro_file().ReadMacro(window, record));
  EXPECT_EQ(record.Text(), "changed<TAB>directly");
  EXPECT_EQ(view_.selected, window);

  // A double-click opens the script editor; a cancelled one writes nothing.
  const auto before = std::filesystem::last_write_time(program_->settings().current_file);
  view_.on_script = [](management::TDoScripting& form) { EXPECT_EQ(form.script().size(), 1u); };
  main_win_->RowDoubleClick(global);
  EXPECT_EQ(std::filesystem::last_write_time(program_->settings().current_file), before);
  // Adding a delay line at the end and pressing OK writes it after the existing text. The result
  // is compared with the stored text below.
  view_.on_script = [](management::TDoScripting& form) {
    form.AddALine(management::InsertionMode::kAddAtEnd,
                  management::LineOutcome{language::kCmdDelay, language::TDelayRec{1.0, 2.0}});
    ASSERT_FALSE(form.OkButtonClick(form.header().shown()));
  };
  main_win_->RowDoubleClick(global);
  ASSERT_TRUE(program_->macro_file().ReadMacro(global, record));
  EXPECT_EQ(record.Text(), "x<DELAY:02.00>");
  EXPECT_TRUE(Messages().empty());

  // A popup menu is not opened in the macro editors but in the menu builder, and written back
  // in place; its tray icon comes when the option asks for one.
  view_.on_script = [](management::TDoScripting&) { ADD_FAILURE() << "opened a popup menu"; };
  view_.on_modify = [](management::TModHotKeys&) { ADD_FAILURE() << "opened a popup menu"; };
  // The builder starts from the menu's one entry and adds the window macro. Turning the tray
  // option on rewrites the options as the comment below shows, and it pushes the macro icons to
  // the view again.
  view_.on_build_menu = [&](management::TDoBuildMenu& form) {
    EXPECT_EQ(form.menu(), std::vector<int>{global});
    form.SelectAvailable(0);  // the window macro
    ASSERT_EQ(form.Add(), std::nullopt);
    auto controls = form.FormShow();
    controls.tray = true;
    form.Ok(controls);
  };
  const int pushes = view_.macro_icon_pushes;
  main_win_->RowDoubleClick(menu);
  EXPECT_EQ(view_.build_menu_opened, 1);
  ASSERT_TRUE(program_->macro_file().ReadMacro(menu, record));
  EXPECT_EQ(record.MenuItems(),
            (std::vector<uint16_t>{static_cast<uint16_t>(global), static_cast<uint16_t>(window)}));
  EXPECT_EQ(record.trigword.Get(), "Y30");  // "NNN" showed nickname and scope, 16 x 16
  EXPECT_EQ(view_.selected, menu);
  EXPECT_GT(view_.macro_icon_pushes, pushes);
  // Cancelled: nothing written.
  view_.on_build_menu = nullptr;
  main_win_->ModifyClick();
  EXPECT_EQ(view_.build_menu_opened, 2);
  ASSERT_TRUE(program_->macro_file().ReadMacro(menu, record));
  EXPECT_EQ(record.trigword.Get(), "Y30");  // "NNN" showed nickname and scope, 16 x 16
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWinTest, BrowseModeTogglesNothing) {
  // "/B" starts in browse mode, so DoActivate leaves the macro active and the caption names the
  // mode.
  Start({"/B"});
  const int n = AddMacro(7, store::kScopeGlobal);
  main_win_->RowClick(n);
  main_win_->DoActivate();
  EXPECT_TRUE(program_->index().Active(n));
  EXPECT_EQ(view_.caption, "Quillomat 98 (QUILX)    (Browse Mode)");
}

TEST_F(MainWinTest, OpenFileChecksTheExtensionAndSwitchesFilesWithEveryStep) {
  Start();
  const std::string first = program_->settings().current_file;
  const std::string other = (root_ / "other.qlx").string();
  // Row 2 is selected first, so the reset to 0 after the new file is a real change.
  main_win_->RowClick(2);

  // A wrong extension is refused before the view is asked anything. No file is made and the
  // current file stays.
  view_.answer = (root_ / "notes.TXT").string();
  main_win_->OpenFileClick();
  EXPECT_FALSE(view_.asked_new);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Invalid file type selected."});
  EXPECT_EQ(program_->settings().current_file, first);
  EXPECT_FALSE(fs::exists(root_ / "notes.TXT"));

  // "&New File" makes the file, with the system macros of every new file.
  view_.answer = other;
  // The new file holds four rows, the system macros. The previous file moves into the first recent
  // slot and its menu text.
  main_win_->NewFileClick();
  EXPECT_TRUE(view_.asked_new);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(program_->settings().current_file, other);
  EXPECT_EQ(view_.caption, "Quillomat 98 (other)");
  EXPECT_EQ(view_.rows.size(), 4u);
  EXPECT_EQ(main_win_->selected_macro(), 0);
  EXPECT_EQ(program_->settings().last_files[0], first);
  EXPECT_EQ(view_.commands.last_files[0].text, "&1   " + first);

  // Back through the recent file; the one left goes on top.
  main_win_->LastFileClick(1);
  EXPECT_EQ(program_->settings().current_file, first);
  EXPECT_EQ(view_.caption, "Quillomat 98 (QUILX)");
  EXPECT_EQ(view_.commands.last_files[0].text, "&1   " + other);

  // A recent file that has gone is refused and the current file stays.
  fs::remove(other);
  main_win_->LastFileClick(1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: File does not exist."});
  EXPECT_EQ(program_->settings().current_file, first);

  // Opening the open file reads it again and puts it on top of the recent files.
  view_.answer = first;
  // A macro added to the open file is picked up by reopening it. Its number equals the row count
  // because it was appended last.
  const int n = AddMacro(7, store::kScopeGlobal);
  main_win_->OpenFileClick();
  EXPECT_EQ(view_.rows.size(), static_cast<size_t>(n));
  EXPECT_EQ(program_->settings().last_files[0], first);
}

TEST_F(MainWinTest, BrowseAllModeOpensNoFile) {
  Start({"/BA"});
  // In browse-all mode neither command creates the chosen file, and opening stays disabled.
  view_.answer = (root_ / "other.QLX").string();
  main_win_->OpenFileClick();
  main_win_->NewFileClick();
  EXPECT_FALSE(fs::exists(root_ / "other.QLX"));
  EXPECT_FALSE(view_.commands.open_file.enabled);
}

TEST_F(MainWinTest, UseTrayIsKeptWithoutANotificationAreaAndAppliesWhenOneAppears) {
  // use_tray is saved as true before Start, while the view reports no notification area.
  fs::create_directories(root_ / "config");
  {
    startup::SettingsRecord settings;
    settings.use_tray = true;
    ASSERT_TRUE(startup::SaveSettings(paths_.settings_file, settings));
  }
  view_.tray = false;
  Start();
  // The choice is kept and shown checked, but it cannot be used yet: UseTray is false and the item
  // is disabled.
  EXPECT_TRUE(view_.tray_icon);  // waiting for a notification area
  EXPECT_FALSE(main_win_->UseTray());
  EXPECT_TRUE(view_.commands.use_tray.checked);
  EXPECT_FALSE(view_.commands.use_tray.enabled);
  // Without a way back, losing the focus hides nothing.
  main_win_->AppDeactivate();
  EXPECT_TRUE(view_.visible);

  view_.tray = true;
  // The file-check timer tick notices the new area and applies the saved choice. After that,
  // losing the focus hides the window.
  main_win_->OnTimer(kFileCheckTimer);
  EXPECT_TRUE(main_win_->UseTray());
  EXPECT_TRUE(view_.commands.use_tray.enabled);
  EXPECT_TRUE(view_.commands.hide.enabled);
  main_win_->AppDeactivate();
  EXPECT_FALSE(view_.visible);
  main_win_->FormClose();
  // Closing saves use_tray as still true, even though the area arrived only after startup.
  EXPECT_TRUE(ReadSavedSettings().use_tray);
}

TEST_F(MainWinTest, TrayModeHidesOnDeactivationAndMinimiseAndComesBackFromTheIcon) {
  view_.tray = true;
  Start();
  main_win_->UseTrayClick();
  EXPECT_TRUE(view_.tray_icon);
  EXPECT_TRUE(ReadSavedSettings().use_tray);
  EXPECT_TRUE(view_.commands.use_tray.checked);
  EXPECT_TRUE(view_.commands.hide.enabled);

  // In tray mode deactivation hides the window. Opening it from the tray shows it again and closes
  // one open dialog.
  main_win_->AppDeactivate();
  EXPECT_FALSE(view_.visible);
  main_win_->SysTrayOpen();
  EXPECT_TRUE(view_.visible);
  EXPECT_EQ(view_.dialogs_closed, 1);

  view_.minimised = true;
  // Minimising in tray mode hides the window and clears the minimised state, so the tray icon
  // brings back a normal window.
  main_win_->WindowMinimised();
  EXPECT_FALSE(view_.visible);
  EXPECT_FALSE(view_.minimised);
  main_win_->SysTrayOpen();
  EXPECT_TRUE(view_.visible);

  main_win_->HideClick();
  EXPECT_FALSE(view_.visible);

  // Turning the tray off removes the icon, saves false and disables hide. Deactivation then leaves
  // the window shown.
  main_win_->UseTrayClick();
  EXPECT_FALSE(view_.tray_icon);
  EXPECT_FALSE(ReadSavedSettings().use_tray);
  EXPECT_FALSE(view_.commands.hide.enabled);
  // Without the tray, the icon's way is the plain one and nothing hides.
  view_.visible = true;
  main_win_->AppDeactivate();
  EXPECT_TRUE(view_.visible);
}

TEST_F(MainWinTest, ShowDateAndScreenSaverTogglesApplyAndSave) {
  Start();
  EXPECT_FALSE(view_.timers.count(kSchedulerTimer));
  // The date comes from the fixture's fixed clock. Showing it saves the option and starts the
  // scheduler timer, even though no timed macro exists yet.
  main_win_->ShowDateClick();
  EXPECT_EQ(view_.caption, "Quillomat 98 (QUILX)     13/12/2026  08:40:12");
  EXPECT_TRUE(view_.commands.show_date.checked);
  EXPECT_TRUE(ReadSavedSettings().show_date);
  // The caption's clock ticks with the scheduler's timer, which now runs for it.
  EXPECT_TRUE(view_.timers.count(kSchedulerTimer));
  view_.caption.clear();
  // The caption is cleared first, so only the timer tick can have written it back.
  main_win_->OnTimer(kSchedulerTimer);
  EXPECT_EQ(view_.caption, "Quillomat 98 (QUILX)     13/12/2026  08:40:12");
  // Turning the date off stops the timer, since nothing else needs it.
  main_win_->ShowDateClick();
  EXPECT_EQ(view_.caption, "Quillomat 98 (QUILX)");
  EXPECT_FALSE(view_.timers.count(kSchedulerTimer));

  const int n = AddMacro(store::kTimedMacro, store::kScopeGlobal);
  main_win_->RowClick(n);
  // The screen saver option starts on, and a selected timed macro holds the screen saver off. Each
  // click flips the hold, the check mark and the saved value.
  EXPECT_TRUE(program_->settings().disable_screen_saver);
  EXPECT_TRUE(main_win_->ScreenSaverHeldOff());
  main_win_->DisableScreenSaverClick();
  EXPECT_FALSE(view_.screen_saver_held);
  EXPECT_FALSE(view_.commands.disable_screen_saver.checked);
  EXPECT_FALSE(ReadSavedSettings().disable_screen_saver);
  main_win_->DisableScreenSaverClick();
  EXPECT_TRUE(view_.screen_saver_held);
}

TEST_F(MainWinTest, TimerIntervalSetsTheTimerAndTheOptionDialogsSave) {
  Start();
  AddMacro(store::kTimedMacro, store::kScopeGlobal);
  main_win_->scheduler().CheckAndSetTime();
  // The timer is in milliseconds and the setting is in seconds: 10 s gives 10000 and the typed
  // "30" gives 30000, which is saved as 30.
  EXPECT_EQ(view_.timers[kSchedulerTimer], 10000);
  view_.frequency = "30";
  main_win_->TimerIntervalClick();
  EXPECT_EQ(view_.timers[kSchedulerTimer], 30000);
  EXPECT_EQ(ReadSavedSettings().timer_seconds, 30);

  view_.prefix = ";";
  main_win_->TrigwordsClick();
  EXPECT_EQ(ReadSavedSettings().prefix_keys, ";");
}

TEST_F(MainWinTest, MacroTrayIconsForPopupMenusThatAskForOneAtMostFifteen) {
  Start();
  fs::create_directories(root_ / "home" / "Icons");
  // Only star.png exists in the icon folder, so "gone.png" is missing.
  std::ofstream(root_ / "home" / "Icons" / "star.png") << "png";
  const std::string long_name(50, 'L');
  const int menu_picture = AddMenu("Tools", "Y21", "MENU", {});
  AddMenu("No tray", "N21", "MENU", {});
  const int own_picture = AddMenu(long_name, "Y32", "star.png", {});
  const int gone_picture = AddMenu("Gone", "Y30", "gone.png", {});
  AddMenu("lower case", "y30", "MENU", {});
  // A hot-key macro whose Trigword field happens to start with Y is no menu.
  store::MacroRecord hot_key;
  hot_key.activation.Set(7);
  hot_key.trigword.Set("Yes");
  program_->macro_file().WriteMacro(-1, hot_key);
  main_win_->FillList();

  using activation::MenuIconKind;
  const std::string star = (root_ / "home" / "Icons" / "star.png").string();
  // Only popup menus whose options begin with upper-case Y get an icon. "N21", lower-case "y30"
  // and the hot-key macro's "Yes" do not. MENU and the missing file give kMenu with no path. The
  // existing file gives kFile with its full path. The whole 50-character nickname is kept.
  EXPECT_EQ(view_.macro_icons,
            (std::vector<MacroTrayIcon>{{menu_picture, MenuIconKind::kMenu, "", "Tools"},
                                        {own_picture, MenuIconKind::kFile, star, long_name},
                                        {gone_picture, MenuIconKind::kMenu, "", "Gone"}}));
  EXPECT_EQ(main_win_->macro_tray_icons(), view_.macro_icons);

  // A list that changes without touching the icons leaves them as they are.
  const int pushes = view_.macro_icon_pushes;
  AddMacro(7, store::kScopeGlobal);
  EXPECT_EQ(view_.macro_icon_pushes, pushes);

  // The sixteenth menu that asks for an icon gets none.
  for (int i = 0; i < 12; ++i) AddMenu("More", "Y21", "MENU", {});
  const int sixteenth = AddMenu("Sixteenth", "Y21", "MENU", {});
  ASSERT_EQ(view_.macro_icons.size(), 15u);
  EXPECT_NE(view_.macro_icons.back().number, sixteenth);

  // Another file brings its own icons (none in a new file); the program's end removes them.
  const std::string first = program_->settings().current_file;
  // A new file has no menus and so no icons. Returning through the recent file rebuilds its
  // fifteen, and closing the window removes them all.
  main_win_->OpenChosenFile((root_ / "other.qlx").string());
  EXPECT_TRUE(view_.macro_icons.empty());
  main_win_->LastFileClick(1);
  EXPECT_EQ(view_.macro_icons.size(), 15u);
  EXPECT_EQ(program_->settings().current_file, first);
  main_win_->FormClose();
  EXPECT_TRUE(view_.macro_icons.empty());
}

TEST_F(MainWinTest, MacroTrayIconRightClickShowsItsMenuAtTheCursorAndPlaysTheChoice) {
  Start();
  const int a = [&] {
    store::MacroRecord macro;
    macro.nickname.Set("A");
    macro.activation.Set(8);
    macro.active = 1;
    macro.SetText("ab");
    return program_->macro_file().WriteMacro(-1, macro);
  }();
  const int menu = AddMenu("Tools", "Y30", "MENU", {static_cast<uint16_t>(a)});
  const int no_icon = AddMenu("Plain", "N30", "MENU", {static_cast<uint16_t>(a)});
  const auto screen = sim_.input.Screen();

  // The editor window is in front when the icon is clicked, so it should receive the macro's
  // keystrokes.
  const auto editor = sim_.windows.Open("Editor");
  menu_window_.Answer("key 0");
  // A second click while the menu is open is refused as a hot key would be.
  bool clicked_again = false;
  // The exchange lets the nested click run only once. The second click, made while the menu is
  // open, is refused with a warning instead of opening another menu.
  menu_window_.SetWhileOpen([&] {
    if (std::exchange(clicked_again, true)) return;
    main_win_->MacroTrayIconClick(menu, 5);
  });
  main_win_->MacroTrayIconClick(menu, screen.width - 10);
  menu_window_.SetWhileOpen(nullptr);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Warning: " + std::string(activation::kPopupShownRefusal)});
  ASSERT_EQ(menu_window_.shown().size(), 1u);
  const activation::MenuForm form = menu_window_.shown()[0];
  EXPECT_EQ(form.items, std::vector<int>{a});
  // Near the right edge the menu moves left to stay on the screen, along its bottom.
  EXPECT_EQ(form.left, screen.width - 10 - form.width);
  EXPECT_EQ(form.top, screen.height - form.height);
  std::string typed;
  // Collects the key-down letters sent to the input. The macro text "ab" should arrive as A and B.
  for (const auto& e : sim_.input.events()) {
    if (e.kind == sim::SimInput::Event::kKey && !e.up && e.vk >= 'A' && e.vk <= 'Z') {
      typed += static_cast<char>(e.vk);
    }
  }
  EXPECT_EQ(typed, "AB");
  // The choice went to the window that was in front when the icon was clicked.
  EXPECT_EQ(main_win_->player().target_window(), editor);
  EXPECT_EQ(sim_.windows.Foreground(), editor);

  // Opened by its hot key afterwards, the menu is centred again.
  menu_window_.Answer("cancel");
  main_win_->dispatch().RunMacro(menu);
  ASSERT_EQ(menu_window_.shown().size(), 2u);
  EXPECT_EQ(menu_window_.shown()[1].left, (screen.width - form.width) / 2);

  // Only a shown icon opens anything.
  main_win_->MacroTrayIconClick(no_icon, 5);
  main_win_->MacroTrayIconClick(a, 5);
  EXPECT_EQ(menu_window_.shown().size(), 2u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWinTest, AppearanceAppliesAndSavesOnlyWhenConfirmed) {
  Start();
  // Closing without OK writes no settings file at all.
  view_.on_appearance = [](TDoAppear&) {};  // cancelled
  main_win_->AppearanceClick();
  EXPECT_FALSE(fs::exists(paths_.settings_file));
  view_.on_appearance = [](TDoAppear& form) {
    ASSERT_FALSE(form.OkButtonClick({"50", "60", "70", true}));
  };
  main_win_->AppearanceClick();
  EXPECT_TRUE(view_.use_speed);
  const startup::SettingsRecord saved = ReadSavedSettings();
  EXPECT_TRUE(saved.use_speed);
  EXPECT_EQ(saved.col2_width, 60);
}

}  // namespace
}  // namespace quillomat::management

namespace quillomat::management {
namespace {

TEST(Appearance, WidthsAreCheckedInOrderAndNothingIsStoredOnARefusal) {
  struct Case {
    AppearanceControls controls;
    std::string field;  // the field that gets the focus, empty when accepted
  };
  // Values from 1 to 9999 pass in these cases, with surrounding spaces allowed. Zero, empty,
  // negative, non-integer and five-digit values are refused. Fields are checked in order, so "2x"
  // in width 2 takes the focus even though width 3's "0" is also bad.
  const Case cases[] = {
      {{"100", "200", "300", true}, ""},       {{" 7 ", "1", "9999", false}, ""},
      {{"0", "200", "300", true}, "width1"},   {{"100", "", "300", true}, "width2"},
      {{"100", "200", "-5", true}, "width3"},  {{"100", "2x", "0", true}, "width2"},
      {{"1.5", "200", "300", true}, "width1"}, {{"100", "200", "12345", true}, "width3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls.width1 + "," + c.controls.width2 + "," + c.controls.width3);
    startup::SettingsRecord settings;
    const startup::SettingsRecord before = settings;
    TDoAppear form(settings);
    // Default settings show widths 112, 168 and 132 with speed buttons off.
    EXPECT_EQ(form.FormShow(), (AppearanceControls{"112", "168", "132", false}));
    const auto refusal = form.OkButtonClick(c.controls);
    if (c.field.empty()) {
      ASSERT_FALSE(refusal);
      EXPECT_TRUE(form.accepted());
      EXPECT_EQ(settings.col1_width, std::stoi(c.controls.width1));
      EXPECT_EQ(settings.col3_width, std::stoi(c.controls.width3));
      EXPECT_EQ(settings.use_speed, c.controls.speed_buttons);
    } else {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(*refusal, (platform::FormRefusal{"Error", kInvalidWidth, c.field}));
      EXPECT_FALSE(form.accepted());
      EXPECT_EQ(settings, before);
    }
  }
}

TEST(Appearance, GridFontLosesItalicUnderlineAndStrikeOutTheTitleFontKeepsThem) {
  startup::SettingsRecord settings;
  const startup::FontDescriptor fancy{"DejaVu Serif", 14, 255, true, true, true, true};
  {
    TDoAppear form(settings);
    form.GridFontChosen(fancy);
    form.GridTitleFontChosen(fancy);
    // Cancelled: no font changes.
  }
  EXPECT_EQ(settings.grid_font, (startup::FontDescriptor{"Arial", 10}));
  EXPECT_EQ(settings.grid_title_font, (startup::FontDescriptor{"Arial", 12}));

  TDoAppear form(settings);
  form.GridFontChosen(fancy);
  form.GridTitleFontChosen(fancy);
  ASSERT_FALSE(form.OkButtonClick(form.FormShow()));
  // The grid font keeps name, size and the next two fields but drops the three styles named by the
  // test. The title font is stored exactly as chosen.
  EXPECT_EQ(settings.grid_font, (startup::FontDescriptor{"DejaVu Serif", 14, 255, true}));
  EXPECT_EQ(settings.grid_title_font, fancy);
}

TEST(MainWinLayout, FormResizePlacesTheListBesideThePanelOrBelowTheToolBar) {
  // With speed buttons the list moves down from y 4 to 35 and grows wider (628 against 469) but
  // shorter (360 against 391). The last value is 479 in both.
  EXPECT_EQ(FormResize(640, 400, false), (ListPlace{4, 4, 469, 391, 479}));
  EXPECT_EQ(FormResize(640, 400, true), (ListPlace{4, 35, 628, 360, 479}));
}

}  // namespace
}  // namespace quillomat::management
