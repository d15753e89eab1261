// "Export Macros" and "Import Macros" as the user sees them: the owner-drawn list where a click
// chooses or drops one entry, the buttons, the file dialogs' titles and filters, and the import
// reaching the file. With QUILLOMAT_SHOT_DIR set, each dialog is saved there as a PNG.

#include "ui/import_export_views.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>

#include "gui_test_util.h"
#include "platform/sim/sim_message_boxes.h"
#include "shots.h"
#include "store/macro_record.h"

namespace quillomat::ui {
namespace {

// The nickname doubles as the macro text, so each entry is recognisable by one string. Activation
// and scope are raw codes: a hot-key index such as 262, or one of the store's special activation
// values.
store::MacroRecord Macro(const std::string& name, uint16_t activation, uint16_t scope,
                         const std::string& scope_name = "") {
  store::MacroRecord r;
  r.nickname.Set(name);
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.active = 1;
  r.SetText(name);
  return r;
}

// Six records, one of each kind the dialogs must list. The export test expects only five rows, so
// the SYSTEM-scoped first record is the one left out.
std::vector<store::MacroRecord> OpenRecords() {
  store::MacroRecord system = Macro("Activate Quillomat", 262, store::kScopeSystem, "1");
  // Macro sets no trigword, so the trigword entry gets one here before it is copied into the
  // vector.
  store::MacroRecord trig = Macro("Signature", store::kTrigwordMacro, store::kScopeGlobal);
  trig.trigword.Set("sig");
  return {system,
          Macro("Open the daily log in the editor of the week", 151, store::kScopeGlobal),
          Macro("Backup", store::kTimedMacro, store::kScopeGlobal),
          Macro("Save and close", 160, store::kScopeProgram, "GEDIT"),
          Macro("Favourites", 170, store::kScopePopupMenu),
          trig};
}

// Events go to the viewport because item views take their mouse input there, and visualItemRect is
// already in viewport coordinates. The press reports the left button as held; the release reports
// no button, since none is held once it is let go.
void ClickRow(QListWidget* list, int row) {
  QWidget* viewport = list->viewport();
  const QPointF at = list->visualItemRect(list->item(row)).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
}

// While the dialog runs, answers the file dialog that opens: what it was titled and offered,
// then the path typed into its name box (or a cancel when path is empty).
class FileDialogAnswer {
 public:
  // click() on a button that opens a file dialog blocks in that dialog's modal loop, so the test
  // cannot answer afterwards. This timer fires inside that loop every 10 ms and acts on whatever
  // modal file dialog is up. Passing owner as the connection's context ties the lambda's life to
  // the view.
  FileDialogAnswer(QObject* owner, std::string path) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, owner, [this, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // No file dialog is modal yet, so the lambda waits for the next tick; tries only count ticks
      // that found one.
      if (!dialog) return;
      // After 1000 ticks with a dialog up (about ten seconds at 10 ms), the test fails and the
      // dialog is rejected so that the blocked click() returns.
      if (++tries_ > 1000) {
        timer_.stop();
        ADD_FAILURE() << "the file dialog did not take the file";
        dialog->reject();
        return;
      }
      // Read before answering, because the dialog is gone by the time the test reads these fields.
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      if (path.empty()) {
        dialog->reject();
        timer_.stop();
        return;
      }
      // The name box is looked up by its object name; until it exists, the next tick tries again.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!name) return;
      name->setText(QString::fromStdString(path));
      // The call goes through QDialog's public accept; it is virtual, so the file dialog's own
      // handling of the typed name still runs.
      static_cast<QDialog*>(dialog)->accept();
      // If the dialog did not take the name and stays open, the timer keeps trying on later ticks.
      if (!dialog->isVisible()) timer_.stop();
    });
    timer_.start();
  }
  QString title;
  QStringList filters;

 private:
  // A member, so the answer going out of scope also stops the timer.
  QTimer timer_;
  int tries_ = 0;
};

TEST(ExportViewTest, ExportListsTogglesAndRefusesAnEmptyChoice) {
  management::MacroRecordsFile file("", OpenRecords(), [] { return 1.0; });
  sim::SimMessageBoxes boxes;
  management::TMyExport form(file, boxes);
  TMyExportView view(form);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Export Macros");
  auto* list = Child<QListWidget>(view, "macro_list");
  // Six records in, five rows out: the SYSTEM macro is not offered for export.
  ASSERT_EQ(list->count(), 5) << "no SYSTEM macro";
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 18);
  for (const auto& [name, text] : {std::pair{"select_all", "Select &All"},
                                   {"clear", "C&lear"},
                                   {"save_file", "&Save File"},
                                   {"exit", "&Exit"},
                                   {"help", "&Help"}}) {
    EXPECT_EQ(Child<QPushButton>(view, name)->text(), text);
  }

  // The clicks toggle rows: 0 on, 3 on, 1 on, then 1 off, which gives {true, false, false, true,
  // false}.
  ClickRow(list, 0);
  ClickRow(list, 3);
  ClickRow(list, 1);
  ClickRow(list, 1);  // a second click drops it again
  EXPECT_EQ(ChosenEntries(list), (std::vector<bool>{true, false, false, true, false}));
  SaveShot(&view, "export_macros");

  Child<QPushButton>(view, "clear")->click();
  EXPECT_EQ(ChosenEntries(list), std::vector<bool>(5, false));
  // With nothing chosen, Save shows kNothingToExport instead of a file dialog, and the view stays
  // open.
  Child<QPushButton>(view, "save_file")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, management::kNothingToExport);
  EXPECT_TRUE(view.isVisible());

  Child<QPushButton>(view, "select_all")->click();
  EXPECT_EQ(ChosenEntries(list), std::vector<bool>(5, true));
  {
    // The answer must exist before the click, because the click only returns once the file dialog
    // closes.
    FileDialogAnswer answer(&view, "");  // cancelled: nothing happens
    Child<QPushButton>(view, "save_file")->click();
    EXPECT_EQ(answer.title, "Save Macro File");
    EXPECT_EQ(answer.filters, QStringList{"Quillomat File (*.QLX)"});
  }
  EXPECT_TRUE(view.isVisible());
  // The cancel added no message box; the only one is still the earlier refusal.
  EXPECT_EQ(boxes.shown().size(), 1u);

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&view, &escape);
  EXPECT_FALSE(view.isVisible());
}

class ImportViewTest : public TempFolderTest {};

TEST_F(ImportViewTest, ImportOpensAFileAndImportsTheChosenEntries) {
  // The six records are written back to back as fixed-size raw records, giving a file for the
  // import dialog to read.
  auto source = OpenRecords();
  const std::string path = dir_ + "/source.qlx";
  {
    std::ofstream out(path, std::ios::binary);
    uint8_t bytes[store::kMacroRecordSize];
    for (const auto& r : source) {
      r.ToBytes(bytes);
      out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
  }
  // The target starts with only the system record, so each import appends after it.
  management::MacroRecordsFile file("", {source[0]}, [] { return 1.0; });
  sim::SimMessageBoxes boxes;
  management::TMyImport form(file, boxes);
  TMyImportView view(form);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Import Macros");
  for (const auto& [name, text] : {std::pair{"open_file", "O&pen File"},
                                   {"select_all", "Select &All"},
                                   {"clear", "C&lear"},
                                   {"ok", "&Ok"},
                                   {"cancel", "&Cancel"},
                                   {"help", "&Help"}}) {
    EXPECT_EQ(Child<QPushButton>(view, name)->text(), text);
  }
  for (const char* name : {"select_all", "clear", "ok"}) {
    EXPECT_FALSE(Child<QPushButton>(view, name)->isEnabled()) << name << " before a file";
  }
  {
    FileDialogAnswer answer(&view, path);
    Child<QPushButton>(view, "open_file")->click();
    EXPECT_EQ(answer.title, "Import Quillomat Files");
    EXPECT_EQ(answer.filters,
              (QStringList{"Quillomat (*.QLX)", "Padwright (*.PW2)", "Trigwords (*.TGW)"}));
  }
  for (const char* name : {"select_all", "clear", "ok"}) {
    EXPECT_TRUE(Child<QPushButton>(view, name)->isEnabled()) << name << " after a file";
  }
  auto* list = Child<QListWidget>(view, "macro_list");
  ASSERT_EQ(list->count(), 5);
  // Rows 1 and 4 are the Backup and Signature entries; the assertions below find them in that
  // order after the existing record.
  ClickRow(list, 1);
  ClickRow(list, 4);
  SaveShot(&view, "import_macros");

  Child<QPushButton>(view, "ok")->click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(view.isVisible()) << "the dialog closes after the import";
  // One existing record plus two chosen rows makes three.
  ASSERT_EQ(file.Count(), 3);
  EXPECT_EQ(file.records()[1].nickname.Get(), "Backup");
  EXPECT_EQ(file.records()[2].trigword.Get(), "sig");
}

}  // namespace
}  // namespace quillomat::ui
