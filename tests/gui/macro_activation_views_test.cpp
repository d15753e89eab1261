// "Add Macro" and "Copy Hot Key" / "Move Hot Key": their widgets wired to the logic.

#include "ui/macro_activation_views.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "activation/hook_library.h"
#include "capture/capture_dialogs.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_message_boxes.h"
#include "shots.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::ui {
namespace {

// Looks a child up by object name. A missing one fails the test with its name, and the returned
// pointer is then null.
template <typename W>
W* Child(QWidget& parent, const char* name) {
  auto* child = parent.findChild<W*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The index holds one global macro on hot key 5. That entry gives the list row 5 its "(1 macro in
// use)" note and makes a global copy onto hot key 5 a refusal. The record field is the macro each
// dialog edits, and second_window shares the index and the simulated hooks.
class MacroActivationViewsTest : public testing::Test {
 protected:
  MacroActivationViewsTest() {
    store::MacroRecord global;
    global.activation.Set(5);
    global.scope.Set(store::kScopeGlobal);
    // The count is set before the item, and the single entry sits at position 1.
    index.SetCount(1);
    index.SetItem(1, global);
  }

  store::SharedIndex index;
  store::MacroRecord record;
  sim::SimHookLibrary hooks;
  activation::SecondWindow second_window{index, hooks, 77};
  sim::SimMessageBoxes boxes;
};

TEST_F(MacroActivationViewsTest, AddMacroSwitchesPartsButtonsAndHeightWithTheKind) {
  management::TAddNewHotKey form(index, record, second_window, 2);
  TAddNewHotKeyView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Add Macro");
  auto* list = Child<QListWidget>(view, "hot_key_list");
  ASSERT_EQ(list->count(), store::kCatalogueSize);
  // The note comes from the fixture's global macro on hot key 5.
  EXPECT_EQ(list->item(5)->text().toStdString(), store::HotKeyName(5) + "  (1 macro in use)");
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 18);
  EXPECT_TRUE(Child<QPushButton>(view, "scripting")->isDefault());

  auto* direct = Child<QPushButton>(view, "direct");
  auto* capture = Child<QPushButton>(view, "capture");
  auto* scripting = Child<QPushButton>(view, "scripting");
  auto* trigword = Child<QLineEdit>(view, "trigword");
  // For each activation kind, the table gives the expected dialog height, the label of the
  // "direct" button, and which parts are enabled or visible.
  struct Kind {
    const char* choice;
    const char* shot;
    int height;
    const char* direct;
    bool capture, scripting, list, trigword;
  };
  for (const Kind& k :
       {Kind{"trigwords", "add_macro_trigwords", 160, "&Enter Directly", true, true, false, true},
        Kind{"timed", "add_macro_timed", 129, "&Enter Directly", false, true, false, false},
        Kind{"popup_menu", "add_macro_popup_menu", 419, "&Build Menu", false, false, true, false},
        Kind{"hot_keys", "add_macro_hot_keys", 419, "&Enter Directly", true, true, true, false}}) {
    SCOPED_TRACE(k.choice);
    Child<QRadioButton>(view, k.choice)->click();
    EXPECT_EQ(view.height(), k.height);
    EXPECT_EQ(direct->text().toStdString(), k.direct);
    EXPECT_EQ(capture->isEnabled(), k.capture);
    EXPECT_EQ(scripting->isEnabled(), k.scripting);
    EXPECT_EQ(list->isVisible(), k.list);
    EXPECT_EQ(trigword->isVisible(), k.trigword);
    // With the list showing, row 12 is selected and the view scrolled to the top, so the shot
    // shows a selection at a fixed place.
    if (k.list) {
      list->setCurrentRow(12);
      list->scrollToItem(list->item(0));
    }
    SaveShot(&view, k.shot);
  }
}

TEST_F(MacroActivationViewsTest, AddMacroTakesAPressedHotKeyAndAsksBeforeAPlainMouseButton) {
  management::TAddNewHotKey form(index, record, second_window, 2);
  TAddNewHotKeyView view(form, boxes);
  view.show();
  auto* field = Child<QLineEdit>(view, "hot_key");
  // No hot key is chosen yet, so "direct" refuses with kNoHotKeySelected and puts the focus on the
  // hot_key field.
  Child<QPushButton>(view, "direct")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, capture::kNoHotKeySelected);
  EXPECT_EQ(view.focusWidget(), field);

  // Focus on the field holds the second window, so a hot key delivered for the dialog lands in the
  // field. Focus leaving it lets go again.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(field, &in);
  EXPECT_TRUE(second_window.held());
  const int lmouse = store::HotKeyIndex("LMouse");
  EXPECT_TRUE(
      second_window.Deliver({activation::kHotKeyForDialog, static_cast<uint32_t>(lmouse), 0}));
  EXPECT_EQ(field->text(), "LMouse");
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(field, &out);
  EXPECT_FALSE(second_window.held());

  // The next box is answered "No". Choosing the plain LMouse button asks a "Warning" first, and
  // "No" leaves the dialog open with no editor chosen.
  boxes.Answer(platform::MessageResult::kNo);
  Child<QPushButton>(view, "direct")->click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].title, "Warning");
  EXPECT_NE(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.request().editor, management::AddEditor::kNone);

  // With row 7 chosen, "direct" accepts, asks for the direct editor, and stores 7 as the
  // activation.
  Child<QListWidget>(view, "hot_key_list")->setCurrentRow(7);
  Child<QPushButton>(view, "direct")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.request().editor, management::AddEditor::kDirect);
  EXPECT_EQ(record.activation.Get(), 7u);
}

TEST_F(MacroActivationViewsTest, CopyHotKeySwitchesPartsAndStoresTheChoice) {
  // The copied macro is global on hot key 5, the same as the index's own entry, which sets up the
  // refusal below.
  record.activation.Set(5);
  record.scope.Set(store::kScopeGlobal);
  management::TCopyOrMove form(index, record, second_window, true,
                               management::CopyOrMoveHeading(true, record), {});
  TCopyOrMoveView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Copy Hot Key");
  EXPECT_EQ(Child<QLabel>(view, "heading")->text().toStdString(),
            "COPY " + store::HotKeyName(5) + " TO");
  EXPECT_EQ(Child<QLabel>(view, "hot_key_note")->text(), "(Press the Hot Key)");
  auto* ok = Child<QPushButton>(view, "ok");
  auto* list = Child<QListWidget>(view, "hot_key_list");
  // For each target kind: the dialog height, the top edge shared by "ok" and "cancel" that moves
  // with it, and which input is visible.
  struct Target {
    const char* choice;
    int height, buttons_top;
    bool list, trigword;
  };
  for (const Target& t : {Target{"trigword_choice", 150, 127, false, true},
                          Target{"timed_choice", 122, 99, false, false},
                          Target{"hot_key_choice", 420, 396, true, false}}) {
    SCOPED_TRACE(t.choice);
    Child<QRadioButton>(view, t.choice)->click();
    EXPECT_EQ(view.height(), t.height);
    EXPECT_EQ(ok->y(), t.buttons_top);
    EXPECT_EQ(Child<QPushButton>(view, "cancel")->y(), t.buttons_top);
    EXPECT_EQ(list->isVisible(), t.list);
    EXPECT_EQ(Child<QLineEdit>(view, "trigword")->isVisible(), t.trigword);
  }
  // A global macro onto the hot key a global macro has: refused, the dialog stays.
  list->setCurrentRow(5);
  SaveShot(&view, "copy_hot_key");
  // Row 5 already has a global macro, so the copy is refused and the form is not done.
  ok->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "A \"GLOBAL\" or \"POPUP MENU\" hot key already exists for this selection. The "
            "\"COPY\" did not take place.");
  EXPECT_FALSE(form.done());
  // Row 6 is free, so the copy completes and the record's activation becomes 6.
  list->setCurrentRow(6);
  ok->click();
  EXPECT_TRUE(form.done());
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(record.activation.Get(), 6u);
}

TEST_F(MacroActivationViewsTest, MoveHotKeyRefusesABadTrigword) {
  record.activation.Set(store::kTrigwordMacro);
  record.trigword.Set("old");
  management::TCopyOrMove form(index, record, second_window, false,
                               management::CopyOrMoveHeading(false, record), {});
  TCopyOrMoveView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Move Hot Key");
  // A trigword macro is named by its trigword in the heading, not by a hot-key name.
  EXPECT_EQ(Child<QLabel>(view, "heading")->text(), "MOVE old TO");
  Child<QRadioButton>(view, "trigword_choice")->click();
  auto* trigword = Child<QLineEdit>(view, "trigword");
  EXPECT_EQ(trigword->maxLength(), 10);
  // A trigword containing a space is refused with kInvalidTrigwordName, and the focus goes back to
  // the field.
  trigword->setText("a b");
  Child<QPushButton>(view, "ok")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, capture::kInvalidTrigwordName);
  EXPECT_EQ(view.focusWidget(), trigword);
  // Surrounding spaces are trimmed: " new " is stored as "new".
  trigword->setText(" new ");
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(record.trigword.Get(), "new");
}

}  // namespace
}  // namespace quillomat::ui
