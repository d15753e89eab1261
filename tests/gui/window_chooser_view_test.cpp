/*
 * Drives the window chooser view over a TDoSpecWind form and checks its caption, its preset choice
 * and name, how a double-clicked entry fills the name, and the Yes/No question an empty name
 * raises on Ok.
 */
#include "ui/window_chooser_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/sim/sim_message_boxes.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

TEST(WindowChooserView, DoubleClickFillsTheNameAndAnEmptyNameAsksAboutTheHighlightedEntry) {
  management::TDoSpecWind form(management::TDoSpecWind::Mode::kWindow, "Old", false);
  sim::SimMessageBoxes boxes;
  TDoSpecWindView view(form, {"Calculator", "A window title of more than twenty"}, boxes);
  view.show();
  SaveShot(&view, "set_title");
  EXPECT_EQ(view.windowTitle(), "Set Title");
  EXPECT_TRUE(view.findChild<QRadioButton*>("running")->isChecked());
  auto* name = view.findChild<QLineEdit*>("name");
  EXPECT_EQ(name->text(), "Old");

  auto* list = view.findChild<QListWidget*>("list");
  list->setCurrentRow(1);
  emit list->itemDoubleClicked(list->item(1));
  // The double-clicked title is cut to its first 20 characters when it is copied into the name
  // field.
  EXPECT_EQ(name->text(), "A window title of mo");

  name->clear();
  boxes.Answer(platform::MessageResult::kNo);
  // With the name empty and row 1 highlighted, Ok asks a Yes/No question; answering No leaves the
  // dialog rejected and puts the focus back on the name.
  view.findChild<QPushButton*>("ok")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MessageButtons::kYesNo);
  EXPECT_EQ(view.result(), QDialog::Rejected);
  EXPECT_EQ(view.focusWidget(), name);

  boxes.Answer(platform::MessageResult::kYes);
  view.findChild<QRadioButton*>("on_top")->setChecked(true);
  view.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Answering Yes takes the highlighted entry whole, not the 20-character cut the double-click
  // showed.
  EXPECT_EQ(form.result(), "A window title of more than twenty");
  EXPECT_TRUE(form.result_top_most());
}

}  // namespace
}  // namespace quillomat::ui
