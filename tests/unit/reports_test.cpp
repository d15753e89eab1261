// The macro reports: the lines of "Output Macros To File", its refusal and its file, the layout
// of the printed list, and the main window's report commands.

#include "management/reports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "macro_file_test_util.h"
#include "main_win_test_util.h"
#include "startup/settings_file.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

using Lines = std::vector<std::string>;

// Each test macro is active, has the icon "MAIN", and has the text "Hello<ENTER>". The scope name
// and the top-most flag are set only when a test passes them.
store::MacroRecord Macro(uint16_t activation, uint16_t scope, const std::string& nickname,
                         const std::string& scope_name = "", bool top_most = false) {
  store::MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.top_most_only = top_most ? 1 : 0;
  r.icon_name.Set("MAIN");
  r.active = 1;
  r.SetText("Hello<ENTER>");
  return r;
}

uint16_t Key(const char* name) { return static_cast<uint16_t>(store::HotKeyIndex(name)); }

// OutputChecks{} is used here as every box checked. The line order is icon, then activation, name,
// scope, schedule (timed macros only) and text. A Window or Program scope shows its scope name
// with ", Top Most Only" or ", If Active".
TEST(MacroReport, EveryKindOfMacroWithAllBoxesChecked) {
  store::MacroRecord trigword =
      Macro(store::kTrigwordMacro, store::kScopeWindow, "Sig", "Untitled - Notepad", true);
  trigword.trigword.Set("sig");
  trigword.icon_name.Set("star.ico");
  // Its own line breaks are written as they are stored.
  trigword.SetText("Best regards,\r\nAnn\r\n");
  store::MacroRecord timed = Macro(store::kTimedMacro, store::kScopeProgram, "Backup", "GEDIT");
  timed.schedule_kind.Set(store::kEveryMinutes);
  timed.interval.Set(15);
  store::MacroRecord menu = Macro(Key("Ctrl+M"), store::kScopePopupMenu, "Tools");
  menu.icon_name.Set("MENU");
  menu.SetMenuItems({1, 2});
  store::MacroRecord system = Macro(Key("Ctrl+Alt+Shift+X"), store::kScopeSystem, "Capture");
  const struct {
    store::MacroRecord macro;
    Lines lines;
  } kCases[] = {
      {Macro(Key("Ctrl+A"), store::kScopeGlobal, "Greeting"),
       {"Icon: (Default Icon)", "Hot Key: Ctrl+A", "Name: Greeting", "Scope: GLOBAL",
        "Text: Hello<ENTER>"}},
      {trigword,
       {"Icon: star.ico", "Trigword: sig", "Name: Sig", "Window: Untitled - Notepad, Top Most Only",
        "Text: Best regards,\r\nAnn\r\n"}},
      {timed,
       {"Icon: (Default Icon)", "Timed Macro", "Name: Backup", "Program: GEDIT, If Active",
        "Schedule: every 15 minutes", "Text: Hello<ENTER>"}},
      // A popup menu lists no text; a SYSTEM macro has no icon and no text.
      {menu, {"Icon: (Default Menu Icon)", "Hot Key: Ctrl+M", "Name: Tools", "Scope: Popup Menu"}},
      {system, {"Icon: (None)", "Hot Key: Ctrl+Alt+Shift+X", "Name: Capture", "Scope: SYSTEM"}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MacroReportLines(c.macro, OutputChecks{}), c.lines) << c.macro.nickname.Get();
  }
}

// The cases show the order of the OutputChecks fields: activation, name, scope, text, schedule,
// icon. The last case shows that the lines keep the report's order, with the icon first, whatever
// the order of the boxes.
TEST(MacroReport, EachCheckBoxGivesItsOwnLine) {
  store::MacroRecord timed = Macro(store::kTimedMacro, store::kScopeWindow, "Backup", "Mail");
  timed.schedule_kind.Set(store::kAtStartup);
  const struct {
    OutputChecks checks;
    Lines lines;
  } kCases[] = {
      {{true, false, false, false, false, false}, {"Timed Macro"}},
      {{false, true, false, false, false, false}, {"Name: Backup"}},
      {{false, false, true, false, false, false}, {"Window: Mail, If Active"}},
      {{false, false, false, true, false, false}, {"Text: Hello<ENTER>"}},
      {{false, false, false, false, true, false}, {"Schedule: At Startup"}},
      {{false, false, false, false, false, true}, {"Icon: (Default Icon)"}},
      {{false, true, false, false, true, true},
       {"Icon: (Default Icon)", "Name: Backup", "Schedule: At Startup"}},
  };
  // A timed macro that runs At Startup gives the schedule line "Schedule: At Startup".
  for (const auto& c : kCases) EXPECT_EQ(MacroReportLines(timed, c.checks), c.lines);
  // Only a timed macro has a schedule line.
  EXPECT_EQ(
      MacroReportLines(Macro(Key("Ctrl+A"), 1, "A"), {false, false, false, false, true, false}),
      Lines{});
}

TEST(MacroReport, TheFileEndsEachLineInCrLfAndEachMacroInAnEmptyLine) {
  store::MacroRecord two = Macro(Key("Ctrl+B"), store::kScopeGlobal, "Two");
  two.SetText("a\r\nb");
  const OutputChecks name_and_text{false, true, false, true, false, false};
  // "a\r\nb" is written as stored, so the second macro's text takes two lines. Each macro then
  // ends with one empty CRLF line.
  EXPECT_EQ(MacroReportText({Macro(Key("Ctrl+A"), 1, "One"), two}, name_and_text),
            "Name: One\r\nText: Hello<ENTER>\r\n\r\nName: Two\r\nText: a\r\nb\r\n\r\n");
}

// The schedule and icon boxes alone do not satisfy OK. The refusal names "HotKeyCheck" as the
// control to return to. After an accepted click, checks() holds exactly the boxes that were
// passed.
TEST(DoOutput, OkNeedsOneOfTheFourContentBoxes) {
  TDoOutput form({});
  const platform::FormRefusal refusal{"Error", kNothingChecked, "HotKeyCheck"};
  EXPECT_EQ(form.OkButtonClick({false, false, false, false, true, true}), refusal);
  EXPECT_EQ(form.OkButtonClick({false, false, false, false, false, false}), refusal);
  for (int box = 0; box < 4; ++box) {
    OutputChecks checks{box == 0, box == 1, box == 2, box == 3, false, false};
    EXPECT_EQ(form.OkButtonClick(checks), std::nullopt) << box;
    EXPECT_EQ(form.checks(), checks);
  }
}

// The older, longer file must be replaced whole, with no tail of its text left after the new
// report.
TEST(DoOutput, WritesTheFileWholeOrReportsThatItCannot) {
  testutil::TempDir dir;
  TDoOutput form({Macro(Key("Ctrl+A"), 1, "One")});
  ASSERT_EQ(form.OkButtonClick({false, true, false, false, false, false}), std::nullopt);
  const std::string path = dir / "OUT.TXT";
  std::ofstream(path) << "an older report that is longer than the new one\n";
  EXPECT_EQ(form.SaveTo(path), std::nullopt);
  EXPECT_TRUE(form.written());
  const testutil::Bytes bytes = testutil::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Name: One\r\n\r\n");

  // A refusal to create the file names no control. A path in a missing folder and a path that is a
  // folder both give it, and written() then stays false.
  const platform::FormRefusal refusal{"Error", kCannotCreateTextFile, ""};
  for (const std::string& bad : {dir / "missing/OUT.TXT", dir.path()}) {
    TDoOutput failing({Macro(Key("Ctrl+A"), 1, "One")});
    ASSERT_EQ(failing.OkButtonClick({}), std::nullopt);
    EXPECT_EQ(failing.SaveTo(bad), refusal) << bad;
    EXPECT_FALSE(failing.written());
  }
  // A folder that cannot be written to keeps the file there as it was.
  if (::geteuid() != 0) {
    ::chmod(dir.path().c_str(), 0500);
    // Root ignores permission bits, so this part only runs for other users. The folder is made
    // read-only to refuse the save, and its mode is restored before reading, so the TempDir can
    // still be removed.
    TDoOutput failing({Macro(Key("Ctrl+B"), 1, "Other")});
    ASSERT_EQ(failing.OkButtonClick({}), std::nullopt);
    EXPECT_EQ(failing.SaveTo(path), refusal);
    ::chmod(dir.path().c_str(), 0700);
    const testutil::Bytes kept = testutil::ReadBytes(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "Name: One\r\n\r\n");
  }
}

// On the printed list a Window or Program scope shows its scope name, with "(If Running)", or
// "(Top Most Only)" when the flag is set. For the popup menu the flag is set but changes nothing.
TEST(PrintRow, ActivationNicknameAndTheScopeAsPrinted) {
  store::MacroRecord trigword = Macro(store::kTrigwordMacro, store::kScopeWindow, "Sig", "Mail");
  trigword.trigword.Set("sig");
  EXPECT_EQ(PrintRowOf(trigword), (PrintRow{"Trigword: sig", "Sig", "Window: Mail (If Running)"}));
  EXPECT_EQ(PrintRowOf(Macro(store::kTimedMacro, store::kScopeProgram, "B", "GEDIT", true)),
            (PrintRow{"Timed Macro", "B", "Program: GEDIT (Top Most Only)"}));
  EXPECT_EQ(PrintRowOf(Macro(Key("Ctrl+A"), store::kScopeGlobal, "A")),
            (PrintRow{"Ctrl+A", "A", "GLOBAL"}));
  EXPECT_EQ(PrintRowOf(Macro(Key("Ctrl+M"), store::kScopePopupMenu, "M", "", true)).scope,
            "Popup Menu");
  EXPECT_EQ(PrintRowOf(Macro(Key("Ctrl+S"), store::kScopeSystem, "S")).scope, "SYSTEM");
}

TEST(PrintLayout, SizesAreOnePointOneTimesWithHalvesToEven) {
  const std::pair<int, int> kCases[] = {{0, 0},   {5, 6},   {10, 11}, {15, 16},
                                        {18, 20}, {25, 28}, {35, 38}, {20, 22}};
  for (auto [size, scaled] : kCases) EXPECT_EQ(TimesOnePointOne(size), scaled) << size;
}

// Text 10 pixels wide per character and 18 high: lines 20 apart (19.8 rounded).
TextSize FakeMeasure(const std::string& text) { return {10 * static_cast<int>(text.size()), 18}; }

// Row i has the activation "Ctrl+i", so the tests can tell which row landed on which page.
std::vector<PrintRow> Rows(int n) {
  std::vector<PrintRow> rows;
  for (int i = 1; i <= n; ++i) {
    rows.push_back({"Ctrl+" + std::to_string(i), "Row " + std::to_string(i), "GLOBAL"});
  }
  return rows;
}

// The items of one page that start at the left margin, as "y text".
Lines LeftColumn(const PrintLayout& layout, int page) {
  Lines lines;
  for (const auto& item : layout.items) {
    // 170 / 17 is 10, the left margin of the 170-pixel-wide pages the tests lay out. Only the file
    // line and the activation column start there.
    if (item.page == page && item.x == 170 / 17) {
      lines.push_back(std::to_string(item.y) + " " + item.text);
    }
  }
  return lines;
}

TEST(PrintLayout, ColumnsFollowTheWidestTextsAndRowsTheTallest) {
  // 170 x 440 pixels: L 10, T 20, limit 400.
  const std::vector<PrintRow> rows = {{"Ctrl+Alt+A", "Short", "GLOBAL"},
                                      {"Timed Macro", "A longer name", "SYSTEM"}};
  // The widest activation, "Timed Macro", is 11 characters, or 110 pixels, and the longest name is
  // 130 pixels. Scaled by 1.1 these give columns at x 10, 131 (10 + 121) and 274 (131 + 143). The
  // first row sits two line heights (40) below the file line.
  const PrintLayout layout = LayoutMacroList("/m/WORK.QLX", rows, 170, 440, 1, FakeMeasure);
  EXPECT_EQ(layout.line_height, 20);
  EXPECT_EQ(layout.activation_width, 121);  // 110 * 1.1
  EXPECT_EQ(layout.nickname_width, 143);    // 130 * 1.1
  const std::vector<PrintItem> expected = {
      {0, 10, 20, "Macro File: /m/WORK.QLX"},
      {0, 10, 60, "Ctrl+Alt+A"},
      {0, 131, 60, "Short"},
      {0, 274, 60, "GLOBAL"},
      {0, 10, 80, "Timed Macro"},
      {0, 131, 80, "A longer name"},
      {0, 274, 80, "SYSTEM"},
  };
  EXPECT_EQ(layout.items, expected);
  EXPECT_EQ(layout.pages, 1);
}

TEST(PrintLayout, ARowPastTheLimitStaysOnItsPageAndTheNextStartsAtTheTop) {
  // Rows at 20k + 20 from k = 2: k = 19 lands on the limit (400) and stays, k = 20 (420) passes
  // it and is still printed there; the row after it starts the next page at the top margin.
  const PrintLayout layout = LayoutMacroList("/m/W.QLX", Rows(22), 170, 440, 1, FakeMeasure);
  // The first page holds the file line and 19 rows, 20 left-margin items in all.
  const Lines first = LeftColumn(layout, 0);
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first[0], "20 Macro File: /m/W.QLX");
  EXPECT_EQ(first[1], "60 Ctrl+1");
  EXPECT_EQ(first[18], "400 Ctrl+18");
  EXPECT_EQ(first[19], "420 Ctrl+19");
  // The next page starts at the top margin without repeating the file line.
  EXPECT_EQ(LeftColumn(layout, 1), (Lines{"20 Ctrl+20", "40 Ctrl+21", "60 Ctrl+22"}));
  EXPECT_EQ(layout.pages, 2);

  // When the last row is the one past the limit, no empty page follows.
  EXPECT_EQ(LayoutMacroList("/m/W.QLX", Rows(19), 170, 440, 1, FakeMeasure).pages, 1);
}

TEST(PrintLayout, EachCopyStartsOnANewPageWithTheFileLineOnItsFirstPageOnly) {
  // Each copy of 20 rows takes two pages (19 rows, then 1 row), so two copies make four pages.
  // Each even page starts a copy.
  const PrintLayout layout = LayoutMacroList("/m/W.QLX", Rows(20), 170, 440, 2, FakeMeasure);
  ASSERT_EQ(layout.pages, 4);
  for (int page = 0; page < 4; ++page) {
    const Lines lines = LeftColumn(layout, page);
    ASSERT_FALSE(lines.empty()) << page;
    const bool first_of_copy = page % 2 == 0;
    EXPECT_EQ(lines[0] == "20 Macro File: /m/W.QLX", first_of_copy) << page << ": " << lines[0];
    EXPECT_EQ(lines.back(), first_of_copy ? "420 Ctrl+19" : "20 Ctrl+20") << page;
  }
  // A copy ending past the limit does not leave an empty page before the next copy either.
  EXPECT_EQ(LayoutMacroList("/m/W.QLX", Rows(19), 170, 440, 3, FakeMeasure).pages, 3);
  // No rows: the file line alone; copies below one print once.
  const PrintLayout empty = LayoutMacroList("/m/W.QLX", {}, 170, 440, 0, FakeMeasure);
  // With copies set to 0 the list is still printed once. The only item is the file line at the
  // top-left margin.
  EXPECT_EQ(empty.items, (std::vector<PrintItem>{{0, 10, 20, "Macro File: /m/W.QLX"}}));
}

// The main window's report commands on the simulated desktop.
class ReportCommandsTest : public testutil::MainWinFixture {
 protected:
  // "reports" is the name this fixture is given for its simulated desktop.
  ReportCommandsTest() : MainWinFixture("reports") {}
};

TEST_F(ReportCommandsTest, OutputWritesTheListInItsOrderAndSavesTheSettings) {
  Start();
  // The main window's list starts with the file's four system macros, and this adds a fifth.
  program_->macro_file().WriteMacro(-1, Macro(Key("Ctrl+B"), 1, "aaa first by name"));
  // Sorted by nickname: this one comes first although it was added last.
  program_->settings().primary_sort = "213";
  main_win_->FillList();
  // The settings file is deleted first, so finding it again afterwards shows that OutputClick
  // saved the settings.
  std::filesystem::remove(paths_.settings_file);

  const std::string out = (root_ / "REPORT.TXT").string();
  // The callback acts as the user in the form. It checks only the name box and saves to
  // REPORT.TXT.
  view_.on_output = [&](TDoOutput& form) {
    EXPECT_EQ(form.OkButtonClick({false, true, false, false, false, false}), std::nullopt);
    EXPECT_EQ(form.SaveTo(out), std::nullopt);
  };
  main_win_->OutputClick();
  EXPECT_EQ(view_.outputs_shown, 1);
  EXPECT_TRUE(Messages().empty());
  const testutil::Bytes bytes = testutil::ReadBytes(out);
  const std::string text(bytes.begin(), bytes.end());
  // rfind with position 0 checks that the text starts with this macro's lines, so it comes first
  // in the list's order.
  EXPECT_EQ(text.rfind("Name: aaa first by name\r\n\r\nName: ", 0), 0u) << text;
  // The file's four system macros follow.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  EXPECT_TRUE(std::filesystem::exists(paths_.settings_file));

  // An empty list has nothing to output.
  program_->index().SetCount(0);
  // With no entries the form is never shown: outputs_shown stays 1 and only the error message
  // appears.
  main_win_->OutputClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: " + std::string(kNoMacros)});
  EXPECT_EQ(view_.outputs_shown, 1);
}

TEST_F(ReportCommandsTest, PrintHandsTheRowsInListOrderToAFreePrinter) {
  Start();
  store::MacroRecord window = Macro(Key("Ctrl+B"), store::kScopeWindow, "a window", "Mail");
  program_->macro_file().WriteMacro(-1, window);
  program_->settings().primary_sort = "213";
  program_->settings().print_list_font = {"Courier", 9};
  main_win_->FillList();

  view_.printer_busy = true;
  // A busy printer stops the print before any rows are handed over.
  main_win_->PrintClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: " + std::string(kPrinterBusy)});
  EXPECT_EQ(view_.prints, 0);

  view_.printer_busy = false;
  main_win_->PrintClick();
  EXPECT_EQ(view_.prints, 1);
  EXPECT_EQ(view_.printed_file, main_win_->current_file());
  // The five rows are the four system macros and the added one. The window macro leads in the
  // list's sort order.
  ASSERT_EQ(view_.printed_rows.size(), 5u);
  EXPECT_EQ(view_.printed_rows[0], (PrintRow{"Ctrl+B", "a window", "Window: Mail (If Running)"}));
  // The font handed to the printer is the one held in the settings.
  EXPECT_EQ(view_.printed_font, (startup::FontDescriptor{"Courier", 9}));
}

TEST_F(ReportCommandsTest, PrinterFontDropsUnderlineAndStrikeOutAndSaves) {
  Start();
  std::filesystem::remove(paths_.settings_file);
  // No font answer is set, so the dialog counts as cancelled, and nothing is saved.
  main_win_->PrinterFontClick();  // cancelled
  EXPECT_FALSE(std::filesystem::exists(paths_.settings_file));

  view_.font_answer = startup::FontDescriptor{"Courier", 14, 0, true, true, true, true};
  main_win_->PrinterFontClick();
  // The last two flags, underline and strike-out, are cleared before the font is stored and saved.
  const startup::FontDescriptor stored{"Courier", 14, 0, true, true, false, false};
  EXPECT_EQ(program_->settings().print_list_font, stored);
  startup::SettingsRecord saved;
  ASSERT_TRUE(startup::LoadSettings(paths_.settings_file, paths_.program_dir, saved));
  EXPECT_EQ(saved.print_list_font, stored);
  main_win_->PrinterFontClick();
  // The next dialog opens with the stored font, not with the font last answered.
  EXPECT_EQ(view_.asked_font, stored);
  main_win_->PrinterSetupClick();
  EXPECT_EQ(view_.page_setups, 1);
}

TEST_F(ReportCommandsTest, BrowseAllModeHoldsOffTheReportsAndBrowseModeTheToolBarButton) {
  Start({"/B"});
  // With /B the report commands stay enabled, but the print button is not shown on the tool bar.
  EXPECT_TRUE(view_.commands.print.enabled);
  EXPECT_TRUE(view_.commands.output.enabled);
  EXPECT_FALSE(view_.commands.print_button);
  // Both are reset so that Start can build them again with other arguments.
  main_win_.reset();
  program_.reset();

  Start({"/BA"});
  for (auto state : {&MainCommands::output, &MainCommands::print, &MainCommands::printer_font,
                     &MainCommands::printer_setup}) {
    EXPECT_FALSE((view_.commands.*state).enabled) << (view_.commands.*state).text;
  }
  main_win_->OutputClick();
  main_win_->PrintClick();
  main_win_->PrinterFontClick();
  main_win_->PrinterSetupClick();
  // With /BA each of the four clicks does nothing, and no form, print or page setup is shown.
  EXPECT_EQ(view_.outputs_shown + view_.prints + view_.page_setups, 0);
}

}  // namespace
}  // namespace quillomat::management
