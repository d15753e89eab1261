/*
 * Tests the Build Macro Menu view over a TDoBuildMenu form, with ReadMacro as its macro source.
 * The record's menu already holds macro 2, so only macros 1 and 3 are offered as available.
 * Buttons move macros between the two lists, and OK writes the new order and the chosen trigword
 * part back into the record. A right-click that is pressed and released on the same row shows that
 * macro's Quick Info through the simulated message boxes.
 */
#include "ui/menu_builder_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "platform/sim/sim_message_boxes.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

// Three global macros with hot keys.
bool ReadMacro(int n, store::MacroRecord& r) {
  // Only numbers 1 to 3 exist; any other number reads as missing. The record is reset first so no
  // field of an earlier read carries over. Each gets activation 150 + n, for example 152 for macro
  // 2.
  if (n < 1 || n > 3) return false;
  r = store::MacroRecord();
  r.nickname.Set("Macro " + std::to_string(n));
  r.activation.Set(static_cast<uint16_t>(150 + n));
  r.scope.Set(store::kScopeGlobal);
  return true;
}

TEST(MenuBuilderView, OpensWithItsCaptionAndTheButtonsMoveTheMacros) {
  store::MacroRecord record;
  record.nickname.Set("Tools");
  record.trigword.Set("Y21");
  record.SetMenuItems({2});
  management::TDoBuildMenu form(record, true, "Ctrl + Alt + M", ReadMacro, 3, "/nowhere");
  sim::SimMessageBoxes boxes;
  TDoBuildMenuView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Build Macro Menu");
  EXPECT_EQ(view.findChild<QLabel*>("heading")->text(), "Ctrl + Alt + M");
  EXPECT_EQ(view.findChild<QLineEdit*>("nickname")->text(), "Tools");
  EXPECT_TRUE(view.findChild<QCheckBox*>("tray")->isChecked());
  EXPECT_TRUE(view.findChild<QRadioButton*>("icons")->isChecked());
  EXPECT_EQ(view.findChild<QComboBox*>("icon_size")->currentText(), "24 x 24");
  auto* available = view.findChild<QTreeWidget*>("available");
  auto* menu = view.findChild<QTreeWidget*>("menu");
  EXPECT_EQ(available->headerItem()->text(1), "NickName");
  // Available holds three macros minus the one already in the menu.
  ASSERT_EQ(available->topLevelItemCount(), 2);
  ASSERT_EQ(menu->topLevelItemCount(), 1);
  auto* add = view.findChild<QPushButton*>("add");
  auto* up = view.findChild<QPushButton*>("up");
  EXPECT_FALSE(add->isEnabled());  // nothing selected among the available macros

  // Available is in macro order, so index 1 is macro 3.
  available->setCurrentItem(available->topLevelItem(1));  // macro 3
  ASSERT_TRUE(add->isEnabled());
  add->click();
  ASSERT_EQ(menu->topLevelItemCount(), 2);
  EXPECT_EQ(menu->topLevelItem(1)->text(1), "Macro 3");
  // The added macro becomes the menu's current row, which is what makes "up" usable at once.
  EXPECT_EQ(menu->currentItem(), menu->topLevelItem(1));
  ASSERT_TRUE(up->isEnabled());
  up->click();
  EXPECT_EQ(menu->topLevelItem(0)->text(1), "Macro 3");
  // The only macro left available goes before the current menu row, macro 3, leaving nothing
  // available.
  view.findChild<QPushButton*>("insert_before")->click();  // macro 1 before macro 3
  EXPECT_EQ(menu->topLevelItem(0)->text(1), "Macro 1");
  EXPECT_EQ(available->topLevelItemCount(), 0);
  SaveShot(&view, "build_macro_menu");
  // Removing the current menu row puts it back among the available macros. The final order, 3 then
  // 2, shows macro 1 was the one removed.
  view.findChild<QPushButton*>("remove")->click();
  EXPECT_EQ(available->topLevelItemCount(), 1);
  EXPECT_TRUE(boxes.shown().empty());

  view.findChild<QRadioButton*>("first_part")->setChecked(true);
  view.findChild<QPushButton*>("ok")->click();
  EXPECT_TRUE(form.saved());
  // Choosing "first_part" changes the stored trigword from "Y21" to "Y11" when OK saves.
  EXPECT_EQ(record.trigword.Get(), "Y11");
  EXPECT_EQ(record.MenuItems(), (std::vector<uint16_t>{3, 2}));
}

TEST(MenuBuilderView, ARightClickOnOneRowShowsThatMacrosQuickInfo) {
  store::MacroRecord record;
  record.SetMenuItems({2});
  management::TDoBuildMenu form(record, true, "Ctrl + Alt + M", ReadMacro, 3, "/nowhere");
  sim::SimMessageBoxes boxes;
  TDoBuildMenuView view(form, boxes);
  view.show();
  // Sends a raw right-button event at the centre of a row, in viewport coordinates. The press
  // reports the right button as held and the release reports none, as a real click does.
  auto right = [](QTreeWidget* list, QEvent::Type type, int row) {
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  };
  auto* available = view.findChild<QTreeWidget*>("available");
  auto* menu = view.findChild<QTreeWidget*>("menu");

  right(menu, QEvent::MouseButtonPress, 0);
  right(menu, QEvent::MouseButtonRelease, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Quick Info");
  // The view shows exactly the text the form builds for macro 2.
  EXPECT_EQ(boxes.shown()[0].text, form.QuickInfo(2));
  EXPECT_NE(boxes.shown()[0].text.find("Name: Macro 2"), std::string::npos);

  // Released on another row: nothing.
  right(available, QEvent::MouseButtonPress, 0);
  right(available, QEvent::MouseButtonRelease, 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
  right(available, QEvent::MouseButtonPress, 1);
  right(available, QEvent::MouseButtonRelease, 1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_NE(boxes.shown()[1].text.find("Name: Macro 3"), std::string::npos);
}

}  // namespace
}  // namespace quillomat::ui
