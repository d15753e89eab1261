// The views of "Load A New Macro File", "Load Text from a Text File" and "File Manipulation".
// With QUILLOMAT_SHOT_DIR set, each dialog is saved there as a PNG.

#include "ui/file_dialog_views.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_message_boxes.h"
#include "gui_test_util.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

namespace fs = std::filesystem;
using platform::MessageButtons;
using platform::MessageResult;

// Runs in a temporary folder: dir_ names it, and Make's returned path is used as an existing file
// there.
class FileDialogViewsTest : public TempFolderTest {
 protected:

  // Click and Type reach buttons and line edits by object name, as a user would through the view.
  void Click(QWidget& view, const char* button) { Child<QPushButton>(view, button)->click(); }
  void Type(QWidget& view, const char* edit, const std::string& text) {
    Child<QLineEdit>(view, edit)->setText(QString::fromStdString(text));
  }

  // Records each message box the views show and replies with what Answer queued. There is one per
  // test, so counts start at zero.
  sim::SimMessageBoxes boxes_;
};

TEST_F(FileDialogViewsTest, SwapRefusesAMissingFile) {
  language::TDoSwap form;
  TDoSwapView view(form, language::TDoSwap::Defaults(), boxes_);
  view.show();
  SaveShot(&view, "load_a_new_macro_file");
  EXPECT_EQ(view.windowTitle(), "Load A New Macro File");
  EXPECT_EQ(Child<QLabel>(view, "path_label")->text(), "File Path/Name");
  EXPECT_NE(view.findChild<QPushButton*>("browse"), nullptr);

  // A path to a file that does not exist is refused: one message, the focus back on the path, and
  // the dialog still open.
  Type(view, "path", dir_ + "/missing.qlx");
  Click(view, "ok");
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, language::kMacroFileMissing);
  EXPECT_EQ(view.focusWidget(), view.findChild<QLineEdit*>("path"));
  EXPECT_TRUE(view.isVisible());

  const std::string file = Make("work.qlx");
  Type(view, "path", file);
  Click(view, "ok");
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Once the file exists, Ok accepts, and the token wraps the path as typed.
  EXPECT_EQ(form.result_token(), "<SWAP:" + file + ">");
}

TEST_F(FileDialogViewsTest, TextInsertYesReturnsToThePathWithoutAnotherMessage) {
  language::TDoTextInsert form;
  sim::SimShell shell;
  TDoTextInsertView view(form, language::TDoTextInsert::Defaults(), boxes_, shell);
  view.show();
  SaveShot(&view, "load_text_from_a_text_file");
  EXPECT_EQ(view.windowTitle(), "Load Text from a Text File");
  EXPECT_EQ(Child<QPushButton>(view, "edit_file")->text(), "&Edit Text File");

  Type(view, "path", dir_ + "/later.txt");
  // Yes is queued before Ok, so the warning's answer keeps the dialog open with no token yet.
  boxes_.Answer(MessageResult::kYes);
  Click(view, "ok");
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].title, "Warning");
  EXPECT_EQ(boxes_.shown()[0].text, language::kTextPathMissing);
  EXPECT_EQ(boxes_.shown()[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(view.focusWidget(), view.findChild<QLineEdit*>("path"));
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(form.result_token(), "");

  // No on the same warning accepts the missing path. The warning shows a second time, and the
  // token is built anyway.
  boxes_.Answer(MessageResult::kNo);
  Click(view, "ok");
  EXPECT_EQ(boxes_.shown().size(), 2u);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.result_token(), "<TFILE:" + dir_ + "/later.txt>");
}

TEST_F(FileDialogViewsTest, EditTextFileOpensAnExistingFile) {
  language::TDoTextInsert form;
  sim::SimShell shell;
  TDoTextInsertView view(form, language::TDoTextInsert::Defaults(), boxes_, shell);
  view.show();
  Type(view, "path", dir_ + "/missing.txt");
  // Edit Text File on a missing file reports it and asks the shell to open nothing.
  Click(view, "edit_file");
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, language::kTextFileNotOpened);
  EXPECT_TRUE(shell.opened().empty());

  const std::string file = Make("notes.txt");
  Type(view, "path", file);
  Click(view, "edit_file");
  ASSERT_EQ(shell.opened().size(), 1u);
  // An existing file goes to the shell as xdg-open with the path as its parameter, and the dialog
  // stays up.
  EXPECT_EQ(shell.opened()[0].target, "xdg-open");
  EXPECT_EQ(shell.opened()[0].parameters, file);
  EXPECT_TRUE(view.isVisible());
}

TEST_F(FileDialogViewsTest, FileManipulationPanelsFollowTheCommand) {
  language::TDoDOSFiles form;
  TDoDOSFilesView view(form, language::TDoDOSFiles::Defaults(), boxes_);
  view.show();
  SaveShot(&view, "file_manipulation");
  EXPECT_EQ(view.windowTitle(), "File Manipulation");
  EXPECT_TRUE(Child<QRadioButton>(view, "change_folder")->isChecked());
  auto* label = Child<QLabel>(view, "path_label");
  auto* new_name = Child<QWidget>(view, "new_name_panel");
  EXPECT_EQ(label->text(), "Directory/Folder");
  EXPECT_FALSE(new_name->isVisible());
  // Activating the layout makes the height reflect the hidden new-name panel before it is
  // measured.
  view.layout()->activate();
  const int short_height = view.height();

  // Copy relabels the path box and shows the new-name panel, so the settled dialog is taller.
  // Rename keeps the panel; delete hides it.
  Child<QRadioButton>(view, "copy_file")->setChecked(true);
  EXPECT_EQ(label->text(), "Text File Path/Name");
  EXPECT_TRUE(new_name->isVisible());
  view.layout()->activate();
  EXPECT_GT(view.height(), short_height);
  SaveShot(&view, "file_manipulation_copy");
  Child<QRadioButton>(view, "rename_file")->setChecked(true);
  EXPECT_TRUE(new_name->isVisible());
  Child<QRadioButton>(view, "delete_file")->setChecked(true);
  EXPECT_FALSE(new_name->isVisible());

  // A copy with a source but no new name is refused, with the focus on the new-name box.
  Child<QRadioButton>(view, "copy_file")->setChecked(true);
  Type(view, "path", Make("notes.txt"));
  Click(view, "ok");
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, language::kNoNewName);
  EXPECT_EQ(view.focusWidget(), view.findChild<QLineEdit*>("new_name"));
  EXPECT_TRUE(view.isVisible());

  Child<QRadioButton>(view, "change_folder")->setChecked(true);
  // The trailing slash is dropped: dir_ + "/" gives "<CHDIR:" + dir_ + ">".
  Type(view, "path", dir_ + "/");
  Click(view, "ok");
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.result_token(), "<CHDIR:" + dir_ + ">");
}

TEST_F(FileDialogViewsTest, FileManipulationShowsAChangedLine) {
  language::TDoDOSFiles form;
  // Command 3 with its two paths opens on rename with the new name filled in, and Controls gives
  // back exactly the preset.
  const language::FileOpControls preset =
      language::TDoDOSFiles::FromRecord({3, "/a/old.txt", "/a/new.txt"});
  TDoDOSFilesView view(form, preset, boxes_);
  EXPECT_TRUE(Child<QRadioButton>(view, "rename_file")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(view, "new_name")->text(), "/a/new.txt");
  EXPECT_EQ(view.Controls(), preset);
}

}  // namespace
}  // namespace quillomat::ui
