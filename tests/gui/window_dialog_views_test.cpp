// The views of "Mouse Commands", "Size or Position a Window", "System Commands",
// "Activate/Launch Program", "Pause Window" and "Keys Up Or Down": captions, panels that follow
// the options, refusals that keep the dialog open with the focus on the field, and the token
// of a good "&Ok". With QUILLOMAT_SHOT_DIR set, each dialog is also saved there as a PNG.

#include "ui/window_dialog_views.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim_message_boxes.h"
#include "gui_test_util.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

// Clicks the button as a user would, so the view reacts whether it listens to clicked or to
// toggled.
void Choose(QWidget* dialog, const char* option) { Child<QRadioButton>(dialog, option)->click(); }
// setText replaces the whole text at once and emits textChanged but not textEdited.
void Type(QWidget* dialog, const char* field, const QString& text) {
  Child<QLineEdit>(dialog, field)->setText(text);
}
// click() returns after the view's Ok handler has run, so callers can read the outcome at once
// from result(), the form and the recorded message boxes.
void PressOk(QWidget* dialog) { Child<QPushButton>(dialog, "ok")->click(); }

// The dialog's size once its layout has followed the last change.
QSize SizeOf(QWidget* dialog) {
  // activate() makes the layout recompute now; without it, a size read right after a panel is
  // shown or hidden can still be the size from before the change.
  dialog->layout()->activate();
  return dialog->size();
}

// A refusal: the one message box, the dialog still open, the focus on the field.
void ExpectRefused(QDialog& view, sim::SimMessageBoxes& boxes, const std::string& text,
                   const char* field) {
  // Exactly one box: a refusal shows its error and nothing more.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error");
  EXPECT_EQ(boxes.shown()[0].text, text);
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.result(), QDialog::Rejected);
  // focusWidget() is null when nothing in the dialog has the focus, so the names are compared,
  // with an empty name standing for none.
  EXPECT_EQ(view.focusWidget() ? view.focusWidget()->objectName() : QString(), field);
  // Clearing the record means a later refusal in the same test is checked against its own box
  // only.
  boxes.Clear();
}

TEST(WindowDialogViews, MouseShowsThePanelOfItsOptionAndRefusesABadPosition) {
  language::TDoMouse form;
  sim::SimMessageBoxes boxes;
  TDoMouseView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Mouse Commands");
  // Action 1 starts checked and focused, and its caption keeps the & that marks its shortcut
  // letter.
  EXPECT_TRUE(Child<QRadioButton>(&view, "action1")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(&view, "action1")->text(), "Mouse Mo&ve");
  EXPECT_EQ(view.focusWidget(), Child<QWidget>(&view, "action1"));
  EXPECT_EQ(Child<QLineEdit>(&view, "x")->maxLength(), 5);
  EXPECT_EQ(Child<QLineEdit>(&view, "wheel_clicks")->maxLength(), 3);
  EXPECT_TRUE(Child<QGroupBox>(&view, "movement")->isVisible());
  EXPECT_FALSE(Child<QGroupBox>(&view, "wheel")->isVisible());
  // The width with the movement panel shown, kept for the comparison after a panel-less option.
  const QSize with_panel = SizeOf(&view);
  SaveShot(&view, "mouse_move");

  // Option 15 swaps the movement panel for the wheel panel, and option 2 shows neither.
  Choose(&view, "action15");
  EXPECT_FALSE(Child<QGroupBox>(&view, "movement")->isVisible());
  EXPECT_TRUE(Child<QGroupBox>(&view, "wheel")->isVisible());
  SaveShot(&view, "mouse_wheel");
  Choose(&view, "action2");
  EXPECT_FALSE(Child<QGroupBox>(&view, "wheel")->isVisible());
  EXPECT_LT(SizeOf(&view).width(), with_panel.width());  // narrow without a panel
  SaveShot(&view, "mouse_click");

  Choose(&view, "action1");
  // 30001 fits the five-character field yet is refused, so the check is on the value and not only
  // on the length.
  Type(&view, "x", "30001");
  PressOk(&view);
  ExpectRefused(view, boxes, language::kInvalidX, "x");

  Type(&view, "x", "100");
  Type(&view, "y", "250");
  Choose(&view, "window");
  PressOk(&view);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // The window option gives an MMW token rather than a screen-relative one; each coordinate is
  // padded to five digits, so 100 becomes 00100.
  EXPECT_EQ(form.result_token(), "<MMW:00100,00250>");
}

TEST(WindowDialogViews, SizeItRelabelsItsBoxesAndFocusesTheRefusedOne) {
  language::TDoSizeIt form;
  sim::SimMessageBoxes boxes;
  TDoSizeItView view(form, boxes, {{"Calc", "Untitled - Notepad"}, {}});
  view.show();
  EXPECT_EQ(view.windowTitle(), "Size or Position a Window");
  auto* title = Child<QComboBox>(&view, "title");
  EXPECT_EQ(title->count(), 2);
  EXPECT_EQ(title->itemText(1), "Untitled - Notepad");
  // The combo is filled from the first list, but its edit text still starts empty, so pressing Ok
  // at once is refused for the missing title.
  EXPECT_EQ(title->currentText(), "");
  EXPECT_TRUE(Child<QRadioButton>(&view, "specific_window")->isChecked());
  EXPECT_EQ(view.focusWidget(), title);
  EXPECT_EQ(Child<QLabel>(&view, "title_note")->text(), "(Can be partial title)");
  EXPECT_EQ(Child<QLineEdit>(&view, "first")->maxLength(), 4);
  EXPECT_EQ(Child<QLabel>(&view, "first_label")->text(), "Width");
  SaveShot(&view, "size_it");

  PressOk(&view);
  ExpectRefused(view, boxes, language::kNoWindowTitle, "title");

  title->setCurrentIndex(1);
  // Position relabels the two boxes from Width/Height to Left/Top, and a bad second box is then
  // refused as Top, with the focus moved there.
  Choose(&view, "position");
  EXPECT_EQ(Child<QLabel>(&view, "first_label")->text(), "Left");
  EXPECT_EQ(Child<QLabel>(&view, "second_label")->text(), "Top");
  Type(&view, "first", "0");
  Type(&view, "second", "x");
  PressOk(&view);
  ExpectRefused(view, boxes, language::kInvalidTop, "second");

  // Current window disables the title combo, yet the chosen title is still kept in the result
  // while the token says CURRENT.
  Choose(&view, "current_window");
  EXPECT_FALSE(title->isEnabled());
  Choose(&view, "resize");
  Type(&view, "first", "640");
  Type(&view, "second", "480");
  PressOk(&view);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Width and height are padded to four digits: 640 becomes 0640.
  EXPECT_EQ(form.result_token(), "<WSIZE:0640,0480\"CURRENT\">");
  EXPECT_EQ(form.result().title, "Untitled - Notepad");
}

TEST(WindowDialogViews, SystemCommandIsPresetFromAChangedLine) {
  language::TDoSystemCommand form;
  sim::SimMessageBoxes boxes;
  TDoSystemCommandView view(form, boxes, {{"Calc"}, {}});
  // SetControls before show() presets the view from a stored record, here action 7 and its title.
  view.SetControls(language::TDoSystemCommand::FromRecord({"Calc", 7, false}));
  view.show();
  EXPECT_EQ(view.windowTitle(), "System Commands");
  EXPECT_TRUE(Child<QRadioButton>(&view, "action7")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(&view, "action7")->text(), "Shut Down &Program");
  EXPECT_EQ(Child<QComboBox>(&view, "title")->currentText(), "Calc");
  SaveShot(&view, "system_command");

  // A title made only of blanks counts as no title.
  Child<QComboBox>(&view, "title")->setEditText("  ");
  PressOk(&view);
  ExpectRefused(view, boxes, language::kNoWindowTitle, "title");

  Choose(&view, "action5");
  Child<QComboBox>(&view, "title")->setEditText("Cal");
  PressOk(&view);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Action 5 writes a WHIDE token with the partial title exactly as typed.
  EXPECT_EQ(form.result_token(), "<WHIDE:Cal>");
}

TEST(WindowDialogViews, ActiveShowsThePanelsItsActionNeeds) {
  // A real file named after the process id, so runs at the same time do not share it; Ok's
  // existence check must find it.
  const std::filesystem::path program =
      std::filesystem::temp_directory_path() / ("active_view_" + std::to_string(getpid()));
  std::ofstream(program) << "#!/bin/sh\n";
  language::TDoActive form;
  sim::SimMessageBoxes boxes;
  // The second list fills the program combo with two paths.
  TDoActiveView view(form, boxes, {{"Calc"}, {"/usr/bin/calc", program.string()}});
  view.show();
  EXPECT_EQ(view.windowTitle(), "Activate/Launch Program");
  EXPECT_TRUE(Child<QRadioButton>(&view, "action4")->isChecked());
  // Action 4 needs both panels and starts with the focus on the title.
  EXPECT_TRUE(Child<QGroupBox>(&view, "activate_panel")->isVisible());
  EXPECT_TRUE(Child<QGroupBox>(&view, "launch_panel")->isVisible());
  EXPECT_EQ(view.focusWidget(), Child<QWidget>(&view, "title"));
  EXPECT_EQ(Child<QComboBox>(&view, "title")->lineEdit()->maxLength(), 100);
  EXPECT_EQ(Child<QLineEdit>(&view, "delay")->maxLength(), 2);
  EXPECT_EQ(Child<QComboBox>(&view, "program")->count(), 2);
  SaveShot(&view, "active");

  // Action 1 needs only the activate panel, and action 2 only the launch panel.
  Choose(&view, "action1");
  EXPECT_FALSE(Child<QGroupBox>(&view, "launch_panel")->isVisible());
  SaveShot(&view, "active_activate_only");
  Choose(&view, "action2");
  EXPECT_FALSE(Child<QGroupBox>(&view, "activate_panel")->isVisible());
  EXPECT_TRUE(Child<QGroupBox>(&view, "launch_panel")->isVisible());

  // A path with no file behind it is refused, and the focus goes to the program combo.
  Child<QComboBox>(&view, "program")->setEditText("/no/such/program");
  PressOk(&view);
  ExpectRefused(view, boxes, language::kProgramMissing, "program");

  Child<QComboBox>(&view, "program")->setCurrentIndex(1);
  Type(&view, "parameters", "notes.txt");
  PressOk(&view);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // The token joins the program path and the parameters with <PARAM>.
  EXPECT_EQ(form.result_token(), "<LAUNCH:" + program.string() + "<PARAM>notes.txt>");
  std::filesystem::remove(program);

  // Launch only starts with the focus on the program.
  language::TDoActive launch;
  TDoActiveView launch_view(launch, boxes, {});
  // A record with action 2 presets the launch-only action, which moves the first focus from the
  // title to the program.
  launch_view.SetControls(language::TDoActive::FromRecord({2, "", "", "", 0}));
  launch_view.show();
  EXPECT_EQ(launch_view.focusWidget(), Child<QWidget>(&launch_view, "program"));
}

TEST(WindowDialogViews, PauseHidesItsLocationForTheBasicPause) {
  language::TDoPausePos form;
  sim::SimMessageBoxes boxes;
  TDoPausePosView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Pause Window");
  EXPECT_TRUE(Child<QRadioButton>(&view, "complex")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(&view, "top")->text(), "0");
  EXPECT_EQ(Child<QLineEdit>(&view, "top")->maxLength(), 3);
  EXPECT_EQ(Child<QLineEdit>(&view, "message")->maxLength(), 180);
  // The height with the complex panel shown; the basic pause must come out shorter.
  const QSize complex = SizeOf(&view);
  SaveShot(&view, "pause_complex");
  Choose(&view, "basic");
  EXPECT_FALSE(Child<QWidget>(&view, "complex_panel")->isVisible());
  EXPECT_LT(SizeOf(&view).height(), complex.height());
  SaveShot(&view, "pause_basic");
  Choose(&view, "complex");
  EXPECT_TRUE(Child<QWidget>(&view, "complex_panel")->isVisible());

  // Top is checked first, and once it is fixed a negative left is refused with the focus on left.
  Type(&view, "top", "x");
  PressOk(&view);
  ExpectRefused(view, boxes, language::kInvalidPauseTop, "top");
  Type(&view, "top", "100");
  Type(&view, "left", "-2");
  PressOk(&view);
  ExpectRefused(view, boxes, language::kInvalidPauseLeft, "left");
  Type(&view, "left", "200");
  Type(&view, "message", "Insert the disk");
  PressOk(&view);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // The token holds top and left without padding, and the message follows straight after the left.
  EXPECT_EQ(form.result_token(), "<PAUSE:100,200Insert the disk>");
}

TEST(WindowDialogViews, KeysUpOrDownStartsWithNoneChosen) {
  language::TDoKeyUpDown form;
  sim::SimMessageBoxes boxes;
  TDoKeyUpDownView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Keys Up Or Down");
  EXPECT_EQ(view.focusWidget(), Child<QWidget>(&view, "code1"));
  for (const char* name : {"code1", "code8"}) {
    EXPECT_FALSE(Child<QRadioButton>(&view, name)->isChecked());
  }
  SaveShot(&view, "keys_up_down");
  // Ok with no code chosen is still accepted, but the form stays unconfirmed and no box is shown.
  PressOk(&view);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_FALSE(form.confirmed());

  language::TDoKeyUpDown alt;
  TDoKeyUpDownView alt_view(alt, boxes);
  // A record with code 4 presets its button; choosing code 3 instead writes ALTD.
  alt_view.SetControls(language::TDoKeyUpDown::FromRecord({4}));
  alt_view.show();
  EXPECT_TRUE(Child<QRadioButton>(&alt_view, "code4")->isChecked());
  Choose(&alt_view, "code3");
  PressOk(&alt_view);
  EXPECT_EQ(alt.result_token(), "<ALTD>");
  // Both views share the boxes, so an empty list shows that neither dialog raised a message.
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace quillomat::ui
