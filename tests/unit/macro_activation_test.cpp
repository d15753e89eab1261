// Adding, copying, renaming and removing macros: the checks of "Add Macro" and "Copy Hot Key" /
// "Move Hot Key" in order, the editor each path opens, what is written, and what a removal
// does to the popup menus.

#include "management/macro_activation.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_dialogs.h"
#include "main_win_test_util.h"
#include "management/main_win.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

using platform::MessageResult;

// Hot key number 1, which the dialog headings below show as "Ctrl+B".
constexpr uint16_t kCtrlB = 1;

// Serialises a record so comparisons cover every stored byte, not just the fields a test names.
std::array<uint8_t, store::kMacroRecordSize> Bytes(const store::MacroRecord& record) {
  std::array<uint8_t, store::kMacroRecordSize> bytes{};
  record.ToBytes(bytes.data());
  return bytes;
}

class MacroActivationTest : public testutil::MainWinFixture {
 protected:
  MacroActivationTest() : MainWinFixture("macro_activation") {}

  // With macros: a file that holds them before the program starts (the system macros follow).
  void Start(const std::vector<store::MacroRecord>& macros = {}) {
    // With no macros given, no file is written and the program starts from its own state.
    if (!macros.empty()) {
      std::filesystem::create_directories(paths_.program_dir);
      std::ofstream file(paths_.program_dir + "/QUILX.QLX", std::ios::binary);
      std::array<uint8_t, store::kMacroRecordSize> bytes{};
      for (const auto& macro : macros) {
        macro.ToBytes(bytes.data());
        file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      }
    }
    StartProgram({});
    CreateWindow();
    main_win_->FormShow();
  }

  // Writes the macro at -1, which appends it, then refreshes the list and returns the new macro's
  // number. A timed macro also gets an every-5-minutes schedule.
  int AddMacro(uint16_t activation, uint16_t scope, const std::string& trigword = "") {
    store::MacroRecord macro;
    macro.nickname.Set("Macro");
    macro.activation.Set(activation);
    macro.scope.Set(scope);
    macro.trigword.Set(trigword);
    macro.active = 1;
    if (activation == store::kTimedMacro) {
      macro.schedule_kind.Set(store::kEveryMinutes);
      macro.interval.Set(5);
    }
    macro.SetText("x");
    const int n = program_->macro_file().WriteMacro(-1, macro);
    main_win_->FillList();
    return n;
  }

  // A popup menu on hot key 9 whose items are macro numbers.
  int AddMenu(const std::vector<uint16_t>& items) {
    store::MacroRecord menu;
    menu.nickname.Set("Menu");
    menu.activation.Set(9);
    menu.scope.Set(store::kScopePopupMenu);
    menu.active = 1;
    menu.trigword.Set("NNN");
    menu.icon_name.Set("MENU");
    menu.SetMenuItems(items);
    const int n = program_->macro_file().WriteMacro(-1, menu);
    main_win_->FillList();
    return n;
  }

  // A failed read is reported as a test failure, and the default record is returned.
  store::MacroRecord Record(int n) {
    store::MacroRecord record;
    EXPECT_TRUE(program_->macro_file().ReadMacro(n, record));
    return record;
  }
  int Count() { return program_->index().Count(); }

  // "Add Macro" clicks button with the controls (the question, if any, answered as given).
  void AddWith(AddButton button, AddControls controls, bool answer = true) {
    view_.on_add = [=, this](TAddNewHotKey& form) {
      EXPECT_EQ(form.new_number(), Count() + 1);
      EXPECT_FALSE(form.ButtonClick(button, controls, answer));
    };
  }
};

// Checks, kind by kind, the layout values the Add and Copy/Move dialogs take. The popup-menu kind
// names its first button "&Build Menu" instead of "&Enter Directly".
TEST(AddMacroLayout, EachKindShowsItsPartsButtonsAndHeight) {
  EXPECT_EQ(AddLayoutFor(AddKind::kHotKeys),
            (AddLayout{419, true, false, "&Enter Directly", true, true}));
  EXPECT_EQ(AddLayoutFor(AddKind::kTrigwords),
            (AddLayout{160, false, true, "&Enter Directly", true, true}));
  EXPECT_EQ(AddLayoutFor(AddKind::kTimed),
            (AddLayout{129, false, false, "&Enter Directly", false, true}));
  EXPECT_EQ(AddLayoutFor(AddKind::kPopupMenu),
            (AddLayout{419, true, false, "&Build Menu", false, false}));
  EXPECT_EQ(CopyOrMoveLayoutFor(CopyTarget::kHotKey), (CopyOrMoveLayout{420, 396, true, false}));
  EXPECT_EQ(CopyOrMoveLayoutFor(CopyTarget::kTrigword), (CopyOrMoveLayout{150, 127, false, true}));
  EXPECT_EQ(CopyOrMoveLayoutFor(CopyTarget::kTimed), (CopyOrMoveLayout{122, 99, false, false}));
}

TEST_F(MacroActivationTest, AddChecksComeInOrderAndNameTheEditor) {
  Start();
  const int win_d = store::HotKeyIndex("Win+D");
  const int lmouse = store::HotKeyIndex("LMouse");
  const int alt_lmouse = store::HotKeyIndex("Alt+LMouse");
  // If Alt+LMouse weren't in the catalogue, its index would be -1 and its case would test nothing.
  ASSERT_GE(alt_lmouse, 0);
  struct Case {
    const char* what;
    AddKind kind;
    AddButton button;
    int hot_key;
    std::string trigword;
    std::optional<std::string> question;  // the text's first words
    bool answer;
    std::string refusal;  // "" none, "-" the silent refusal of a No or a disabled button
    AddRequest request;
  };
  const std::string no_key = capture::kNoHotKeySelected;
  // In each case, refusal is "" when the click is accepted, "-" for a silent refusal, or the
  // refusal text. A refused case must leave request empty. Together the cases show which check
  // stops each click: the missing hot key, a global macro's key for a menu, a question for a
  // reserved key or the plain left button, and the empty or trimmed Trigword.
  const std::vector<Case> cases = {
      {"no hot key", AddKind::kHotKeys, AddButton::kDirect, -1, "", {}, true, no_key, {}},
      {"menu without a hot key",
       AddKind::kPopupMenu,
       AddButton::kDirect,
       -1,
       "",
       {},
       true,
       no_key,
       {}},
      {"hot key of a global macro",
       AddKind::kHotKeys,
       AddButton::kScripting,
       kCtrlB,
       "",
       {},
       true,
       "",
       {AddEditor::kScript, EditorKind::kHotKey, "Ctrl+B", true}},
      {"menu on a global macro's key",
       AddKind::kPopupMenu,
       AddButton::kDirect,
       kCtrlB,
       "",
       {},
       true,
       kMenuHotKeyTaken,
       {}},
      {"menu on a window macro's key",
       AddKind::kPopupMenu,
       AddButton::kDirect,
       2,
       "",
       {},
       true,
       "",
       {AddEditor::kMenuBuilder, EditorKind::kHotKey, "Ctrl+C", false}},
      {"reserved key, No",
       AddKind::kHotKeys,
       AddButton::kDirect,
       win_d,
       "",
       "Win+D may be",
       false,
       "-",
       {}},
      {"reserved key, Yes",
       AddKind::kHotKeys,
       AddButton::kCapture,
       win_d,
       "",
       "Win+D may be",
       true,
       "",
       {AddEditor::kCapture, EditorKind::kHotKey, "Win+D", false}},
      {"plain left button",
       AddKind::kHotKeys,
       AddButton::kDirect,
       lmouse,
       "",
       "LMouse is pressed with every click",
       false,
       "-",
       {}},
      {"left button with Alt",
       AddKind::kHotKeys,
       AddButton::kDirect,
       alt_lmouse,
       "",
       {},
       true,
       "",
       {AddEditor::kDirect, EditorKind::kHotKey, "Alt+LMouse", false}},
      {"empty Trigword",
       AddKind::kTrigwords,
       AddButton::kDirect,
       -1,
       "   ",
       {},
       true,
       capture::kNoTrigwordName,
       {}},
      {"Trigword trimmed",
       AddKind::kTrigwords,
       AddButton::kCapture,
       -1,
       "  tw  ",
       {},
       true,
       "",
       {AddEditor::kCapture, EditorKind::kTrigword, "Trigword: tw", false}},
      {"Trigword by script",
       AddKind::kTrigwords,
       AddButton::kScripting,
       -1,
       "tw",
       {},
       true,
       "",
       {AddEditor::kScript, EditorKind::kTrigword, "tw", false}},
      {"timed",
       AddKind::kTimed,
       AddButton::kDirect,
       5,
       "",
       {},
       true,
       "",
       {AddEditor::kDirect, EditorKind::kTimed, "", false}},
      {"timed cannot capture", AddKind::kTimed, AddButton::kCapture, -1, "", {}, true, "-", {}},
      {"menu cannot script", AddKind::kPopupMenu, AddButton::kScripting, 2, "", {}, true, "-", {}},
  };
  // The cases rely on Ctrl+B belonging to a global macro and Ctrl+C (2) to a window macro.
  AddMacro(kCtrlB, store::kScopeGlobal);
  AddMacro(2, store::kScopeWindow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::MacroRecord record;
    // Each case gets a fresh record and form, so writes from one case can't reach the next.
    TAddNewHotKey form(program_->index(), record, main_win_->second_window(), Count() + 1);
    const AddControls controls{c.kind, c.hot_key, c.trigword};
    // The question is checked on its own, before the click that answers it.
    const auto question = form.Question(c.button, controls);
    EXPECT_EQ(question.has_value(), c.question.has_value());
    if (question && c.question) {
      EXPECT_EQ(question->title, "Warning");
      // This is a starts-with test: rfind from 0 only matches at the beginning.
      EXPECT_EQ(question->text.rfind(*c.question, 0), 0u) << question->text;
    }
    const auto refusal = form.ButtonClick(c.button, controls, c.answer);
    // Maps the optional refusal onto the case's encoding: "" for none and "-" for an empty text.
    EXPECT_EQ(refusal ? (refusal->text.empty() ? "-" : refusal->text) : "", c.refusal);
    EXPECT_EQ(form.request(), c.request);
    if (c.request.editor == AddEditor::kNone) continue;
    // The expected activation is kTimedMacro for timed, kTrigwordMacro for Trigwords, and
    // otherwise the chosen hot key.
    const uint16_t activation = c.kind == AddKind::kTimed       ? store::kTimedMacro
                                : c.kind == AddKind::kTrigwords ? store::kTrigwordMacro
                                                                : c.hot_key;
    EXPECT_EQ(record.activation.Get(), activation);
    if (c.kind == AddKind::kTrigwords) {
      // Both "  tw  " and "tw" are stored as "tw".
      EXPECT_EQ(record.trigword.Get(), "tw");
    }
  }
}

// The file holds only system macros, and the menu is refused for that reason, even though no hot
// key is chosen. This check comes before the missing-key check that the previous test met once two
// macros existed.
TEST_F(MacroActivationTest, AMenuNeedsAMacroThatIsNotASystemMacro) {
  Start();
  store::MacroRecord record;
  TAddNewHotKey form(program_->index(), record, main_win_->second_window(), Count() + 1);
  const auto refusal = form.ButtonClick(AddButton::kDirect, {AddKind::kPopupMenu, -1, ""});
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, kOnlySystemMacros);
}

TEST_F(MacroActivationTest, AddOfEachKindThroughEachEditorAppendsTheMacro) {
  Start();
  AddMacro(kCtrlB, store::kScopeGlobal);
  const int before = Count();

  // A hot key entered directly, on a key a global macro has: no global scope for it.
  AddWith(AddButton::kDirect, {AddKind::kHotKeys, kCtrlB, ""});
  // Global scope is offered only when no global macro holds the key, and Ctrl+B is held by one.
  view_.on_modify = [&](TModHotKeys& form) {
    EXPECT_FALSE(form.header().global_enabled());
    auto controls = form.FormShow();
    EXPECT_EQ(controls.text, "");
    controls.header.nickname = "Direct";
    controls.text = "typed";
    ASSERT_FALSE(form.UpdateButtonClick(controls));
  };
  main_win_->AddClick();
  ASSERT_EQ(Count(), before + 1);
  // The editor's heading is the hot key's name.
  EXPECT_EQ(view_.editor_heading, "Ctrl+B");
  store::MacroRecord added = Record(before + 1);
  EXPECT_EQ(added.activation.Get(), kCtrlB);
  EXPECT_EQ(added.nickname.Get(), "Direct");
  EXPECT_EQ(added.Text(), "typed");
  EXPECT_EQ(added.active, 1);
  EXPECT_EQ(program_->index().Activation(before + 1), kCtrlB);
  // The new macro is selected in the window and in the view.
  EXPECT_EQ(main_win_->selected_macro(), before + 1);
  EXPECT_EQ(view_.selected, before + 1);
  EXPECT_EQ(view_.rows.size(), static_cast<size_t>(before + 1));

  // A Trigword by the script editor; the name comes along.
  AddWith(AddButton::kScripting, {AddKind::kTrigwords, -1, " tw "});
  view_.on_script = [&](TDoScripting& form) {
    EXPECT_EQ(form.header().shown().trigword, "tw");
    // The delay line added here is stored as the macro text "<DELAY:02.00>".
    form.AddALine(InsertionMode::kAddAtEnd,
                  LineOutcome{language::kCmdDelay, language::TDelayRec{1.0, 2.0}});
    ASSERT_FALSE(form.OkButtonClick(form.header().shown()));
  };
  main_win_->AddClick();
  ASSERT_EQ(Count(), before + 2);
  added = Record(before + 2);
  EXPECT_EQ(added.activation.Get(), store::kTrigwordMacro);
  EXPECT_EQ(added.trigword.Get(), "tw");
  EXPECT_EQ(added.Text(), "<DELAY:02.00>");
  EXPECT_EQ(view_.editor_heading, "tw");

  // A timed macro entered directly.
  AddWith(AddButton::kDirect, {AddKind::kTimed, -1, ""});
  view_.on_modify = [&](TModHotKeys& form) {
    auto controls = form.FormShow();
    controls.text = "tick";
    ASSERT_FALSE(form.UpdateButtonClick(controls));
  };
  main_win_->AddClick();
  ASSERT_EQ(Count(), before + 3);
  EXPECT_EQ(Record(before + 3).activation.Get(), store::kTimedMacro);
  // A timed macro added this way gets a daily schedule.
  EXPECT_EQ(Record(before + 3).schedule_kind.Get(), store::kDaily);

  // An editor closed without saving, "&Abort", and a cancelled menu builder add nothing.
  view_.on_modify = nullptr;
  AddWith(AddButton::kDirect, {AddKind::kHotKeys, 7, ""});
  main_win_->AddClick();
  view_.on_add = nullptr;
  main_win_->AddClick();
  AddWith(AddButton::kDirect, {AddKind::kPopupMenu, 7, ""});
  main_win_->AddClick();
  EXPECT_EQ(view_.build_menu_opened, 1);
  EXPECT_EQ(Count(), before + 3);
  EXPECT_TRUE(Messages().empty());

  // Capture records the new macro and appends it when it ends.
  program_->settings().capture_prompt = false;
  program_->settings().capture_time = false;
  capture_forms_.on_capture_keys = [](capture::TCaptureKeys& dialog) {
    EXPECT_EQ(dialog.FormShow().second_label, "Or Press Ctrl+H to end capture");
    dialog.StartCaptureClick({dialog.FormShow().options, false, "Captured"});
  };
  AddWith(AddButton::kCapture, {AddKind::kHotKeys, 7, ""});
  main_win_->AddClick();
  // While capture runs, nothing has been appended yet.
  ASSERT_TRUE(main_win_->CaptureInProgress());
  EXPECT_EQ(Count(), before + 3);
  // The three characters reach the window as captured-character messages, one pump delivers them,
  // and ending capture appends the macro.
  for (unsigned char c : std::string("cap")) hooks_->PostMessage(platform::kCapturedChar, 0, c);
  sim_.event_loop.PumpOnce(0);
  main_win_->EndCapture1Click();
  ASSERT_EQ(Count(), before + 4);
  added = Record(before + 4);
  EXPECT_EQ(added.activation.Get(), 7);
  EXPECT_EQ(added.nickname.Get(), "Captured");
  EXPECT_EQ(added.Text(), "cap");
}

TEST_F(MacroActivationTest, APopupMenuIsAddedThroughTheMenuBuilder) {
  Start();
  AddMacro(kCtrlB, store::kScopeGlobal);
  const int before = Count();
  AddWith(AddButton::kDirect, {AddKind::kPopupMenu, 7, ""});
  view_.on_build_menu = [](management::TDoBuildMenu& form) {
    // The first available macro is added to the menu, and Add returns no refusal.
    form.SelectAvailable(0);
    ASSERT_EQ(form.Add(), std::nullopt);
    form.Ok(form.FormShow());
  };
  main_win_->AddClick();
  ASSERT_EQ(Count(), before + 1);
  const store::MacroRecord menu = Record(before + 1);
  EXPECT_EQ(menu.scope.Get(), store::kScopePopupMenu);
  EXPECT_EQ(menu.activation.Get(), 7);
  EXPECT_EQ(menu.MenuItems().size(), 1u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MacroActivationTest, TheFiveHundredthMacroIsAddedAndTheNextRefusedBeforeAnyDialog) {
  Start();
  store::MacroRecord filler;
  filler.activation.Set(5);
  filler.scope.Set(store::kScopeWindow);
  while (Count() < store::kMaxMacros - 1) program_->macro_file().WriteMacro(-1, filler);
  main_win_->FillList();
  view_.on_modify = [](TModHotKeys& form) {
    ASSERT_FALSE(form.UpdateButtonClick(form.FormShow()));
  };
  AddWith(AddButton::kDirect, {AddKind::kHotKeys, 6, ""});
  main_win_->AddClick();
  EXPECT_EQ(Count(), store::kMaxMacros);
  EXPECT_EQ(view_.add_shown, 1);
  EXPECT_TRUE(Messages().empty());

  // At the limit, Add and Copy each stop with an error before opening any dialog; the copy handler
  // fails the test if it runs.
  main_win_->AddClick();
  main_win_->RowClick(store::kMaxMacros);
  view_.on_copy = [](TCopyOrMove&) { ADD_FAILURE() << "copy dialog opened"; };
  main_win_->CopyClick();
  EXPECT_EQ(view_.add_shown, 1);
  EXPECT_EQ(Count(), store::kMaxMacros);
  const std::string refused = "Error: " + std::string(kMaxMacrosReached);
  // One error per refused command.
  EXPECT_EQ(Messages(), (std::vector<std::string>{refused, refused}));
}

TEST_F(MacroActivationTest, CopyOrMoveChecksComeInOrder) {
  Start();
  AddMacro(kCtrlB, store::kScopeGlobal);
  // This menu holds hot key 9, which the move case below collides with.
  AddMenu({});  // holds hot key 9 (Ctrl+J)
  const int win_d = store::HotKeyIndex("Win+D");
  struct Case {
    const char* what;
    bool copy;
    uint16_t scope;
    CopyOrMoveControls controls;
    bool answer;
    std::string refusal;  // "" none, "-" the question answered No
    uint16_t activation;
  };
  const std::string no_key = capture::kNoHotKeySelected;
  const std::string copy_refused =
      "A \"GLOBAL\" or \"POPUP MENU\" hot key already exists for this selection. The \"COPY\" did "
      "not take place.";
  const std::string move_refused =
      "A \"GLOBAL\" or \"POPUP MENU\" hot key already exists for this selection. The \"MOVE\" did "
      "not take place.";
  // A global macro can't take a key already held by a global macro or a menu, but a window macro
  // can. The reserved key and the plain right button ask first, and the Trigword must be non-empty
  // and free of inner spaces.
  const std::vector<Case> cases = {
      {"no hot key", true, store::kScopeGlobal, {CopyTarget::kHotKey, -1, ""}, true, no_key, 0},
      {"global onto a global key",
       true,
       store::kScopeGlobal,
       {CopyTarget::kHotKey, kCtrlB, ""},
       true,
       copy_refused,
       0},
      {"global onto a menu's key",
       false,
       store::kScopeGlobal,
       {CopyTarget::kHotKey, 9, ""},
       true,
       move_refused,
       0},
      {"window macro onto a global key",
       true,
       store::kScopeWindow,
       {CopyTarget::kHotKey, kCtrlB, ""},
       true,
       "",
       kCtrlB},
      {"reserved key, No",
       true,
       store::kScopeGlobal,
       {CopyTarget::kHotKey, win_d, ""},
       false,
       "-",
       0},
      {"reserved key, Yes",
       true,
       store::kScopeGlobal,
       {CopyTarget::kHotKey, win_d, ""},
       true,
       "",
       static_cast<uint16_t>(win_d)},
      {"plain right button, No",
       false,
       store::kScopeWindow,
       {CopyTarget::kHotKey, store::HotKeyIndex("RMouse"), ""},
       false,
       "-",
       0},
      {"empty Trigword",
       true,
       store::kScopeGlobal,
       {CopyTarget::kTrigword, -1, "  "},
       true,
       kNoTrigwordWasEntered,
       0},
      {"space inside",
       true,
       store::kScopeGlobal,
       {CopyTarget::kTrigword, -1, "a b"},
       true,
       capture::kInvalidTrigwordName,
       0},
      {"Trigword trimmed",
       true,
       store::kScopeGlobal,
       {CopyTarget::kTrigword, -1, " ab "},
       true,
       "",
       store::kTrigwordMacro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::MacroRecord record;
    record.scope.Set(c.scope);
    // The record starts at activation 3, so an unchanged 3 shows that the refusal wrote nothing.
    record.activation.Set(3);
    TCopyOrMove form(program_->index(), record, main_win_->second_window(), c.copy, "heading", {});
    const auto refusal = form.OkButtonClick(c.controls, c.answer);
    EXPECT_EQ(refusal ? (refusal->text.empty() ? "-" : refusal->text) : "", c.refusal);
    // The dialog is done exactly when the click is accepted.
    EXPECT_EQ(form.done(), c.refusal.empty());
    EXPECT_EQ(record.activation.Get(), c.refusal.empty() ? c.activation : 3);
    if (c.controls.target == CopyTarget::kTrigword && form.done()) {
      EXPECT_EQ(record.trigword.Get(), "ab");
    }
  }
}

TEST_F(MacroActivationTest, CopyAndRenameKeepEveryFieldTheDialogDoesNotChange) {
  Start();
  store::MacroRecord source;
  source.nickname.Set("Source");
  source.activation.Set(kCtrlB);
  source.scope.Set(store::kScopeWindow);
  source.scope_name.Set("Editor");
  source.top_most_only = 1;
  source.icon_name.Set("star.png");
  source.active = 0;
  source.last_modified.Set(45000.5);
  source.SetText("the text");
  const int n = program_->macro_file().WriteMacro(-1, source);
  main_win_->FillList();
  // The source is re-read so comparisons use the fields as the file stores them.
  source = Record(n);  // as the file keeps it

  // Copy to another hot key: a new last macro, the source untouched.
  view_.on_copy = [](TCopyOrMove& form) {
    EXPECT_FALSE(form.OkButtonClick({CopyTarget::kHotKey, 7, ""}));
  };
  main_win_->RowClick(n);
  main_win_->CopyClick();
  EXPECT_EQ(view_.copy_caption, "Copy Hot Key");
  EXPECT_EQ(view_.copy_heading, "COPY Ctrl+B TO");
  ASSERT_EQ(Count(), n + 1);
  store::MacroRecord expected = source;
  expected.activation.Set(7);
  // The copy matches the source byte for byte except for its hot key.
  EXPECT_EQ(Bytes(Record(n + 1)), Bytes(expected));
  EXPECT_EQ(Bytes(Record(n)), Bytes(source));
  EXPECT_EQ(view_.selected, n + 1);

  // Rename to a Trigword: in place.
  view_.on_copy = [](TCopyOrMove& form) {
    EXPECT_FALSE(form.OkButtonClick({CopyTarget::kTrigword, -1, "abc"}));
  };
  main_win_->RowClick(n);
  main_win_->RenameClick();
  EXPECT_EQ(view_.copy_caption, "Move Hot Key");
  EXPECT_EQ(view_.copy_heading, "MOVE Ctrl+B TO");
  ASSERT_EQ(Count(), n + 1);
  expected = source;
  expected.activation.Set(store::kTrigwordMacro);
  expected.trigword.Set("abc");
  // Renaming rewrites macro n in place; only activation and trigword change.
  EXPECT_EQ(Bytes(Record(n)), Bytes(expected));

  // Rename to a timed macro: the default schedule, and the schedule dialog, whatever it does.
  view_.on_copy = [](TCopyOrMove& form) {
    EXPECT_FALSE(form.OkButtonClick({CopyTarget::kTimed, -1, ""}));
  };
  main_win_->RenameClick();
  EXPECT_EQ(view_.copy_heading, "MOVE abc TO");
  // Renaming to a timed macro gives it a non-zero default schedule and shows the schedule dialog
  // once.
  EXPECT_EQ(view_.schedules_shown, 1);
  const store::MacroRecord timed = Record(n);
  EXPECT_EQ(timed.activation.Get(), store::kTimedMacro);
  EXPECT_NE(timed.schedule_kind.Get(), 0);
  EXPECT_EQ(timed.nickname.Get(), "Source");
  EXPECT_EQ(timed.Text(), "the text");

  // A cancelled dialog writes nothing.
  view_.on_copy = nullptr;
  main_win_->CopyClick();
  // The heading names macro n, which is now timed.
  EXPECT_EQ(view_.copy_heading, "COPY Timed Macro TO");
  EXPECT_EQ(Count(), n + 1);
  EXPECT_EQ(Bytes(Record(n)), Bytes(timed));
  EXPECT_TRUE(Messages().empty());
}

TEST(RemoveMenuItem, TheRemovedNumberLeavesAndLaterNumbersMoveDown) {
  struct Case {
    int removed;
    std::vector<uint16_t> before, after;
    bool changed;
  };
  // Each number above the removed one drops by one, and the removed number's first occurrence
  // leaves. For example, removing 1 from {5, 3, 8} gives {4, 2, 7}, while removing 9 changes
  // nothing and reports false.
  for (const Case& c : {Case{3, {5, 3, 8}, {4, 7}, true}, Case{5, {5, 3, 8}, {3, 7}, true},
                        Case{8, {5, 3, 8}, {5, 3}, true}, Case{9, {5, 3, 8}, {5, 3, 8}, false},
                        Case{1, {5, 3, 8}, {4, 2, 7}, true}, Case{2, {3, 3}, {2, 2}, true},
                        Case{3, {3, 3}, {3}, true}, Case{4, {}, {}, false}}) {
    SCOPED_TRACE(c.removed);
    store::MacroRecord menu;
    menu.SetMenuItems(c.before);
    // MenuLists is true exactly when the number is among the menu's items.
    EXPECT_EQ(MenuLists(menu, c.removed),
              std::find(c.before.begin(), c.before.end(), c.removed) != c.before.end());
    EXPECT_EQ(RemoveMenuItem(menu, c.removed), c.changed);
    EXPECT_EQ(menu.MenuItems(), c.after);
    // The slot the last item left is cleared.
    if (c.after.size() < c.before.size()) {
      // Items take two bytes each from byte 2 of macro_text. The two bytes just past the new last
      // item must be zero.
      EXPECT_EQ(menu.macro_text[2 + 2 * c.after.size()], 0);
      EXPECT_EQ(menu.macro_text[3 + 2 * c.after.size()], 0);
    }
  }
}

// The menus are renumbered before the macro is taken out of the file; when taking it out
// fails (here the file cannot be written whole again), they go back to what they listed.
TEST_F(MacroActivationTest, AFailedRemovalLeavesTheMenusAsTheyWere) {
  std::vector<store::MacroRecord> macros(10);
  for (size_t k = 0; k < macros.size(); ++k) {
    // Macro k + 1 gets activation 20 + k, so macro 3 has 22.
    macros[k].activation.Set(static_cast<uint16_t>(20 + k));
    macros[k].scope.Set(store::kScopeWindow);
    macros[k].active = 1;
  }
  Start(macros);
  const int menu = AddMenu({5, 3, 8});
  // Three more macros follow the menu, so its record isn't the last in the file.
  for (int k = 0; k < 3; ++k) AddMacro(static_cast<uint16_t>(40 + k), store::kScopeWindow);
  const int count = Count();
  ASSERT_GT(count, menu + 1);

  // One Yes for the removal question and one for the question about the menu that lists macro 3.
  sim_.message_boxes.Answer(MessageResult::kYes);
  sim_.message_boxes.Answer(MessageResult::kYes);
  main_win_->RowClick(3);
  // The menu's record can be written in place; the file without macro 3 cannot be written.
  struct rlimit old_limit {};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // SIGXFSZ is ignored, so a write past the size limit fails instead of ending the process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  // The limit is count - 2 records. The menu's record ends by then because menu <= count - 2, but
  // the rewritten file of count - 1 records doesn't fit.
  limit.rlim_cur = static_cast<rlim_t>(count - 2) * store::kMacroRecordSize;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  main_win_->RemoveClick();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  // Nothing was removed, the menu lists its old numbers again, and macro 3 is still the one with
  // activation 22.
  EXPECT_EQ(Count(), count);
  EXPECT_EQ(Record(menu).MenuItems(), (std::vector<uint16_t>{5, 3, 8}));
  EXPECT_EQ(Record(3).activation.Get(), 22);
}

TEST_F(MacroActivationTest, RemovalAsksAndRenumbersEveryPopupMenu) {
  // Ten hot-key macros, the four system macros, a menu listing 5, 3, 8 and one listing 9.
  std::vector<store::MacroRecord> macros(10);
  for (size_t k = 0; k < macros.size(); ++k) {
    macros[k].activation.Set(static_cast<uint16_t>(20 + k));
    macros[k].scope.Set(store::kScopeWindow);
    macros[k].active = 1;
  }
  Start(macros);
  // Ten macros plus the four system macros, so the menus become 15 and 16.
  ASSERT_EQ(Count(), 14);
  const int menu = AddMenu({5, 3, 8});
  const int other = AddMenu({9});
  const std::string question = "Delete: Are you sure you want to remove \"" +
                               store::HotKeyName(Record(3).activation.Get()) + "\"?";
  const std::string in_menu = "Delete: " + RemoveFromMenuQuestion(Record(3));

  // No to either question changes nothing.
  for (int refused_at : {0, 1}) {
    // In pass 0 the first question gets No. In pass 1 it gets Yes and the menu question gets No.
    SCOPED_TRACE(refused_at);
    if (refused_at == 1) sim_.message_boxes.Answer(MessageResult::kYes);
    sim_.message_boxes.Answer(MessageResult::kNo);
    main_win_->RowClick(3);
    main_win_->RemoveClick();
    EXPECT_EQ(Messages().size(), static_cast<size_t>(refused_at + 1));
    EXPECT_EQ(Count(), 16);
    EXPECT_EQ(Record(menu).MenuItems(), (std::vector<uint16_t>{5, 3, 8}));
  }

  main_win_->RowClick(3);
  main_win_->RemoveClick();
  // Macro 3 is listed in a menu, so both questions are asked.
  EXPECT_EQ(Messages(), (std::vector<std::string>{question, in_menu}));
  ASSERT_EQ(Count(), 15);
  // Every menu moved down one place. Numbers above 3 dropped by one and 3 left, so {5, 3, 8}
  // became {4, 7} and {9} became {8}.
  EXPECT_EQ(Record(menu - 1).MenuItems(), (std::vector<uint16_t>{4, 7}));
  EXPECT_EQ(Record(other - 1).MenuItems(), (std::vector<uint16_t>{8}));
  // The macro that was 4, with activation 23, is now macro 3.
  EXPECT_EQ(Record(3).activation.Get(), 23);  // the macros behind it moved down
  EXPECT_EQ(main_win_->selected_macro(), 3);
  EXPECT_EQ(view_.selected, 3);
  EXPECT_EQ(view_.rows.size(), 15u);

  // A menu that is removed takes nothing from the other; the last row stays selected when the
  // list shrinks under it.
  main_win_->RowClick(15);
  main_win_->RemoveClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Delete: Are you sure you want to remove \"" +
                                                 store::HotKeyName(9) + "\"?"});
  ASSERT_EQ(Count(), 14);
  EXPECT_EQ(Record(menu - 1).MenuItems(), (std::vector<uint16_t>{4, 7}));
  EXPECT_EQ(main_win_->selected_macro(), 14);
}

TEST_F(MacroActivationTest, RemovalQuestionsNameTheMacro) {
  store::MacroRecord macro;
  macro.activation.Set(store::kTimedMacro);
  // Timed macros are named "Timed Macro", Trigwords as "the Trigword" with their name, and hot
  // keys by the key's name.
  EXPECT_EQ(RemoveQuestion(macro), "Are you sure you want to remove \"Timed Macro\"?");
  macro.activation.Set(store::kTrigwordMacro);
  macro.trigword.Set("tw");
  EXPECT_EQ(RemoveQuestion(macro), "Are you sure you want to remove the Trigword \"tw\"?");
  EXPECT_EQ(RemoveFromMenuQuestion(macro),
            "This macro is contained in a \"Popup Menu\".  It will be removed from the \"Popup "
            "Menu\".  Are you sure you want to remove \"tw\"?");
  macro.activation.Set(kCtrlB);
  EXPECT_EQ(RemoveQuestion(macro), "Are you sure you want to remove \"Ctrl+B\"?");
}

TEST_F(MacroActivationTest, RemovingATimedMacroRecomputesTheSchedule) {
  Start();
  const int n = AddMacro(store::kTimedMacro, store::kScopeGlobal);
  // Scheduling the single timed macro starts the scheduler timer.
  main_win_->scheduler().CheckAndSetTime();
  ASSERT_TRUE(view_.timers.count(kSchedulerTimer));
  main_win_->RowClick(n);
  main_win_->RemoveClick();
  // Once the only timed macro is removed, the schedule is recomputed and the timer is gone.
  EXPECT_FALSE(view_.timers.count(kSchedulerTimer));
  // The selection moves to the macro before the removed one.
  EXPECT_EQ(main_win_->selected_macro(), n - 1);
}

}  // namespace
}  // namespace quillomat::management
