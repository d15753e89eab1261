// Capture runs on the simulated desktop: what a start publishes, the refusals, the capture
// file, the end that stores the macro, "Capture Complete" and "Capture Macro", and runs that
// cannot go on.

#include "capture/capture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "main_win_test_util.h"
#include "management/main_win.h"
#include "startup/settings_file.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;
using activation::kCapturedChar;
using activation::kCaptureEnded;
using capture::CapCompleteControls;
using capture::TCapComplete;

class CaptureTest : public testutil::MainWinFixture {
 protected:
  // Every test starts with the simulated view's tray flag set. The flag is set here rather than in
  // Start, so a test that restarts the program within one run keeps it.
  CaptureTest() : MainWinFixture("capture") { view_.tray = true; }

  // The program started with the given switches, its main window created; "TERM" is in front.
  void Start(std::vector<std::string> arguments = {}) {
    // The two capture settings are cleared only after StartProgram, because settings() reaches
    // them through program_. With them cleared, a start shows no "Start Capture" message and
    // writes no speed tag. Tests that check either one turn it back on themselves. "TERM" is
    // opened last so it is the foreground window when a capture begins.
    StartProgram(arguments);
    settings().capture_prompt = false;
    settings().capture_time = false;
    term_ = sim_.windows.Open("Terminal", "TERM");
  }
  void CreateWindow() {
    // The hook call log is cleared after the window is made, so assertions on hooks_->calls() see
    // only what the test itself caused. QuickCaptureRefusals checks for an empty log this way.
    MainWinFixture::CreateWindow();
    hooks_->ClearCalls();
  }

  int AddMacro(uint16_t activation, uint16_t scope, const std::string& trigword = "") {
    // The record is appended (slot -1) with nickname "Old" and text "old text". Tests compare
    // against these values to see whether a record was overwritten. The return value is the new
    // index count, which is also the new macro's 1-based number. With the four macros the fixture
    // starts with, the first call returns 5.
    store::MacroRecord r;
    r.nickname.Set("Old");
    r.activation.Set(activation);
    r.scope.Set(scope);
    r.trigword.Set(trigword);
    r.active = 1;
    r.SetText("old text");
    EXPECT_TRUE(program_->macro_file().WriteMacro(-1, r));
    return program_->index().Count();
  }

  void Type(const std::string& text) {
    // Each byte is posted as its own kCapturedChar, carrying the byte as the third argument, and
    // then one pump handles them all before returning. Iterating as unsigned char keeps bytes
    // above 127 from turning negative. An embedded NUL is posted like any other byte.
    for (unsigned char c : text) hooks_->PostMessage(kCapturedChar, 0, c);
    sim_.event_loop.PumpOnce(0);
  }
  void StopKey(uint32_t macro_number) {
    // The macro number goes in the message's second argument. It is the number the capture was
    // published under, such as 5 for a quick capture's placeholder on the fixture's four-macro
    // file.
    hooks_->PostMessage(kCaptureEnded, macro_number);
    sim_.event_loop.PumpOnce(0);
  }

  store::MacroRecord Record(int n) {
    // This reads 1-based macro n straight from the macro file, not from the list. A failed read is
    // a test failure, and a default record is returned in that case.
    store::MacroRecord r;
    EXPECT_TRUE(program_->macro_file().ReadMacro(n, r));
    return r;
  }
  std::string FileText(const std::string& path) {
    // A missing file and an empty file both give "". Tests that must tell them apart check
    // fs::exists as well.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // This is the file that characters go to while a capture records. A failed end leaves the
  // recording in it.
  std::string CaptureFile() { return paths_.program_dir + "/TempCap.Txt"; }
  startup::SettingsRecord& settings() { return program_->settings(); }
  // This is the shared index as the hooks side sees it, so tests check what a start or end
  // actually published.
  const store::SharedIndex& published() { return hooks_->Shared(); }
  capture::MacroCapture& capture() { return main_win_->capture(); }
  // What the user is told when another program has added one byte to the macro file and a
  // macro is to be added.
  std::vector<std::string> LengthenedFileBoxes() {
    // These are the two message boxes that follow from appending one "x" to the loaded file, hence
    // "1 bytes". The first box is the notice that the file was read again. The second is the
    // refusal to add a macro.
    const std::string& path = settings().current_file;
    return {"Warning: The macro file " + path +
                " was changed by another program. It has been read again.\n\nThe macro file " +
                path +
                " ends in an incomplete macro (1 bytes), which was not loaded. It stays in the "
                "file unchanged.\n\nNew macros cannot be added to this file.",
            "Error: Saving of keystrokes failed.\n\n" + path +
                " does not end after its last loaded macro (it holds more than 500 macros or "
                "ends in an incomplete one), so nothing can be added to it."};
  }
  // Another program writes the macro file anew: records in the order given by their numbers
  // now (0: a new macro named "Other"), renamed over the file.
  void RewriteOutside(const std::vector<int>& order) {
    // All records are read from the current file before anything is written. The rename at the end
    // replaces that file, so reading in the same loop as writing would see the new contents. For
    // example, {1, 2, 3, 4, 0, 5} puts the new "Other" at 5 and moves the old macro 5 to 6.
    std::vector<store::MacroRecord> records;
    for (int n : order) {
      store::MacroRecord r;
      if (n == 0) {
        r.nickname.Set("Other");
        r.activation.Set(9);
        r.scope.Set(store::kScopeGlobal);
        r.active = 1;
      } else {
        std::ifstream in(settings().current_file, std::ios::binary);
        // Record n starts at (n - 1) * kMacroRecordSize, so n = 5 is read from offset 4 *
        // kMacroRecordSize.
        in.seekg(static_cast<std::streamoff>((n - 1) * store::kMacroRecordSize));
        uint8_t bytes[store::kMacroRecordSize];
        in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
        r = store::MacroRecord::FromBytes(bytes);
      }
      records.push_back(r);
    }
    const std::string temp = settings().current_file + ".new";
    {
      std::ofstream out(temp, std::ios::binary);
      for (const auto& r : records) {
        uint8_t bytes[store::kMacroRecordSize];
        r.ToBytes(bytes);
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
      }
    }
    fs::rename(temp, settings().current_file);
  }
  std::string ChangedNotice() {
    // This is the warning shown each time a changed macro file is read again. It is also the first
    // line of LengthenedFileBoxes.
    return "Warning: The macro file " + settings().current_file +
           " was changed by another program. It has been read again.";
  }
  std::vector<std::string> BoxTexts() {
    // These are boxes from sim_.message_boxes, each given as "title: text". The program's own
    // message forms are counted apart in forms_.messages().
    std::vector<std::string> texts;
    for (const auto& box : sim_.message_boxes.shown()) texts.push_back(box.title + ": " + box.text);
    return texts;
  }

  // This is the "Terminal" window opened by Start, used where a test needs the window that was in
  // front before the program's own.
  platform::WindowId term_ = platform::kNoWindow;
};

TEST_F(CaptureTest, QuickCaptureReservesTheMacroAndPublishesOptionsAndStopKey) {
  Start();
  // These are set after Start, which cleared capture_prompt, and before CreateWindow. The first
  // capture then runs with the prompt on, double Alt off, and recording relative to windows.
  settings().capture_prompt = true;
  settings().capture_double_alt = false;
  settings().capture_relative_to_screen = false;
  CreateWindow();

  main_win_->StartCapture1Click();

  // The placeholder macro is in the file and the list from the start.
  ASSERT_EQ(program_->index().Count(), 5);
  // The fixture's file holds 4 macros, so the placeholder is appended as number 5. It is a global
  // Trigword macro "capture" from the start.
  const store::MacroRecord placeholder = Record(5);
  EXPECT_EQ(placeholder.nickname.Get(), "Capture");
  EXPECT_EQ(placeholder.trigword.Get(), "capture");
  EXPECT_EQ(placeholder.activation.Get(), store::kTrigwordMacro);
  EXPECT_EQ(placeholder.scope.Get(), store::kScopeGlobal);
  EXPECT_EQ(placeholder.top_most_only, 1);
  EXPECT_EQ(view_.rows.size(), 5u);

  const store::SharedIndex& p = published();
  EXPECT_EQ(p.capture_macro.Get(), 5u);
  EXPECT_EQ(p.capture_keys, 1);
  EXPECT_EQ(p.capture_mouse, 1);
  EXPECT_EQ(p.capture_relative_to_screen, 0);
  EXPECT_EQ(p.capture_time, 0);
  // Window sizes are 1 here because recording is not relative to the screen
  // (WindowSizesAreRecordedOnlyForWindowRelativeMouseCapture covers the other cases). Both copies
  // are expected to agree.
  EXPECT_EQ(p.capture_window_sizes, 1);
  EXPECT_EQ(p.capture_window_sizes_copy, 1);
  EXPECT_EQ(p.capture_double_alt, 0);
  EXPECT_EQ(p.capture_started, 1);
  // "Start / Stop Capture"'s Ctrl+Alt+Shift+X, and no second stop key.
  EXPECT_EQ(p.stop_key_code.Get(), 'X');
  // A zero mouse button means the stop is by key alone.
  EXPECT_EQ(p.stop_mouse_button.Get(), 0u);
  // The four modifier flags are compared as one vector so that a failure prints all of them.
  EXPECT_EQ(std::vector<int>({p.stop_ctrl, p.stop_alt, p.stop_shift, p.stop_win}),
            std::vector<int>({1, 1, 1, 0}));
  EXPECT_EQ(p.second_stop_present, 0);
  EXPECT_EQ(p.capture_on, 1);
  // The options and stop key are out before recording is switched on.
  const auto& calls = hooks_->calls();
  // The last hook call is the one that switches recording on. Every option and stop key published
  // before it is already in place when characters begin to arrive.
  EXPECT_EQ(calls.back(), "QlxUpCaptureOn");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "QlxUpCapture"), calls.end());

  // There is exactly one message because capture_prompt was switched back on above.
  ASSERT_EQ(forms_.messages().size(), 1u);
  EXPECT_EQ(forms_.messages()[0].title, "Start Capture");
  EXPECT_EQ(forms_.messages()[0].text,
            "Quillomat 98 macro capture will now start.\r\n\r\nUse Ctrl+Alt+Shift+X to stop the "
            "capture.");
  EXPECT_TRUE(view_.recording);
  EXPECT_TRUE(main_win_->CaptureInProgress());
  // With capture_time off, the start writes nothing to the capture file. Compare the
  // "<SPEED:00002>" prefix when it is on.
  EXPECT_EQ(FileText(CaptureFile()), "");

  // While it records, hot keys play nothing.
  AddMacro(0, store::kScopeGlobal);
  // The macro added while recording is number 6, a global macro with activation 0. The hot key
  // press below is sent with window 0.
  sim_.input.Clear();
  hooks_->PostMessage(activation::kHotKeyPressed, 0, 0);
  sim_.event_loop.PumpOnce(0);
  EXPECT_TRUE(sim_.input.events().empty());
  // This is the only box, a warning carrying kCaptureRefusal, and no input events were sent.
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Warning: " + std::string(activation::kCaptureRefusal)});
}

TEST_F(CaptureTest, WindowSizesAreRecordedOnlyForWindowRelativeMouseCapture) {
  Start();
  CreateWindow();
  struct Case {
    bool mouse, relative_to_screen, window_size;
    uint8_t expected;
  };
  // Window sizes are expected only in the first case: mouse on, relative to windows, and window
  // size on. Turning any one of these off gives 0.
  for (const Case& c : {Case{true, false, true, 1}, Case{true, true, true, 0},
                        Case{false, false, true, 0}, Case{true, false, false, 0}}) {
    settings().capture_mouse = c.mouse;
    settings().capture_relative_to_screen = c.relative_to_screen;
    settings().capture_window_size = c.window_size;
    ASSERT_TRUE(capture().StartACapture());
    EXPECT_EQ(published().capture_window_sizes, c.expected);
    EXPECT_EQ(published().capture_window_sizes_copy, c.expected);
    // Each case ends its capture so that the next StartACapture is not refused as already running.
    main_win_->EndCapture1Click();
  }
}

TEST_F(CaptureTest, QuickCaptureRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool already_running;
    bool full;
    const char* text;
  };
  // Both browse switches give the same refusal.
  const Case cases[] = {
      {"browse mode", {"/B"}, false, false, capture::kBrowseModeRefusal},
      {"browse all mode", {"/BA"}, false, false, capture::kBrowseModeRefusal},
      {"already running", {}, true, false, capture::kCaptureRunningRefusal},
      {"500 macros", {}, false, true, capture::kMaxMacrosRefusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window and program are dropped and the root folder removed. Each case then starts from a
    // fresh program and macro file, with no capture left over.
    main_win_.reset();
    program_.reset();
    fs::remove_all(root_);
    Start(c.arguments);
    // This fills the file to kMaxMacros with window-scope macros, so a placeholder would be macro
    // kMaxMacros + 1.
    if (c.full) {
      while (program_->index().Count() < store::kMaxMacros) AddMacro(0, store::kScopeWindow);
    }
    CreateWindow();
    if (c.already_running) {
      // A first capture is started here so that the second one below meets a capture that is
      // already running.
      ASSERT_TRUE(capture().StartACapture());
    }
    // The count, message total and cleared call log taken here let the checks below prove that a
    // refused start adds no macro and publishes nothing. It also shows exactly one more message,
    // an "Error".
    const int count = program_->index().Count();
    const size_t messages = forms_.messages().size();
    hooks_->ClearCalls();

    EXPECT_FALSE(capture().StartACapture());
    ASSERT_EQ(forms_.messages().size(), messages + 1);
    EXPECT_EQ(forms_.messages().back().title, "Error");
    EXPECT_EQ(forms_.messages().back().text, c.text);
    EXPECT_EQ(program_->index().Count(), count);
    EXPECT_TRUE(hooks_->calls().empty());
    // A refusal leaves the state as it was. In the "already running" case, the first capture is
    // still in progress.
    EXPECT_EQ(main_win_->CaptureInProgress(), c.already_running);
  }
}

TEST_F(CaptureTest, CharactersGoToTheFileAtOnceUntilTheEnd) {
  Start();
  settings().capture_time = true;
  // Speed 2 appears in the file as the five-digit tag "<SPEED:00002>".
  settings().capture_speed = 2;  // half speed
  CreateWindow();
  main_win_->StartCapture1Click();
  EXPECT_EQ(FileText(CaptureFile()), "<SPEED:00002>");

  // The four bytes include a NUL. The file afterwards holds "abc", so the NUL is not written.
  Type(std::string("ab\0c", 4));
  // Flushed with every character: the file holds them while the capture still runs.
  EXPECT_EQ(FileText(CaptureFile()), "<SPEED:00002>abc");

  // "Capture Complete" closes without "&Ok": the placeholder keeps its values.
  StopKey(5);
  // capture_forms_.shown counts every capture dialog shown. No on_cap_complete handler is set, so
  // "Capture Complete" closes without "&Ok".
  EXPECT_EQ(capture_forms_.shown, 1);
  // The characters typed after the end are not in the macro, which shows that recording stopped at
  // the first stop key.
  Type("zz");
  StopKey(5);  // a stop key reported twice ends nothing more
  EXPECT_EQ(capture_forms_.shown, 1);

  const store::MacroRecord macro = Record(5);
  EXPECT_EQ(macro.Text(), "<SPEED:00002>abc");
  EXPECT_EQ(macro.trigword.Get(), "capture");
  EXPECT_EQ(macro.activation.Get(), store::kTrigwordMacro);
  // The capture file is deleted once its text is in the macro.
  EXPECT_FALSE(fs::exists(CaptureFile()));
  EXPECT_EQ(published().capture_on, 0);
  EXPECT_FALSE(view_.recording);
  EXPECT_FALSE(main_win_->CaptureInProgress());
  // The list selects the macro just captured.
  EXPECT_EQ(view_.selected, 5);
  // The deactivation that follows the end is not taken for the user leaving the program.
  EXPECT_TRUE(main_win_->TakeCaptureEndedFlag());
  EXPECT_FALSE(main_win_->TakeCaptureEndedFlag());
}

TEST_F(CaptureTest, TextTooLongForAMacroIsPlayedFromAFileOfItsOwn) {
  Start();
  CreateWindow();
  struct Case {
    size_t length;
    bool ql0_exists;
    const char* file;  // nullptr: the text is the macro's
  };
  for (const Case& c :
       {Case{5000, false, nullptr}, Case{5001, false, "QL0.TXT"}, Case{5001, true, "QL1.TXT"}}) {
    SCOPED_TRACE(c.length);
    const std::string ql0 = paths_.program_dir + "/QL0.TXT";
    // QL0.TXT is removed first in every case, so the third case starts from its own "older" file,
    // not the one the second case wrote.
    fs::remove(ql0);
    if (c.ql0_exists) std::ofstream(ql0) << "older";
    std::string text(c.length, 'k');
    // The last character differs from the rest, so a text cut short by even one character would
    // not compare equal.
    text.back() = 'e';
    ASSERT_TRUE(capture().StartACapture());
    // Each case adds a new placeholder, so its number is taken from the capture rather than
    // assumed.
    const int n = capture().macro_number();
    Type(text);
    main_win_->EndCapture1Click();

    const store::MacroRecord macro = Record(n);
    if (!c.file) {
      EXPECT_EQ(macro.Text(), text);
    } else {
      const std::string path = paths_.program_dir + "/" + c.file;
      // The macro's text then names the file that holds the recording, as "<TFILE:" + path + ">".
      EXPECT_EQ(macro.Text(), "<TFILE:" + path + ">");
      EXPECT_EQ(FileText(path), text);
    }
    if (c.ql0_exists) {
      EXPECT_EQ(FileText(ql0), "older");
    }
    EXPECT_FALSE(fs::exists(CaptureFile()));
  }
}

TEST_F(CaptureTest, CaptureCompleteRefusesGlobalOnAGlobalKeyAndScopesToTheProgramInFront) {
  Start();
  // Because of this macro, the quick capture's placeholder is number 6.
  AddMacro(0, store::kScopeGlobal);  // Ctrl+A, macro 5
  CreateWindow();
  std::vector<std::string> refusals;
  capture_forms_.on_cap_complete = [&](TCapComplete& dialog) {
    EXPECT_FALSE(view_.visible);  // the main window is out of the way meanwhile
    // Hot key 0 is Ctrl+A, which global macro 5 already uses, so the first "&Ok" with global on is
    // refused. The second, with global off, is accepted and returns nullopt.
    CapCompleteControls c = dialog.FormShow();
    c.hot_key = 0;
    c.nickname = "Editor hello";
    if (auto refusal = dialog.OkButtonClick(c)) refusals.push_back(refusal->text);
    c.global = false;
    EXPECT_EQ(dialog.OkButtonClick(c), std::nullopt);
  };
  main_win_->StartCapture1Click();
  Type("hello");
  // The program in front at the end, not at the start, is the macro's.
  const platform::WindowId editor = sim_.windows.Open("Notes - Editor", "EDITOR");
  StopKey(6);

  EXPECT_EQ(refusals, std::vector<std::string>{capture::kGlobalHotKeyInUse});
  const store::MacroRecord macro = Record(6);
  // The activation is 0 because the refused "&Ok" did not change the controls, and the accepted
  // one kept hot_key 0.
  EXPECT_EQ(macro.activation.Get(), 0);
  EXPECT_EQ(macro.nickname.Get(), "Editor hello");
  EXPECT_EQ(macro.scope.Get(), store::kScopeProgram);
  EXPECT_EQ(macro.scope_name.Get(), "EDITOR");
  EXPECT_EQ(macro.top_most_only, 1);
  EXPECT_EQ(macro.Text(), "hello");
  EXPECT_TRUE(view_.visible);
  EXPECT_TRUE(forms_.messages().empty());  // no "Capture" message after a quick capture

  // Ctrl+A now plays the captured macro where the editor is in front.
  sim_.windows.Activate(editor);
  // The activation message tells the program the editor is in front, so the hot key sent next with
  // the editor's id selects the program-scope macro.
  hooks_->PostMessage(activation::kWindowActivated, static_cast<uint32_t>(editor));
  sim_.input.Clear();
  hooks_->PostMessage(activation::kHotKeyPressed, 0, static_cast<int64_t>(editor));
  sim_.event_loop.PumpOnce(0);
  std::string typed;
  for (const auto& e : sim_.input.events()) {
    // Only key-downs are gathered, and only the first five are checked. The virtual keys of
    // letters are upper case, so "hello" plays as "HELLO".
    if (e.kind == sim::SimInput::Event::kKey && !e.up) typed += static_cast<char>(e.vk);
  }
  EXPECT_EQ(typed.substr(0, 5), "HELLO");
}

TEST_F(CaptureTest, RecaptureStopsOnTheMacrosOwnHotKeyToo) {
  struct Case {
    const char* what;
    uint16_t activation;
    std::string trigword;
    const char* second_label;
    const char* done;
  };
  // The label that offers the macro's own key is shown only for a hot key macro. A Trigword macro
  // has no second stop key.
  const Case cases[] = {
      {"hot key", 1, "", "Or Press Ctrl+B to end capture",
       "Quillomat 98 capture is complete for Ctrl+B."},
      {"Trigword", store::kTrigwordMacro, "tw", "",
       "Quillomat 98 capture is complete for Trigword: tw."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_win_.reset();
    program_.reset();
    fs::remove_all(root_);
    // The playback forms are reset so that each case counts only its own "Capture" message.
    forms_ = sim::SimPlaybackForms();
    Start();
    const int n = AddMacro(c.activation, store::kScopeGlobal, c.trigword);
    CreateWindow();
    // Macro n here is the one AddMacro appended, number 5 on a fresh file.
    ASSERT_TRUE(main_win_->CanRecapture(n));

    // The lambda copies what the dialog showed and then starts the capture with program scope and
    // a padded nickname. DoCapture runs it before returning.
    capture::CaptureKeysForm form;
    capture_forms_.on_capture_keys = [&](capture::TCaptureKeys& dialog) {
      form = dialog.FormShow();
      capture::CaptureKeysChoice choice;
      choice.options = form.options;
      choice.options.time = false;
      choice.program_scope = true;
      // The spaces around the nickname are trimmed before it is written, as the "Renamed" read
      // back below shows.
      choice.nickname = "  Renamed  ";
      dialog.StartCaptureClick(choice);
    };
    main_win_->DoCapture(n);

    EXPECT_EQ(form.stop_label, "Press Ctrl+Alt+Shift+X to end capture");
    EXPECT_EQ(form.second_label, c.second_label);
    // The dialog starts with the macro's present nickname.
    EXPECT_EQ(form.nickname, "Old");
    EXPECT_FALSE(form.program_forced);
    const store::SharedIndex& p = published();
    EXPECT_EQ(p.capture_macro.Get(), static_cast<uint32_t>(n));
    if (c.activation == 1) {
      EXPECT_EQ(p.second_stop_present, 1);
      // Activation 1 is published as the second stop key 'B' with only Ctrl held, matching the
      // "Ctrl+B" label.
      EXPECT_EQ(p.second_stop_key_code.Get(), 'B');
      EXPECT_EQ(std::vector<int>({p.second_stop_ctrl, p.second_stop_alt, p.second_stop_shift,
                                  p.second_stop_win}),
                std::vector<int>({1, 0, 0, 0}));
    } else {
      EXPECT_EQ(p.second_stop_present, 0);
    }
    EXPECT_EQ(p.capture_on, 1);
    // The program leaves the screen while it records.
    EXPECT_TRUE(view_.minimised);
    // The dialog's nickname and scope are in the file while it records.
    EXPECT_EQ(Record(n).nickname.Get(), "Renamed");
    // Any running capture keeps macros from playing, not only a quick one.
    EXPECT_TRUE(main_win_->CaptureInProgress());
    // A recapture is in progress without being a quick capture.
    EXPECT_FALSE(capture().QuickInProgress());

    Type("xy");
    // The window in front at the stop, not at the start, again sets the program scope.
    sim_.windows.Open("Editor", "EDITOR");
    StopKey(static_cast<uint32_t>(n));

    // The one dialog counted is "Capture Macro". A recapture ends without "Capture Complete".
    EXPECT_EQ(capture_forms_.shown, 1);  // no "Capture Complete"
    const store::MacroRecord macro = Record(n);
    EXPECT_EQ(macro.Text(), "xy");
    // The activation is kept: a recapture changes the text, nickname and scope only.
    EXPECT_EQ(macro.activation.Get(), c.activation);
    EXPECT_EQ(macro.scope.Get(), store::kScopeProgram);
    EXPECT_EQ(macro.scope_name.Get(), "EDITOR");
    EXPECT_EQ(macro.top_most_only, 1);
    ASSERT_EQ(forms_.messages().size(), 1u);
    EXPECT_EQ(forms_.messages()[0].title, "Capture");
    EXPECT_EQ(forms_.messages()[0].text, c.done);
    EXPECT_FALSE(view_.minimised);
    EXPECT_EQ(view_.selected, n);
    EXPECT_FALSE(main_win_->CaptureInProgress());
    // capture_forms_ is not replaced between cases, so its count is reset by hand.
    capture_forms_.shown = 0;
  }
}

TEST_F(CaptureTest, InTrayModeRecaptureHandsTheScreenToTheWindowInFrontBefore) {
  Start();
  settings().use_tray = true;
  const int n = AddMacro(1, store::kScopeGlobal);
  CreateWindow();
  // Telling the program that "TERM" was activated makes it the window the screen is handed back
  // to.
  hooks_->PostMessage(activation::kWindowActivated, static_cast<uint32_t>(term_));
  sim_.event_loop.PumpOnce(0);
  // The program's own window is in front when the dialog opens.
  sim_.windows.Open("Quillomat 98", "QUILLOMAT");
  // The lambda starts the capture with the shown options, scope not forced to the program, and
  // nickname "x".
  capture_forms_.on_capture_keys = [](capture::TCaptureKeys& dialog) {
    dialog.StartCaptureClick({dialog.FormShow().options, false, "x"});
  };
  main_win_->DoCapture(n);
  // In tray mode the main window is hidden rather than minimised, and the terminal is back in
  // front.
  EXPECT_FALSE(view_.visible);
  EXPECT_FALSE(view_.minimised);
  EXPECT_EQ(sim_.windows.Foreground(), term_);

  main_win_->EndCapture1Click();
  // Ending the capture shows the window again.
  EXPECT_TRUE(view_.visible);
}

TEST_F(CaptureTest, WhatMayBeRecaptured) {
  Start();
  const int hot = AddMacro(1, store::kScopeGlobal);
  const int word = AddMacro(store::kTrigwordMacro, store::kScopeGlobal, "tw");
  const int timed = AddMacro(store::kTimedMacro, store::kScopeGlobal);
  const int menu = AddMacro(2, store::kScopePopupMenu);
  CreateWindow();
  EXPECT_TRUE(main_win_->CanRecapture(hot));
  EXPECT_TRUE(main_win_->CanRecapture(word));
  EXPECT_FALSE(main_win_->CanRecapture(timed));
  EXPECT_FALSE(main_win_->CanRecapture(menu));
  // This covers macro 0, macro 1 and the number one past the last macro, none of which may be
  // recaptured.
  EXPECT_FALSE(main_win_->CanRecapture(1));  // SYSTEM
  EXPECT_FALSE(main_win_->CanRecapture(0));
  EXPECT_FALSE(main_win_->CanRecapture(menu + 1));

  main_win_.reset();
  program_.reset();
  // The root is not removed here, so the restart in browse mode reads the same file and `hot`
  // names the same macro.
  Start({"/B"});
  CreateWindow();
  EXPECT_FALSE(main_win_->CanRecapture(hot));
}

TEST_F(CaptureTest, RecaptureOfAHotKeyAGlobalMacroHasOffersOnlyProgramScope) {
  Start();
  // Macro 5 holds activation 1 globally. Recapturing macro 6, which has the same key, therefore
  // offers program scope only, with global unchecked.
  AddMacro(1, store::kScopeGlobal);
  const int n = AddMacro(1, store::kScopeWindow);
  CreateWindow();
  capture::CaptureKeysForm form;
  capture_forms_.on_capture_keys = [&](capture::TCaptureKeys& dialog) {
    form = dialog.FormShow();
    // The dialog is cancelled before any capture starts.
    dialog.Cancelled();
  };
  main_win_->DoCapture(n);
  EXPECT_TRUE(form.program_forced);
  EXPECT_FALSE(form.options.global);
  // Cancelled: nothing published, nothing written.
  EXPECT_EQ(published().capture_on, 0);
  EXPECT_EQ(Record(n).nickname.Get(), "Old");
  EXPECT_FALSE(main_win_->CaptureInProgress());
}

TEST_F(CaptureTest, ACaptureFileThatCannotBeMadeAbandonsTheRunCleanly) {
  Start();
  CreateWindow();
  // A folder where the capture file belongs.
  fs::create_directories(CaptureFile());
  // The directory makes opening the capture file fail with EISDIR. The error box gives the path
  // and the system's text for that error.
  EXPECT_FALSE(capture().StartACapture());
  ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim_.message_boxes.shown()[0].title, "Error");
  EXPECT_EQ(sim_.message_boxes.shown()[0].text, CaptureFile() + ": " + std::strerror(EISDIR));
  // The count is back at 4, so the placeholder written for the start was not left in the file.
  EXPECT_EQ(program_->index().Count(), 4);
  EXPECT_EQ(published().capture_on, 0);
  EXPECT_FALSE(view_.recording);
  EXPECT_FALSE(main_win_->CaptureInProgress());

  // The same for "Capture Macro".
  const int n = AddMacro(1, store::kScopeGlobal);
  // Here the failure shows inside the dialog: after "Start Capture" it reports not started, and
  // the old nickname stays in the file.
  capture_forms_.on_capture_keys = [](capture::TCaptureKeys& dialog) {
    dialog.StartCaptureClick({dialog.FormShow().options, false, "New name"});
    EXPECT_FALSE(dialog.started());
  };
  main_win_->DoCapture(n);
  EXPECT_EQ(published().capture_on, 0);
  EXPECT_EQ(Record(n).nickname.Get(), "Old");
  EXPECT_FALSE(main_win_->CaptureInProgress());
}

TEST_F(CaptureTest, ACaptureFileThatCannotBeWrittenEndsTheRecording) {
  Start();
  CreateWindow();
  fs::create_directories(paths_.program_dir);
  // Every write to /dev/full fails with ENOSPC. Characters are flushed as they come, so the first
  // typed character already ends the recording.
  fs::create_symlink("/dev/full", CaptureFile());
  ASSERT_TRUE(capture().StartACapture());
  Type("abc");

  ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim_.message_boxes.shown()[0].text, CaptureFile() + ": " + std::strerror(ENOSPC));
  EXPECT_EQ(published().capture_on, 0);
  EXPECT_FALSE(view_.recording);
  EXPECT_FALSE(main_win_->CaptureInProgress());
  // The placeholder, which would play nothing, is gone; the stop key that follows changes
  // nothing.
  EXPECT_EQ(program_->index().Count(), 4);
  // The stop key that comes after the failed recording shows no dialog and no second box, and the
  // count stays at 4.
  StopKey(5);
  EXPECT_EQ(capture_forms_.shown, 0);
  EXPECT_EQ(program_->index().Count(), 4);
  EXPECT_EQ(sim_.message_boxes.shown().size(), 1u);
}

TEST_F(CaptureTest, AMacroFileThatCannotBeWrittenLeavesNoCaptureRunning) {
  Start();
  CreateWindow();
  // Another program lengthened the file since it was loaded: appends are refused.
  std::ofstream(settings().current_file, std::ios::app | std::ios::binary) << "x";
  // The start is refused before a placeholder or capture file is made. Both count figures, the
  // index's and the published one, stay at 4.
  EXPECT_FALSE(capture().StartACapture());
  EXPECT_EQ(BoxTexts(), LengthenedFileBoxes());
  EXPECT_EQ(program_->index().Count(), 4);
  EXPECT_EQ(published().count.Get(), 4u);
  EXPECT_EQ(published().capture_on, 0);
  EXPECT_FALSE(main_win_->CaptureInProgress());
  EXPECT_FALSE(fs::exists(CaptureFile()));
}

TEST_F(CaptureTest, ANewMacroIsAppendedAtTheEndAndItsTextKeptWhenThatFails) {
  Start();
  CreateWindow();
  capture_forms_.on_capture_keys = [](capture::TCaptureKeys& dialog) {
    // A new macro's dialog starts with an empty nickname.
    EXPECT_EQ(dialog.FormShow().nickname, "");
    dialog.StartCaptureClick({dialog.FormShow().options, false, "Fresh"});
  };
  // The first pass saves normally. The second lengthens the macro file just before the end so that
  // the append fails. The first pass has added a macro, so the second one's count is 5.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    forms_ = sim::SimPlaybackForms();
    sim_.message_boxes.Clear();
    const int count = program_->index().Count();
    // The current macro's Ctrl+D activation and active flag are the values that the new macro is
    // expected to take.
    store::MacroRecord& current = main_win_->current_macro();
    current = store::MacroRecord();
    current.activation.Set(3);  // Ctrl+D
    current.active = 1;
    ASSERT_TRUE(capture().RunCaptureKeys({count + 1, "Ctrl+D", false, true, false}));
    // Nothing is counted before the macro is written.
    EXPECT_EQ(program_->index().Count(), count);
    // The new macro's number, count + 1, is published before it exists in the file.
    EXPECT_EQ(published().capture_macro.Get(), static_cast<uint32_t>(count + 1));
    Type("new");
    // One appended byte makes the file end in an incomplete macro, so no macro can be added at the
    // end.
    if (fails) std::ofstream(settings().current_file, std::ios::app | std::ios::binary) << "x";
    main_win_->EndCapture1Click();

    EXPECT_FALSE(main_win_->CaptureInProgress());
    if (!fails) {
      ASSERT_EQ(program_->index().Count(), count + 1);
      EXPECT_EQ(Record(count + 1).Text(), "new");
      EXPECT_EQ(Record(count + 1).nickname.Get(), "Fresh");
      EXPECT_EQ(forms_.messages().size(), 1u);
      EXPECT_EQ(view_.selected, count + 1);
    } else {
      EXPECT_EQ(program_->index().Count(), count);
      EXPECT_EQ(BoxTexts(), LengthenedFileBoxes());
      EXPECT_TRUE(forms_.messages().empty());  // no "capture is complete"
      // The failed save leaves the recording in the capture file.
      EXPECT_EQ(FileText(CaptureFile()), "new");
    }
  }
}

TEST_F(CaptureTest, AQuickCapturesPlaceholderTriggersNothingUntilTheCaptureHasEnded) {
  Start();
  // Macro 5 is a Trigword macro, so typed characters are reported, and the placeholder is 6.
  AddMacro(store::kTrigwordMacro, store::kScopeGlobal, "tw");  // typed characters are reported
  CreateWindow();
  auto type_word = [&] {
    // "capture " is posted as typed characters, the placeholder's trigword followed by a space,
    // and handled in one pump.
    for (char c : std::string("capture ")) hooks_->PostMessage(activation::kTypedChar, 0, c);
    sim_.event_loop.PumpOnce(0);
  };
  auto backspaces = [&] {
    int count = 0;
    for (const auto& e : sim_.input.events()) {
      // Only key-downs of virtual key 8 are counted.
      count += e.kind == sim::SimInput::Event::kKey && e.vk == 8 && !e.up;
    }
    return count;
  };
  // The word is typed while "Capture Complete" is open, and its "&Ok" is never clicked.
  capture_forms_.on_cap_complete = [&](TCapComplete&) {
    type_word();  // into "Capture Complete"'s nickname field
  };
  ASSERT_TRUE(capture().StartACapture());
  // The placeholder is inactive while the capture records.
  EXPECT_FALSE(program_->index().Active(6));
  type_word();
  Type("hi");
  StopKey(6);

  // Neither while it recorded nor in "Capture Complete" was the word taken for a Trigword.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(backspaces(), 0);
  // Closed without "&Ok": the macro keeps the start values and works from now on.
  const store::MacroRecord macro = Record(6);
  EXPECT_EQ(macro.trigword.Get(), "capture");
  EXPECT_EQ(macro.active, 1);
  EXPECT_FALSE(macro.IsUnfinishedCapture());
  type_word();
  // Once the capture has ended, the same word plays the macro. The 7 backspaces match the seven
  // letters of "capture".
  EXPECT_EQ(backspaces(), 7);
}

TEST_F(CaptureTest, APlaceholderThatAKilledCaptureLeftIsRemovedAtTheNextStart) {
  int to_parent[2], to_child[2];
  // Two pipes are opened. The child reports through to_parent, then blocks reading to_child, which
  // is never written, until it is killed mid-recording.
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child builds its own program, adds "Old" as macro 5 and starts a quick capture, so its
  // placeholder is 6. _exit keeps the child from ever returning into the test framework.
  if (pid == 0) {
    Start();
    AddMacro(1, store::kScopeGlobal);
    CreateWindow();
    const bool started = capture().StartACapture();
    Type("abc");
    ::write(to_parent[1], started ? "S" : "F", 1);
    char c;
    ::read(to_child[0], &c, 1);  // killed while it records
    ::_exit(0);
  }
  ::close(to_parent[1]);
  ::close(to_child[0]);
  // The parent waits for 'S', so the placeholder is known to be in the file before the kill.
  // SIGKILL lets no cleanup run in the child.
  char c = 0;
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'S');
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(to_parent[0]);
  ::close(to_child[1]);

  // The restart uses the same root, so it reads the file the killed child left.
  Start();
  CreateWindow();
  // Only the 4 starting macros and "Old" remain, and the file is exactly five records long.
  ASSERT_EQ(program_->index().Count(), 5);
  EXPECT_EQ(Record(5).nickname.Get(), "Old");
  EXPECT_EQ(fs::file_size(settings().current_file), 5 * store::kMacroRecordSize);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "Warning: The macro file " + settings().current_file +
                " held the macro \"Capture\" of a capture that did not finish (the program ended "
                "while it recorded), which would play nothing. It has been removed from the "
                "file."});
}

TEST_F(CaptureTest, RecaptureAfterAnOutsideChangeLandsOnItsMacroOrIsRefused) {
  struct Case {
    const char* what;
    std::vector<int> outside;  // the file's records then, by their numbers before
    int lands_at;              // 0: refused
  };
  // With "Old" at 5 and 6, inserting "Other" at 5 moves the captured macro to 6. Swapping the two
  // also leaves it at 6. Removing it leaves nothing to save into.
  const Case cases[] = {
      {"another macro put before it", {1, 2, 3, 4, 0, 5, 6}, 6},
      {"moved behind the one after it", {1, 2, 3, 4, 6, 5}, 6},
      {"removed", {1, 2, 3, 4, 6}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_win_.reset();
    program_.reset();
    fs::remove_all(root_);
    forms_ = sim::SimPlaybackForms();
    sim_.message_boxes.Clear();
    Start();
    const int n = AddMacro(1, store::kScopeGlobal);  // 5, "Old"
    AddMacro(2, store::kScopeGlobal);                // 6, also "Old"
    CreateWindow();
    capture_forms_.on_capture_keys = [](capture::TCaptureKeys& dialog) {
      dialog.StartCaptureClick({dialog.FormShow().options, false, "Renamed"});
    };
    main_win_->DoCapture(n);
    Type("xy");
    RewriteOutside(c.outside);
    // The file is not read again while the capture records.
    main_win_->OnTimer(management::kFileCheckTimer);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    // The file is kept as it was just before the stop, so the refused case can show that nothing
    // was written.
    const auto before_end = FileText(settings().current_file);
    StopKey(static_cast<uint32_t>(n));

    EXPECT_FALSE(main_win_->CaptureInProgress());
    if (c.lands_at > 0) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{ChangedNotice()});
      const store::MacroRecord macro = Record(c.lands_at);
      EXPECT_EQ(macro.nickname.Get(), "Renamed");
      EXPECT_EQ(macro.activation.Get(), 1);
      EXPECT_EQ(macro.Text(), "xy");
      // Only the record the capture landed on holds "xy", so no other record was overwritten.
      for (int k = 1; k <= program_->index().Count(); ++k) {
        if (k != c.lands_at) {
          EXPECT_NE(Record(k).Text(), "xy") << k;
        }
      }
      EXPECT_EQ(view_.selected, c.lands_at);
      // The list is rebuilt from the file as it is now, one row per record.
      EXPECT_EQ(view_.rows.size(), c.outside.size());
      EXPECT_FALSE(fs::exists(CaptureFile()));
    } else {
      EXPECT_EQ(BoxTexts(),
                (std::vector<std::string>{
                    ChangedNotice(),
                    "Error: Another program changed the macro file " + settings().current_file +
                        ", and the macro \"Renamed\" that was being captured is no longer in it. "
                        "The recording has not been saved; it is kept in " +
                        CaptureFile() + " until the next capture starts."}));
      // A refused save leaves the file unchanged and the recording in the capture file.
      EXPECT_EQ(FileText(settings().current_file), before_end);
      EXPECT_EQ(FileText(CaptureFile()), "xy");
      EXPECT_TRUE(forms_.messages().empty());  // no "capture is complete"
    }
  }
}

TEST_F(CaptureTest, AnOutsideChangeIsTakenInAtOnceButNotWhileACaptureRuns) {
  Start();
  AddMacro(1, store::kScopeGlobal);
  CreateWindow();
  // Showing the form fills the list with the 4 starting macros and "Old".
  main_win_->FormShow();
  EXPECT_EQ(view_.rows.size(), 5u);

  // Between captures the window's check reads the file again and shows what it holds now.
  RewriteOutside({1, 2, 3, 4, 0, 5});
  // The check finds the changed file, reads it again and shows the notice once.
  main_win_->OnTimer(management::kFileCheckTimer);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{ChangedNotice()});
  ASSERT_EQ(view_.rows.size(), 6u);
  // The list is sorted: macro 5's row is found by its number.
  const auto fifth = std::find_if(view_.rows.begin(), view_.rows.end(),
                                  [](const management::MacroListRow& r) { return r.number == 5; });
  ASSERT_NE(fifth, view_.rows.end());
  EXPECT_EQ(fifth->nickname, "Other");
  // The shared index has also been published again from the new file.
  EXPECT_EQ(published().Activation(5), 9);
  // A second check on the unchanged file shows no further notice.
  main_win_->OnTimer(management::kFileCheckTimer);
  EXPECT_EQ(BoxTexts().size(), 1u);

  // During a quick capture another program puts a macro before its placeholder; the capture
  // completes into the placeholder all the same.
  sim_.message_boxes.Clear();
  ASSERT_TRUE(capture().StartACapture());
  // The file now holds 6 records, so the placeholder is 7.
  ASSERT_EQ(capture().macro_number(), 7);
  Type("typed");
  // This insertion moves the placeholder from 7 to 8. The check below does not read the file while
  // the capture runs.
  RewriteOutside({1, 2, 3, 4, 0, 5, 6, 7});
  main_win_->OnTimer(management::kFileCheckTimer);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  capture_forms_.on_cap_complete = [](TCapComplete& dialog) {
    CapCompleteControls c = dialog.FormShow();
    c.hot_key = 20;
    c.nickname = "Typed";
    EXPECT_EQ(dialog.OkButtonClick(c), std::nullopt);
  };
  StopKey(7);
  // The end reads the changed file again and saves into the placeholder at its new number, 8.
  // "Old" is now 7 and the new "Other" is 5.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{ChangedNotice()});
  ASSERT_EQ(program_->index().Count(), 8);
  EXPECT_EQ(Record(8).nickname.Get(), "Typed");
  EXPECT_EQ(Record(8).Text(), "typed");
  EXPECT_EQ(Record(8).active, 1);
  EXPECT_EQ(Record(7).nickname.Get(), "Old");
  EXPECT_EQ(Record(5).nickname.Get(), "Other");
  EXPECT_EQ(view_.selected, 8);
}

TEST_F(CaptureTest, CaptureDefaultsWritesTheSettingsFile) {
  Start();
  CreateWindow();
  // The dialog's "&Ok" is accepted with speed 3 and keys off.
  capture_forms_.on_capture_defaults = [](capture::TCaptureDefaults& dialog) {
    capture::CaptureOptions o = dialog.FormShow();
    o.speed = 3;
    o.keys = false;
    EXPECT_EQ(dialog.OkButtonClick(o), std::nullopt);
  };
  main_win_->CaptureDefaultsClick();
  startup::SettingsRecord saved;
  // The saved values are read back from the settings file itself, not from the program's copy in
  // memory.
  startup::LoadSettings(paths_.settings_file, paths_.program_dir, saved);
  EXPECT_EQ(saved.capture_speed, 3);
  EXPECT_FALSE(saved.capture_keys);
}

}  // namespace
}  // namespace quillomat
