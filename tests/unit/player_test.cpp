/*
 * Plays macro text through the PlayerTest fixture and checks what reaches the simulated system.
 * Keys() lists key events as two-hex-digit codes with "+" for down and "-" for up, and mouse
 * events prefixed with "m". Typed() gives the text typed. Other tests read the clipboard, windows,
 * shell, sound, dialogs and host calls. Timed behaviour is driven by sim.event_loop: PostAt
 * delivers an abort or another message at a simulated millisecond, and waits records the waits
 * that playback asked for.
 */
#include "player/player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "player/prompts.h"
#include "player_fixture.h"

namespace quillomat::player {
namespace {

namespace fs = std::filesystem;

// text is the macro played; keys is the Keys() string expected, with events separated by spaces.
struct KeysCase {
  const char* text;
  const char* keys;
};

class TypingTest : public PlayerTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(TypingTest, SendsTheseEvents) {
  Play(GetParam().text);
  EXPECT_EQ(Keys(), GetParam().keys) << GetParam().text;
}

// "\xE9" goes out as Alt held over keypad 0, 2, 3, 3, which is 233, that is E9; "<ALT:065>" types
// keypad 0, 6, 5 the same way. Each wheel notch is 120, so "<WFW:003>" gives 360 and "<WBW:001>"
// gives -120. The lower-case "<enter>" is typed character by character, with Shift for "<" and
// ">".
INSTANTIATE_TEST_SUITE_P(
    Player, TypingTest,
    ::testing::Values(
        // Shift is held for the capital only and let go before Enter.
        KeysCase{"A<ENTER>", "10+ 41+ 41- 10- 0D+ 0D-"}, KeysCase{"<CTRL>c", "11+ 43+ 43- 11-"},
        KeysCase{"<ALT><ALT>x", "12+ 12- 58+ 58-"},
        KeysCase{"<SHIFT><F5>x", "10+ 74+ 74- 10- 58+ 58-"},
        // The upper half of the code page goes through the Alt keypad.
        KeysCase{"\xE9", "12+ 60+ 60- 62+ 62- 63+ 63- 63+ 63- 12-"},
        // Tokens are case-sensitive: a lower-case one is text.
        KeysCase{"<enter>",
                 "10+ BC+ BC- 10- 45+ 45- 4E+ 4E- 54+ 54- 45+ 45- 52+ 52- 10+ BE+ BE- 10-"},
        KeysCase{"a\r\nb", "41+ 41- 0D+ 0D- 42+ 42-"}, KeysCase{"\x01", "11+ 41+ 41- 11-"},
        // Esc is Ctrl+[ in the US layout, DEL Ctrl+Backspace.
        KeysCase{"\x1B\x7F", "11+ DB+ DB- 11- 11+ 08+ 08- 11-"},
        KeysCase{"<ALT:065>", "12+ 60+ 60- 66+ 66- 65+ 65- 12-"},
        KeysCase{"<ALT4:0128>", "12+ 60+ 60- 61+ 61- 62+ 62- 68+ 68- 12-"},
        // A keypad field that is not all digits types nothing.
        KeysCase{"<ALT:0a3>x", "58+ 58-"},
        // Held keys stay held at the end of a macro that ends normally.
        KeysCase{"<CTLD>a", "11+ 41+ 41-"},
        KeysCase{"<SHFD>a<SHFU><WIND><WINU>", "10+ 41+ 41- 10- 5B+ 5B-"},
        KeysCase{"<CLIPC><CLIPP>", "11+ 43+ 43- 11- 11+ 56+ 56- 11-"},
        KeysCase{"<RIGHT MOUSE>", "02+ 02-"},
        KeysCase{"<LCLK><RDN><RUP><MDCLK>",
                 "m0002:0,0,0 m0004:0,0,0 m0008:0,0,0 m0010:0,0,0 m0020:0,0,0 m0040:0,0,0 "
                 "m0020:0,0,0 m0040:0,0,0"},
        KeysCase{"<WFW:003><WBW:001>", "m0800:0,0,360 m0800:0,0,-120"},
        KeysCase{"<MMS:00100,00250>", "m8001:6399,21333,0"},
        // A coordinate that is no number moves nothing.
        KeysCase{"<MMS:00x00,00250>", ""}, KeysCase{"<REM:any text>x", "58+ 58-"},
        KeysCase{"<TEST><ENDCLIP><ENDREP>", ""},
        // An unmatched "<" is typed.
        KeysCase{"<x", "10+ BC+ BC- 10- 58+ 58-"}));

TEST_F(PlayerTest, MouseMoveRelativeToTheForegroundWindow) {
  const auto id = sim.windows.Open("Editor");
  sim.windows.MoveResize(id, 100, 50, 400, 300);
  Play("<MMW:00012,00010>");
  // (112, 60) on 1024 x 768.
  EXPECT_EQ(Keys(), "m8001:7167,5119,0");
}

// With Caps Lock on, a 14 press and release comes before the macro to turn it off, and another
// comes after it to turn it back on.
TEST_F(PlayerTest, CapsLockIsSwitchedOffForTheMacroAndBackOnAfter) {
  player.SetCapsLockToggled(true);
  Play("a");
  EXPECT_EQ(Keys(), "14+ 14- 41+ 41- 14+ 14-");
}

struct TypedCase {
  const char* text;
  const char* typed;
};

class RepeatTest : public PlayerTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(RepeatTest, Types) {
  Play(GetParam().text);
  EXPECT_EQ(Typed(), GetParam().typed) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Player, RepeatTest,
    ::testing::Values(TypedCase{"<REPEAT:0002><IIII><ENDREP>", "00010002"},
                      TypedCase{"<REPEAT:0012><II><ENDREP>", "010203040506070809101112"},
                      TypedCase{"<REPEAT:0000>a<I><ENDREP>b", "a1b"},
                      TypedCase{"<REPEAT:0001>a<I><ENDREP>b", "a1b"},
                      // A counter is typed in full when it is wider than its token.
                      TypedCase{"<REPEAT:0010><I><ENDREP>", "12345678910"},
                      // Without an end the body plays once, as text, and is no repeat.
                      TypedCase{"<REPEAT:0003>a<I>", "a"},
                      // Outside a repeat, and after its end, a counter types nothing.
                      TypedCase{"<I>a<REPEAT:0002>b<ENDREP><I>", "abb"},
                      // Inside a replayed body a repeat token is ignored; met during the final
                      // inline pass it starts a new repeat.
                      TypedCase{"<REPEAT:0003>x<REPEAT:0002>y<ENDREP>z", "xyxyxyyz"}));

// "<b>" between BEGCLIP and ENDCLIP is copied as text, not read as a token.
TEST_F(PlayerTest, ClipboardBlockCopiesItsTextAndContinuesAfterIt) {
  Play("<SPEED:00000><BEGCLIP>some <b>text<ENDCLIP>x");
  EXPECT_EQ(sim.clipboard.Text(), "some <b>text");
  EXPECT_EQ(Typed(), "x");
  // The clipboard's wait is not scaled.
  EXPECT_EQ(waits, std::vector<double>{50});
}

// The clipboard keeps its earlier text and nothing is typed, not even the block's own text.
TEST_F(PlayerTest, ClipboardBlockWithoutItsEndCopiesNothingAndEndsThePass) {
  sim.clipboard.SetText("before");
  Play("<BEGCLIP>text");
  EXPECT_EQ(sim.clipboard.Text(), "before");
  EXPECT_EQ(Keys(), "");
}

// The abort arrives at simulated 4500 ms, inside the fifth one-second delay, so five a's are typed
// and "after" never is.
TEST_F(PlayerTest, AbortDuringTheFifthOfTenIterations) {
  player.SetCapsLockToggled(true);
  // Each iteration takes a little over a second; the abort comes in the fifth.
  sim.event_loop.PostAt(4500, {kAbortMessage, 0, 0});
  Play("<REPEAT:0010><CTLD>a<DELAY:01.00><ENDREP>after");
  EXPECT_EQ(Typed(), "aaaaa");
  ASSERT_EQ(forms.messages().size(), 1u);
  EXPECT_EQ(forms.messages()[0].title, "Macro Abort");
  EXPECT_EQ(forms.messages()[0].text, "Quillomat 98 macro has been aborted.");
  // The Ctrl that playback held is let go; Caps Lock is not switched back.
  EXPECT_TRUE(sim.input.HeldKeys().empty());
  // Caps Lock off (14+ 14-) then Ctrl down (11+) open the events; no later 14+ means Caps Lock
  // stays off after an abort.
  EXPECT_EQ(Keys().substr(0, 12), "14+ 14- 11+ ");
  EXPECT_EQ(Keys().find("14+", 4), std::string::npos);
}

// The abort lands in the delay that ends the macro: Caps Lock is restored as at a normal end, and
// no abort message is shown.
TEST_F(PlayerTest, AbortDuringTheLastTokenEndsTheMacroAsUsual) {
  player.SetCapsLockToggled(true);
  sim.event_loop.PostAt(500, {kAbortMessage, 0, 0});
  Play("a<DELAY:01.00>");
  EXPECT_EQ(Keys(), "14+ 14- 41+ 41- 14+ 14-");
  EXPECT_TRUE(forms.messages().empty());
}

// The abort inside the file ends the outer macro too, so neither "ab" nor "cd" is typed, and only
// one message is shown for the nested passes.
TEST_F(PlayerTest, AbortInsideATextFileIsReportedOnce) {
  const fs::path file = fs::temp_directory_path() / "player_test_abort.txt";
  std::ofstream(file, std::ios::binary) << "<DELAY:01.00>ab";
  sim.event_loop.PostAt(500, {kAbortMessage, 0, 0});
  Play("<TFILE:" + file.string() + ">cd");
  EXPECT_EQ(Typed(), "");
  EXPECT_EQ(forms.messages().size(), 1u);
  fs::remove(file);
}

// The file's trailing Ctrl+Z is not typed; the missing file is skipped without a sound and "d"
// still follows.
TEST_F(PlayerTest, TextFilePlaysWithoutItsFinalCtrlZ) {
  const fs::path file = fs::temp_directory_path() / "player_test_tfile.txt";
  std::ofstream(file, std::ios::binary) << "ab<ENTER>\x1A";
  Play("<TFILE:" + file.string() + ">c<TFILE:/no/such/file>d");
  EXPECT_EQ(Keys(), "41+ 41- 42+ 42- 0D+ 0D- 43+ 43- 44+ 44-");
  fs::remove(file);
}

TEST_F(PlayerTest, TextFilesThatCannotBeReadAreSaidAndSkipped) {
  ::alarm(20);  // a read that waits on the FIFO ends the suite as a failure, not a hang
  const fs::path dir = fs::temp_directory_path() / ("player_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "huge.txt", std::ios::binary) << "abc";
  // One byte over kMaxTextFileBytes must be refused; full.txt below sits exactly at the limit and
  // must be read.
  fs::resize_file(dir / "huge.txt", kMaxTextFileBytes + 1);  // sparse: costs no disk
  std::ofstream(dir / "full.txt", std::ios::binary) << "x";
  fs::resize_file(dir / "full.txt", kMaxTextFileBytes);
  sim.clipboard.SetText("kept");

  struct Case {
    std::string token, file, message;
  };
  const std::string d = dir.string() + "/";
  const Case cases[] = {
      {"TFILE", "fifo", "could not be read (is a FIFO), so it was not played."},
      {"CLIPF", "fifo", "could not be read (is a FIFO), so it was not put on the clipboard."},
      {"TFILE", "huge.txt", "could not be read (is larger than 4 MiB), so it was not played."},
      {"CLIPF", "huge.txt",
       "could not be read (is larger than 4 MiB), so it was not put on the clipboard."},
      {"TFILE", ".", "could not be read (is a directory), so it was not played."},
      {"TFILE", "missing", ""},  // passed over quietly
  };
  // shown counts the messages already raised so each case checks only its own; Clear() leaves
  // Typed() holding just this run's "y".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token + " " + c.file);
    const size_t shown = forms.messages().size();
    sim.input.Clear();
    Play("<" + c.token + ":" + d + c.file + ">y");
    EXPECT_EQ(Typed(), "y");
    // A CLIPF that fails leaves the clipboard as it was.
    EXPECT_EQ(sim.clipboard.Text(), "kept");
    if (c.message.empty()) {
      EXPECT_EQ(forms.messages().size(), shown);
    } else {
      ASSERT_EQ(forms.messages().size(), shown + 1);
      EXPECT_EQ(forms.messages().back().title, "Error");
      EXPECT_EQ(forms.messages().back().text, "The text file " + d + c.file + " " + c.message);
    }
  }
  // A file of the largest size is read.
  Play("<CLIPF:" + d + "full.txt>");
  EXPECT_EQ(sim.clipboard.Text().size(), kMaxTextFileBytes);
  fs::remove_all(dir);
  ::alarm(0);
}

TEST_F(PlayerTest, TextFileThatPlaysItselfEnds) {
  const fs::path file = fs::temp_directory_path() / "player_test_self.txt";
  std::ofstream(file, std::ios::binary) << "a<TFILE:" << file.string() << ">";
  Play("<TFILE:" + file.string() + ">");
  // The file plays itself until kMaxPassDepth stops the nesting; the macro's own pass takes one
  // level and types nothing, and each file pass types one "a".
  EXPECT_EQ(Typed(), std::string(kMaxPassDepth - 1, 'a'));
  fs::remove(file);
}

TEST_F(PlayerTest, ActivateFindsTheWindowByPartOfItsTitle) {
  const auto report = sim.windows.Open("Monthly Report - Editor");
  sim.windows.Open("Other");
  Play("<ACTIVATE:report>x");
  EXPECT_EQ(sim.windows.Foreground(), report);
  // The found window also becomes the player's target for what follows.
  EXPECT_EQ(player.target_window(), report);
  EXPECT_EQ(Typed(), "x");
}

TEST_F(PlayerTest, FailedActivateSkipsTheRestOfItsPassOnly) {
  sim.windows.Open("Other");
  const fs::path file = fs::temp_directory_path() / "player_test_activate.txt";
  std::ofstream(file, std::ios::binary) << "a<ACTIVATE:nothing>b";
  Play("<TFILE:" + file.string() + ">c<ACTIVATE:nothing>d");
  // The failed activate in the file skips "b" only; the outer pass goes on with "c" until its own
  // failed activate skips "d".
  EXPECT_EQ(Typed(), "ac");
  fs::remove(file);
}

TEST_F(PlayerTest, PauseBoxSitsOnTheScreenAndResumes) {
  sim.input.SetScreen({800, 600});
  host.activation = 0;
  Play("a<PAUSE:900,900Check the total>b");
  ASSERT_EQ(forms.pause_boxes().size(), 1u);
  const auto& box = forms.pause_boxes()[0];
  // The requested 900,900 lies off the 800x600 screen, so the box is pulled back on: its left edge
  // is 800 - 224 = 576.
  EXPECT_EQ(box.top, 600 - 19 - 94);
  EXPECT_EQ(box.left, 576);
  // Activation 0 shows as Ctrl+A in the caption.
  EXPECT_EQ(box.caption, "Pause (Ctrl+A)");
  EXPECT_EQ(box.nickname, "Test macro");
  EXPECT_EQ(box.message, "Check the total");
  EXPECT_EQ(Typed(), "ab");
  EXPECT_TRUE(player.pause_shown());
  // Hidden for the pause and shown again at the end.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"hide main", "show main"}));
}

TEST_F(PlayerTest, InTrayModeOnlyTheApplicationWindowComesAndGoes) {
  host.use_tray = true;
  sim.event_loop.PostAt(0, {kAbortMessage, 0, 0});
  Play("<PAUSE>ab");
  // The application window is shown and hidden in pairs, once for the pause box and once for the
  // abort message.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"show app", "hide app", "show app", "hide app"}));
  EXPECT_EQ(forms.messages().size(), 1u);
}

TEST_F(PlayerTest, PauseAbortEndsTheWholeMacro) {
  host.minimised = true;
  forms.Answer("continue");
  forms.Answer("abort");
  Play("<REPEAT:0003><CTLD>a<PAUSE><ENDREP>b");
  // The first pause continues and the second aborts, so two a's are typed; "b" after the repeat is
  // never typed, and no abort message follows.
  EXPECT_EQ(Typed(), "aa");
  EXPECT_TRUE(sim.input.HeldKeys().empty());
  EXPECT_TRUE(forms.messages().empty());
  // The minimised main window is restored first, hidden for each pause, then shown and minimised
  // again at the end.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"restore", "hide main", "hide main", "show main",
                                                  "minimise"}));
}

TEST_F(PlayerTest, PromptRefusesTextAndRepeatsTheAnsweredCount) {
  forms.Answer("abc");
  forms.Answer(" 3 ");
  Play("<PROMPTREP>a<ENDREP>");
  EXPECT_EQ(Typed(), "aaa");
  ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim.message_boxes.shown()[0].title, "Error");
  EXPECT_EQ(sim.message_boxes.shown()[0].text, "Invalid numeric value entered.  Please Correct");
  // Two answers went to one prompt: the refused "abc" brings the error box and a fresh entry, and
  // " 3 " is accepted despite its spaces.
  ASSERT_EQ(forms.prompts().size(), 1u);
  EXPECT_EQ(forms.prompts()[0].caption, "Macro Repeat");
}

TEST_F(PlayerTest, PromptInsideAReplayedBodyIsAskedButNotUsed) {
  forms.Answer("2");
  forms.Answer("5");
  forms.Answer("5");
  Play("<REPEAT:0002>a<PROMPTREP>b<ENDREP>");
  // The first replay asks (and ignores the answer); the final pass asks and repeats "b".
  EXPECT_EQ(forms.prompts().size(), 2u);
  // The replay gives "ab"; the final pass types "a", then "b" five times for the second answer.
  // The third answer is never asked for.
  EXPECT_EQ(Typed(), "ababbbbb");
}

TEST_F(PlayerTest, DateAndTimeAreTypedFromTheClock) {
  sim.event_loop.SetNow({2026, 3, 2, 14, 5, 9, 0, 1});
  Play("<YYYY-MM-DD{Y}><DD{YP002}><hh:mm:ss{Y}>");
  // The separators in the formats are not typed: the date comes out as 20260302 and the time as
  // 140509.
  EXPECT_EQ(Typed(), "2026030228140509");
}

TEST_F(PlayerTest, ShellSoundAndMacroFileCommands) {
  Play(
      "<HTTP:http://example.org/><LAUNCH:EDIT.EXE<PARAM>A.TXT><WAV1:a.wav><WAV2:b.wav><BEEP>"
      "<SWAP:/tmp/other.qlx>");
  ASSERT_EQ(sim.shell.opened().size(), 2u);
  EXPECT_EQ(sim.shell.opened()[0].target, "http://example.org/");
  EXPECT_EQ(sim.shell.opened()[1].target, "EDIT.EXE");
  EXPECT_EQ(sim.shell.opened()[1].parameters, "A.TXT");
  ASSERT_EQ(sim.sound.played().size(), 2u);
  // WAV1 waits for its sound to end and WAV2 does not; <PARAM> splits the launch into target and
  // parameters.
  EXPECT_TRUE(sim.sound.played()[0].wait);
  EXPECT_FALSE(sim.sound.played()[1].wait);
  EXPECT_EQ(sim.sound.bells(), 1);
  EXPECT_EQ(host.calls, std::vector<std::string>{"swap /tmp/other.qlx"});
}

TEST_F(PlayerTest, LaunchAndActivateWaitsForTheWindow) {
  // The program's window appears two seconds after the launch.
  sim.event_loop.SetMessageHandler([this](const platform::PostedMessage& m) {
    if (m.message == 1) sim.windows.Open("Calculator");
  });
  sim.event_loop.PostAt(2000, {1, 0, 0});
  // "05" is read as a wait of 5000 ms; the window opens at 2000 ms, so the elapsed time reaches at
  // least 7000.
  Play("<LAUNCHYES:05Calc<LAUNCH:CALC.EXE>x");
  ASSERT_EQ(sim.shell.opened().size(), 1u);
  EXPECT_EQ(Typed(), "x");
  EXPECT_EQ(waits, std::vector<double>{5000});
  EXPECT_GE(sim.event_loop.ElapsedMs(), 7000);
}

TEST_F(PlayerTest, LaunchWhoseWindowNeverAppearsEndsThePass) {
  Play("<LAUNCHNO:05Calc<LAUNCH:CALC.EXE>x");
  EXPECT_EQ(Typed(), "");
  // With no window ever found, the pass ends without typing "x", after more than 30 s of simulated
  // time.
  EXPECT_GT(sim.event_loop.ElapsedMs(), 30000);
  sim.windows.Open("Calculator");
  Play("<LAUNCHYES:05Calc<LAUNCH:CALC.EXE>x");
  // The single launch is the first play's; the second only activates the window.
  EXPECT_EQ(sim.shell.opened().size(), 1u);  // already running: only activated
}

TEST_F(PlayerTest, WindowCommandsActOnTheNamedOrCurrentWindow) {
  const auto editor = sim.windows.Open("Editor");
  sim.windows.Open("Top");
  Play("<WMAX:><WMAX:\"CURRENT\"><WPOS:0010,0020Editor><WSIZE:0300,0200Editor><WMIN:nothing>");
  // An empty name and "CURRENT" both act on the top window, stack()[0], which leaves Editor
  // unmaximised.
  EXPECT_TRUE(sim.windows.stack()[0].maximized);
  const auto* w = sim.windows.Find(editor);
  EXPECT_FALSE(w->maximized);
  EXPECT_EQ(w->left, 10);
  EXPECT_EQ(w->top, 20);
  EXPECT_EQ(w->width, 300);
  EXPECT_EQ(w->height, 200);
  Play("<WCLS:edit>");
  // "edit" matches "Editor" by part of its title, in another case.
  EXPECT_EQ(sim.windows.Find(editor), nullptr);
}

TEST_F(PlayerTest, FileCommandsWorkOnRealFiles) {
  const fs::path dir = fs::temp_directory_path() / "player_test_files";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "a.txt") << "hello";
  std::ofstream(dir / "c.txt") << "old";
  const std::string d = dir.string() + "/";
  Play("<COPYFILE:" + d + "a.txt;" + d + "c.txt><RENFILE:" + d + "a.txt;" + d +
       "b.txt><DELFILE:" + d + "nothing><CLIPF:" + d + "c.txt>");
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_TRUE(fs::exists(dir / "b.txt"));
  // The copy overwrote "old" with "hello" before the rename moved a.txt, and deleting a missing
  // file did not stop the pass.
  EXPECT_EQ(sim.clipboard.Text(), "hello");
  Play("<DELFILE:" + d + "b.txt>");
  EXPECT_FALSE(fs::exists(dir / "b.txt"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quillomat::player
