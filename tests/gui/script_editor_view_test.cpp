/*
 * Exercises the macro scripting editor view over a TDoScripting form, with a FakeRunner answering
 * every command dialog. The first test opens on a repeat block and adds, inserts and changes delay
 * lines through the runner. It then checks the text written back into the record on OK, and the
 * single save call made when the view is destroyed. The second test opens the wizard, clicks its
 * buttons from a zero-delay timer because the wizard runs modally, and checks the commands asked
 * for and the lines added.
 */
#include "ui/script_editor_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "platform/sim/sim_platform.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

// Answers every new command with a two-second delay, and a changed line with a delay of three
// seconds; records what it was asked.
class FakeRunner : public CommandDialogRunner {
 public:
  // Each request is recorded as the command and whether a preset was passed; with cancel set,
  // every request answers nothing.
  std::optional<DialogOutcome> Run(int command, const language::ScriptParams* preset,
                                   QWidget*) override {
    asked.push_back({command, preset != nullptr});
    if (cancel) return std::nullopt;
    if (preset) {
      return DialogOutcome{"<DELAY:03.00>", language::kCmdDelay, language::TDelayRec{1.0, 3.0}};
    }
    return DialogOutcome{"<DELAY:02.00>", language::kCmdDelay, language::TDelayRec{1.0, 2.0}};
  }
  std::vector<std::pair<int, bool>> asked;
  bool cancel = false;
};

TEST(ScriptEditorView, AddsAndChangesLinesThroughTheDialogsAndStoresTheScript) {
  sim::SimPlatform desktop;
  startup::SettingsRecord settings;
  int saves = 0;
  store::MacroRecord record;
  record.SetText("<REPEAT:0002>ab<ENDREP>");
  record.scope.Set(store::kScopeGlobal);
  management::TDoScripting form(record, management::EditorKind::kHotKey, true, false, "/none");
  FakeRunner runner;
  auto view = std::make_unique<TDoScriptingView>(
      form, EditorServices{desktop.message_boxes, desktop.windows, desktop.processes, nullptr, nullptr},
      runner, settings, [&] { ++saves; }, "Ctrl+Alt+H");
  view->show();
  SaveShot(view.get(), "scripting_editor");
  EXPECT_EQ(view->windowTitle(), "Macro Scripting Editor  (GLOBAL)");
  auto* script = view->findChild<QListWidget*>("script");
  // The repeat block shows as three lines, with its inner text indented by three spaces.
  ASSERT_EQ(script->count(), 3);
  EXPECT_EQ(script->item(1)->text(), "   Text: ab");
  EXPECT_FALSE(view->findChild<QPushButton*>("edit")->isEnabled());

  // "&Add" with no command chosen is refused; with "Delay" chosen the line goes at the end.
  view->findChild<QPushButton*>("add")->click();
  ASSERT_EQ(desktop.message_boxes.shown().size(), 1u);
  EXPECT_EQ(desktop.message_boxes.shown()[0].text, "No command selected.  Please select one.");
  auto* commands = view->findChild<QListWidget*>("commands");
  commands->setCurrentItem(commands->findItems("Delay", Qt::MatchExactly).value(0));
  // Add puts the new delay after the last line, at row 3, unindented because it follows the end of
  // the repeat.
  view->findChild<QPushButton*>("add")->click();
  ASSERT_EQ(script->count(), 4);
  EXPECT_EQ(script->item(3)->text(), "Delay 2.00 Seconds");
  EXPECT_EQ(script->currentRow(), 3);

  // Insert before the text line, then change it.
  script->setCurrentRow(1);
  // Inserting before row 1 puts the delay inside the repeat, so it takes the indent.
  view->findChild<QPushButton*>("insert_before")->click();
  EXPECT_EQ(script->item(1)->text(), "   Delay 2.00 Seconds");
  script->setCurrentRow(1);
  // Edit passes the line's own parameters as a preset, so the runner answers 3 seconds.
  view->findChild<QPushButton*>("edit")->click();
  EXPECT_EQ(script->item(1)->text(), "   Delay 3.00 Seconds");
  EXPECT_EQ(runner.asked.back(), (std::pair<int, bool>{language::kCmdDelay, true}));

  view->findChild<QLineEdit*>("nickname")->setText("Twice");
  view->findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(view->result(), QDialog::Accepted);
  // The lines are written back in list order: the inner delay before "ab", and the outer delay
  // after <ENDREP>.
  EXPECT_EQ(record.Text(), "<REPEAT:0002><DELAY:03.00>ab<ENDREP><DELAY:02.00>");
  EXPECT_EQ(record.nickname.Get(), "Twice");
  // The save callback is checked only after the view has been destroyed.
  view.reset();
  EXPECT_EQ(saves, 1);  // the editor's place and size
}

TEST(ScriptEditorView, TheWizardAddsAtTheEndUntilToldToStop) {
  sim::SimPlatform desktop;
  startup::SettingsRecord settings;
  store::MacroRecord record;
  management::TDoScripting form(record, management::EditorKind::kTrigword, false, false, "/none");
  FakeRunner runner;
  TDoScriptingView view(form, {desktop.message_boxes, desktop.windows, desktop.processes, nullptr,
                               nullptr},
                        runner, settings, nullptr, "");
  view.show();
  // The two queued answers go to the next two message boxes in order: Yes, then No.
  desktop.message_boxes.Answer(platform::MessageResult::kYes);
  desktop.message_boxes.Answer(platform::MessageResult::kNo);
  // The wizard is modal once opened, so its buttons are clicked from a timer that fires inside its
  // event loop.
  QTimer::singleShot(0, [&] {
    auto* wizard = view.findChild<QDialog*>("TDoWizard");
    ASSERT_TRUE(wizard);
    SaveShot(wizard, "scripting_wizard");
    wizard->findChild<QToolButton*>("wizard4")->click();   // Insert a Delay
    wizard->findChild<QToolButton*>("wizard29")->click();  // a Remark
  });
  view.findChild<QToolButton*>("wizard")->click();
  // Each wizard button asks the runner for its own command number, with no preset.
  EXPECT_EQ(runner.asked, (std::vector<std::pair<int, bool>>{{4, false}, {29, false}}));
  ASSERT_EQ(desktop.message_boxes.shown().size(), 2u);
  EXPECT_EQ(desktop.message_boxes.shown()[0].title, "Added");
  // The record's text starts empty, so the two added lines are the script's only ones.
  EXPECT_EQ(view.findChild<QListWidget*>("script")->count(), 2);
}

}  // namespace
}  // namespace quillomat::ui
