// The reports' widgets: "Output Macros To File", the File menu's report items, and the printed
// list drawn on a real QPrinter into a PDF file through the same path as the menu's command.

#include "ui/report_views.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "gui_test_util.h"
#include "management/main_win.h"
#include "platform/sim/sim_capture_forms.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "shots.h"
#include "startup/program.h"
#include "store/hotkey_catalogue.h"
#include "ui/macro_list_printing.h"
#include "ui/main_win_view.h"

namespace quillomat::ui {
namespace {

namespace fs = std::filesystem;
using management::TDoOutput;

// Builds an active macro whose activation is the catalogue index of the named hot key, with a
// fixed icon and text; scope_name stays empty unless given.
store::MacroRecord Macro(const char* hot_key, uint16_t scope, const std::string& nickname,
                         const std::string& scope_name = "") {
  store::MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(static_cast<uint16_t>(store::HotKeyIndex(hot_key)));
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.icon_name.Set("MAIN");
  r.active = 1;
  r.SetText("Hello<ENTER>");
  return r;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file in binary mode, so the CRLF line ends written by the dialog are compared
  // as they are; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// pdftotext's text of a PDF file, its layout kept; pages end in a form feed.
std::string PdfText(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  // Runs pdftotext through the shell and writes the text beside the PDF; a non-zero exit fails the
  // test, but the text file is still read.
  const std::string command = "pdftotext -layout '" + pdf + "' '" + txt + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadText(txt);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // Each search restarts one character after the last match, so overlapping matches count:
  // Count("aaa", "aa") is 2.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ReportViewsTest : public TempFolderTest {};

TEST_F(ReportViewsTest, OutputMacrosToFileRefusesWithoutContentThenWritesTheChosenFile) {
  sim::SimMessageBoxes boxes;
  TDoOutput form({Macro("Ctrl+A", store::kScopeGlobal, "Greeting")});
  int asked = 0;
  const std::string path = dir_ + "/REPORT.TXT";
  // The asker counts its calls and always answers the temporary path, so asked shows whether the
  // save dialog would have opened.
  TDoOutputView view(form, boxes, [&](QWidget*) {
    ++asked;
    return std::optional<QString>(QString::fromStdString(path));
  });
  view.show();
  QApplication::processEvents();
  SaveShot(&view, "output_macros_to_file");
  EXPECT_EQ(view.windowTitle(), "Output Macros To File");
  const char* kBoxes[] = {"HotKeyCheck", "NameCheck",     "WindowCheck",
                          "TextCheck",   "ScheduleCheck", "IconCheck"};
  const char* kTexts[] = {"&Hot Key", "&Name", "&Window", "&Text", "&Schedule", "&Icon"};
  for (int i = 0; i < 6; ++i) {
    auto* box = Child<QCheckBox>(view, kBoxes[i]);
    EXPECT_EQ(box->text(), kTexts[i]);
    EXPECT_TRUE(box->isChecked()) << kBoxes[i];
  }
  EXPECT_EQ(view.focusWidget(), Child(view, "HotKeyCheck"));
  auto* ok = Child<QPushButton>(view, "OkButton");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(Child<QPushButton>(view, "cancel")->text(), "&Cancel");

  // Schedule and icon alone list nothing.
  for (const char* name : {"HotKeyCheck", "NameCheck", "WindowCheck", "TextCheck"}) {
    Child<QCheckBox>(view, name)->setChecked(false);
  }
  // Focus is left on IconCheck, so the check after the refusal shows that the focus moved to
  // HotKeyCheck.
  Child(view, "IconCheck")->setFocus();
  ok->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error");
  EXPECT_EQ(boxes.shown()[0].text, management::kNothingChecked);
  EXPECT_EQ(view.focusWidget(), Child(view, "HotKeyCheck"));
  EXPECT_TRUE(view.isVisible());
  // The content check comes before the file is asked for, so a refused OK never reaches the asker.
  EXPECT_EQ(asked, 0);

  // Name with the still checked Icon is enough; the report puts Icon before Name and ends with a
  // blank line.
  Child<QCheckBox>(view, "NameCheck")->setChecked(true);
  ok->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(ReadText(path), "Icon: (Default Icon)\r\nName: Greeting\r\n\r\n");
}

TEST_F(ReportViewsTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
  sim::SimMessageBoxes boxes;
  TDoOutput form({Macro("Ctrl+A", store::kScopeGlobal, "Greeting")});
  // The path lies in folders that do not exist, so the file cannot be created.
  std::optional<QString> answer = QString::fromStdString(dir_ + "/no/such/folder/R.TXT");
  TDoOutputView view(form, boxes, [&](QWidget*) { return answer; });
  view.show();
  Child<QPushButton>(view, "OkButton")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, management::kCannotCreateTextFile);
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(form.written());
  // Cancelling the save dialog closes the dialog without a file.
  answer.reset();
  Child<QPushButton>(view, "OkButton")->click();
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.result(), QDialog::Rejected);
}

TEST_F(ReportViewsTest, TheSaveDialogAsksForATextFileAndAddsItsEnding) {
  std::optional<QString> chosen;
  // AskReportFile runs the dialog modally, so this callback polls every 10 ms until a QFileDialog
  // is the active modal widget, then fills it in. It reschedules itself through the captured
  // std::function, which lives until AskReportFile returns.
  std::function<void()> drive = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, drive);
      return;
    }
    EXPECT_EQ(dialog->windowTitle(), "Write Hot Key Definitions to File");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Text File (*.TXT)"});
    EXPECT_EQ(dialog->defaultSuffix(), "TXT");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // The name is typed into the dialog's own field, as a user would.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(dir_ + "/report"));
    // accept is virtual, so QFileDialog's own handling still runs; the typed "report" comes back
    // as report.TXT through the default suffix.
    static_cast<QDialog*>(dialog)->accept();
  };
  QTimer::singleShot(0, drive);
  chosen = AskReportFile(nullptr);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->toStdString(), dir_ + "/report.TXT");
}

// The program on the simulated desktop with its real main window.
struct MainWindow {
  // Members are built in declaration order: root before paths, which is made from it, and sim
  // before the program, which takes its view and event loop. main_win is declared last, so it is
  // destroyed first, before the view, forms and program it was given.
  explicit MainWindow(const fs::path& dir)
      : root(dir), paths{(root / "home").string(), (root / "config" / "QUILX.INI").string()} {
    // The hook factory ignores its pointer argument and hands out a simulated hook library bound
    // to sim's event loop.
    program = std::make_unique<startup::Program>(
        sim.View(), paths,
        [&](uint8_t*) { return std::make_unique<sim::SimHookLibrary>(&sim.event_loop); },
        std::vector<std::string>{});
    // Start must succeed, returning nullopt, before the main window is built on the program.
    EXPECT_EQ(program->Start(), std::nullopt);
    main_win =
        std::make_unique<management::TMainWin>(*program, view, forms, menu_window, capture_forms);
    view.Attach(main_win.get(), false);
    EXPECT_TRUE(main_win->FormCreate());
    view.show();
  }

  fs::path root;
  startup::ProgramPaths paths;
  sim::SimPlatform sim;
  std::unique_ptr<startup::Program> program;
  TMainWinView view;
  sim::SimPlaybackForms forms;
  sim::SimMenuWindow menu_window;
  sim::SimCaptureForms capture_forms;
  std::unique_ptr<management::TMainWin> main_win;
};

TEST_F(ReportViewsTest, TheFileMenuListsTheReportsInOrder) {
  MainWindow w(dir_);
  QMenu* file = w.view.menuBar()->findChild<QMenu*>("File1");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> items;
  for (QAction* action : file->actions()) {
    // Only the first eight entries are compared; any later File items are ignored.
    if (items.size() == 8) break;
    // Separators carry no text, so they are recorded as "-".
    items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&New File", "&Open File", "-",
                                             "O&utput Macro Information", "&Print Macro List",
                                             "Printer &Font", "Printer &Setup", "-"}));
  auto* print_button = Child<QWidget>(w.view, "PrintButton");
  EXPECT_EQ(print_button->toolTip(), "Print Macro List");
}

TEST_F(ReportViewsTest, PrintMacroListPrintsThroughThePrintDialogIntoAPdfFile) {
  MainWindow w(dir_);
  // Index -1 appends a new record; FillList then refreshes the main window's list so the print
  // includes it.
  w.program->macro_file().WriteMacro(
      -1, Macro("Ctrl+B", store::kScopeWindow, "Answer the mail", "Inbox - Mail"));
  w.main_win->FillList();
  const std::string pdf = dir_ + "/list.pdf";
  QPrinter& printer = w.view.printer().printer();
  // PDF output to a file lets the real print path run without a printer, and two copies are
  // requested so that each copy can be counted in the text.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setCopyCount(2);

  bool dialog_seen = false;
  // Waits until the print dialog is modal, then accepts it unchanged.
  std::function<void()> drive = [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, drive);
      return;
    }
    dialog_seen = true;
    dialog->accept();
  };
  QTimer::singleShot(0, drive);
  // Runs the File menu's command; it comes back only after the dialog and the printing are done,
  // so the PDF is complete when it is read below.
  w.view.findChild<QAction*>("PrintMacroList1")->trigger();
  ASSERT_TRUE(dialog_seen);
  EXPECT_TRUE(w.sim.message_boxes.shown().empty());
  EXPECT_EQ(printer.docName(), "Quillomat 98");
  EXPECT_EQ(printer.copyCount(), 2);  // as the dialog asked, for the next time

  // Kept with the screenshots, to be looked at.
  if (const QString shots = qEnvironmentVariable("QUILLOMAT_SHOT_DIR"); !shots.isEmpty()) {
    // The copy is made only when the screenshot folder is set, and its result is not checked.
    QFile::copy(QString::fromStdString(pdf), shots + "/print_macro_list.pdf");
  }
  const std::string text = PdfText(pdf);
  // Two copies, each with the file line on its first page.
  EXPECT_EQ(Count(text, "Macro File: " + w.main_win->current_file()), 2) << text;
  // pdftotext ends every page with a form feed, so two form feeds mean exactly two pages, one for
  // each copy.
  EXPECT_EQ(Count(text, "\f"), 2) << text;
  EXPECT_EQ(Count(text, "Window: Inbox - Mail (If Running)"), 2) << text;
  EXPECT_NE(text.find("Ctrl+B"), std::string::npos);
  EXPECT_NE(text.find("Answer the mail"), std::string::npos);
  // The printer is free again, and a busy one refuses.
  EXPECT_FALSE(w.view.PrinterBusy());
}

TEST_F(ReportViewsTest, TheSameLayoutCodeDrawsIntoAPdfWriter) {
  const std::string pdf = dir_ + "/writer.pdf";
  {
    // The writer lives in this block, so its destructor finishes the PDF before pdftotext reads
    // it.
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setPageSize(QPageSize(QPageSize::A4));
    std::vector<management::PrintRow> rows;
    for (int i = 1; i <= 120; ++i) {
      rows.push_back({"Ctrl+" + std::to_string(i), "Macro " + std::to_string(i), "GLOBAL"});
    }
    // Draws the rows (hot key, nickname, scope) straight onto the writer with the list layout,
    // without the print dialog.
    ASSERT_TRUE(PrintMacroListOn(writer, "/m/WORK.QLX", rows, {"Arial", 10}, 1));
  }
  const std::string text = PdfText(pdf);
  // A4 at 10 points holds fewer than 120 rows: the list goes on over the next page, whose first
  // row stands where the file line stood.
  EXPECT_EQ(Count(text, "Macro File: /m/WORK.QLX"), 1);
  EXPECT_GE(Count(text, "\f"), 2);
  EXPECT_NE(text.find("Macro 120"), std::string::npos);
  const size_t second_page = text.find('\f');
  ASSERT_NE(second_page, std::string::npos);
  // The trailing space keeps "Macro 10" and the rows after it from matching, so this finds the
  // first row and shows that it lies before the first page break.
  EXPECT_LT(text.find("Macro 1 "), second_page);
}

}  // namespace
}  // namespace quillomat::ui
