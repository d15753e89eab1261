// The checks, presets and results of "Mouse Commands", "Size or Position a Window", "System
// Commands", "Activate/Launch Program", "Pause Window" and "Keys Up Or Down", and the lists of
// their window pickers.

#include "language/window_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sim/sim_desktop.h"

namespace quillomat::language {
namespace {

namespace fs = std::filesystem;

// The token of an "&Ok" that must pass, and the refusal of one that must not.
template <class Dialog, class Controls>
std::string TokenOf(const Controls& controls) {
  // A fresh dialog for each call keeps one check's result from leaking into the next.
  Dialog dialog;
  const std::optional<FormRefusal> refusal = dialog.OkButtonClick(controls);
  // GoogleTest builds the streamed message only when the expectation fails, that is when a refusal
  // exists, so refusal->text is never read from an empty optional.
  EXPECT_FALSE(refusal) << refusal->text;
  return dialog.result_token();
}

template <class Dialog, class Controls>
FormRefusal RefusalOf(const Controls& controls) {
  Dialog dialog;
  const std::optional<FormRefusal> refusal = dialog.OkButtonClick(controls);
  EXPECT_TRUE(refusal);
  // A refused "&Ok" must leave no token behind.
  EXPECT_EQ(dialog.result_token(), "");
  // value_or lets a missing refusal fail the caller's comparison instead of throwing
  // bad_optional_access.
  return refusal.value_or(FormRefusal{});
}

// --- "Mouse Commands" ------------------------------------------------------------------------

MouseControls Mouse(int action, const char* x = "0", const char* y = "0", const char* clicks = "1",
                    bool window = false) {
  // The brace order is that of MouseControls (action, window flag, x, y, clicks), which differs
  // from this helper's parameter order.
  return {action, window, x, y, clicks};
}

TEST(TDoMouse, PresetsForANewCommandAndForAChangedLine) {
  // The defaults are action 1, which writes a position token, at 0,0 with one wheel click and not
  // relative to a window.
  EXPECT_EQ(TDoMouse::Defaults(), (MouseControls{1, false, "0", "0", "1"}));
  // A new script line's record: the command's action, no position, no wheel count.
  EXPECT_EQ(TDoMouse::FromRecord({0, 0, 0, 6, false}).action, 6);
  // Records are {x, y, wheel clicks, action, window}; a new line's record carries only the action.
  EXPECT_EQ(TDoMouse::FromRecord({0, 0, 0, 14, false}).action, 14);
  // A stored wheel count of 0 shows as "1" in the box, so an action-1 record at the origin equals
  // the defaults.
  EXPECT_EQ(TDoMouse::FromRecord({0, 0, 0, 1, false}), TDoMouse::Defaults());
  EXPECT_EQ(TDoMouse::FromRecord({100, 250, 0, 1, true}),
            (MouseControls{1, true, "100", "250", "1"}));
  // The stored count 7 fills the clicks box, and the position stays "0","0".
  EXPECT_EQ(TDoMouse::FromRecord({0, 0, 7, 15, false}), (MouseControls{15, false, "0", "0", "7"}));
}

// For the wheel actions 14 and 15 only the clicks box is checked, so bad positions pass; it
// accepts 1 to 999. For action 1, x is checked before y, each 0 to 30000 in whole digits. For
// example, "30000","30001" passes x and fails on y.
TEST(TDoMouse, RefusesInTheOrderOfItsChecks) {
  const struct {
    MouseControls controls;
    const char* text;
    const char* field;
  } cases[] = {
      {Mouse(14, "x", "x", "0"), kInvalidWheelClicks, "wheel_clicks"},
      {Mouse(15, "0", "0", "-1"), kInvalidWheelClicks, "wheel_clicks"},
      {Mouse(15, "0", "0", ""), kInvalidWheelClicks, "wheel_clicks"},
      {Mouse(15, "0", "0", "1000"), kInvalidWheelClicks, "wheel_clicks"},  // 3 digits at most
      {Mouse(1, "30001", "x"), kInvalidX, "x"},
      {Mouse(1, "-1", "0"), kInvalidX, "x"},
      {Mouse(1, "1.5", "0"), kInvalidX, "x"},
      {Mouse(1, "", "0"), kInvalidX, "x"},
      {Mouse(1, "30000", "30001"), kInvalidY, "y"},
      {Mouse(1, "0", "abc"), kInvalidY, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.x + "," + c.controls.y + " clicks " + c.controls.wheel_clicks);
    EXPECT_EQ(RefusalOf<TDoMouse>(c.controls), (FormRefusal{"Error", c.text, c.field}));
  }
}

// Action 1 pads each coordinate to five digits, as MMS for the screen or MMW for the window.
// Actions 14 and 15 pad the clicks to three digits. Actions 2 to 13 write fixed tokens with no
// operands. Boxes the chosen action does not use are neither checked nor written.
TEST(TDoMouse, TokensAndValues) {
  const struct {
    MouseControls controls;
    const char* token;
  } cases[] = {
      {Mouse(1, "100", "250"), "<MMS:00100,00250>"},
      {Mouse(1, " 30000 ", "0", "x", true), "<MMW:30000,00000>"},  // the unused wheel box
      {Mouse(14, "x", "y", "3"), "<WFW:003>"},                     // the unused positions
      {Mouse(15, "0", "0", "999"), "<WBW:999>"},
      {Mouse(2), "<LCLK>"},
      {Mouse(3), "<LDCLK>"},
      {Mouse(4), "<LDN>"},
      {Mouse(5), "<LUP>"},
      {Mouse(6), "<RCLK>"},
      {Mouse(7), "<RDCLK>"},
      {Mouse(8), "<RDN>"},
      {Mouse(9), "<RUP>"},
      {Mouse(10), "<MCLK>"},
      {Mouse(11), "<MDCLK>"},
      {Mouse(12), "<MDN>"},
      {Mouse(13), "<MUP>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TokenOf<TDoMouse>(c.controls), c.token);
  }

  TDoMouse move;
  EXPECT_FALSE(move.OkButtonClick(Mouse(1, "100", "250", "1", true)));
  // The stored record keeps the position and sets the wheel count to 0 for a move.
  EXPECT_EQ(move.result(), (TMouseRec{100, 250, 0, 1, true}));
  TDoMouse wheel;
  EXPECT_FALSE(wheel.OkButtonClick(Mouse(15, "5", "6", "2")));
  // A wheel action stores 0,0 as its position, not the 5,6 typed in the unused boxes.
  EXPECT_EQ(wheel.result(), (TMouseRec{0, 0, 2, 15, false}));
}

// --- "Size or Position a Window" ---------------------------------------------------------------

SizeItControls SizeIt(int kind, const char* first, const char* second,
                      const char* title = "Untitled - Notepad", bool current = false) {
  // SizeItControls are {{current, title}, kind, first, second}.
  return {{current, title}, kind, first, second};
}

TEST(TDoSizeIt, PresetsForANewCommandAndForAChangedLine) {
  // The defaults are kind 1 with empty boxes, an empty title and no current window.
  EXPECT_EQ(TDoSizeIt::Defaults(), SizeIt(1, "", "", ""));
  // Records are {title, kind, current, first, second}, and their numbers come back as unpadded
  // text.
  EXPECT_EQ(TDoSizeIt::FromRecord({"", 2, false, 0, 0}), SizeIt(2, "0", "0", ""));
  EXPECT_EQ(TDoSizeIt::FromRecord({"Calc", 2, true, 5, 7}), SizeIt(2, "5", "7", "Calc", true));
}

// The title is checked before any number. For kind 1, the width runs 10 to 9999 ("9" and "10000"
// fail) and the height starts at 30 ("29" fails, "30" passes below). For kind 2, the left and top
// start at 0 ("-1" fails). An empty second box is refused.
TEST(TDoSizeIt, RefusesInTheOrderOfItsChecks) {
  const struct {
    SizeItControls controls;
    const char* text;
    const char* field;
  } cases[] = {
      {SizeIt(1, "x", "x", "  "), kNoWindowTitle, "title"},
      {SizeIt(1, "640", "480", "a > b"), kClosingBracket, "title"},
      {SizeIt(1, "9", "x"), kInvalidWidth, "first"},
      {SizeIt(1, "10000", "480"), kInvalidWidth, "first"},  // 4 digits at most
      {SizeIt(1, "10", "29"), kInvalidHeight, "second"},
      {SizeIt(2, "-1", "x"), kInvalidLeft, "first"},
      {SizeIt(2, "0", "x"), kInvalidTop, "second"},
      {SizeIt(2, "0", ""), kInvalidTop, "second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.first + "," + c.controls.second + " " + c.controls.window.title);
    EXPECT_EQ(RefusalOf<TDoSizeIt>(c.controls), (FormRefusal{"Error", c.text, c.field}));
  }
}

TEST(TDoSizeIt, TokensAndValues) {
  // The numbers are padded to four digits, and a current window writes "CURRENT" in quotes where
  // the title would go.
  EXPECT_EQ(TokenOf<TDoSizeIt>(SizeIt(1, "640", "480", "", true)), "<WSIZE:0640,0480\"CURRENT\">");
  EXPECT_EQ(TokenOf<TDoSizeIt>(SizeIt(1, "10", "30", " Untitled - Notepad ")),
            "<WSIZE:0010,0030Untitled - Notepad>");
  EXPECT_EQ(TokenOf<TDoSizeIt>(SizeIt(2, "0", "9999")), "<WPOS:0000,9999Untitled - Notepad>");
  // The current window needs no title, and one with ">" is not written.
  EXPECT_EQ(TokenOf<TDoSizeIt>(SizeIt(2, "5", "6", "a>b", true)), "<WPOS:0005,0006\"CURRENT\">");

  TDoSizeIt dialog;
  EXPECT_FALSE(dialog.OkButtonClick(SizeIt(2, "12", "34", " Calc ", true)));
  // The stored record keeps the trimmed title and the parsed numbers alongside the current flag.
  EXPECT_EQ(dialog.result(), (TSizePosRec{"Calc", 2, true, 12, 34}));
}

// --- "System Commands" ---------------------------------------------------------------------------

TEST(TDoSystemCommand, PresetsChecksAndTokens) {
  // The defaults are action 1 with no title and no current window. Records are {title, action,
  // current}, and an action outside 1 to 7 falls back to 1.
  EXPECT_EQ(TDoSystemCommand::Defaults(), (SystemCommandControls{1, {false, ""}}));
  for (int action : {2, 6, 7}) {
    EXPECT_EQ(TDoSystemCommand::FromRecord({"", action, false}).action, action);
  }
  EXPECT_EQ(TDoSystemCommand::FromRecord({"", 9, false}).action, 1);  // no such command
  EXPECT_EQ(TDoSystemCommand::FromRecord({"Calc", 7, true}),
            (SystemCommandControls{7, {true, "Calc"}}));

  // A blank title and a title holding ">" are refused on the title box, as in the other window
  // dialogs.
  EXPECT_EQ(RefusalOf<TDoSystemCommand>(SystemCommandControls{3, {false, " "}}),
            (FormRefusal{"Error", kNoWindowTitle, "title"}));
  EXPECT_EQ(RefusalOf<TDoSystemCommand>(SystemCommandControls{3, {false, "x>"}}),
            (FormRefusal{"Error", kClosingBracket, "title"}));

  // The token prefixes are indexed by action 1 to 7, and each is followed by the trimmed title and
  // ">".
  const char* kTokens[] = {"<WMAX:", "<WMIN:", "<WRES:", "<WCLS:", "<WHIDE:", "<WSHOW:", "<WSHUT:"};
  for (int action = 1; action <= 7; ++action) {
    EXPECT_EQ(TokenOf<TDoSystemCommand>(SystemCommandControls{action, {false, " Calc "}}),
              std::string(kTokens[action - 1]) + "Calc>");
  }
  // The current window replaces an empty title with "CURRENT" in quotes, so no title check
  // applies.
  EXPECT_EQ(TokenOf<TDoSystemCommand>(SystemCommandControls{7, {true, ""}}), "<WSHUT:\"CURRENT\">");

  TDoSystemCommand dialog;
  EXPECT_FALSE(dialog.OkButtonClick({4, {true, "Calc"}}));
  EXPECT_EQ(dialog.result(), (TWindowRec{"Calc", 4, true}));
}

TEST(WindowDialogs, ATokenLongerThan255CharactersIsRefused) {
  // 7 + 9 + 238 + 1 = 255 characters fit; one more does not.
  EXPECT_EQ(TokenOf<TDoSizeIt>(SizeIt(1, "640", "480", std::string(238, 'a').c_str())).size(),
            255u);
  EXPECT_EQ(RefusalOf<TDoSizeIt>(SizeIt(1, "640", "480", std::string(239, 'a').c_str())),
            (FormRefusal{"Error", kCommandTooLong, "title"}));
  // "<WMAX:" (6) + 250 + ">" (1) makes 257 characters, two past the limit, and the refusal points
  // at the title box.
  EXPECT_EQ(RefusalOf<TDoSystemCommand>(SystemCommandControls{1, {false, std::string(250, 'a')}}),
            (FormRefusal{"Error", kCommandTooLong, "title"}));
}

// --- "Activate/Launch Program" -------------------------------------------------------------------

class TDoActiveTest : public testing::Test {
 protected:
  // The folder is named after the process ID so that concurrent runs do not collide. The file
  // written gets no execute permission, yet later cases accept it as a program.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("window_dialogs_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    program_ = (folder_ / "editor").string();
    std::ofstream(program_) << "#!/bin/sh\n";
  }
  // remove_all also deletes the file created in SetUp, so the next test starts from nothing.
  void TearDown() override { fs::remove_all(folder_); }

  ActiveControls Active(int action, const std::string& title, const std::string& program,
                        const std::string& parameters = "", const std::string& delay = "") {
    return {action, title, program, parameters, delay};
  }

  fs::path folder_;
  std::string program_;
};

// The defaults are action 4. Records are {action, title, program, parameters, delay}, and action 0
// falls back to 4. The delay comes back as text. Launch alone (action 2) puts the first focus on
// the program box, and every other action puts it on the title.
TEST_F(TDoActiveTest, PresetsAndFirstFocus) {
  EXPECT_EQ(TDoActive::Defaults(), Active(4, "", ""));
  for (int action : {1, 2, 3, 4})
    EXPECT_EQ(TDoActive::FromRecord({action, "", "", "", 0}).action, action);
  EXPECT_EQ(TDoActive::FromRecord({0, "", "", "", 0}).action, 4);  // no such kind
  EXPECT_EQ(TDoActive::FromRecord({3, "Calc", "/bin/calc", "-x", 5}),
            Active(3, "Calc", "/bin/calc", "-x", "5"));
  EXPECT_STREQ(TDoActive::FirstField(Active(2, "", "")), "program");
  for (int action : {1, 3, 4}) EXPECT_STREQ(TDoActive::FirstField(Active(action, "", "")), "title");
}

// Actions 1, 3 and 4 check the title first, so an empty title is reported even when the delay is
// also bad. Next comes the program, where a folder counts as missing, then ">" in the parameters,
// then the delay, which must be 0 to 99. Action 2 needs no title.
TEST_F(TDoActiveTest, RefusesInTheOrderOfItsChecks) {
  const std::string missing = (folder_ / "nothing").string();
  const struct {
    ActiveControls controls;
    const char* text;
    const char* field;
  } cases[] = {
      {Active(1, " ", missing), kNoTitleEntry, "title"},
      {Active(4, "", missing, "", "-1"), kNoTitleEntry, "title"},
      {Active(3, "a>b", program_), kClosingBracket, "title"},
      {Active(2, "", missing, "", "-1"), kProgramMissing, "program"},
      {Active(4, "Calc", missing), kProgramMissing, "program"},
      {Active(4, "Calc", folder_.string()), kProgramMissing, "program"},  // a folder
      {Active(2, "", program_, "> out"), kClosingBracket, "parameters"},
      {Active(3, "Calc", program_, "", "-1"), kNegativeDelay, "delay"},
      {Active(3, "Calc", program_, "", "x"), kNegativeDelay, "delay"},
      {Active(4, "Calc", program_, "", "100"), kNegativeDelay, "delay"},  // 2 digits at most
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.controls.action) + " " + c.controls.title + " " +
                 c.controls.program + " " + c.controls.delay);
    EXPECT_EQ(RefusalOf<TDoActive>(c.controls), (FormRefusal{"Error", c.text, c.field}));
  }
}

TEST_F(TDoActiveTest, TokensAndValues) {
  // The program path is needed whole in the expected tokens, because the temporary folder's path
  // varies by machine.
  const std::string& p = program_;
  const struct {
    ActiveControls controls;
    std::string token;
  } cases[] = {
      // Activate only: the program box is not looked at.
      {Active(1, " Calc ", "missing", "", "x"), "<ACTIVATE:Calc>"},
      {Active(2, "", " " + p + " "), "<LAUNCH:" + p + ">"},
      {Active(2, "", p, " a.txt "), "<LAUNCH:" + p + "<PARAM>a.txt>"},
      {Active(3, "Calc", p, "", ""), "<LAUNCHNO:00Calc<LAUNCH:" + p + ">"},
      {Active(3, "Calc", p, "-v", "0"), "<LAUNCHNO:00Calc<LAUNCH:" + p + "<PARAM>-v>"},
      {Active(4, "Calc", p, "", "5"), "<LAUNCHYES:05Calc<LAUNCH:" + p + ">"},
      {Active(4, "Calc", p, "", "99"), "<LAUNCHYES:99Calc<LAUNCH:" + p + ">"},
  };
  for (const auto& c : cases) EXPECT_EQ(TokenOf<TDoActive>(c.controls), c.token);

  TDoActive launch_and_activate;
  EXPECT_FALSE(launch_and_activate.OkButtonClick(Active(3, " Calc ", p, " -v ", " 7 ")));
  // Every text box is trimmed before it is stored, and the delay is parsed to 7.
  EXPECT_EQ(launch_and_activate.result(), (TLaunchRec{3, "Calc", p, "-v", 7}));
  TDoActive launch;
  EXPECT_FALSE(launch.OkButtonClick(Active(2, "Calc", p, "", "7")));
  // Launch alone clears the title and the delay in the record, even though both were typed.
  EXPECT_EQ(launch.result(), (TLaunchRec{2, "", p, "", 0}));
}

TEST_F(TDoActiveTest, ALongProgramPathCannotMakeTheTokenTooLong) {
  // "<LAUNCH:<PARAM>>" holds the 16 fixed characters around the program and the parameters. The
  // parameters are sized from the real path length, so the token is exactly 255 characters
  // wherever the temporary folder lies. One more "p" tips it over, and that refusal points at the
  // program box.
  const std::string parameters(255 - std::string("<LAUNCH:<PARAM>>").size() - program_.size(), 'p');
  EXPECT_EQ(TokenOf<TDoActive>(Active(2, "", program_, parameters)).size(), 255u);
  EXPECT_EQ(RefusalOf<TDoActive>(Active(2, "", program_, parameters + "p")),
            (FormRefusal{"Error", kCommandTooLong, "program"}));
}

// --- "Pause Window" ------------------------------------------------------------------------------

TEST(TDoPausePos, PresetsChecksTokensAndValues) {
  // The box order is {kind, top, left, message}, but records store {kind, left, top, message}. So
  // FromRecord({2, 200, 100}) fills top "100" and left "200".
  EXPECT_EQ(TDoPausePos::Defaults(), (PausePosControls{2, "0", "0", ""}));
  EXPECT_EQ(TDoPausePos::FromRecord({2, 200, 100, "Insert the disk"}),
            (PausePosControls{2, "100", "200", "Insert the disk"}));
  // Kind 1 is taken from the record as it is.
  EXPECT_EQ(TDoPausePos::FromRecord({1, 0, 0, ""}).kind, 1);

  const struct {
    PausePosControls controls;
    const char* text;
    const char* field;
  } refusals[] = {
      {{2, "-1", "x", ""}, kInvalidPauseTop, "top"},
      {{2, "1000", "0", ""}, kInvalidPauseTop, "top"},  // 3 digits at most
      {{2, "0", "x", ""}, kInvalidPauseLeft, "left"},
      {{2, "0", "", ""}, kInvalidPauseLeft, "left"},
      {{2, "0", "0", "Press > to go on"}, kClosingBracket, "message"},
  };
  for (const auto& c : refusals) {
    EXPECT_EQ(RefusalOf<TDoPausePos>(c.controls), (FormRefusal{"Error", c.text, c.field}));
  }

  // Kind 1 writes a bare "<PAUSE>", ignoring boxes that would otherwise be refused.
  EXPECT_EQ(TokenOf<TDoPausePos>(PausePosControls{1, "x", "x", "a>"}), "<PAUSE>");
  // Top and then left are padded to three digits, with the trimmed message appended. An empty
  // message writes nothing after the numbers.
  EXPECT_EQ(TokenOf<TDoPausePos>(PausePosControls{2, "100", "200", " Insert the disk "}),
            "<PAUSE:100,200Insert the disk>");
  EXPECT_EQ(TokenOf<TDoPausePos>(PausePosControls{2, "0", "999", ""}), "<PAUSE:000,999>");

  TDoPausePos dialog;
  EXPECT_FALSE(dialog.OkButtonClick({2, "5", "7", "Go"}));
  EXPECT_EQ(dialog.result(), (TPauseRec{2, 7, 5, "Go"}));
  // The record keeps left before top; the round trip keeps top first.
  EXPECT_EQ(TDoPausePos::FromRecord(dialog.result()), (PausePosControls{2, "5", "7", "Go"}));
}

// --- "Keys Up Or Down" ---------------------------------------------------------------------------

TEST(TDoKeyUpDown, PresetsAndTokens) {
  // Code 0 is the default and means no key chosen. Codes from records are kept as they are.
  EXPECT_EQ(TDoKeyUpDown::Defaults().code, 0);
  EXPECT_EQ(TDoKeyUpDown::FromRecord({1}).code, 1);
  EXPECT_EQ(TDoKeyUpDown::FromRecord({7}).code, 7);
  EXPECT_EQ(TDoKeyUpDown::FromRecord({6}).code, 6);

  const char* kTokens[] = {"<CTLD>", "<CTLU>", "<ALTD>", "<ALTU>",
                           "<SHFD>", "<SHFU>", "<WIND>", "<WINU>"};
  // Codes 1 to 8 index the token table in order: down and then up for Ctrl, Alt, Shift and
  // Windows.
  for (int code = 1; code <= 8; ++code) {
    TDoKeyUpDown dialog;
    EXPECT_FALSE(dialog.OkButtonClick({code}));
    EXPECT_EQ(dialog.result_token(), kTokens[code - 1]);
    EXPECT_EQ(dialog.result(), (TKeyStateRec{code}));
  }
  // With no key chosen "&Ok" closes without a command.
  TDoKeyUpDown none;
  // Code 0 gives no refusal, yet leaves the dialog unconfirmed, so no command is inserted.
  EXPECT_FALSE(none.OkButtonClick({0}));
  EXPECT_FALSE(none.confirmed());
}

// --- the window picker ---------------------------------------------------------------------

TEST(WindowPicker, ListsTitledWindowsSortedOnceEach) {
  // Empty and blank titles are dropped, and repeats are kept once. The sort ignores case, putting
  // "bash" ahead of "Calc" and "Untitled", and "Calc" comes before "calc" even though it was
  // opened later. A ">" in a title stays in the picker.
  sim::SimWindows windows;
  windows.Open("Untitled - Notepad", "notepad");
  windows.Open("", "panel");
  windows.Open("calc", "calc");
  windows.Open("  ", "dock");
  windows.Open("Untitled - Notepad", "notepad");
  windows.Open("Calc", "calc");
  windows.Open("bash > less", "xterm");
  EXPECT_EQ(WindowTitles(windows.TopLevel()),
            (std::vector<std::string>{"bash > less", "Calc", "calc", "Untitled - Notepad"}));
}

// Programs come from both window owners and running processes. Each name goes through the lookup,
// and the results are paths, sorted and kept once, so the lowercased XTERM and the xterm owners
// give one entry. A name the lookup cannot find (an empty return, as for DAEMON) is dropped.
TEST(WindowPicker, OffersTheRunningProgramsThatCanBeFoundByPath) {
  sim::SimWindows windows;
  windows.Open("Editor", "gedit");
  windows.Open("Terminal", "xterm");
  windows.Open("Other terminal", "xterm");
  windows.Open("Unknown", "");
  sim::SimProcesses processes;
  processes.SetRunning({"XTERM", "BASH", "DAEMON"});
  std::vector<std::string> asked;
  // As on the search path: found in lower case, the daemon not at all.
  const auto find = [&](const std::string& name) -> std::string {
    asked.push_back(name);
    if (name == "DAEMON") return "";
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "/usr/bin/" + lower;
  };
  EXPECT_EQ(ProgramPaths(windows.TopLevel(), processes.RunningPrograms(), find),
            (std::vector<std::string>{"/usr/bin/bash", "/usr/bin/gedit", "/usr/bin/xterm"}));
  EXPECT_EQ(asked.size(), 5u);  // each name once
}

// The folders on the path are searched in order. The file in "a" lacks execute permission, so
// "tool" resolves in "b". An upper-case name also matches the lower-case file, while "Mixed" is
// found in its own case. A folder does not count, a name containing "/" is not searched for, and
// an empty path finds nothing.
TEST(WindowPicker, FindsProgramsOnTheSearchPathInTheirOwnOrLowerCase) {
  const fs::path folder = fs::temp_directory_path() / ("picker_" + std::to_string(getpid()));
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  const auto make = [](const fs::path& path, bool executable) {
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
  };
  make(folder / "a" / "tool", false);  // not executable: skipped
  make(folder / "b" / "tool", true);
  make(folder / "b" / "Mixed", true);
  fs::create_directories(folder / "a" / "dir");  // a folder is no program
  const std::string path = (folder / "a").string() + "::relative:" + (folder / "b").string();
  EXPECT_EQ(FindOnSearchPath("tool", path), (folder / "b" / "tool").string());
  EXPECT_EQ(FindOnSearchPath("TOOL", path), (folder / "b" / "tool").string());
  EXPECT_EQ(FindOnSearchPath("Mixed", path), (folder / "b" / "Mixed").string());
  EXPECT_EQ(FindOnSearchPath("dir", path), "");
  EXPECT_EQ(FindOnSearchPath("b/tool", (folder).string()), "");
  EXPECT_EQ(FindOnSearchPath("tool", ""), "");
  fs::remove_all(folder);
}

// FromDesktop reads PATH when it is called, so the lists are fixed before PATH is restored and the
// folder is removed. The window with an empty title is left out. GONE is running but cannot be
// found on the path, so it is left out of the programs.
TEST(WindowPicker, ReadsTheDesktopWhenADialogOpens) {
  const fs::path folder = fs::temp_directory_path() / ("desktop_" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "tool") << "#!/bin/sh\n";
  fs::permissions(folder / "tool", fs::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // The third argument 1 overwrites any PATH already set.
  setenv("PATH", folder.c_str(), 1);
  sim::SimWindows windows;
  windows.Open("Tool window", "tool");
  windows.Open("", "GONE");
  sim::SimProcesses processes;
  processes.SetRunning({"TOOL", "GONE"});
  const WindowChoices choices = WindowChoices::FromDesktop(windows, processes);
  setenv("PATH", saved.c_str(), 1);
  fs::remove_all(folder);
  EXPECT_EQ(choices.titles, std::vector<std::string>{"Tool window"});
  EXPECT_EQ(choices.programs, std::vector<std::string>{(folder / "tool").string()});
}

}  // namespace
}  // namespace quillomat::language
