// The capture dialogs' widgets, wired to their logic on the simulated desktop.

#include "ui/capture_views.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "activation/hook_library.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_message_boxes.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::ui {
namespace {

// Finds a named descendant of type W; if there is none it records a failure naming the widget and
// returns nullptr.
template <typename W>
W* Child(QWidget& parent, const char* name) {
  auto* child = parent.findChild<W*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// A left click as the mouse gives it: press and release at one point of the widget.
void Click(QWidget* widget, QPoint at) {
  // Both events go straight to the widget, one after the other; the release carries no held
  // buttons, because the left button is up once it is released.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

// The save callback counts its calls and returns save_works, so one Ok can fail and the next can
// succeed.
TEST(CaptureViews, DefaultsFollowTheEnablingRulesAndOkStoresWhatTheBoxesShow) {
  startup::SettingsRecord settings;
  capture::CaptureOptions preset;
  preset.keys = false;
  preset.relative_to_screen = false;
  preset.speed = 3;
  preset.global = false;
  // The preset is written into the settings first, so the dialog must open showing exactly those
  // options.
  capture::StoreOptions(preset, settings);
  bool save_works = false;
  int saves = 0;
  // The lambda captures by reference, so a later change to save_works changes what the next Ok
  // gets.
  capture::TCaptureDefaults form(settings, [&] {
    ++saves;
    return save_works;
  });
  sim::SimMessageBoxes boxes;
  TCaptureDefaultsView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Capture Defaults");
  EXPECT_EQ(view.Options(), preset);
  EXPECT_EQ(Child<QCheckBox>(view, "double_alt")->text(), "Capture &Double <ALT> for Menus");

  auto* double_alt = Child<QCheckBox>(view, "double_alt");
  auto* window_size = Child<QCheckBox>(view, "window_size");
  auto* screen = Child<QRadioButton>(view, "screen");
  auto* speed4 = Child<QRadioButton>(view, "speed4");
  // The preset has keys off, so double ALT starts disabled and window size enabled.
  EXPECT_FALSE(double_alt->isEnabled());
  EXPECT_TRUE(window_size->isEnabled());
  // Each click re-applies the rules to every dependent box.
  struct Step {
    const char* box;
    bool double_alt, screen, window_size, speeds;
  };
  const Step steps[] = {
      {"keys", true, true, true, true},    {"screen", true, true, false, true},
      {"mouse", true, false, false, true}, {"time", true, false, false, false},
      {"mouse", true, true, false, false}, {"window", true, true, true, false},
      {"time", true, true, true, true},    {"keys", false, true, true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.box);
    Child<QAbstractButton>(view, step.box)->click();
    EXPECT_EQ(double_alt->isEnabled(), step.double_alt);
    EXPECT_EQ(screen->isEnabled(), step.screen);
    EXPECT_EQ(window_size->isEnabled(), step.window_size);
    EXPECT_EQ(speed4->isEnabled(), step.speeds);
  }

  // The "time" row near the end left the speeds enabled, so this click takes effect.
  speed4->click();
  // The click flips the prompt box, which the check below expects to be off.
  Child<QCheckBox>(view, "prompt")->click();
  Child<QRadioButton>(view, "global")->click();
  const capture::CaptureOptions shown = view.Options();
  EXPECT_EQ(shown.speed, 4);
  EXPECT_FALSE(shown.prompt);
  EXPECT_TRUE(shown.global);

  // A settings file that cannot be written keeps the dialog open.
  Child<QPushButton>(view, "ok")->click();
  // The save was tried once and its failure shown in one box; the dialog stays open and is not
  // accepted.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(view.isVisible());
  EXPECT_NE(view.result(), QDialog::Accepted);

  // Once the save succeeds, Ok accepts the dialog and the settings then give back exactly the
  // options the boxes showed.
  save_works = true;
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(capture::OptionsFromSettings(settings), shown);
}

// The index holds one macro with activation 5 and scope 1, so hot key 5 is listed as in use.
class CapCompleteViewTest : public testing::Test {
 protected:
  CapCompleteViewTest() {
    store::MacroRecord global;
    global.activation.Set(5);
    global.scope.Set(1);
    index.SetCount(1);
    index.SetItem(1, global);
  }

  store::SharedIndex index;
  startup::SettingsRecord settings;
  store::MacroRecord record;
  sim::SimHookLibrary hooks;
  activation::SecondWindow second_window{index, hooks, 77};
  sim::SimMessageBoxes boxes;
  capture::TCapComplete form{index, settings, record, "EDITOR", second_window};
};

TEST_F(CapCompleteViewTest, SwitchesPartsAndPlacesTheButtons) {
  TCapCompleteView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Capture Complete");
  EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
  auto* list = Child<QListWidget>(view, "hot_key_list");
  ASSERT_EQ(list->count(), store::kCatalogueSize);
  // Row 5 notes the fixture's single macro.
  EXPECT_EQ(list->item(5)->text().toStdString(), store::HotKeyName(5) + "  (1 macro in use)");

  auto* ok = Child<QPushButton>(view, "ok");
  auto* trigword = Child<QLineEdit>(view, "trigword");
  struct Part {
    const char* choice;
    bool hot_keys;
    int buttons_top, height;
  };
  // Switching parts moves the buttons and resizes the dialog; in both parts the dialog is 23
  // pixels taller than the top of its buttons, as 161 to 184 and 420 to 443.
  for (const Part& part : {Part{"trigwords", false, 161, 184}, Part{"hot_keys", true, 420, 443}}) {
    SCOPED_TRACE(part.choice);
    Child<QRadioButton>(view, part.choice)->click();
    EXPECT_EQ(ok->y(), part.buttons_top);
    EXPECT_EQ(Child<QPushButton>(view, "cancel")->y(), part.buttons_top);
    EXPECT_EQ(view.height(), part.height);
    EXPECT_EQ(list->isVisible(), part.hot_keys);
    EXPECT_EQ(trigword->isVisible(), !part.hot_keys);
  }
}

TEST_F(CapCompleteViewTest, LineClicksAndReportedHotKeysFillTheField) {
  TCapCompleteView view(form, boxes);
  view.show();
  auto* list = Child<QListWidget>(view, "hot_key_list");
  auto* field = Child<QLineEdit>(view, "hot_key");

  // Scrolling first puts the item's rectangle inside the viewport, so the click lands on that
  // item.
  list->scrollToItem(list->item(3));
  Click(list->viewport(), list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(field->text().toStdString(), store::HotKeyName(3));
  EXPECT_EQ(view.Controls().hot_key, 3);

  // Only while the field has the focus are hot keys reported to the dialog.
  const platform::PostedMessage pressed{activation::kHotKeyForDialog, 42, 0};
  // Focus on the field holds the second window, and a delivered hot key 42 then selects row 42 and
  // fills the field.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(field, &in);
  EXPECT_TRUE(second_window.held());
  EXPECT_TRUE(second_window.Deliver(pressed));
  EXPECT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->row(list->selectedItems().first()), 42);
  EXPECT_EQ(field->text().toStdString(), store::HotKeyName(42));

  // After focus leaves the field the second window is released, so the later key 7 leaves the
  // choice at 42.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(field, &out);
  EXPECT_FALSE(second_window.held());
  second_window.Deliver({activation::kHotKeyForDialog, 7, 0});
  EXPECT_EQ(view.Controls().hot_key, 42);
}

// Ok without a hot key shows an Error box with kNoHotKeySelected, keeps the dialog open and moves
// focus to the hot key field.
TEST_F(CapCompleteViewTest, OkRefusesUntilAHotKeyIsChosenThenStoresIt) {
  TCapCompleteView view(form, boxes);
  view.show();
  Child<QLineEdit>(view, "nickname")->setText("Letter head");
  Child<QPushButton>(view, "ok")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error");
  EXPECT_EQ(boxes.shown()[0].text, capture::kNoHotKeySelected);
  EXPECT_TRUE(view.isVisible());
  EXPECT_NE(view.result(), QDialog::Accepted);
  EXPECT_FALSE(form.accepted());
  EXPECT_EQ(view.focusWidget(), Child<QLineEdit>(view, "hot_key"));

  // A key the desktop may keep, declined: the question was the refusal, nothing follows it.
  auto* list = Child<QListWidget>(view, "hot_key_list");
  // After the Warning question is answered No, Ok leaves the dialog open and not accepted.
  list->setCurrentRow(89);
  boxes.Answer(platform::MessageResult::kNo);
  Child<QPushButton>(view, "ok")->click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].title, "Warning");
  EXPECT_NE(view.result(), QDialog::Accepted);

  // Row 9 raises no question, so the box count stays at 2; the record takes 9 as its activation
  // and, with "program" chosen, the form's program name as its scope name.
  list->setCurrentRow(9);
  Child<QRadioButton>(view, "program")->click();
  Child<QPushButton>(view, "ok")->click();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_TRUE(form.accepted());
  EXPECT_EQ(record.activation.Get(), 9u);
  EXPECT_EQ(record.nickname.Get(), "Letter head");
  EXPECT_EQ(record.scope_name.Get(), "EDITOR");
}

}  // namespace
}  // namespace quillomat::ui
