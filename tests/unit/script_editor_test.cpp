// The script editor's operations as sequences of steps, with the script and the selection they
// leave; storing re-encodes exactly; the command a dialog's outcome belongs to.

#include "management/script_editor.h"

#include <gtest/gtest.h>

namespace quillomat {
namespace {

using language::ScriptParams;
using management::InsertionMode;
using management::LineOutcome;
using management::TDoScripting;

// Collects each line's display text in script order, so a whole script, indentation included, can
// be compared with one vector literal.
std::vector<std::string> Texts(const TDoScripting& editor) {
  std::vector<std::string> texts;
  for (const auto& line : editor.script()) texts.push_back(line.text);
  return texts;
}

// Builds the outcome a delay dialog returns; with 1.0 in the first field the line reads in
// seconds, as "Delay 1.50 Seconds" shows below.
LineOutcome Delay(double seconds) {
  return {language::kCmdDelay, language::TDelayRec{1.0, seconds}};
}

// Builds the outcome of a text dialog; the line it makes displays as "Text: " plus the text,
// indented when it sits inside a block.
LineOutcome Text(const std::string& text) { return {language::kCmdText, language::TTextRec{text}}; }

// One editor carries the whole session: each expectation depends on the script and selection the
// earlier steps left, so no step can be moved or dropped without changing the ones after it.
TEST(ScriptEditorTest, OperationsLeaveTheScriptAndSelectionAsExpected) {
  store::MacroRecord record;
  // The three tokens become three lines, and the text between the repeat tokens is indented by
  // three spaces.
  record.SetText("<REPEAT:0003>x<ENDREP>");
  TDoScripting editor(record, management::EditorKind::kHotKey, true, false, "/none");
  EXPECT_EQ(Texts(editor), (std::vector<std::string>{"Repeat Start: 3", "   Text: x", "Repeat End"}));
  // A fresh editor has no selection, so every button flag is off and each action that needs a line
  // returns a message instead of acting.
  EXPECT_FALSE(editor.selected());
  EXPECT_EQ(editor.EnableDisable(), management::ScriptButtons{});
  ASSERT_TRUE(editor.CheckLineSelected());
  EXPECT_EQ(editor.CheckLineSelected()->text, "No Item Selected.");
  EXPECT_EQ(editor.DoCopyClick()->text, "No script line selected.  Please select one.");
  // CheckCommandChosen is static and looks only at its argument; an empty optional yields the
  // refusal message.
  EXPECT_EQ(TDoScripting::CheckCommandChosen(std::nullopt)->text,
            "No command selected.  Please select one.");

  // Insert after the first line, then before it; a cancelled dialog only moves the selection.
  editor.Select(0);
  editor.AddALine(InsertionMode::kInsertAfter, Delay(1.5));
  EXPECT_EQ(editor.selected(), 1u);
  // Inserting before index 1 pushes the delay down to 2, while the selection stays on the new line
  // at 1.
  editor.AddALine(InsertionMode::kInsertBefore, Text("a"));
  EXPECT_EQ(editor.selected(), 1u);
  EXPECT_EQ(Texts(editor), (std::vector<std::string>{"Repeat Start: 3", "   Text: a",
                                                     "   Delay 1.50 Seconds", "   Text: x",
                                                     "Repeat End"}));
  editor.Select(4);
  // An empty outcome, as from a cancelled dialog, inserts nothing; the selection would move to
  // index 5, one past the five lines, and is held on the last line instead.
  editor.AddALine(InsertionMode::kInsertAfter, std::nullopt);
  EXPECT_EQ(editor.selected(), 4u);  // past the end: the last line
  // Adding at the end puts the text after "Repeat End", outside the block, so it is not indented;
  // it becomes index 5 and is selected.
  editor.AddALine(InsertionMode::kAddAtEnd, Text("end"));
  EXPECT_EQ(editor.selected(), 5u);
  // The five flags follow the field order of ScriptButtons; with the last of six lines selected,
  // only the second one is off.
  EXPECT_EQ((editor.EnableDisable()), (management::ScriptButtons{true, false, true, true, true}));

  // Move the last line up twice, copy it, delete the copy's neighbour, change a line.
  editor.DoUpClick();
  editor.DoUpClick();
  EXPECT_EQ(editor.selected(), 3u);
  EXPECT_EQ(editor.script()[3].text, "   Text: end");
  // A successful copy returns no message, puts the duplicate directly after the original at 4 and
  // selects it.
  EXPECT_FALSE(editor.DoCopyClick());
  EXPECT_EQ(editor.selected(), 4u);
  EXPECT_EQ(editor.script()[4].text, "   Text: end");
  // Deleting the selected copy lets the line that followed, "Text: x", move up into index 4.
  EXPECT_FALSE(editor.DoDeleteClick());
  EXPECT_EQ(editor.script()[4].text, "   Text: x");
  editor.Select(2);
  EXPECT_EQ(editor.SelectedCommand(), language::kCmdDelay);
  // Replacing the delay with a repeat end closes the block early, so every line after it loses its
  // indent.
  editor.DoEditClick(LineOutcome{language::kCmdRepeatEnd, language::TRepeatRec{3, 0}});
  EXPECT_EQ(Texts(editor), (std::vector<std::string>{"Repeat Start: 3", "   Text: a",
                                                     "Repeat End", "Text: end", "Text: x",
                                                     "Repeat End"}));
  editor.Select(5);
  EXPECT_FALSE(editor.DoDeleteClick());
  // The selection moves back to the new last line, index 4, because the deleted line was the last
  // one.
  EXPECT_EQ(editor.selected(), 4u);  // the deleted line was the last

  // A save with a nickname and global scope returns no refusal, and it writes to the record that
  // was given to the constructor.
  EXPECT_FALSE(editor.OkButtonClick({"Looped", management::ScopeChoice::kGlobal, ""}));
  EXPECT_TRUE(editor.saved());
  // Text lines in a row are joined with nothing between them, and the early "Repeat End" closes
  // the loop after "a".
  EXPECT_EQ(record.Text(), "<REPEAT:0003>a<ENDREP>endx");
  EXPECT_EQ(record.nickname.Get(), "Looped");
}

// For every input, opening the script and saving it with nothing changed must give back the exact
// same bytes.
TEST(ScriptEditorTest, AnUnchangedScriptStoresTheSameText) {
  for (const char* text :
       {"Hello<ENTER>World<TAB><DELAY:01.50><MMS:00100,00250><LCLK>",
        "<WSIZE:0640,0480\"CURRENT\"><LAUNCH:/usr/bin/xterm<PARAM>-e top><SPEED:02.50>",
        "<CTLD>c<CTLU><MM/DD/YY{YP007}><hh:mm am{N}><REM:note><HTTP:http://example.org>"}) {
    store::MacroRecord record;
    record.SetText(text);
    TDoScripting editor(record, management::EditorKind::kHotKey, true, false, "/none");
    // The header is saved as it was shown, so the script is the only thing that could change the
    // stored text.
    ASSERT_FALSE(editor.OkButtonClick(editor.header().shown()));
    EXPECT_EQ(record.Text(), text);
  }
}

TEST(ScriptEditorTest, StoringChecksTheTrigwordAndCutsAt5000) {
  store::MacroRecord record;
  TDoScripting editor(record, management::EditorKind::kTrigword, false, true, "/none");
  // A trigword editor built with these flags cannot choose global scope, and it starts at window
  // scope.
  EXPECT_FALSE(editor.header().global_enabled());
  EXPECT_EQ(editor.header().shown().scope, management::ScopeChoice::kWindow);
  // 101 lines of 50 characters make 5050 characters, 50 more than the 5000 that can be stored.
  for (int i = 0; i < 101; ++i) editor.AddALine(InsertionMode::kAddAtEnd, Text(std::string(50, 'q')));
  // A save with an empty trigword is refused, the refusal names the "trigword" field, and nothing
  // is written.
  const auto refusal = editor.OkButtonClick({"", management::ScopeChoice::kWindow, ""});
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, "trigword");
  EXPECT_FALSE(editor.saved());
  // Once a trigword is given the save goes through; the text is cut to its first 5000 characters
  // and the editor reports that it was truncated.
  EXPECT_FALSE(editor.OkButtonClick({"", management::ScopeChoice::kWindow, "qq"}));
  EXPECT_TRUE(editor.truncated());
  EXPECT_EQ(record.Text(), std::string(5000, 'q'));
  EXPECT_EQ(record.trigword.Get(), "qq");
}

// When several commands share one record type, the record's own fields decide which command a
// dialog's outcome becomes, not the command the dialog was opened for.
TEST(ScriptEditorTest, ADialogsOutcomeBelongsToTheCommandItChose) {
  struct Case {
    int opened_for;
    ScriptParams params;
    int command;
  } cases[] = {
      {language::kCmdRepeatStart, language::TRepeatRec{4, 2}, language::kCmdRepeatCounter},
      {language::kCmdMaximizeWindow, language::TWindowRec{"", 7, true},
       language::kCmdShutDownProgram},
      {language::kCmdMouseMove, language::TMouseRec{0, 0, 3, 15, false}, language::kCmdMouseWheel},
      {language::kCmdLeftMouseButton, language::TMouseRec{0, 0, 0, 7, true},
       language::kCmdRightMouseButton},
      {language::kCmdControlKey, language::TKeyStateRec{6}, language::kCmdShiftKey},
      {language::kCmdClipboardCopy, language::TClipRec{3, "f"}, language::kCmdClipboardFileCopy},
      {language::kCmdChangeDirectory, language::TFileOpRec{4, "f", ""}, language::kCmdDeleteFile},
      {language::kCmdActivateWindow, language::TLaunchRec{4}, language::kCmdActivateOrLaunch},
      {language::kCmdWebFtp, language::TStringRec{"ftp://x"}, language::kCmdWebFtp},
      {language::kCmdDate, language::TDateTimeRec{0, 3}, language::kCmdTime},
  };
  // In every case but the web FTP one, the expected command differs from the one the dialog was
  // opened for, so changing the record's fields in a dialog changes the line's kind.
  for (const Case& c : cases) {
    EXPECT_EQ(management::CommandOfRecord(c.opened_for, c.params), c.command) << c.opened_for;
  }
  // A new line's record chooses its own command again.
  for (int command = 1; command <= language::kScriptCommands; ++command) {
    // The default record for each command must map back to that same command, so a new line keeps
    // the kind it was created as.
    EXPECT_EQ(management::CommandOfRecord(command, management::NewLineRecord(command)), command);
  }
  const auto list = management::CommandList();
  ASSERT_EQ(list.size(), 50u);
  // The first entry is command 10, so a position in the list is not a command number.
  EXPECT_EQ(list.front(), (std::pair<std::string, int>{"Activate Window", 10}));
}

}  // namespace
}  // namespace quillomat
