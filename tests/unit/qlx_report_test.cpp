// qlx report and qlx print through the built binary: their files, refusals and usage errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "macro_file_test_util.h"
#include "qlx_test_util.h"
#include "store/hotkey_catalogue.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;

using Result = qlx_test::QlxResult;
using qlx_test::QlxInOwnFolders;
using qlx_test::Quote;

// Sets the icon name to MAIN, which the report shows as "(Default Icon)".
store::MacroRecord Macro(uint16_t activation, uint16_t scope, const std::string& nickname,
                         const std::string& scope_name = "", const std::string& trigword = "") {
  store::MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.trigword.Set(trigword);
  r.icon_name.Set("MAIN");
  r.active = 1;
  r.SetText("x");
  return r;
}

class QlxReport : public testing::Test {
 protected:
  void SetUp() override {
    // Record 2 is a timed macro run every 5 minutes with two-line text. Record 4 is a popup menu
    // with icon MENU; the report gives it no Text line.
    store::MacroRecord timed = Macro(store::kTimedMacro, store::kScopeProgram, "Alpha", "GEDIT");
    timed.schedule_kind.Set(store::kEveryMinutes);
    timed.interval.Set(5);
    timed.SetText("line one\r\nline two");
    store::MacroRecord menu =
        Macro(static_cast<uint16_t>(store::HotKeyIndex("Alt+Z")), store::kScopePopupMenu, "bravo");
    menu.icon_name.Set("MENU");
    // The file order is delta, Alpha, charlie, bravo, so every sorted result differs from it.
    testutil::WriteBytes(
        file_,
        testutil::Concat(
            {Macro(static_cast<uint16_t>(store::HotKeyIndex("Ctrl+B")), store::kScopeGlobal,
                   "delta"),
             timed, Macro(store::kTrigwordMacro, store::kScopeWindow, "charlie", "Notes", "sig"),
             menu}));
  }

  testutil::TempDir dir_;
  const std::string file_ = dir_ / "work.qlx";
  const std::string out_ = dir_ / "REPORT.TXT";
};

TEST_F(QlxReport, WritesTheFileInTheListOrderWithTheChosenFields) {
  // The default orders: hot keys by name ("Alt+Z" before "Ctrl+B"), Trigwords, timed macros.
  const Result all = QlxInOwnFolders(dir_, "report " + Quote(file_) + " --out " + Quote(out_));
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, "");
  EXPECT_EQ(all.err, "");
  // Report lines end in CRLF and each macro ends with a blank line. The text's own CRLF is written
  // as it is. Window and program scopes get ", If Active".
  EXPECT_EQ(testutil::ReadText(out_),
            "Icon: (Default Menu Icon)\r\nHot Key: Alt+Z\r\nName: bravo\r\nScope: Popup Menu\r\n"
            "\r\n"
            "Icon: (Default Icon)\r\nHot Key: Ctrl+B\r\nName: delta\r\nScope: GLOBAL\r\n"
            "Text: x\r\n\r\n"
            "Icon: (Default Icon)\r\nTrigword: sig\r\nName: charlie\r\n"
            "Window: Notes, If Active\r\nText: x\r\n\r\n"
            "Icon: (Default Icon)\r\nTimed Macro\r\nName: Alpha\r\nProgram: GEDIT, If Active\r\n"
            "Schedule: every 5 minutes\r\nText: line one\r\nline two\r\n\r\n");
  // Nothing but the report is written: no settings, no program folder.
  EXPECT_FALSE(fs::exists(dir_ / "config"));
  EXPECT_FALSE(fs::exists(dir_ / "home"));

  // By nickname; two fields, in the table's order whatever the order given.
  const Result two = QlxInOwnFolders(dir_, "report " + Quote(file_) + " --out=" + Quote(out_) +
                                               " --fields schedule,name --sort 213,123,12345");
  ASSERT_EQ(two.code, 0) << two.err;
  EXPECT_EQ(testutil::ReadText(out_),
            "Name: Alpha\r\nSchedule: every 5 minutes\r\n\r\nName: bravo\r\n\r\n"
            "Name: charlie\r\n\r\nName: delta\r\n\r\n");

  // The settings file's orders when no --sort is given.
  fs::create_directories(dir_ / "config/quillomat");
  // The settings use CRLF line ends and leave out Activation Sort. Primary Sort=321 with Scope
  // Sort=54321 yields bravo, Alpha, charlie, delta.
  std::ofstream(dir_ / "config/quillomat/QUILX.INI") << "[Misc]\r\nPrimary Sort=321\r\n"
                                                        "Scope Sort=54321\r\n";
  const Result settings =
      QlxInOwnFolders(dir_, "report " + Quote(file_) + " --out " + Quote(out_) + " --fields name");
  ASSERT_EQ(settings.code, 0) << settings.err;
  EXPECT_EQ(testutil::ReadText(out_),
            "Name: bravo\r\n\r\nName: Alpha\r\n\r\nName: charlie\r\n\r\n"
            "Name: delta\r\n\r\n");
}

TEST_F(QlxReport, TheDialogsMessagesAndFailuresExitWithOneAndUsageWithTwo) {
  // Each case checks the exit code, the start of standard error, that standard error is a single
  // line, and that no report file was created.
  const std::string report = "report " + Quote(file_) + " --out " + Quote(out_);
  const struct {
    std::string args;
    int code;
    std::string err;  // the whole of standard error, or its start for usage errors
  } kCases[] = {
      {report + " --fields schedule,icon", 1,
       "Error: Nothing has been checked for printing.  Please Correct.\n"},
      {"report " + Quote(file_) + " --out " + Quote(dir_ / "no/such/R.TXT"), 1,
       "Error: Unable to create text file.\n"},
      {"report " + Quote(dir_ / "missing.qlx") + " --out " + Quote(out_), 1,
       "qlx report: " + dir_ / "missing.qlx"},
      {report + " --fields name,colour", 2, "qlx report: --fields takes"},
      {report + " --fields ''", 2, "qlx report: --fields takes"},
      {report + " --sort 113,123,12345", 2, "qlx report: --sort takes"},
      {report + " --sort 123,123", 2, "qlx report: --sort takes"},
      {report + " --sort 123,123,1234", 2, "qlx report: --sort takes"},
      {"report " + Quote(file_), 2, "qlx report: --out names"},
      {"report --out " + Quote(out_), 2, "qlx report: expected one macro file"},
      {report + " --bogus", 2, "qlx report: unknown option"},
  };
  for (const auto& c : kCases) {
    const Result r = QlxInOwnFolders(dir_, c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    EXPECT_FALSE(fs::exists(out_)) << c.args;
  }
  // An empty macro file has nothing to output.
  const std::string empty = dir_ / "empty.qlx";
  // Creates a zero-byte macro file.
  std::ofstream(empty).flush();
  const Result r = QlxInOwnFolders(dir_, "report " + Quote(empty) + " --out " + Quote(out_));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Error: No hot keys have been added yet.  Please add one first.\n");
  EXPECT_FALSE(fs::exists(out_));
}

// pdftotext's text of a PDF file, its layout kept; each page ends in a form feed.
std::string PdfText(const testutil::TempDir& dir, const std::string& pdf) {
  const std::string txt = dir / "pdf.txt";
  // A nonzero pdftotext status fails the test, but the text file is still read.
  EXPECT_EQ(std::system(("pdftotext -layout " + Quote(pdf) + " " + Quote(txt)).c_str()), 0);
  return testutil::ReadText(txt);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one past each match, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(QlxReport, PrintDrawsTheListIntoAPdfFileOfCopies) {
  const std::string pdf = dir_ / "list.pdf";
  // No display is needed, whatever the environment says.
  const Result r =
      qlx_test::Qlx(dir_, "print " + Quote(file_) + " --pdf " + Quote(pdf) + " --copies 2",
                    "DISPLAY= QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=" + Quote(dir_ / "config") +
                        " QUILLOMAT_HOME=" + Quote(dir_ / "home") + " ");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string text = PdfText(dir_, pdf);
  // Two copies give the header, with the canonical file path, twice and two form feeds, one page
  // per copy.
  EXPECT_EQ(Count(text, "Macro File: " + fs::canonical(file_).string()), 2) << text;
  EXPECT_EQ(Count(text, "\f"), 2) << text;
  // Each row: activation, nickname, scope, in the list's order.
  const size_t alt_z = text.find("Alt+Z"), ctrl_b = text.find("Ctrl+B"),
               sig = text.find("Trigword: sig"), timed = text.find("Timed Macro");
  EXPECT_LT(alt_z, ctrl_b);
  EXPECT_LT(ctrl_b, sig);
  EXPECT_LT(sig, timed);
  // Print writes scope conditions as "(If Running)", where the report writes ", If Active".
  EXPECT_NE(text.find("Window: Notes (If Running)"), std::string::npos) << text;
  EXPECT_NE(text.find("Program: GEDIT (If Running)"), std::string::npos) << text;
  EXPECT_NE(text.find("Popup Menu"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir_ / "config"));

  const std::string print = "print " + Quote(file_) + " --pdf " + Quote(pdf);
  // Rejected as usage errors: copies 0, 1000 and a non-number; "1,2,3" with wrong group lengths; a
  // missing --pdf; and --out, which belongs to report.
  for (const std::string& bad :
       {print + " --copies 0", print + " --copies 1000", print + " --copies x",
        print + " --sort 1,2,3", "print " + Quote(file_), print + " --out x"}) {
    const Result usage = QlxInOwnFolders(dir_, bad);
    EXPECT_EQ(usage.code, 2) << bad;
    EXPECT_EQ(usage.err.rfind("qlx print: ", 0), 0u) << usage.err;
  }
  // An unwritable PDF path is a failure with exit code 1, not a usage error, and its message
  // starts with the path.
  const Result unwritable =
      QlxInOwnFolders(dir_, "print " + Quote(file_) + " --pdf " + Quote(dir_ / "no/such/list.pdf"));
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_EQ(unwritable.err.rfind("qlx print: " + dir_ / "no/such/list.pdf", 0), 0u)
      << unwritable.err;
  EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1);
}

TEST(QlxLinks, NoWidgets) {
  testutil::TempDir dir;
  const std::string libs = dir / "ldd";
  // ldd lists the built binary's shared libraries: Qt's Gui library must be there, its Widgets
  // library must not.
  ASSERT_EQ(std::system(("ldd " + Quote(QLX_PATH) + " >" + Quote(libs)).c_str()), 0);
  const std::string text = testutil::ReadText(libs);
  EXPECT_EQ(text.find("libQt6Widgets"), std::string::npos) << text;
  EXPECT_NE(text.find("libQt6Gui"), std::string::npos) << text;
}

}  // namespace
}  // namespace quillomat
