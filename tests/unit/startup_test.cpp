// The program's start and shutdown on the simulated desktop: kernel objects, the single
// instance rule, the publication sequence, the command line and the settings at close.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "main_win_test_util.h"
#include "management/main_win.h"
#include "platform/sim/sim_capture_forms.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "startup/command_line.h"
#include "startup/program.h"
#include "startup/settings_file.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, a simulated platform and the forms the main window
// needs. The program builds the hook library through a factory, so hooks_ stays null until the
// program calls it.
class StartupTest : public testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the process id and the test name, so parallel runs and different
    // tests never share files; process 4242 running
    // FirstStartCreatesTheMacroFileAndPublishesInOrder gets
    // startup_4242_FirstStartCreatesTheMacroFileAndPublishesInOrder.
    root_ = fs::path(testing::TempDir()) /
            ("startup_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything an earlier aborted run of the same test left behind, so a first start finds
    // neither a macro file nor settings.
    fs::remove_all(root_);
    paths_.program_dir = (root_ / "home").string();
    // SetUp does not create the config directory; tests that need a settings file there create the
    // directory themselves.
    paths_.settings_file = (root_ / "config" / "QUILX.INI").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // The arguments are passed on as the program's command line.
  std::unique_ptr<startup::Program> MakeProgram(std::vector<std::string> arguments = {}) {
    // The factory ignores its byte pointer. It keeps a raw pointer to the library it hands over,
    // so tests can still read its calls and shared block after ownership moves into the program.
    auto factory = [this](uint8_t*) {
      auto hooks = std::make_unique<sim::SimHookLibrary>(&sim_.event_loop);
      hooks_ = hooks.get();
      return hooks;
    };
    return std::make_unique<startup::Program>(sim_.View(), paths_, factory, std::move(arguments));
  }

  fs::path root_;
  startup::ProgramPaths paths_;
  sim::SimPlatform sim_;
  // Not owning: the program owns the hook library, so this pointer is usable only while the
  // program from the last MakeProgram call lives.
  sim::SimHookLibrary* hooks_ = nullptr;
  sim::SimPlaybackForms forms_;
  sim::SimMenuWindow menu_window_;
  sim::SimCaptureForms capture_forms_;
};

// A first start with no files writes the macro file and makes the three named mutexes. Creating
// the main window then publishes through the hook library in one fixed sequence.
TEST_F(StartupTest, FirstStartCreatesTheMacroFileAndPublishesInOrder) {
  auto program = MakeProgram();
  // Start returns nullopt when the program goes on running, and an exit code when it must stop.
  ASSERT_EQ(program->Start(), std::nullopt);
  EXPECT_TRUE(fs::exists(paths_.program_dir + "/QUILX.QLX"));
  // With no macro file, the program writes one holding four records, and the index counts them.
  EXPECT_EQ(program->index().Count(), 4);
  for (const char* name : {"QL88aveR", "QLKZaveR", "QLQJaveR"}) {
    EXPECT_TRUE(sim_.named_objects.mutexes().count(name)) << name;
  }

  testutil::RecordingMainWinView view;
  management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
  // Drops the calls made during Start, so that only those made by FormCreate are compared.
  hooks_->ClearCalls();
  ASSERT_TRUE(main_win.FormCreate());
  // FormCreate must make exactly these calls in exactly this order; the keyboard and mouse hooks
  // come after all the publishing calls listed before them.
  const std::vector<std::string> expected = {
      "QlxHookCBT",      "QlxUpCapture",   "QlxUpInit",    "QlxUpWindow",   "QlxUpWindow2",
      "QlxUpProg",       "QlxUpCaptureOn", "QlxUpProgs",   "QlxUpKeys",     "QlxUpShort",
      "QlxHookKeyboard", "QlxHookMouse",   "QlxUpKeyHook", "QlxUpMouseHook"};
  EXPECT_EQ(hooks_->calls(), expected);
  EXPECT_EQ(hooks_->Shared().main_window.Get(), 0x1234567u);
  EXPECT_EQ(hooks_->Shared().nt, 1);
  // The four system hot keys are published as in use.
  for (int i : {262, 263, 264, 265}) EXPECT_EQ(hooks_->Shared().hot_key_in_use[i], 1) << i;

  // Only the sizes of the two named blocks and the bytes at offsets 0, 8 and 16 of the first are
  // checked.
  std::vector<uint8_t>* cbt = sim_.named_objects.Block("QLKR1KGR");
  ASSERT_NE(cbt, nullptr);
  ASSERT_EQ(cbt->size(), 17u);
  EXPECT_EQ((*cbt)[0], 0x67);
  EXPECT_EQ((*cbt)[8], 0x67);
  EXPECT_EQ((*cbt)[16], 1);
  ASSERT_NE(sim_.named_objects.Block("QLTT1KGR"), nullptr);
  EXPECT_EQ(sim_.named_objects.Block("QLTT1KGR")->size(), 104u);

  // FormShow fills the caption and the list from the index; the four rows are the records written
  // at the first start.
  main_win.FormShow();
  EXPECT_EQ(view.caption, "Quillomat 98 (QUILX)");
  ASSERT_EQ(view.rows.size(), 4u);
  EXPECT_EQ(view.rows[0].activation, "Ctrl+Alt+Shift+W");
  EXPECT_EQ(view.rows[0].nickname, "Activate Quillomat");
  EXPECT_EQ(view.rows[0].scope, "SYSTEM");
}

TEST_F(StartupTest, CloseRemovesHooksInOrderAndSavesGeometryAndSettings) {
  auto program = MakeProgram();
  ASSERT_EQ(program->Start(), std::nullopt);
  testutil::RecordingMainWinView view;
  management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
  ASSERT_TRUE(main_win.FormCreate());
  // The geometry set on the view before closing is what FormClose must save.
  view.geometry = {11, 22, 700, 500};
  hooks_->ClearCalls();
  main_win.FormClose();
  // Closing removes the three hooks in numbered order. It shows no message box when saving
  // succeeds.
  EXPECT_EQ(hooks_->calls(),
            (std::vector<std::string>{"QlxUnHook 1", "QlxUnHook 2", "QlxUnHook 3"}));
  EXPECT_EQ(sim_.message_boxes.shown().size(), 0u);

  startup::SettingsRecord saved;
  // The values are read back through the program's own loader, so the test checks the round trip
  // rather than the file's text.
  startup::LoadSettings(paths_.settings_file, paths_.program_dir, saved);
  EXPECT_EQ(saved.left, 11);
  EXPECT_EQ(saved.top, 22);
  EXPECT_EQ(saved.width, 700);
  EXPECT_EQ(saved.height, 500);
}

TEST_F(StartupTest, ASecondStartShowsTheMessageAndTouchesNothing) {
  // Both tray settings are tried, because the text of the refusal depends on the Use Tray value in
  // the settings file.
  for (bool use_tray : {false, true}) {
    SCOPED_TRACE(use_tray);
    // Each pass starts from an empty directory, so the check that no macro file appears is not
    // satisfied by leftovers from the pass before.
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    std::ofstream(paths_.settings_file)
        << "[Misc]\r\nUse Tray=" << (use_tray ? "Yes" : "No") << "\r\n";
    // Another instance is simulated as running, so Start must stop with kExitNormal after one
    // message box with an empty title.
    sim_.single_instance.SetOtherRunning(true);
    sim_.message_boxes.Clear();
    auto program = MakeProgram();
    EXPECT_EQ(program->Start(), startup::kExitNormal);
    ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
    EXPECT_EQ(sim_.message_boxes.shown()[0].title, "");
    EXPECT_EQ(sim_.message_boxes.shown()[0].text,
              use_tray ? startup::kAlreadyRunningInTray : startup::kAlreadyRunning);
    // The running instance's file and published index are left alone.
    EXPECT_FALSE(fs::exists(paths_.program_dir + "/QUILX.QLX"));
    // hooks_ is still null, so the factory was never called and a second instance loads no hook
    // library.
    EXPECT_EQ(hooks_, nullptr);
  }
}

TEST_F(StartupTest, ASettingsFileThatIsAFifoGivesTheDefaultsAndStaysAsItIs) {
  ::alarm(20);  // a start that waits on the FIFO ends the suite as a failure, not a hang
  fs::create_directories(root_ / "config");
  // An ordinary blocking open of a FIFO waits for a writer. Start must detect the FIFO instead,
  // warn, and fall back to the defaults.
  ASSERT_EQ(::mkfifo(paths_.settings_file.c_str(), 0600), 0);
  auto program = MakeProgram();
  ASSERT_EQ(program->Start(), std::nullopt);
  // 640 is the width that Start falls back to when the settings cannot be read.
  EXPECT_EQ(program->settings().width, 640);
  EXPECT_EQ(program->index().Count(), 4);
  ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim_.message_boxes.shown()[0].title, "Warning");
  EXPECT_EQ(sim_.message_boxes.shown()[0].text,
            "The settings file " + paths_.settings_file +
                " could not be read (is a FIFO). The default settings are used, and the file is "
                "left as it is.");

  testutil::RecordingMainWinView view;
  management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
  ASSERT_TRUE(main_win.FormCreate());
  main_win.FormClose();
  // Saving settings at close must not replace the FIFO with a regular file.
  EXPECT_TRUE(fs::is_fifo(paths_.settings_file));
  ::alarm(0);
}

// When named objects cannot be created, Start returns kExitFatal and shows kBlockNotCreated under
// the title "System Error".
TEST_F(StartupTest, NamedObjectFailureIsASystemError) {
  sim_.named_objects.SetFails(true);
  auto program = MakeProgram();
  EXPECT_EQ(program->Start(), startup::kExitFatal);
  ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim_.message_boxes.shown()[0].title, "System Error");
  EXPECT_EQ(sim_.message_boxes.shown()[0].text, startup::kBlockNotCreated);
}

// /b opens the window in browse mode, /f names the macro file and /HIDE hides the window. The
// lower case "/b" and the upper case "/HIDE" show that switches are accepted in either case.
TEST_F(StartupTest, CommandLineSwitchesShapeTheWindow) {
  fs::create_directories(root_ / "other");
  const std::string other = (root_ / "other" / "Work.qlx").string();
  // The named file is empty; the size check below shows the program fills it with four records.
  std::ofstream(other, std::ios::binary).close();
  auto program = MakeProgram({"/b", "/f" + other, "/HIDE"});
  ASSERT_EQ(program->Start(), std::nullopt);
  testutil::RecordingMainWinView view;
  management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
  ASSERT_TRUE(main_win.FormCreate());
  main_win.FormShow();
  EXPECT_EQ(program->settings().current_file, other);
  // The caption shows the file name without its extension, followed by the browse mode mark.
  EXPECT_EQ(view.caption, "Quillomat 98 (Work)    (Browse Mode)");
  EXPECT_EQ(fs::file_size(other), 4u * store::kMacroRecordSize);
  EXPECT_TRUE(view.visible);
  main_win.FormPaint();
  // The window is still visible after FormShow; /HIDE only takes effect at the first paint.
  EXPECT_FALSE(view.visible);  // hidden at the first paint
}

// "/F" with a new name makes that macro file, and the file in use before is not touched; a
// path that cannot be a macro file is reported, and the file in use stays.
TEST_F(StartupTest, FileSwitchMakesANewFileOrSaysWhyNot) {
  fs::create_directories(root_ / "other");
  const std::string fresh = (root_ / "other" / "work.qlx").string();
  testutil::RecordingMainWinView view;
  {
    // The first block names a file that does not exist yet, which the program creates.
    auto program = MakeProgram({"/F" + fresh});
    ASSERT_EQ(program->Start(), std::nullopt);
    management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
    ASSERT_TRUE(main_win.FormCreate());
    main_win.FormShow();
    EXPECT_EQ(program->settings().current_file, fresh);
    EXPECT_EQ(view.caption, "Quillomat 98 (work)");
    EXPECT_EQ(fs::file_size(fresh), 4u * store::kMacroRecordSize);
    // The default macro file is never created when /F names another file.
    EXPECT_FALSE(fs::exists(paths_.program_dir + "/QUILX.QLX"));
    EXPECT_TRUE(sim_.message_boxes.shown().empty());
    main_win.FormClose();
  }
  // One bad path is an existing directory and the other lies in a missing directory; the program
  // must create neither.
  for (const std::string& bad : {(root_ / "other").string(), (root_ / "none" / "x.qlx").string()}) {
    SCOPED_TRACE(bad);
    sim_.message_boxes.Clear();
    // The simulated instance claim of the earlier program is still held. Without releasing it,
    // each later start would be refused as a second instance.
    sim_.single_instance.Release();
    auto program = MakeProgram({"/f" + bad});
    ASSERT_EQ(program->Start(), std::nullopt);
    management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
    ASSERT_TRUE(main_win.FormCreate());
    // The file in use stays the one saved when the first block closed, so the setting carries over
    // from one start to the next.
    EXPECT_EQ(program->settings().current_file, fresh);
    ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
    EXPECT_EQ(sim_.message_boxes.shown()[0].title, "Error");
    // The expected text is whatever ReadFileSwitch reports for the same path, so the test follows
    // that function's wording.
    EXPECT_EQ(sim_.message_boxes.shown()[0].text, startup::ReadFileSwitch(bad).problem);
    EXPECT_FALSE(fs::exists(root_ / "none"));
    main_win.FormClose();
  }
}

// The keys pressed down, as characters (virtual keys of letters are their upper case).
std::string KeysDown(const sim::SimInput& input) {
  std::string keys;
  for (const auto& e : input.events()) {
    // Only key-down events count, each virtual key cast to a char. So the text "go" reads back as
    // "GO", and a Backspace as '\x08'.
    if (e.kind == sim::SimInput::Event::kKey && !e.up) keys += static_cast<char>(e.vk);
  }
  return keys;
}

TEST_F(StartupTest, StartUpMacrosPlayFiveSecondsAfterCreationAndTrigwordsAreHeard) {
  auto program = MakeProgram();
  ASSERT_EQ(program->Start(), std::nullopt);
  store::MacroRecord at_start;
  // A timed activation with the kAtStartup schedule makes this a startup macro.
  at_start.activation.Set(store::kTimedMacro);
  at_start.scope.Set(store::kScopeGlobal);
  at_start.active = 1;
  at_start.schedule_kind.Set(store::kAtStartup);
  at_start.SetText("go");
  // An index of -1 appends the record; other tests use the return value as the new record number,
  // and ASSERT_TRUE checks it is nonzero.
  ASSERT_TRUE(program->macro_file().WriteMacro(-1, at_start));
  store::MacroRecord word;
  word.activation.Set(store::kTrigwordMacro);
  word.trigword.Set("bw");
  word.scope.Set(store::kScopeGlobal);
  word.active = 1;
  word.SetText("x");
  ASSERT_TRUE(program->macro_file().WriteMacro(-1, word));

  testutil::RecordingMainWinView view;
  management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
  ASSERT_TRUE(main_win.FormCreate());
  // FormCreate arms the startup timer at 5000 ms. The startup macro plays only when that timer
  // fires, so the test fires it by hand.
  EXPECT_EQ(view.timers[management::kStartUpTimer], 5000);
  sim_.input.Clear();
  main_win.OnTimer(management::kStartUpTimer);
  EXPECT_EQ(KeysDown(sim_.input),
            std::string("GO") + static_cast<char>(activation::kEndOfPlaybackKey));

  sim_.input.Clear();
  // The typed characters are posted as the hook library would post them; nothing is handled until
  // the event loop is pumped.
  for (char c : std::string("bw")) hooks_->PostMessage(activation::kTypedChar, 0, c);
  sim_.event_loop.PumpOnce(0);
  // Two Backspaces erase the Trigword, then its macro types.
  EXPECT_EQ(KeysDown(sim_.input),
            std::string("\x08\x08X") + static_cast<char>(activation::kEndOfPlaybackKey));
}

TEST_F(StartupTest, AHotKeyReportedByTheHookLibraryPlaysItsMacro) {
  auto program = MakeProgram();
  ASSERT_EQ(program->Start(), std::nullopt);
  store::MacroRecord macro;
  macro.nickname.Set("Greeting");
  macro.activation.Set(0);  // Ctrl+A
  macro.scope.Set(store::kScopeGlobal);
  macro.active = 1;
  macro.SetText("hi");
  ASSERT_TRUE(program->macro_file().WriteMacro(-1, macro));

  testutil::RecordingMainWinView view;
  management::TMainWin main_win(*program, view, forms_, menu_window_, capture_forms_);
  ASSERT_TRUE(main_win.FormCreate());
  // Once the macro with activation 0 is loaded, hot key 0 is published as in use.
  EXPECT_EQ(hooks_->Shared().hot_key_in_use[0], 1);
  hooks_->ClearCalls();
  sim_.input.Clear();

  hooks_->PostMessage(activation::kHotKeyPressed, 0, 0);
  sim_.event_loop.PumpOnce(0);

  // A hot key press first calls QlxUpInUse, before the macro plays.
  EXPECT_EQ(hooks_->calls().front(), "QlxUpInUse");
  // H and I, then the end-of-playback key.
  EXPECT_EQ(KeysDown(sim_.input),
            std::string("HI") + static_cast<char>(activation::kEndOfPlaybackKey));
  // No key is left held down after playback.
  EXPECT_TRUE(sim_.input.HeldKeys().empty());
}

}  // namespace
}  // namespace quillomat
