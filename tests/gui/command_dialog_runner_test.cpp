// The editors' way into the command dialogs: a new command opens its dialog on the command's own
// choice, a changed line on its record, and what a confirmed dialog gives belongs to the
// command chosen in it.

#include "ui/command_dialog_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "language/script_records.h"
#include "platform/sim/sim_platform.h"

namespace quillomat::ui {
namespace {

class CommandDialogRunnerTest : public testing::Test {
 protected:
  // Runs the dialog; `look` sees it while it is open and closes it.
  std::optional<DialogOutcome> Open(int command, const language::ScriptParams* line,
                                    std::function<void(QDialog*)> look) {
    QTimer::singleShot(0, [look] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      look(dialog);
    });
    return dialogs_.Run(command, line, nullptr);
  }

  sim::SimPlatform desktop_;
  startup::SettingsRecord settings_;
  int saves_ = 0;
  QtCommandDialogs dialogs_{desktop_.message_boxes, desktop_.windows, desktop_.processes,
                            desktop_.sound,         desktop_.shell,   settings_,
                            [this] { ++saves_; }};
};

TEST_F(CommandDialogRunnerTest, ANewCommandOpensOnItsChoiceAChangedLineOnItsRecord) {
  // "Repeat End": the repeat dialog with "&End Repeat" chosen; its Ok gives that command.
  auto outcome = Open(language::kCmdRepeatEnd, nullptr, [](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Repeat Options");
    EXPECT_TRUE(d->findChild<QRadioButton*>("end_repeat")->isChecked());
    d->findChild<QPushButton*>("ok")->click();
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->token, "<ENDREP>");
  EXPECT_EQ(outcome->command, language::kCmdRepeatEnd);

  // A changed "Shut Down Program" line opens on "Shut Down &Program"; choosing another action
  // makes the line another command.
  const language::ScriptParams line = language::TWindowRec{"Editor", 7, false};
  outcome = Open(language::kCmdShutDownProgram, &line, [](QDialog* d) {
    EXPECT_TRUE(d->findChild<QRadioButton*>("action7")->isChecked());
    d->findChild<QRadioButton*>("action2")->click();
    d->findChild<QPushButton*>("ok")->click();
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->token, "<WMIN:Editor>");
  EXPECT_EQ(outcome->command, language::kCmdMinimizeWindow);

  // A new delay starts from an empty box; a cancelled dialog gives nothing.
  outcome = Open(language::kCmdDelay, nullptr, [](QDialog* d) {
    EXPECT_EQ(d->findChild<QLineEdit*>("delay_time")->text(), "");
    d->reject();
  });
  EXPECT_FALSE(outcome);
}

TEST_F(CommandDialogRunnerTest, ADateRemembersItsFormatInTheSettings) {
  const auto outcome = Open(language::kCmdDate, nullptr, [](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Dates");
    d->findChild<QPushButton*>("ok")->click();
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->command, language::kCmdDate);
  EXPECT_EQ(saves_, 1);
}

}  // namespace
}  // namespace quillomat::ui
