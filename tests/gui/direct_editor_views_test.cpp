/*
 * Drives the direct editor views through their widgets and checks what reaches the form and the
 * record. The Modify Hot Key test inserts tokens at the caret, takes one more from the command
 * callback, and shows that a refused trigword keeps the view open while an accepted one writes
 * text, scope and trigword back on Update. The Enter Keystrokes test fills the text close to its
 * length limit and checks that only a token that fits is added.
 */
#include "ui/direct_editor_views.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include "platform/sim/sim_platform.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

TEST(DirectEditorViews, ModifyHotKeyPutsTokensAtTheCaretAndStoresOnUpdate) {
  sim::SimPlatform desktop;
  store::MacroRecord record;
  record.nickname.Set("Sig");
  record.SetText("Regards\r\nJo");
  record.scope.Set(store::kScopeGlobal);
  management::TModHotKeys form(record, management::EditorKind::kTrigword, true, false, "/none");
  std::vector<int> opened;
  // The command callback records which command was asked for and answers with a fixed delay token,
  // so no command dialog opens.
  TModHotKeysView view(form,
                       {desktop.message_boxes, desktop.windows, desktop.processes,
                        [&](int command, QWidget*) {
                          opened.push_back(command);
                          return std::string("<DELAY:02.00>");
                        },
                        nullptr},
                       "");
  view.show();
  SaveShot(&view, "modify_hot_key");
  EXPECT_EQ(view.windowTitle(), "Modify Hot Key  (GLOBAL)");
  EXPECT_FALSE(view.findChild<QPushButton*>("select")->isEnabled());
  view.findChild<QRadioButton*>("program")->setChecked(true);
  EXPECT_EQ(view.windowTitle(), "Modify Hot Key  (Program: )");
  EXPECT_TRUE(view.findChild<QPushButton*>("select")->isEnabled());

  // After "Regards" and the line break: the caret counts the break as two characters.
  auto* text = view.findChild<QPlainTextEdit*>("text");
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(8);
  text->setTextCursor(cursor);
  view.findChild<QPushButton*>("<ENTER>")->click();
  view.findChild<QPushButton*>("action4")->click();  // DELAY
  EXPECT_EQ(opened, std::vector<int>{4});
  EXPECT_EQ(view.text_box()->MacroText(), "Regards\r\n<ENTER><DELAY:02.00>Jo");
  // The caret ends after both tokens: 8, plus 7 for "<ENTER>", plus 13 for "<DELAY:02.00>".
  EXPECT_EQ(text->textCursor().position(), 8 + 7 + 13);

  QStringList menus;
  for (QAction* menu : view.findChild<QMenuBar*>()->actions()) menus << menu->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Keys", "FKe&ys", "&Actions"}));

  auto* trigword = view.findChild<QLineEdit*>("trigword");
  // A trigword the form refuses shows one message, puts the focus back on the field and leaves the
  // view unaccepted.
  trigword->setText("no way");
  view.findChild<QPushButton*>("update")->click();
  ASSERT_EQ(desktop.message_boxes.shown().size(), 1u);
  EXPECT_EQ(view.focusWidget(), trigword);
  EXPECT_EQ(view.result(), QDialog::Rejected);
  trigword->setText("sig");
  view.findChild<QPushButton*>("update")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(record.Text(), "Regards\r\n<ENTER><DELAY:02.00>Jo");
  EXPECT_EQ(record.scope.Get(), store::kScopeProgram);
  EXPECT_EQ(record.trigword.Get(), "sig");
}

TEST(DirectEditorViews, EnterKeystrokesRefusesATokenPastTheLimit) {
  sim::SimPlatform desktop;
  // The text starts at 4996 characters. "<F1>" brings it to 5000 and is taken; "<F10>" would make
  // 5005 and is refused with one message.
  management::TModText form(std::string(4996, 'x'));
  TModTextView view(form, {desktop.message_boxes, desktop.windows, desktop.processes, nullptr,
                           nullptr});
  view.show();
  SaveShot(&view, "enter_keystrokes");
  EXPECT_EQ(view.windowTitle(), "Enter Keystrokes");
  auto* text = view.findChild<QPlainTextEdit*>("text");
  text->moveCursor(QTextCursor::End);
  view.findChild<QPushButton*>("<F1>")->click();
  view.findChild<QPushButton*>("<F10>")->click();
  ASSERT_EQ(desktop.message_boxes.shown().size(), 1u);
  EXPECT_EQ(desktop.message_boxes.shown()[0].text, "Text exceeds maximum length.  Text not added.");
  view.findChild<QPushButton*>("update")->click();
  // After Update the form reports saved, and its result holds the accepted token but not the
  // refused one.
  EXPECT_TRUE(form.saved());
  EXPECT_EQ(form.result(), std::string(4996, 'x') + "<F1>");
}

}  // namespace
}  // namespace quillomat::ui
