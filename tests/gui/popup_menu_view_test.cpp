/*
 * Drives the popup macro menu through QtMenuWindow::Show. Each test builds a menu form with Form
 * and queues a step with WhenShown, then calls Show. Show's event loop runs the step while the
 * menu is open. The step finds the visible menu with OpenMenu, checks its lists, sizes, prompt or
 * icon grid, and saves a screenshot. It then ends the menu by typing, double-clicking, pressing
 * Escape or clicking a button; Show returns the chosen zero-based position, or -1 when cancelled.
 */
#include "ui/popup_menu_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "shots.h"

namespace quillomat::ui {
namespace {

// Scans the top-level widgets and returns the first menu view that is visible, or nullptr while
// none is shown.
TDoAMenuView* OpenMenu() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* view = qobject_cast<TDoAMenuView*>(w); view && view->isVisible()) return view;
  }
  return nullptr;
}

// A zero-delay single shot fires only once control reaches an event loop, so a step queued just
// before window.Show runs inside Show while the menu is up.
void WhenShown(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// Every row of the list lies wholly inside its visible area, with no scroll bar.
void ExpectAllRowsShown(QListWidget* list) {
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  // The last row's rectangle must end on or above the viewport's bottom pixel (height - 1);
  // item(count - 1) needs a non-empty list.
  const QRect last = list->visualItemRect(list->item(list->count() - 1));
  EXPECT_LE(last.bottom(), list->viewport()->height() - 1) << list->objectName().toStdString();
}

// The prompt's text fits its label.
void ExpectPromptFits(TDoAMenuView* view) {
  auto* prompt = view->findChild<QLabel*>("prompt");
  ASSERT_NE(prompt, nullptr);
  // Checks both the text's pixel width against the label and the label's right edge against the
  // window, so a clipped prompt and one hanging past the window both fail.
  EXPECT_LE(prompt->fontMetrics().horizontalAdvance(prompt->text()), prompt->width());
  EXPECT_LE(prompt->geometry().right(), view->width() - 1);
}

void Type(QWidget* target, char c) {
  // The key code is 0 and only the event's text carries the character, so the test relies on the
  // menu reading the text.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
  QApplication::sendEvent(target, &press);
}

// A menu of macros 101.. with nicknames "Macro 1"... and texts "Text of macro 1<ENTER>"...
activation::MenuForm Form(int items, const char* options) {
  store::MacroRecord menu;
  menu.scope.Set(store::kScopePopupMenu);
  menu.trigword.Set(options);
  std::vector<uint16_t> numbers;
  // Items are numbered 101 to 100 + items; the lookup below turns number n into "Macro n-100", so
  // 120 becomes "Macro 20".
  for (int i = 1; i <= items; ++i) numbers.push_back(static_cast<uint16_t>(100 + i));
  menu.SetMenuItems(numbers);
  activation::TDoAMenu logic(
      [](int n, store::MacroRecord& r) {
        r = store::MacroRecord();
        r.nickname.Set("Macro " + std::to_string(n - 100));
        r.scope.Set(store::kScopeGlobal);
        r.icon_name.Set("MAIN");
        r.SetText("Text of macro " + std::to_string(n - 100) + "<ENTER>");
        return true;
      },
      "/nowhere", [](const std::string&) { return false; });
  return logic.FormShow(menu, -1, {1024, 768});
}

TEST(PopupMenuView, ShowsItsItemsAndReturnsTheOneTyped) {
  const auto form = Form(20, "N3 ");
  QtMenuWindow window;
  bool checked = false;
  WhenShown([&] {
    TDoAMenuView* view = OpenMenu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Choose A Macro");
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view->size(), QSize(604, 356));
    auto* left = view->findChild<QListWidget*>("left_list");
    auto* right = view->findChild<QListWidget*>("right_list");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->count(), 18);
    // 18 rows of 17 pixels plus 8 give 314, the same rule as 3 * 17 + 8 in the next test.
    EXPECT_EQ(left->height(), 314);
    ASSERT_EQ(right->count(), 2);
    EXPECT_EQ(left->item(0)->text(), "Macro 1");
    EXPECT_EQ(right->item(1)->text(), "Macro 20");
    // Macro 20 is the twentieth item and is answered by J, so typing 'j' below makes Show return
    // its zero-based position 19.
    EXPECT_EQ(right->item(1)->data(Qt::UserRole).toString(), "J");
    EXPECT_EQ(view->findChild<QLabel*>("scope_heading")->text(), "Scope");
    EXPECT_EQ(view->findChild<QLabel*>("prompt")->text(), "Double Click or Press Number or Letter");
    EXPECT_EQ(view->findChild<QPushButton*>("cancel")->text(), "&Cancel");
    ExpectAllRowsShown(left);
    ExpectAllRowsShown(right);
    ExpectPromptFits(view);
    SaveShot(view, "choose_a_macro_nickname");
    left->setFocus();
    Type(left, ' ');  // neither digit nor letter: stays open
    EXPECT_TRUE(view->isVisible());
    // Set before the last key, because 'j' closes the menu and ends Show.
    checked = true;
    Type(left, 'j');
  });
  EXPECT_EQ(window.Show(form), 19);
  EXPECT_TRUE(checked);
}

TEST(PopupMenuView, DoubleClickChoosesAndEscapeCancels) {
  const auto form = Form(3, "N1 ");
  QtMenuWindow window;
  WhenShown([&] {
    auto* left = OpenMenu()->findChild<QListWidget*>("left_list");
    // Three items fit one list, so no second list is made.
    EXPECT_EQ(OpenMenu()->findChild<QListWidget*>("right_list"), nullptr);
    EXPECT_EQ(left->height(), 3 * 17 + 8);
    ExpectAllRowsShown(left);
    ExpectPromptFits(OpenMenu());
    SaveShot(OpenMenu(), "choose_a_macro_text");
    // Emits the double-click signal for the third row without mouse events; its zero-based index 2
    // is Show's result.
    emit left->itemDoubleClicked(left->item(2));
  });
  EXPECT_EQ(window.Show(form), 2);
  // The same form is shown again, and Escape sent to the window closes it with -1.
  WhenShown([&] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(OpenMenu(), &escape);
  });
  EXPECT_EQ(window.Show(form), -1);
}

TEST(PopupMenuView, IconButtonsInAGrid) {
  const auto form = Form(10, "N22");
  QtMenuWindow window;
  WhenShown([&] {
    TDoAMenuView* view = OpenMenu();
    // Buttons are 36 pixels square, nine to a 324-pixel row, so item_9, the tenth, wraps to x 0, y
    // 36.
    EXPECT_EQ(view->size(), QSize(324, 94));
    EXPECT_EQ(view->findChild<QListWidget*>("left_list"), nullptr);
    auto* last = view->findChild<QToolButton*>("item_9");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->geometry(), QRect(0, 36, 36, 36));
    EXPECT_EQ(last->toolTip(), "Macro 10");
    // Drawn at the menu's icon size, not at the 16 pixels of a small picture.
    EXPECT_EQ(last->icon().actualSize(QSize(32, 32)), QSize(32, 32));
    SaveShot(view, "choose_a_macro_icons");
    // Clicking the fifth button makes Show return its index 4.
    view->findChild<QToolButton*>("item_4")->click();
  });
  EXPECT_EQ(window.Show(form), 4);
}

}  // namespace
}  // namespace quillomat::ui
