// The views of "Set Delay", "Repeat Options", "Speed", "Clipboard", "Remark" and the web
// dialogs: captions, panels that follow the options, refusals that keep the dialog open with
// the focus on the field. With QUILLOMAT_SHOT_DIR set, each dialog is saved there as a PNG.

#include "ui/flow_dialog_views.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim_message_boxes.h"
#include "gui_test_util.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

namespace fs = std::filesystem;

// The dialog's size once its layout has taken in what is shown.
QSize SettledSize(QWidget& view) {
  // Activating the layout applies the size it wants now, so a panel just shown or hidden is
  // counted before the size is read.
  view.layout()->activate();
  return view.size();
}

// Checks one refusal: a single box titled Error with the given text, the focus on the named field,
// and the dialog still open and not accepted. The boxes are cleared, so the next refusal is again
// counted from one. A failing ASSERT here returns only from this helper.
void ExpectRefusedWithFocus(QDialog& view, sim::SimMessageBoxes& boxes, const char* text,
                            const char* field) {
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error");
  EXPECT_EQ(boxes.shown()[0].text, text);
  EXPECT_EQ(view.focusWidget(), view.findChild<QWidget*>(field));
  EXPECT_TRUE(view.isVisible());
  EXPECT_NE(view.result(), QDialog::Accepted);
  boxes.Clear();
}

TEST(FlowDialogViews, SetDelayLimitsTheBoxByUnit) {
  language::TDoDelay2 form;
  sim::SimMessageBoxes boxes;
  TDoDelay2View view(form, language::TDoDelay2::Defaults(), boxes);
  view.show();
  SaveShot(&view, "set_delay");
  EXPECT_EQ(view.windowTitle(), "Set Delay");
  for (const char* name : {"ok", "cancel", "help"})
    EXPECT_NE(view.findChild<QPushButton*>(name), nullptr);
  EXPECT_TRUE(Child<QPushButton>(view, "ok")->isDefault());
  auto* delay = Child<QLineEdit>(view, "delay_time");
  EXPECT_TRUE(Child<QRadioButton>(view, "seconds")->isChecked());
  // Switching the unit changes the box's length limit: five characters in seconds, four in
  // milliseconds.
  EXPECT_EQ(delay->maxLength(), 5);
  Child<QRadioButton>(view, "milliseconds")->setChecked(true);
  EXPECT_EQ(delay->maxLength(), 4);

  // Zero is refused. Five is then accepted and, in milliseconds, padded to four digits: "5"
  // becomes "<MSD:0005>".
  delay->setText("0");
  Child<QPushButton>(view, "ok")->click();
  ExpectRefusedWithFocus(view, boxes, language::kValueAboveZero, "delay_time");
  delay->setText("5");
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.result_token(), "<MSD:0005>");
}

TEST(FlowDialogViews, SetDelayShowsAChangedLine) {
  language::TDoDelay2 form;
  sim::SimMessageBoxes boxes;
  // A record of 250 milliseconds opens on the milliseconds unit with 250 in the box, and Controls
  // gives back the same controls.
  TDoDelay2View view(form, language::TDoDelay2::FromRecord({2.0, 250}), boxes);
  EXPECT_TRUE(Child<QRadioButton>(view, "milliseconds")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(view, "delay_time")->text(), "250");
  EXPECT_EQ(view.Controls(), language::TDoDelay2::FromRecord({2.0, 250}));
}

TEST(FlowDialogViews, RepeatOptionsShowTheBoxOnlyWhereItCounts) {
  language::TDoRepeat form;
  sim::SimMessageBoxes boxes;
  TDoRepeatView view(form, language::TDoRepeat::Defaults(), boxes);
  view.show();
  SaveShot(&view, "repeat_options");
  EXPECT_EQ(view.windowTitle(), "Repeat Options");
  auto* panel = Child<QWidget>(view, "value_panel");
  auto* label = Child<QLabel>(view, "value_label");
  EXPECT_EQ(Child<QLineEdit>(view, "value")->maxLength(), 4);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(label->text(), "Repeat Count");
  const QSize with_box = SettledSize(view);

  // End Repeat needs no value, so the panel hides and the settled dialog is shorter. Counter shows
  // the panel again under a new label.
  Child<QRadioButton>(view, "end_repeat")->setChecked(true);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_LT(SettledSize(view).height(), with_box.height());
  Child<QRadioButton>(view, "counter")->setChecked(true);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(label->text(), "Counter Width");
  SaveShot(&view, "repeat_options_counter");

  // A counter width of 5 is refused with the focus on the box; a width of 4 is accepted.
  Child<QLineEdit>(view, "value")->setText("5");
  Child<QPushButton>(view, "ok")->click();
  ExpectRefusedWithFocus(view, boxes, language::kCounterWidth, "value");
  Child<QLineEdit>(view, "value")->setText("4");
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(form.result_token(), "<IIII>");
}

TEST(FlowDialogViews, SpeedRelabelsItsBox) {
  language::TDoSpeed form;
  sim::SimMessageBoxes boxes;
  // The record selects macro speed with 1.5 as its factor; switching to keyboard speed relabels
  // the box.
  TDoSpeedView view(form, language::TDoSpeed::FromRecord({3, 0, 1.5}), boxes);
  view.show();
  SaveShot(&view, "speed_macro");
  EXPECT_EQ(view.windowTitle(), "Speed");
  EXPECT_TRUE(Child<QRadioButton>(view, "macro_speed")->isChecked());
  EXPECT_EQ(Child<QLabel>(view, "value_label")->text(), "Playback Factor");
  EXPECT_EQ(Child<QLineEdit>(view, "value")->text(), "1.5");
  Child<QRadioButton>(view, "keyboard_speed")->setChecked(true);
  EXPECT_EQ(Child<QLabel>(view, "value_label")->text(), "Delay in Milliseconds");
  SaveShot(&view, "speed");

  Child<QLineEdit>(view, "value")->setText("-1");
  Child<QPushButton>(view, "ok")->click();
  ExpectRefusedWithFocus(view, boxes, language::kValueZeroOrMore, "value");
}

// Gives the clipboard tests a temporary folder that holds real files.
class ClipboardViewTest : public TempFolderTest {};

TEST_F(ClipboardViewTest, TheFilePanelComesWithTheFileCopy) {
  language::TDoClipboard form;
  sim::SimMessageBoxes boxes;
  TDoClipboardView view(form, language::TDoClipboard::Defaults(), boxes);
  view.show();
  SaveShot(&view, "clipboard");
  EXPECT_EQ(view.windowTitle(), "Clipboard");
  EXPECT_TRUE(Child<QRadioButton>(view, "start_copy")->isChecked());
  auto* panel = Child<QWidget>(view, "file_panel");
  // Start copy hides the file panel; file copy shows it, and the settled dialog grows.
  EXPECT_FALSE(panel->isVisible());
  const QSize without = SettledSize(view);
  Child<QRadioButton>(view, "file_copy")->setChecked(true);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_GT(SettledSize(view).height(), without.height());
  SaveShot(&view, "clipboard_file");

  // A missing text file is refused with the focus on the path. An existing one is accepted, and
  // the token carries its path.
  Child<QLineEdit>(view, "path")->setText(QString::fromStdString(dir_ + "/missing.txt"));
  Child<QPushButton>(view, "ok")->click();
  ExpectRefusedWithFocus(view, boxes, language::kTextFileMissing, "path");
  const std::string file = Make("notes.txt");
  Child<QLineEdit>(view, "path")->setText(QString::fromStdString(file));
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.result_token(), "<CLIPF:" + file + ">");
}

TEST_F(ClipboardViewTest, BrowseOffersTextFilesInAnyCaseAndFillsThePath) {
  // Three text files in mixed case and one that is not text, so the filter's case handling shows
  // in what the dialog offers.
  for (const char* name : {"a.TXT", "b.txt", "c.Txt", "d.doc"}) Make(name);
  language::TDoClipboard form;
  sim::SimMessageBoxes boxes;
  // The view starts on file copy, with the folder as its path.
  TDoClipboardView view(form, {language::ClipKind::kFileCopy, dir_ + "/"}, boxes);
  view.show();

  QStringList offered;
  QString title, filter;
  // The file dialog runs its own loop; a timer in it answers the dialog once it is up and has
  // read the folder (in the background), and tries again until the dialog takes the file, for
  // at most about ten seconds.
  QTimer answer;
  // The timer ticks every 10 ms; with at most 1000 tries, the wait is bounded at about ten
  // seconds.
  answer.setInterval(10);
  int tries = 0;
  QObject::connect(&answer, &QTimer::timeout, &view, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // No file dialog is up yet, so wait for the next tick; these ticks do not count as tries.
    if (!dialog) return;
    if (++tries > 1000) {
      answer.stop();
      ADD_FAILURE() << "the file dialog did not take the file; it offered "
                    << offered.join(",").toStdString();
      // Rejecting closes the dialog, so the click below returns and the test fails instead of
      // hanging.
      dialog->reject();
      return;
    }
    // Title and filter are read on each tick, so they are known even if the file is never taken.
    title = dialog->windowTitle();
    filter = dialog->selectedNameFilter();
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    const QModelIndex folder = model->index(QString::fromStdString(dir_));
    offered.clear();
    // Only enabled rows count: the model can list names the filter does not match as disabled
    // rather than hiding them.
    for (int row = 0; row < model->rowCount(folder); ++row) {
      const QModelIndex index = model->index(row, 0, folder);
      if (model->flags(index) & Qt::ItemIsEnabled) offered << model->fileName(index);
    }
    // Fewer than three offered names means the folder is still being read, so try again on the
    // next tick.
    if (offered.size() < 3) return;
    // Type the name as a user does: selectFile() leaves the name box alone while it has the
    // focus, and then the dialog would only open the folder again.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) return;
    name->setText("c.Txt");
    static_cast<QDialog*>(dialog)->accept();
    // If the dialog is still visible, it did not take the name, and the next tick tries again.
    if (!dialog->isVisible()) answer.stop();
  });
  // The timer must run before the click, because the click blocks in the file dialog's own loop
  // until the dialog closes.
  answer.start();
  Child<QPushButton>(view, "browse")->click();
  EXPECT_EQ(title, "Text Files");
  // The filter reads *.TXT, yet the offered list shows that lower-case and mixed-case names pass
  // while d.doc does not.
  EXPECT_EQ(filter, "Text Files (*.TXT)");
  offered.sort();
  EXPECT_EQ(offered, QStringList({"a.TXT", "b.txt", "c.Txt"}));
  // The chosen name is joined to the folder in the path box.
  EXPECT_EQ(Child<QLineEdit>(view, "path")->text().toStdString(), dir_ + "/c.Txt");
}

TEST(FlowDialogViews, RemarkTakesUpTo240Characters) {
  language::TDoRemark form;
  sim::SimMessageBoxes boxes;
  TDoRemarkView view(form, language::TDoRemark::FromRecord({"check totals"}), boxes);
  view.show();
  SaveShot(&view, "remark");
  EXPECT_EQ(view.windowTitle(), "Remark");
  auto* comment = Child<QLineEdit>(view, "comment");
  EXPECT_EQ(comment->maxLength(), 240);
  EXPECT_EQ(comment->text(), "check totals");
  // A ">" in the remark is refused as ending the command; a comma is accepted and kept in the
  // token.
  comment->setText("a > b");
  Child<QPushButton>(view, "ok")->click();
  ExpectRefusedWithFocus(view, boxes, language::kTextEndsCommand, "comment");
  comment->setText("a, then b");
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(form.result_token(), "<REM:a, then b>");
}

TEST(FlowDialogViews, WebDialogsByKind) {
  sim::SimMessageBoxes boxes;
  // Each web kind gives its own title, label and scheme prefix in the address box.
  language::TDoWebStuff web(language::WebKind::kWebSite);
  TDoWebStuffView web_view(web, language::TDoWebStuff::Defaults(web.kind()), boxes);
  web_view.show();
  SaveShot(&web_view, "internet_web_site");
  EXPECT_EQ(web_view.windowTitle(), "Internet Web Site");
  EXPECT_EQ(Child<QLabel>(web_view, "address_label")->text(), "Web Site URL");
  auto* address = Child<QLineEdit>(web_view, "address");
  EXPECT_EQ(address->text(), "http://");
  address->setText("www.example.com");
  Child<QPushButton>(web_view, "ok")->click();
  EXPECT_EQ(web.result_token(), "<HTTP:http://www.example.com>");

  language::TDoWebStuff ftp(language::WebKind::kFtp);
  TDoWebStuffView ftp_view(ftp, language::TDoWebStuff::Defaults(ftp.kind()), boxes);
  ftp_view.show();
  SaveShot(&ftp_view, "internet_ftp");
  EXPECT_EQ(ftp_view.windowTitle(), "Internet FTP");
  EXPECT_EQ(Child<QLabel>(ftp_view, "address_label")->text(), "FTP URL");
  EXPECT_EQ(Child<QLineEdit>(ftp_view, "address")->text(), "ftp://");
  // Cancel rejects the dialog and leaves the form's token empty.
  Child<QPushButton>(ftp_view, "cancel")->click();
  EXPECT_EQ(ftp_view.result(), QDialog::Rejected);
  EXPECT_EQ(ftp.result_token(), "");
}

}  // namespace
}  // namespace quillomat::ui
