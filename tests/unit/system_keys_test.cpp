// "System Hot Keys": the hot keys of the program's own commands, chosen by pressing them, checked,
// written into their SYSTEM macros and published so that they work at once; opened from the
// list on a SYSTEM macro.

#include "management/system_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "activation/hook_library.h"
#include "activation/publishing_hook_library.h"
#include "main_win_test_util.h"
#include "startup/settings_file.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

// Hot key numbers of the four SYSTEM commands; the startup tests show these four published as in
// use.
constexpr int kActivate = 262, kCapture = 263, kResume = 264, kMenu = 265;
// Hot keys for the test's own macros; kFreeKey is given to no macro.
constexpr int kGlobalKey = 151, kWindowKey = 152, kPopupKey = 153, kFreeKey = 154;

class SystemKeysTest : public testutil::MainWinFixture {
 protected:
  SystemKeysTest() : MainWinFixture("system_keys") {}

  // Each test starts with the program running, the window shown and three added macros, one each
  // with global, window and popup menu scope.
  void SetUp() override {
    StartProgram({});
    CreateWindow();
    main_win_->FormShow();
    global_ = Add(kGlobalKey, store::kScopeGlobal);
    window_ = Add(kWindowKey, store::kScopeWindow);
    menu_ = Add(kPopupKey, store::kScopePopupMenu);
  }

  int Add(uint16_t activation, uint16_t scope) {
    store::MacroRecord macro;
    macro.nickname.Set("Macro");
    macro.activation.Set(activation);
    macro.scope.Set(scope);
    macro.active = 1;
    macro.SetText("x");
    // -1 appends the record, and the return is its number. FillList reloads the list so the main
    // window shows the new macro.
    const int n = program_->macro_file().WriteMacro(-1, macro);
    main_win_->FillList();
    return n;
  }

  // The SYSTEM macro of command digit.
  int SystemMacro(char digit) {
    // Searches record numbers 1 to Count, picking out SYSTEM macros by the first character of
    // their scope name, '1' to '4'. If none matches, the test fails and 0 is returned.
    const auto& index = program_->index();
    for (int n = 1; n <= index.Count(); ++n) {
      if (index.Scope(n) == store::kScopeSystem && index.ScopeName(n)[0] == digit) return n;
    }
    ADD_FAILURE() << "no system macro " << digit;
    return 0;
  }

  // Whole records are compared as bytes, so a change to any field other than the hot key shows up.
  static std::vector<uint8_t> Bytes(const store::MacroRecord& record) {
    std::vector<uint8_t> bytes(store::kMacroRecordSize);
    record.ToBytes(bytes.data());
    return bytes;
  }

  store::MacroRecord Record(int n) {
    store::MacroRecord record;
    // A failed read fails the test, but an empty record is still returned.
    EXPECT_TRUE(program_->macro_file().ReadMacro(n, record));
    return record;
  }

  // A hot key pressed while a field of the dialog holds the second window.
  void Press(int hot_key) {
    // The hot key travels as the message parameter; one pump delivers it to the open dialog.
    hooks_->PostMessage(activation::kHotKeyForDialog, static_cast<uint32_t>(hot_key));
    sim_.event_loop.PumpOnce(0);
  }

  bool Published(int hot_key) {
    return activation::ViewForMonitor(hooks_->Shared()).hot_key_in_use[hot_key] != 0;
  }

  int global_ = 0, window_ = 0, menu_ = 0;
};

TEST_F(SystemKeysTest, EverySystemMacroOpensTheDialogAtItsOwnFieldFromEachCommand) {
  const struct {
    char digit;
    const char* field;
  } rows[] = {{'1', "activate"}, {'2', "capture"}, {'3', "resume"}, {'4', "menu"}};
  SystemKeysForm shown;
  bool dialog_open = false;
  // The callback runs while the dialog is shown. It keeps what FormShow returned and whether the
  // main window counted a dialog as open at that moment.
  view_.on_system_keys = [&](TSystemKeys& form) {
    shown = form.FormShow();
    dialog_open = main_win_->DialogOpen();
  };
  // A SYSTEM macro must never reach the direct editor or the script editor.
  view_.on_modify = [](TModHotKeys&) { ADD_FAILURE() << "the direct editor opened"; };
  view_.on_script = [](TDoScripting&) { ADD_FAILURE() << "the script editor opened"; };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.digit);
    const int n = SystemMacro(row.digit);
    const int before = view_.system_keys_shown;
    // Double click, modify, scripting and renaming each open this dialog for a SYSTEM macro, so
    // each pass adds four showings.
    main_win_->RowDoubleClick(n);
    main_win_->DoModify(n);
    main_win_->DoTheScript(n);
    main_win_->DoSystemKeys(n);  // as renaming opens it
    EXPECT_EQ(view_.system_keys_shown, before + 4);
    // The focus goes to the field of the command whose macro was chosen.
    EXPECT_EQ(shown.focus, row.field);
    EXPECT_TRUE(dialog_open);
  }
  // After all passes, the names shown are the four original hot keys, since nothing was changed.
  EXPECT_EQ(shown.names, (std::array<std::string, kSystemCommands>{
                             store::HotKeyName(kActivate), store::HotKeyName(kCapture),
                             store::HotKeyName(kResume), store::HotKeyName(kMenu)}));
  EXPECT_EQ(shown.present, (std::array<bool, kSystemCommands>{true, true, true, true}));
  // The menu choice shown is the settings' system_menu, which later tests show is 1 before any
  // change.
  EXPECT_EQ(shown.menu_choice, 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(main_win_->DialogOpen());

  // Other macros never open it; the list's commands keep SYSTEM rows out of the editors.
  main_win_->DoSystemKeys(window_);
  // 16 is four passes of four showings; calling it on a window macro adds none.
  EXPECT_EQ(view_.system_keys_shown, 16);
  // Selecting a SYSTEM row disables modify and scripting but leaves rename enabled, which is the
  // route to the dialog.
  main_win_->RowClick(SystemMacro('1'));
  EXPECT_FALSE(view_.commands.modify.enabled);
  EXPECT_FALSE(view_.commands.scripting.enabled);
  EXPECT_TRUE(view_.commands.rename.enabled);
}

TEST_F(SystemKeysTest, PressedHotKeysAreCheckedAgainstEveryGlobalPopupAndSystemMacro) {
  const struct {
    const char* what;
    int hot_key;
    bool refused;
  } presses[] = {
      {"a global macro's", kGlobalKey, true},       {"a popup menu's", kPopupKey, true},
      {"another command's", kCapture, true},        {"its own", kResume, true},
      {"a window macro's only", kWindowKey, false}, {"a free one", kFreeKey, false},
  };
  std::vector<std::string> names;
  view_.on_system_keys = [&](TSystemKeys& form) {
    form.FormShow();
    EXPECT_FALSE(activation::ViewForMonitor(hooks_->Shared()).second_window);
    std::vector<int> commands;
    // Focusing a field takes the second window, so hot keys go to the dialog. The callback runs
    // once for each press, with the command and any refusal.
    form.FieldFocused(2, [&](int command, const std::optional<platform::FormRefusal>& refusal) {
      commands.push_back(command);
      if (refusal) {
        EXPECT_EQ(refusal->field, "resume");
      }
    });
    EXPECT_TRUE(activation::ViewForMonitor(hooks_->Shared()).second_window);
    for (const auto& press : presses) {
      SCOPED_TRACE(press.what);
      const std::string before = form.Name(2);
      Press(press.hot_key);
      const std::vector<std::string> messages = Messages();
      if (press.refused) {
        // A refusal is handed to the callback for the view to show, not put in a message box, and
        // the field keeps its earlier name.
        EXPECT_EQ(messages.size(), 0u);  // the view shows it
        EXPECT_EQ(form.Name(2), before);
        // Calling HotKeyPressed directly gives the same refusal again, so its text can be checked.
        const auto refusal = form.HotKeyPressed(2, press.hot_key);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->title, "Error");
        EXPECT_EQ(refusal->text, "The hot key \"" + store::HotKeyName(press.hot_key) +
                                     "\" is already in use by a macro.  If you wish to use this "
                                     "hot key combination, you will first need to either remove "
                                     "or move the macro which is assigned to it.");
      } else {
        EXPECT_EQ(form.Name(2), store::HotKeyName(press.hot_key));
      }
    }
    // Each press reached the callback exactly once, refused or not.
    EXPECT_EQ(commands.size(), std::size(presses));
    // Leaving the field lets go of the second window.
    form.FieldLeft();
    EXPECT_FALSE(activation::ViewForMonitor(hooks_->Shared()).second_window);
    // Left alone, a field takes no more keys.
    Press(kWindowKey);
    // The field still shows kFreeKey, the last key it accepted.
    EXPECT_EQ(form.Name(2), store::HotKeyName(kFreeKey));
    // Cancelled while a field still holds the second window: it is let go.
    form.FieldFocused(0, nullptr);
  };
  const int resume = SystemMacro('3');
  const store::MacroRecord before = Record(resume);
  // The callback returns without pressing OK, so the dialog is cancelled.
  main_win_->DoSystemKeys(resume);
  // The second window is let go even though the dialog closed with a field focused.
  EXPECT_FALSE(activation::ViewForMonitor(hooks_->Shared()).second_window);
  // A cancelled dialog leaves the record and system_menu unchanged.
  EXPECT_EQ(Record(resume).activation.Get(), before.activation.Get());
  EXPECT_EQ(program_->settings().system_menu, 1);
}

TEST_F(SystemKeysTest, OkRefusesASharedHotKeyThenWritesTheChangedRecordsAndTheNewKeysWorkAtOnce) {
  const int activate = SystemMacro('1'), capture = SystemMacro('2');
  const store::MacroRecord activate_before = Record(activate);
  const store::MacroRecord capture_before = Record(capture);
  view_.on_system_keys = [&](TSystemKeys& form) {
    form.FormShow();
    ASSERT_FALSE(form.HotKeyPressed(0, kFreeKey));
    ASSERT_FALSE(form.HotKeyPressed(1, kFreeKey));
    // Fields 0 and 1 both hold kFreeKey, so OK refuses, names the capture field and writes
    // nothing. The value passed to OK becomes system_menu only on success, as the later check for
    // 3 shows.
    EXPECT_EQ(form.OkButtonClick(3),
              (platform::FormRefusal{"Error", kSameSystemHotKey, "capture"}));
    EXPECT_FALSE(form.accepted());
    EXPECT_FALSE(form.records_changed());
    EXPECT_EQ(Bytes(Record(activate)), Bytes(activate_before));
    EXPECT_EQ(program_->settings().system_menu, 1);
    // The second command takes the window macro's key instead.
    ASSERT_FALSE(form.HotKeyPressed(1, kWindowKey));
    ASSERT_FALSE(form.OkButtonClick(3));
    EXPECT_TRUE(form.accepted());
  };
  main_win_->DoSystemKeys(capture);
  // Only the hot key changed in each record; the others stay as they were.
  store::MacroRecord expected = activate_before;
  expected.activation.Set(kFreeKey);
  EXPECT_EQ(Bytes(Record(activate)), Bytes(expected));
  expected = capture_before;
  expected.activation.Set(kWindowKey);
  EXPECT_EQ(Bytes(Record(capture)), Bytes(expected));
  EXPECT_EQ(Record(SystemMacro('4')).activation.Get(), kMenu);
  // The new system_menu is kept in memory and also written to the settings file.
  EXPECT_EQ(program_->settings().system_menu, 3);
  startup::SettingsRecord saved;
  startup::LoadSettings(paths_.settings_file, paths_.program_dir, saved);
  EXPECT_EQ(saved.system_menu, 3);
  // The list shows the new keys with the macro selected; the flags follow.
  EXPECT_EQ(view_.selected, capture);
  for (const auto& row : view_.rows) {
    if (row.number == activate) {
      EXPECT_EQ(row.activation, store::HotKeyName(kFreeKey));
    }
  }
  // The new key is published and the two replaced keys are withdrawn, so the change takes effect
  // without a restart.
  EXPECT_TRUE(Published(kFreeKey));
  EXPECT_FALSE(Published(kActivate));
  EXPECT_FALSE(Published(kCapture));
  EXPECT_TRUE(Messages().empty());

  // The new key brings the main window up; the old one no longer does.
  view_.visible = false;
  // The old activate key no longer brings the main window up, and the new key does.
  hooks_->PostMessage(activation::kHotKeyPressed, kActivate);
  sim_.event_loop.PumpOnce(0);
  EXPECT_FALSE(view_.visible);
  hooks_->PostMessage(activation::kHotKeyPressed, kFreeKey);
  sim_.event_loop.PumpOnce(0);
  EXPECT_TRUE(view_.visible);
}

TEST_F(SystemKeysTest, CancelKeepsEverythingAndAFailedSettingsWriteIsNoSuccess) {
  const int activate = SystemMacro('1');
  // The macro file's write time shows whether Cancel wrote anything.
  const auto stamp = std::filesystem::last_write_time(program_->settings().current_file);
  view_.on_system_keys = [&](TSystemKeys& form) {
    form.FormShow();
    ASSERT_FALSE(form.HotKeyPressed(0, kFreeKey));
  };
  main_win_->DoSystemKeys(activate);
  EXPECT_EQ(std::filesystem::last_write_time(program_->settings().current_file), stamp);
  EXPECT_EQ(Record(activate).activation.Get(), kActivate);
  EXPECT_TRUE(Published(kActivate));

  bool save_works = false;
  // The form is built directly with a save function the test controls. The settings path is used
  // only in the error message.
  TSystemKeys form(
      program_->macro_file(), program_->index(), program_->settings(), main_win_->second_window(),
      [&] { return save_works; }, "/cfg/QUILX.INI", 0);
  form.FormShow();
  ASSERT_FALSE(form.HotKeyPressed(0, kFreeKey));
  // With saving failing, OK refuses and names the "icons" field and the path, yet the record has
  // already been written.
  EXPECT_EQ(form.OkButtonClick(2),
            (platform::FormRefusal{"Error", "The settings could not be saved to /cfg/QUILX.INI.",
                                   "icons"}));
  EXPECT_FALSE(form.accepted());
  EXPECT_TRUE(form.records_changed());  // the record was written before
  save_works = true;
  // A second OK with saving working succeeds without rewriting anything else.
  EXPECT_FALSE(form.OkButtonClick(2));
  EXPECT_TRUE(form.accepted());
  EXPECT_EQ(Record(activate).activation.Get(), kFreeKey);
}

TEST_F(SystemKeysTest, ARecordChangedByAnotherProgramIsFoundAgainBeforeItIsWritten) {
  const int capture = SystemMacro('2');
  // Built with menu choice 1 and an empty settings path; this save function always succeeds.
  TSystemKeys form(
      program_->macro_file(), program_->index(), program_->settings(), main_win_->second_window(),
      [] { return true; }, "", 1);
  form.FormShow();
  ASSERT_FALSE(form.HotKeyPressed(1, kFreeKey));
  // Another program removes the first macro: the SYSTEM macros move up by one.
  std::filesystem::path file = program_->settings().current_file;
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The substring skips exactly one record's worth of bytes.
    out << bytes.substr(store::kMacroRecordSize);
  }
  // OK still succeeds. The record is found again and written at its new number, capture - 1, whose
  // scope name still begins with '2', and one message reports the change.
  ASSERT_FALSE(form.OkButtonClick(1));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("changed by another program"), std::string::npos) << messages[0];
  EXPECT_EQ(Record(capture - 1).activation.Get(), kFreeKey);
  EXPECT_EQ(Record(capture - 1).scope_name.Get()[0], '2');
}

}  // namespace
}  // namespace quillomat::management
