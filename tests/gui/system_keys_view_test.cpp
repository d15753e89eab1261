// "System Hot Keys" as the user sees it: its fields filled by pressed hot keys, the menu choice,
// and the refusals that keep it open with the focus on the field concerned.

#include "ui/system_keys_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "activation/hook_library.h"
#include "platform/sim/sim_event_loop.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_message_boxes.h"
#include "shots.h"
#include "store/hotkey_catalogue.h"
#include "store/macro_file.h"

namespace quillomat::ui {
namespace {

using management::TSystemKeys;

// kGlobalKey becomes the activation of the Global macro written in SetUp; kFreeKey is taken by no
// macro the fixture writes, and the tests accept it.
constexpr int kGlobalKey = 151, kFreeKey = 154;

template <typename W>
W* Child(QWidget& parent, const char* name) {
  // A missing child records a failure that names it, and the nullptr still goes back to the
  // caller.
  auto* child = parent.findChild<W*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class SystemKeysViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The temporary folder is empty, so the macro file is a new one.
    file.LoadMacroFile(dir.filePath("QUILX.QLX").toStdString());
    ASSERT_EQ(index.Count(), 4);  // the four system macros, made for a new file
    store::MacroRecord global;
    global.nickname.Set("Global");
    global.activation.Set(kGlobalKey);
    global.scope.Set(store::kScopeGlobal);
    global.SetText("x");
    // Writing at -1 appends, so Global becomes record 5, after the four system macros.
    ASSERT_EQ(file.WriteMacro(-1, global), 5);
    settings.system_menu = 2;
  }

  // A hot key pressed while the field has the focus.
  void Press(QLineEdit* field, int hot_key) {
    // FocusIn makes the view take hold of the second window, which is asserted before the key
    // arrives as a kHotKeyForDialog message carrying the hot key index.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(field, &in);
    ASSERT_TRUE(second_window.held());
    second_window.Deliver({activation::kHotKeyForDialog, static_cast<uint32_t>(hot_key), 0});
  }

  QTemporaryDir dir;
  store::SharedIndex index;
  startup::SettingsRecord settings;
  sim::SimHookLibrary hooks;
  sim::SimMessageBoxes boxes;
  sim::SimEventLoop loop;
  // The file is declared after index, settings, hooks, boxes and loop, which it is built from, so
  // they are constructed first; second_window likewise follows index and hooks.
  store::MacroFile file{
      {settings.nicknames, settings.trigwords, settings.current_file, settings.last_files},
      index,
      hooks,
      boxes,
      loop};
  activation::SecondWindow second_window{index, hooks, 77};
};

TEST_F(SystemKeysViewTest, ShowsTheFourHotKeysAndTheMenuChoiceWithTheFocusOnTheCommand) {
  TSystemKeys form(
      file, index, settings, second_window, [] { return true; }, "", 2);
  TSystemKeysView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "System Hot Keys");
  const char* const names[] = {"activate", "capture", "resume", "menu"};
  for (int c = 0; c < 4; ++c) {
    auto* field = Child<QLineEdit>(view, names[c]);
    // The four fields show the names of hot key indexes 262 to 265 in order, and are read-only, so
    // only pressed keys change them.
    EXPECT_EQ(field->text().toStdString(), store::HotKeyName(262 + c));
    EXPECT_TRUE(field->isReadOnly());
  }
  QStringList labels;
  for (auto* label : view.findChildren<QLabel*>()) labels << label->text();
  for (const char* label : management::kSystemKeyLabels) EXPECT_TRUE(labels.contains(label));
  EXPECT_EQ(labels.count("(Press the Hot Key)"), 4);
  EXPECT_TRUE(Child<QRadioButton>(view, "icons")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(view, "first_part")->text(), "First Part of Macro");
  EXPECT_EQ(Child<QRadioButton>(view, "nickname_scope")->text(), "Nickname and Scope");
  EXPECT_EQ(Child<QPushButton>(view, "help")->text(), "&Help");
  EXPECT_EQ(view.focusWidget(), Child<QLineEdit>(view, "resume"));
  SaveShot(&view, "system_hot_keys");

  // A choice and Cancel: nothing is kept.
  Child<QRadioButton>(view, "nickname_scope")->click();
  // MenuChoice reflects the click at once, but settings.system_menu keeps 2 because Cancel stores
  // nothing.
  EXPECT_EQ(view.MenuChoice(), 3);
  Child<QPushButton>(view, "cancel")->click();
  EXPECT_NE(view.result(), QDialog::Accepted);
  EXPECT_EQ(settings.system_menu, 2);
}

TEST_F(SystemKeysViewTest, PressedKeysFillTheFieldsAndRefusalsKeepTheFocusWhereTheyBelong) {
  TSystemKeys form(
      file, index, settings, second_window, [] { return true; }, "", 0);
  TSystemKeysView view(form, boxes);
  view.show();
  auto* activate = Child<QLineEdit>(view, "activate");
  auto* capture = Child<QLineEdit>(view, "capture");

  // The Global macro's key is refused as it is pressed: the field keeps its old name and the focus
  // stays on it.
  Press(activate, kGlobalKey);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, management::HotKeyInUseText(kGlobalKey));
  EXPECT_EQ(activate->text().toStdString(), store::HotKeyName(262));
  EXPECT_EQ(view.focusWidget(), activate);

  Press(activate, kFreeKey);
  EXPECT_EQ(activate->text().toStdString(), store::HotKeyName(kFreeKey));
  QFocusEvent out(QEvent::FocusOut);
  // Losing the focus lets go of the second window.
  QApplication::sendEvent(activate, &out);
  EXPECT_FALSE(second_window.held());

  // The same free key is accepted on a second field when pressed; the clash is found only on OK.
  Press(capture, kFreeKey);
  EXPECT_EQ(capture->text().toStdString(), store::HotKeyName(kFreeKey));
  activate->setFocus();
  // Focus starts on activate, so the refusal's move of the focus to capture can be seen.
  Child<QPushButton>(view, "ok")->click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, management::kSameSystemHotKey);
  EXPECT_EQ(view.focusWidget(), capture);
  EXPECT_TRUE(view.isVisible());
  EXPECT_NE(view.result(), QDialog::Accepted);
  EXPECT_EQ(index.Activation(1), 262);  // nothing written
}

}  // namespace
}  // namespace quillomat::ui
