// "Set Title" / "Set Program": the lists from the desktop, the name taken from a double-click,
// and "&Ok" with a typed name, nothing, or only a highlighted entry.

#include "management/window_chooser.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace quillomat {
namespace {

using management::SpecWindControls;
using management::TDoSpecWind;

// The desktop below has a blank title, a repeated title and programs out of order. The window list
// drops the blank, keeps "Calculator" once and sorts. The program list comes from the running
// processes alone: EDITOR and PANEL own windows but are not running, so they do not appear.
TEST(WindowChooserTest, ListsTitledWindowsOrProgramsSortedOnce) {
  sim::SimPlatform desktop;
  desktop.windows.Open("Untitled - Editor", "EDITOR");
  desktop.windows.Open("   ", "PANEL");
  desktop.windows.Open("Calculator", "CALC");
  desktop.windows.Open("Calculator", "CALC");
  desktop.processes.SetRunning({"XTERM", "BASH", "CALC"});

  const TDoSpecWind windows(TDoSpecWind::Mode::kWindow, "", true);
  EXPECT_EQ(windows.FillList(desktop.windows, desktop.processes),
            (std::vector<std::string>{"Calculator", "Untitled - Editor"}));
  const TDoSpecWind programs(TDoSpecWind::Mode::kProgram, "", true);
  EXPECT_EQ(programs.FillList(desktop.windows, desktop.processes),
            (std::vector<std::string>{"BASH", "CALC", "XTERM"}));
  // The cut keeps the first 20 characters, so the 34-character title ends at "mo".
  EXPECT_EQ(TDoSpecWind::EntryName("A window title of more than twenty"), "A window title of mo");
}

// A padded typed name is trimmed and taken without a question. A blank name with nothing
// highlighted is refused with the mode's message. A blank name with an entry highlighted asks a
// question titled "Error"; yes adopts the entry, and no gives a refusal with empty text that only
// puts the focus back on the name box.
TEST(WindowChooserTest, OkTakesTheTypedNameOrAsksAboutTheHighlightedEntry) {
  const std::vector<std::string> list{"Calculator", "Untitled - Editor"};
  struct Case {
    TDoSpecWind::Mode mode;
    SpecWindControls controls;
    bool answer_yes;
    std::string question;      // empty: none asked
    std::string refusal;       // empty: accepted
    std::string result;
  } cases[] = {
      {TDoSpecWind::Mode::kWindow, {"  Editor ", false, 0}, false, "", "", "Editor"},
      {TDoSpecWind::Mode::kWindow, {"", true, std::nullopt}, false, "",
       management::kNoWindowTitle, ""},
      {TDoSpecWind::Mode::kProgram, {" ", true, std::nullopt}, false, "",
       management::kNoProgramName, ""},
      {TDoSpecWind::Mode::kWindow, {"", true, 1}, true,
       "No window title has been entered.  \"Untitled - Editor\" is currently highlighted.  "
       "Would you like to use it?",
       "", "Untitled - Editor"},
      {TDoSpecWind::Mode::kProgram, {"", true, 0}, false,
       "No program name has been entered.  \"Calculator\" is currently highlighted.  Would you "
       "like to use it?",
       "(focus)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls.name + "|" + c.question);
    // Each case starts from a fresh form preset with "old", so a refused "&Ok" must clear the
    // result to "" rather than leave the preset behind.
    TDoSpecWind form(c.mode, "old", true);
    // The question is read on its own, and OkButtonClick is then handed the answer directly, so
    // the wording and the outcome are checked without a message box.
    const auto question = form.OkQuestion(c.controls, list);
    EXPECT_EQ(question ? question->text : "", c.question);
    if (question) {
      EXPECT_EQ(question->title, "Error");
    }
    const auto refusal = form.OkButtonClick(c.controls, list, c.answer_yes);
    if (c.refusal.empty()) {
      ASSERT_FALSE(refusal);
      EXPECT_EQ(form.result(), c.result);
      // The top-most result mirrors the check box of the controls, whatever name was chosen.
      EXPECT_EQ(form.result_top_most(), c.controls.on_top);
    } else {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->field, "name");
      EXPECT_EQ(refusal->text, c.refusal == "(focus)" ? "" : c.refusal);
      EXPECT_EQ(form.result(), "");
    }
  }
}

// In program mode the preset name and top-most flag come straight from the constructor with
// nothing highlighted, and the caption, help keyword and running-program choice all follow the
// mode.
TEST(WindowChooserTest, PresetsAndTextsFollowTheMode) {
  const TDoSpecWind form(TDoSpecWind::Mode::kProgram, "XTERM", false);
  EXPECT_EQ(form.FormShow(), (SpecWindControls{"XTERM", false, std::nullopt}));
  EXPECT_STREQ(form.Caption(), "Set Program");
  EXPECT_STREQ(form.HelpKeyword(), "Set Program Name");
  EXPECT_STREQ(form.RunningChoice(), "Run Macro If Program Running");
}

}  // namespace
}  // namespace quillomat
