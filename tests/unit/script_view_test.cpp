// Macro text as a script and back: the lines each token makes, their display texts and
// indentation, and the macro text the script stores.

#include "language/script_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillomat::language {
namespace {

// Parses the text and then runs SetIndents, which adds three spaces for each open block;
// BuildTheScript alone leaves lines flush left, as the 255-character test shows.
std::vector<std::string> Shown(std::string_view text) {
  std::vector<ScriptLine> lines = BuildTheScript(text);
  SetIndents(lines);
  std::vector<std::string> shown;
  for (const ScriptLine& line : lines) shown.push_back(line.text);
  return shown;
}

// Parses and encodes without indenting, so a text that needs no normalising comes back unchanged.
std::string Stored(std::string_view text) { return EncodeScript(BuildTheScript(text)); }

using Lines = std::vector<std::string>;

struct ScriptCase {
  std::string text;
  Lines lines;
};

class ScriptLines : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptLines, ShowsEachCommandOnItsLine) {
  EXPECT_EQ(Shown(GetParam().text), GetParam().lines) << GetParam().text;
}

// A token without its exact layout stays part of the surrounding Text line: "<DELAY:1.5>" lacks
// the two-digit form of "<DELAY:01.50>" and "<WFW:3>" lacks three digits. Date and time lines show
// a fixed sample in parentheses, so the expectations do not depend on the clock.
INSTANTIATE_TEST_SUITE_P(
    Families, ScriptLines,
    testing::Values(
        ScriptCase{"", {}},
        // Key tokens, Alt keypad tokens and what the script does not read stay in the text.
        ScriptCase{"Hello<ENTER>World<TAB>", {"Text: Hello<ENTER>World<TAB>"}},
        ScriptCase{"<F24><KEYP+><SHIFT>a<ALT:065><ALT4:0233>",
                   {"Text: <F24><KEYP+><SHIFT>a<ALT:065><ALT4:0233>"}},
        ScriptCase{"<TEST><RIGHT MOUSE><enter>", {"Text: <TEST><RIGHT MOUSE><enter>"}},
        ScriptCase{"ab<DELAY:01.50>cd", {"Text: ab", "Delay 1.50 Seconds", "Text: cd"}},
        ScriptCase{"<DELAY:1.5>", {"Text: <DELAY:1.5>"}},
        ScriptCase{"<MSD:0250><MSD:0003>", {"Delay 250 Milliseconds", "Delay 3 Milliseconds"}},
        ScriptCase{"<CTLD><CTLU><ALTD><ALTU><SHFD><SHFU><WIND><WINU>",
                   {"Control Key Down", "Control Key Up", "Alt Key Down", "Alt Key Up",
                    "Shift Key Down", "Shift Key Up", "Win Key Down", "Win Key Up"}},
        ScriptCase{
            "<LDN><LUP><LCLK><LDCLK><RDN><RUP><RCLK><RDCLK><MDN><MUP><MCLK><MDCLK>",
            {"Left Mouse Button Down", "Left Mouse Button Up", "Left Mouse Button Click",
             "Left Mouse Button Double Click", "Right Mouse Button Down", "Right Mouse Button Up",
             "Right Mouse Button Click", "Right Mouse Button Double Click",
             "Middle Mouse Button Down", "Middle Mouse Button Up", "Middle Mouse Button Click",
             "Middle Mouse Button Double Click"}},
        ScriptCase{
            "<WFW:003><WBW:012><WFW:3>",
            {"Mouse Wheel 3 Clicks Forward", "Mouse Wheel 12 Clicks Backward", "Text: <WFW:3>"}},
        ScriptCase{"<MMS:00100,00250><MMW:00010;00005>",
                   {"Mouse Move Screen 100,250", "Mouse Move Window 10,5"}},
        ScriptCase{"<PAUSE><PAUSE:100,200Insert the disk>", {"Pause: Basic", "Pause: Complex"}},
        ScriptCase{"<WMAX:\"CURRENT\"><WCLS:Notepad><WMIN:a><WRES:b><WHIDE:c><WSHOW:d><WSHUT:e>",
                   {"Maximize Window - Current Win", "Close Window - Window Title: Notepad",
                    "Minimize Window - Window Title: a", "Restore Window - Window Title: b",
                    "Hide Window - Window Title: c", "Show Window - Window Title: d",
                    "Shut Down Program - Window Title: e"}},
        ScriptCase{"<WSIZE:0640,0480Untitled - Notepad><WPOS:0010,0020\"CURRENT\">",
                   {"Resize Window - \"Untitled - Notepad\" (Width: 640 Height: 480)",
                    "Reposition Window - Current Win (Left: 10 Top: 20)"}},
        ScriptCase{"<IIII><III><II><I>",
                   {"Repeat Counter: Width 4", "Repeat Counter: Width 3", "Repeat Counter: Width 2",
                    "Repeat Counter: Width 1"}},
        ScriptCase{"<REPEAT:0003><CTLD>x<CTLU><ENDREP>",
                   {"Repeat Start: 3", "   Control Key Down", "      Text: x", "   Control Key Up",
                    "Repeat End"}},
        ScriptCase{
            "<PROMPTREP><BEGCLIP>a<ENDCLIP><ENDREP><CLIPC><CLIPP><CLIPF:C:\\tmp\\a.txt>",
            {"Repeat Prompt Start: (prompt for repeat count at macro play time)",
             "   Clipboard Start Copy", "      Text: a", "   Clipboard End Copy", "Repeat End",
             "Clipboard Copy", "Clipboard Paste", "Clipboard File Copy: a.txt"}},
        ScriptCase{"<WAV1:/snd/ding.wav><WAV2:bell.wav><BEEP>",
                   {"Sound Wave File: ding.wav", "Sound Wave File: bell.wav", "Sound Beep"}},
        ScriptCase{"<SPEED:00.50><SPEED:02.50><SPEED:00000><SPEED:00001><SPEED:00.25><SPKEY:0010>"
                   "<SPMSE:0000>",
                   {"Macro Playback Speed: 2 Times Faster Than Normal",
                    "Macro Playback Speed: 2.5 Times Slower Than Normal",
                    "Macro Playback Speed: No Speed", "Macro Playback Speed: Normal Speed",
                    "Macro Playback Speed: 4 Times Faster Than Normal",
                    "Keystroke Speed: 10 Milliseconds", "Mouse Speed: 0 Milliseconds"}},
        ScriptCase{"<CHDIR:C:\\temp\\x><DELFILE:C:\\a.txt><COPYFILE:/a/b.txt;/c/d.txt>"
                   "<RENFILE:old.txt;new.txt>",
                   {"Change Directory/Folder: C:\\temp\\x", "Delete File: a.txt",
                    "Copy File: b.txt", "Rename File: old.txt"}},
        ScriptCase{"<SWAP:C:\\m\\work.qlx><TFILE:/home/u/t.txt><HTTP:www.example.org/a/b>"
                   "<FTP:ftp.example.org><REM:note>",
                   {"Load New Macro File: work.qlx", "Load Text File: t.txt",
                    "Web Site: www.example.org/a/b", "Web FTP: ftp.example.org", "Remark: note"}},
        ScriptCase{"<ACTIVATE:Editor><LAUNCH:C:\\WINDOWS\\NOTEPAD.EXE<PARAM>C:\\README.TXT>"
                   "<LAUNCHNO:05Calc<LAUNCH:/usr/bin/gcalc><LAUNCHYES:10Term<LAUNCH:xterm>",
                   {"Activate Window: \"Editor\"", "Launch Program: NOTEPAD.EXE",
                    "Launch and Activate: gcalc", "Activate or Launch: xterm"}},
        ScriptCase{"<MM/DD/YY{Y}><MM/DD/YY{YF001}><DD Mmm YYYY{NP007}><MM/DD/YYYY{N}>"
                   "<Day of Week 4{YF000}>",
                   {"Date: MM/DD/YY  (03/30/98)", "Date (1 day in future): MM/DD/YY  (03/30/98)",
                    "Date (7 days in past): DD Mmm YYYY  (30 Mar 1998)",
                    "Date: MM/DD/YYYY  (03/30/1998)", "Date: Day of Week 4  (MONDAY)"}},
        ScriptCase{"<hh:mm{N}><hh:mm am{Y}><hh:mma{N}><ss{Y}><hh:mm{X}>",
                   {"Time: hh:mm  (15:04)", "Time: hh:mm am  (3:04 pm)", "Time: hh:mma  (3:04p)",
                    "Time: ss  (23)", "Text: <hh:mm{X}>"}},
        // A text parameter without its ">" takes the rest of the text.
        ScriptCase{"a<REM:open", {"Text: a", "Remark: open"}}));

// 53 characters show only their first 50 and no dots, and 54 show 50 followed by "..."; only the
// display is shortened.
TEST(ScriptView, TextRunsShowFiftyCharactersAndDotsOnlyAboveFiftyThree) {
  const std::string fifty(50, 'x');
  EXPECT_EQ(Shown(fifty + "abc"), Lines{"Text: " + fifty});
  EXPECT_EQ(Shown(fifty + "abcd"), Lines{"Text: " + fifty + "..."});
  EXPECT_EQ(Shown(fifty), Lines{"Text: " + fifty});
  // The record keeps the whole run.
  EXPECT_EQ(std::get<TTextRec>(BuildTheScript(fifty + "abcd")[0].params).text, fifty + "abcd");
}

// Remarks use a different cut from text runs: 43 characters show whole, while 44 show the first 40
// and "...".
TEST(ScriptView, RemarksShowFortyCharactersAndDotsOnlyAboveFortyThree) {
  const std::string forty(40, 'r');
  EXPECT_EQ(Shown("<REM:" + forty + "abc>"), Lines{"Remark: " + forty + "abc"});
  EXPECT_EQ(Shown("<REM:" + forty + "abcd>"), Lines{"Remark: " + forty + "..."});
  EXPECT_EQ(DisplayText(kCmdRemark, TStringRec{forty + "abc"}), "Remark: " + forty + "abc");
}

// The 255-character limit covers the display prefix too, so the line keeps only 227 characters of
// the title; the record keeps 255 of them.
TEST(ScriptView, DisplayTextsAreCutAt255AndRecordsAtTheirLimit) {
  const std::string title(300, 't');
  const std::vector<ScriptLine> lines = BuildTheScript("<WCLS:" + title + ">");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.size(), 255u);
  EXPECT_EQ(lines[0].text, ("Close Window - Window Title: " + title).substr(0, 255));
  EXPECT_EQ(std::get<TWindowRec>(lines[0].params).title, title.substr(0, 255));
}

// Fields do not always sit in token order: the pause token's 100,200 lands as 200 then 100 in the
// record, and a "W" move token sets the record's final flag, which encodes back to MMW.
TEST(ScriptView, RecordsTakeTheTokensFields) {
  const std::vector<ScriptLine> lines = BuildTheScript(
      "<LAUNCH:C:\\WINDOWS\\NOTEPAD.EXE<PARAM>C:\\README.TXT><PAUSE:100,200Insert the disk>"
      "<LAUNCHYES:07Term<LAUNCH:xterm<PARAM>-e top><DD{NP012}><WMIN:\"CURRENT\">"
      "<MMW:00010,00005>");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].params,
            ScriptParams(TLaunchRec{2, "", "C:\\WINDOWS\\NOTEPAD.EXE", "C:\\README.TXT", 0}));
  EXPECT_EQ(lines[1].params, ScriptParams(TPauseRec{2, 200, 100, "Insert the disk"}));
  EXPECT_EQ(lines[2].params, ScriptParams(TLaunchRec{4, "Term", "xterm", "-e top", 7}));
  EXPECT_EQ(lines[3].params, ScriptParams(TDateTimeRec{1, 41, false, false, 12}));
  EXPECT_EQ(lines[4].params, ScriptParams(TWindowRec{"", 2, true}));
  EXPECT_EQ(lines[5].params, ScriptParams(TMouseRec{10, 5, 0, 1, true}));
  // The source field keeps the token exactly as it appeared in the input.
  EXPECT_EQ(lines[0].source, "<LAUNCH:C:\\WINDOWS\\NOTEPAD.EXE<PARAM>C:\\README.TXT>");
}

// A number the player cannot read makes the token do nothing when played; the script keeps
// such a token as text instead of inventing a value that would act once stored.
TEST(ScriptView, UnreadableDelaySpeedAndMoveStayText) {
  // Each number here contains a letter or a misplaced digit, so all three tokens stay inside one
  // Text line instead of becoming commands.
  EXPECT_EQ(Shown("<DELAY:ab.cd><SPEED:x.yz1><MMS:0001x,00002>"),
            Lines{"Text: <DELAY:ab.cd><SPEED:x.yz1><MMS:0001x,00002>"});
  EXPECT_EQ(Stored("<DELAY:ab.cd><SPEED:x.yz1>"), "<DELAY:ab.cd><SPEED:x.yz1>");
}

// Factors above 1 read as slower and factors below 1 as faster by their reciprocal, with up to two
// decimals and no trailing zeros: 0.75 gives 1/0.75 = 1.333, shown as "1.33", and 0.4 gives 2.5.
TEST(ScriptView, PlaybackSpeedTexts) {
  EXPECT_EQ(PlaybackSpeedText(0), ": No Speed");
  EXPECT_EQ(PlaybackSpeedText(1), ": Normal Speed");
  EXPECT_EQ(PlaybackSpeedText(2), ": 2 Times Slower Than Normal");
  EXPECT_EQ(PlaybackSpeedText(2.5), ": 2.5 Times Slower Than Normal");
  EXPECT_EQ(PlaybackSpeedText(2.25), ": 2.25 Times Slower Than Normal");
  EXPECT_EQ(PlaybackSpeedText(0.5), ": 2 Times Faster Than Normal");
  EXPECT_EQ(PlaybackSpeedText(0.75), ": 1.33 Times Faster Than Normal");
  EXPECT_EQ(PlaybackSpeedText(0.4), ": 2.5 Times Faster Than Normal");
}

// An offset of zero adds nothing, one day uses the singular, and seven uses "days".
TEST(ScriptView, DateOffsets) {
  EXPECT_EQ(DateOffsetText(true, 0), "");
  EXPECT_EQ(DateOffsetText(true, 1), " (1 day in future)");
  EXPECT_EQ(DateOffsetText(false, 1), " (1 day in past)");
  EXPECT_EQ(DateOffsetText(false, 7), " (7 days in past)");
}

// The name starts after whichever slash, '/' or '\', comes last; with no slash the whole text is
// returned, and a trailing slash leaves an empty name.
TEST(ScriptView, FileNamesAfterTheLastSlashOfEitherKind) {
  EXPECT_EQ(FileNamePart("C:\\a\\b.txt"), "b.txt");
  EXPECT_EQ(FileNamePart("/home/u/c.wav"), "c.wav");
  EXPECT_EQ(FileNamePart("C:\\x/y\\z.exe"), "z.exe");
  EXPECT_EQ(FileNamePart("plain"), "plain");
  EXPECT_EQ(FileNamePart("dir/"), "");
}

// Lines made through a dialog use the longer forms: the full "Current Window", the title together
// with the program for activate-or-launch, and a web address cut to 40 characters plus dots, which
// the parsed form shows whole.
TEST(ScriptView, LinesMadeThroughADialogShowTheLongerForms) {
  const TWindowRec current{"Calc", 3, true};
  EXPECT_EQ(DisplayText(kCmdRestoreWindow, current, LineOrigin::kDialog),
            "Restore Window - Current Window");
  EXPECT_EQ(DisplayText(kCmdRestoreWindow, current), "Restore Window - Current Win");
  const TLaunchRec either{4, "Term", "/usr/bin/xterm", "", 5};
  EXPECT_EQ(DisplayText(kCmdActivateOrLaunch, either, LineOrigin::kDialog),
            "Activate or Launch: \"Term\" OR xterm");
  EXPECT_EQ(DisplayText(kCmdActivateOrLaunch, either), "Activate or Launch: xterm");
  const std::string address = std::string(40, 'w') + ".org";  // 44 characters
  EXPECT_EQ(DisplayText(kCmdWebSite, TStringRec{address}, LineOrigin::kDialog),
            "Web Site: " + std::string(40, 'w') + "...");
  EXPECT_EQ(DisplayText(kCmdWebFtp, TStringRec{address}), "Web FTP: " + address);
  // The kind comes from the record: a window line changed to another action is that command.
  EXPECT_EQ(DisplayText(kCmdMaximizeWindow, TWindowRec{"x", 7, false}),
            "Shut Down Program - Window Title: x");
}

// Leading spaces are skipped and names must match case exactly from the start of the line.
// "Activation" shares its first letters with "Activate" but matches no name, and a line that
// matches nothing returns 0.
TEST(ScriptView, IdentifiesALineByTheFirstCommandNameItStartsWith) {
  EXPECT_EQ(IdentifyLine("      Text: Repeat End"), kCmdText);
  EXPECT_EQ(IdentifyLine("Repeat Start: 3"), kCmdRepeatStart);
  EXPECT_EQ(IdentifyLine("   Repeat Prompt Start: (prompt)"), kCmdRepeatPromptStart);
  EXPECT_EQ(IdentifyLine("Activate or Launch: x"), kCmdActivateOrLaunch);
  EXPECT_EQ(IdentifyLine("Activate Window: \"x\""), kCmdActivateWindow);
  EXPECT_EQ(IdentifyLine("Mouse Move Screen 1,2"), kCmdMouseMove);
  EXPECT_EQ(IdentifyLine("Shut Down Program - Current Win"), kCmdShutDownProgram);
  EXPECT_EQ(IdentifyLine("Activation"), 0);
  EXPECT_EQ(IdentifyLine("text: lower case"), 0);
  EXPECT_EQ(IdentifyLine(""), 0);
}

// Closing lines with no open block stay at column 0 and the depth never goes below zero. Closers
// are not matched to their openers: "Win Key Up" at depth 2 closes the level that "Repeat Prompt
// Start" opened, so "Clipboard Start Copy" is at six spaces again.
TEST(ScriptView, SetIndentsNestsBlocksAndForgivesUnbalancedOnes) {
  std::vector<ScriptLine> lines;
  for (const char* text : {"   Repeat End", "Clipboard End Copy", "Repeat Start: 2",
                           "  Shift Key Down  ", "Repeat Prompt Start: (x)", "Text: a",
                           "Win Key Up", "Clipboard Start Copy", "Alt Key Down", "Text: b"}) {
    lines.push_back({text, TTextRec{}, ""});
  }
  SetIndents(lines);
  std::vector<std::string> texts;
  for (const ScriptLine& line : lines) texts.push_back(line.text);
  EXPECT_EQ(texts,
            (Lines{"Repeat End", "Clipboard End Copy", "Repeat Start: 2", "   Shift Key Down",
                   "      Repeat Prompt Start: (x)", "         Text: a", "      Win Key Up",
                   "      Clipboard Start Copy", "         Alt Key Down", "            Text: b"}));
  // Running it again changes nothing.
  const std::vector<ScriptLine> once = lines;
  // Existing leading and trailing spaces are removed before the indent is added, so a second pass
  // finds the same depths.
  SetIndents(lines);
  EXPECT_EQ(lines, once);
}

// --- The way back --------------------------------------------------------------------------

struct EncodeCase {
  int command;
  ScriptParams params;
  std::string token;
};

class EncodedLines : public testing::TestWithParam<EncodeCase> {};

// One command and its record become one token; the cases show fixed digit widths filled with
// zeros, and a date offset of zero still written as "F000".
TEST_P(EncodedLines, WriteTheirToken) {
  EXPECT_EQ(EncodeLine(GetParam().command, GetParam().params), GetParam().token);
}

// The first field of a delay record picks seconds (1.0) or milliseconds (2.0). Values too large
// for a field become all nines, a title stops before a '>', and a record of the wrong type or an
// unknown command writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Tokens, EncodedLines,
    testing::Values(
        EncodeCase{kCmdText, TTextRec{"a<ENTER>b"}, "a<ENTER>b"},
        EncodeCase{kCmdDate, TDateTimeRec{1, 1, true, true, 0}, "<MM/DD/YY{YF000}>"},
        EncodeCase{kCmdDate, TDateTimeRec{1, 24, false, false, 7}, "<DD Mmm YYYY{NP007}>"},
        EncodeCase{kCmdTime, TDateTimeRec{0, 12, false, true, 0}, "<hh:mm am{N}>"},
        EncodeCase{kCmdTime, TDateTimeRec{0, 24, true, true, 0}, "<hh:mma{Y}>"},
        EncodeCase{kCmdDelay, TDelayRec{1.0, 1.5}, "<DELAY:01.50>"},
        EncodeCase{kCmdDelay, TDelayRec{1.0, 12.25}, "<DELAY:12.25>"},
        EncodeCase{kCmdDelay, TDelayRec{2.0, 250}, "<MSD:0250>"},
        EncodeCase{kCmdPause, TPauseRec{1, 5, 6, "x"}, "<PAUSE>"},
        EncodeCase{kCmdPause, TPauseRec{2, 200, 100, "Insert the disk"},
                   "<PAUSE:100,200Insert the disk>"},
        EncodeCase{kCmdPause, TPauseRec{2, 7, 5, ""}, "<PAUSE:005,007>"},
        EncodeCase{kCmdRepeatStart, TRepeatRec{1, 10}, "<REPEAT:0010>"},
        EncodeCase{kCmdRepeatEnd, TRepeatRec{3, 0}, "<ENDREP>"},
        EncodeCase{kCmdRepeatPromptStart, TRepeatRec{2, 0}, "<PROMPTREP>"},
        EncodeCase{kCmdRepeatCounter, TRepeatRec{4, 3}, "<III>"},
        EncodeCase{kCmdKeystrokeSpeed, TSpeedRec{1, 25, 1.0}, "<SPKEY:0025>"},
        EncodeCase{kCmdMouseSpeed, TSpeedRec{2, 0, 1.0}, "<SPMSE:0000>"},
        EncodeCase{kCmdMacroPlaybackSpeed, TSpeedRec{3, 0, 0.5}, "<SPEED:00.50>"},
        EncodeCase{kCmdMacroPlaybackSpeed, TSpeedRec{3, 0, 2}, "<SPEED:02.00>"},
        EncodeCase{kCmdActivateWindow, TLaunchRec{1, "Editor", "", "", 0}, "<ACTIVATE:Editor>"},
        EncodeCase{kCmdLaunchProgram, TLaunchRec{2, "", "xterm", "", 0}, "<LAUNCH:xterm>"},
        EncodeCase{kCmdLaunchProgram, TLaunchRec{2, "", "a.exe", "b c", 0},
                   "<LAUNCH:a.exe<PARAM>b c>"},
        EncodeCase{kCmdActivateOrLaunch, TLaunchRec{4, "Term", "xterm", "-e top", 5},
                   "<LAUNCHYES:05Term<LAUNCH:xterm<PARAM>-e top>"},
        EncodeCase{kCmdLaunchAndActivate, TLaunchRec{3, "Calc", "gcalc", "", 12},
                   "<LAUNCHNO:12Calc<LAUNCH:gcalc>"},
        EncodeCase{kCmdSoundBeep, TSoundRec{1, "", true}, "<BEEP>"},
        EncodeCase{kCmdSoundWaveFile, TSoundRec{2, "a.wav", true}, "<WAV1:a.wav>"},
        EncodeCase{kCmdSoundWaveFile, TSoundRec{2, "a.wav", false}, "<WAV2:a.wav>"},
        EncodeCase{kCmdLoadNewMacroFile, TStringRec{"w.qlx"}, "<SWAP:w.qlx>"},
        EncodeCase{kCmdLoadTextFile, TStringRec{"t.txt"}, "<TFILE:t.txt>"},
        EncodeCase{kCmdRemark, TStringRec{"hi"}, "<REM:hi>"},
        EncodeCase{kCmdWebSite, TStringRec{"example.org"}, "<HTTP:example.org>"},
        EncodeCase{kCmdWebFtp, TStringRec{"ftp.org"}, "<FTP:ftp.org>"},
        EncodeCase{kCmdResizeWindow, TSizePosRec{"Calc", 1, false, 640, 48},
                   "<WSIZE:0640,0048Calc>"},
        EncodeCase{kCmdRepositionWindow, TSizePosRec{"Calc", 2, true, 5, 7},
                   "<WPOS:0005,0007\"CURRENT\">"},
        EncodeCase{kCmdMaximizeWindow, TWindowRec{"Calc", 1, true}, "<WMAX:\"CURRENT\">"},
        EncodeCase{kCmdShutDownProgram, TWindowRec{"Calc", 7, false}, "<WSHUT:Calc>"},
        EncodeCase{kCmdHideWindow, TWindowRec{"a", 5, false}, "<WHIDE:a>"},
        EncodeCase{kCmdMouseMove, TMouseRec{100, 250, 0, 1, false}, "<MMS:00100,00250>"},
        EncodeCase{kCmdMouseMove, TMouseRec{10, 5, 0, 1, true}, "<MMW:00010,00005>"},
        EncodeCase{kCmdLeftMouseButton, TMouseRec{0, 0, 0, 3, true}, "<LDCLK>"},
        EncodeCase{kCmdRightMouseButton, TMouseRec{0, 0, 0, 9, true}, "<RUP>"},
        EncodeCase{kCmdMiddleMouseButton, TMouseRec{0, 0, 0, 10, true}, "<MCLK>"},
        EncodeCase{kCmdMouseWheel, TMouseRec{0, 0, 3, 14, true}, "<WFW:003>"},
        EncodeCase{kCmdMouseWheel, TMouseRec{0, 0, 12, 15, true}, "<WBW:012>"},
        EncodeCase{kCmdClipboardCopy, TClipRec{4, ""}, "<CLIPC>"},
        EncodeCase{kCmdClipboardPaste, TClipRec{5, ""}, "<CLIPP>"},
        EncodeCase{kCmdClipboardStartCopy, TClipRec{1, ""}, "<BEGCLIP>"},
        EncodeCase{kCmdClipboardEndCopy, TClipRec{2, ""}, "<ENDCLIP>"},
        EncodeCase{kCmdClipboardFileCopy, TClipRec{3, "c.txt"}, "<CLIPF:c.txt>"},
        EncodeCase{kCmdControlKey, TKeyStateRec{1}, "<CTLD>"},
        EncodeCase{kCmdAltKey, TKeyStateRec{4}, "<ALTU>"},
        EncodeCase{kCmdShiftKey, TKeyStateRec{5}, "<SHFD>"},
        EncodeCase{kCmdWinKey, TKeyStateRec{8}, "<WINU>"},
        EncodeCase{kCmdChangeDirectory, TFileOpRec{1, "/tmp", ""}, "<CHDIR:/tmp>"},
        EncodeCase{kCmdDeleteFile, TFileOpRec{4, "a", ""}, "<DELFILE:a>"},
        EncodeCase{kCmdCopyFile, TFileOpRec{2, "a", "b"}, "<COPYFILE:a;b>"},
        EncodeCase{kCmdRenameFile, TFileOpRec{3, "c", "d"}, "<RENFILE:c;d>"},
        // Values beyond a field keep the token's layout instead of breaking it.
        EncodeCase{kCmdRepeatStart, TRepeatRec{1, 123456}, "<REPEAT:9999>"},
        EncodeCase{kCmdPause, TPauseRec{2, 1000, 5, "m"}, "<PAUSE:005,999m>"},
        // A title cannot hold the ">" that would end it early.
        EncodeCase{kCmdCloseWindow, TWindowRec{"a>b", 4, false}, "<WCLS:a>"},
        // A record that does not belong to the command writes nothing.
        EncodeCase{kCmdDelay, TTextRec{"x"}, ""}, EncodeCase{51, TTextRec{"x"}, ""}));

// Well-formed text survives a full round trip byte for byte, including CR LF, unknown tokens and a
// malformed delay that is kept as text.
TEST(ScriptView, WellFormedTextComesBackAsItWas) {
  for (const char* text : {
           "Hello<ENTER>World<TAB>",
           "<REPEAT:0003><CTLD>x<CTLU><ENDREP><PROMPTREP><I><II><III><IIII><ENDREP>",
           "<BEGCLIP>a<DD{YF000}>b<ENDCLIP><CLIPF:c:\\a.txt><CLIPC><CLIPP>",
           "<WMAX:\"CURRENT\"><WCLS:Notepad><WSIZE:0640,0480Untitled - Notepad>"
           "<WPOS:0010,0020\"CURRENT\"><WHIDE:a><WSHOW:b><WSHUT:c><WMIN:d><WRES:e>",
           "<ACTIVATE:Editor><LAUNCH:C:\\WINDOWS\\NOTEPAD.EXE<PARAM>C:\\README.TXT>"
           "<LAUNCHNO:05Untitled<LAUNCH:/usr/bin/xterm><LAUNCHYES:10Calc<LAUNCH:gcalc<PARAM>-x>",
           "<MMS:00100,00250><MMW:00010,00005><LCLK><LDCLK><RDN><RUP><MCLK><MDCLK><MDN><MUP>"
           "<LDN><LUP><RCLK><RDCLK><WFW:003><WBW:012>",
           "<PAUSE><PAUSE:100,200Insert the disk><DELAY:01.50><MSD:0250><SPEED:00.50>"
           "<SPEED:02.00><SPKEY:0010><SPMSE:0000>",
           "<DD Mmm YYYY{NP007}><hh:mm am{N}><hh:mma{Y}><YYYYMMDD{YF001}>",
           "<CHDIR:/tmp><DELFILE:a.txt><COPYFILE:a;b><RENFILE:c;d><WAV1:x.wav><WAV2:y.wav>"
           "<BEEP><SWAP:w.qlx><TFILE:t.txt><HTTP:example.org><FTP:ftp.example.org><REM:rem>",
           "a\r\nb<ALT:065><TEST><DELAY:1.5>c",
       }) {
    // Stored parses and encodes without indenting, so any difference here comes from normalising.
    EXPECT_EQ(Stored(text), text);
  }
}

// Storing rewrites readable tokens into their fixed form: a date without an offset gains "F000",
// numbers are zero-padded with spaces and '+' dropped, a launch's inner tag is written as LAUNCH
// whatever its six letters were, and an unclosed remark gains its '>'.
TEST(ScriptView, StoringNormalisesDatesAndNumbers) {
  EXPECT_EQ(Stored("<MM/DD/YY{Y}>"), "<MM/DD/YY{YF000}>");
  EXPECT_EQ(Stored("<REPEAT:  12>"), "<REPEAT:0012>");
  EXPECT_EQ(Stored("<SPEED:00001><SPEED: 2.5 >"), "<SPEED:01.00><SPEED:02.50>");
  EXPECT_EQ(Stored("<MMS:  100,+0250>"), "<MMS:00100,00250>");
  EXPECT_EQ(Stored("<PAUSE:1,2,msg>x>"), "<PAUSE:001,000>x>");
  EXPECT_EQ(Stored("<WSIZE:64  x48  Calc>"), "<WSIZE:0064,0048Calc>");
  EXPECT_EQ(Stored("<LAUNCHNO:5 Calc<XXXXXX:gcalc>"), "<LAUNCHNO:05Calc<LAUNCH:gcalc>");
  EXPECT_EQ(Stored("<REM:open"), "<REM:open>");
  // The complex pause keeps its top first, however often it is stored.
  EXPECT_EQ(Stored(Stored("<PAUSE:100,200Insert the disk>")), "<PAUSE:100,200Insert the disk>");
}

// Without an escape character a "<" that starts no token may still read a ">" a few columns
// past its Text line; the token written there must not complete it.
TEST(ScriptView, TokensAfterTextNeverCompleteATokenOfTheText) {
  // Each text is parsed, stored and parsed again; the lines must match, and storing a second time
  // must change nothing.
  for (const char* text : {"<MMS:<DD{Y}>>", "<WFW:<I><MM{Y}>", "<REPEAT:0<REM:x", "<ALT4:<LDN>",
                           "<DELAY:<FTP:", "<SPKEY:1<PAUSE:1,2>"}) {
    const std::vector<ScriptLine> lines = BuildTheScript(text);
    const std::string stored = EncodeScript(lines);
    std::vector<std::string> before, after;
    for (const ScriptLine& line : lines) before.push_back(line.text);
    for (const ScriptLine& line : BuildTheScript(stored)) after.push_back(line.text);
    EXPECT_EQ(after, before) << text << " stored as " << stored;
    EXPECT_EQ(Stored(stored), stored) << text;
  }
  // Only the complete date token inside the text is normalised; the characters around it keep
  // their place.
  EXPECT_EQ(Stored("<MMS:<DD{Y}>>"), "<MMS:<DD{YF000}>>");
}

TEST(ScriptView, ClipboardTextKeepsItsCharacters) {
  // Text between the clipboard start and end tokens is kept as written, so its date and its spaced
  // repeat stay as they are, while the same date after the block gains "F000".
  EXPECT_EQ(Stored("<BEGCLIP><DD{Y}><REPEAT:   3><ENDCLIP><DD{Y}>"),
            "<BEGCLIP><DD{Y}><REPEAT:   3><ENDCLIP><DD{YF000}>");
}

// Encoding goes by the display name, not the record: "Activation" names no command, so its record
// adds nothing, and the indented Text line writes its record's "b" rather than its display.
TEST(ScriptView, LinesWithoutACommandNameAddNothing) {
  std::vector<ScriptLine> lines = BuildTheScript("a<BEEP>");
  lines.push_back({"Activation", TTextRec{"x"}, ""});
  lines.push_back({"   Text: shown differently", TTextRec{"b"}, ""});
  EXPECT_EQ(EncodeScript(lines), "a<BEEP>b");
}

TEST(ScriptView, StoredTextIsCutAt5000CharactersBetweenTokens) {
  // 4995 characters fit under the 5000 limit, so nothing is truncated.
  std::vector<ScriptLine> lines = {{"Text: ", TTextRec{std::string(4995, 'a')}, ""}};
  EXPECT_FALSE(ScriptToStoredText(lines).truncated);
  // A token that does not fit whole is left out: "<BEEP" would type as text.
  lines.push_back({"Sound Beep", TSoundRec{1, "", true}, ""});
  lines.push_back({"Text: ", TTextRec{"b"}, ""});
  // Adding the 6-character "<BEEP>" would reach 5001, so the token is left out whole, and the text
  // after it is not written either.
  StoredScript stored = ScriptToStoredText(lines);
  EXPECT_TRUE(stored.truncated);
  EXPECT_EQ(stored.text, std::string(4995, 'a'));
  // A text run is cut by characters.
  lines[0] = {"Text: ", TTextRec{std::string(5003, 'a')}, ""};
  stored = ScriptToStoredText(lines);
  EXPECT_TRUE(stored.truncated);
  EXPECT_EQ(stored.text, std::string(5000, 'a'));
  // EncodeScript itself does not cut: 5003 characters plus 6 for the beep plus 1 for "b" gives
  // 5010.
  EXPECT_EQ(EncodeScript(lines).size(), 5003u + 6 + 1);
}

}  // namespace
}  // namespace quillomat::language
