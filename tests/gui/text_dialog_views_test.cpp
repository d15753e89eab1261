/*
 * Drives the small text dialogs over their form objects: date and time formats, the symbol grid
 * with its Alt keypad dialog, the scheduler frequency, and the sound and scheduler alarm choices.
 * Each test shows a view over a form and SimMessageBoxes and checks its layout. Most tests click
 * OK first with a bad value, expecting a refusal that keeps the dialog open with focus on that
 * field. OK is then clicked with a good value to read the form's result token or the settings
 * written. Nested modal dialogs are driven through OnModal, and DoubleClick sends real mouse
 * events.
 */
#include "ui/text_dialog_views.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_message_boxes.h"
#include "gui_test_util.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

// Runs `drive` on the modal dialog that the next action opens, once it is up.
void OnModal(std::function<void(QDialog*)> drive) {
  // A shared_ptr holds the poll so the lambda can reschedule a copy of itself every 10 ms until a
  // QDialog is the active modal widget; drive then runs inside that dialog's event loop.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [drive, poll] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      drive(dialog);
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  QTimer::singleShot(0, *poll);
}

void DoubleClick(QWidget* viewport, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
}

TEST(TextDialogViews, DatesRefuseBadDaysOnTheirFieldAndRememberTheChoice) {
  int last_format = 23;  // "DD Mmm YYYY"
  bool suppress = false;
  language::TDateOrTime form(language::TDateOrTime::Kind::kDates, last_format, suppress);
  sim::SimMessageBoxes boxes;
  TDateOrTimeView view(form, boxes);
  view.show();
  SaveShot(&view, "dates");
  EXPECT_EQ(view.windowTitle(), "Dates");
  EXPECT_EQ(Child<QLabel>(&view, "title")->text(), "Select Date Format");
  auto* formats = Child<QListWidget>(&view, "formats");
  // The list opens on the remembered format, row 23, and each row keeps an example date under
  // Qt::UserRole.
  EXPECT_EQ(formats->count(), 51);
  EXPECT_EQ(formats->currentRow(), 23);
  EXPECT_EQ(formats->item(23)->text(), "DD Mmm YYYY");
  EXPECT_EQ(formats->item(23)->data(Qt::UserRole).toString(), "30 Mar 1998");
  EXPECT_EQ(view.focusWidget(), formats);
  EXPECT_TRUE(Child<QWidget>(&view, "offset")->isVisible());
  EXPECT_TRUE(Child<QRadioButton>(&view, "future")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(&view, "suppress_zeros")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(&view, "days")->text(), "0");
  EXPECT_EQ(Child<QLineEdit>(&view, "days")->maxLength(), 3);

  formats->setCurrentRow(0);
  Child<QRadioButton>(&view, "past")->setChecked(true);
  // A negative count is refused even with Past chosen; the focus goes to days and the form stays
  // unconfirmed.
  Child<QLineEdit>(&view, "days")->setText("-7");
  Child<QPushButton>(&view, "ok")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Error");
  EXPECT_EQ(boxes.shown()[0].text, language::kInvalidDays);
  EXPECT_EQ(view.focusWidget(), Child<QLineEdit>(&view, "days"));
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(form.confirmed());

  Child<QLineEdit>(&view, "days")->setText("7");
  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Row 0's format with 7 days in the past; the days appear zero-padded as 007, three digits like
  // the field's limit.
  EXPECT_EQ(form.result_token(), "<MM/DD/YY{YP007}>");
  // Accepting writes the chosen row back into the caller's last_format, for the next opening.
  EXPECT_EQ(last_format, 0);

  // A changed line selects its own format.
  language::TDateOrTime again(language::TDateOrTime::Kind::kDates, last_format, suppress);
  TDateOrTimeView changed(again, boxes);
  // The record's 30 lands on row 29, and its 12 fills the days field.
  changed.SetControls(language::TDateOrTime::FromRecord({1, 30, false, false, 12}));
  EXPECT_EQ(Child<QListWidget>(&changed, "formats")->currentRow(), 29);
  EXPECT_TRUE(Child<QCheckBox>(&changed, "suppress_zeros")->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(&changed, "past")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(&changed, "days")->text(), "12");
}

TEST(TextDialogViews, TimesHaveNoDaysPanel) {
  int last_format = 11;
  bool suppress = true;
  language::TDateOrTime form(language::TDateOrTime::Kind::kTimes, last_format, suppress);
  sim::SimMessageBoxes boxes;
  TDateOrTimeView view(form, boxes);
  view.show();
  SaveShot(&view, "times");
  EXPECT_EQ(view.windowTitle(), "Times");
  EXPECT_EQ(Child<QLabel>(&view, "title")->text(), "Select Time Format");
  EXPECT_EQ(Child<QListWidget>(&view, "formats")->count(), 26);
  EXPECT_FALSE(Child<QWidget>(&view, "offset")->isVisible());
  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Unchanged, OK gives the token for the remembered format 11 with suppress set.
  EXPECT_EQ(form.result_token(), "<hh:mm am{N}>");
}

TEST(TextDialogViews, SymbolGridDoubleClickGivesItsCharacter) {
  language::TDoSpecial form;
  sim::SimMessageBoxes boxes;
  TDoSpecialView view(form, boxes);
  view.show();
  SaveShot(&view, "insert_symbol");
  EXPECT_EQ(view.windowTitle(), "Insert Symbol");
  EXPECT_EQ(view.findChild<QPushButton*>("help"), nullptr);
  auto* grid = Child<QTableWidget>(&view, "grid");
  EXPECT_EQ(grid->columnCount(), 16);
  // 16 columns by 8 rows hold 128 symbols.
  EXPECT_EQ(grid->rowCount(), 8);
  EXPECT_GE(grid->columnWidth(0), 26);
  EXPECT_GE(grid->rowHeight(0), 24);
  EXPECT_EQ(grid->item(0, 0)->text(), QString(QChar(0x20AC)));  // the euro sign
  EXPECT_EQ(grid->item(1, 0)->text(), "");                      // 0x81 has no character
  // The checked cells agree with codes running down each column from 0x80: row 1, column 13 is
  // 0x80 + 1 + 13 * 8 = 0xE9.
  EXPECT_EQ(grid->item(1, 13)->text(), QString(QChar(0xE9)));

  DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(1, 13)).center());
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // The token is the single byte, not its UTF-8 form.
  EXPECT_EQ(form.result_token(), "\xE9");

  language::TDoSpecial hole;
  TDoSpecialView second(hole, boxes);
  second.show();
  // An empty cell can still be chosen: {0, 1} gives byte 0x81 on OK.
  second.SetControls({0, 1});
  Child<QPushButton>(&second, "ok")->click();
  EXPECT_EQ(hole.result_token(), "\x81");
}

TEST(TextDialogViews, AltKeypadFromInsertSymbolRefusesOnItsFieldThenHandsOverItsToken) {
  language::TDoSpecial form;
  sim::SimMessageBoxes boxes;
  TDoSpecialView view(form, boxes);
  view.show();
  bool driven = false;
  // Clicking alt_keypad opens its dialog modally, so OnModal drives it from inside; a refusal
  // leaves it open with focus on the value field.
  OnModal([&](QDialog* alt) {
    SaveShot(alt, "alt_keypad");
    EXPECT_EQ(alt->windowTitle(), "Alt Keypad Sequence");
    EXPECT_EQ(Child<QLabel>(alt, "label")->text(), "Keypad Numbers");
    EXPECT_FALSE(Child<QLabel>(alt, "unit")->isVisible());
    auto* value = Child<QLineEdit>(alt, "value");
    EXPECT_EQ(value->maxLength(), 4);
    value->setText("6x");
    Child<QPushButton>(alt, "ok")->click();
    EXPECT_TRUE(alt->isVisible());
    EXPECT_EQ(boxes.shown().back().text, "Value must be numeric.");
    EXPECT_EQ(alt->focusWidget(), value);
    value->setText("65");
    Child<QPushButton>(alt, "ok")->click();
    driven = true;
  });
  // Returns after the Alt dialog closes; accepting it also accepts Insert Symbol with the Alt
  // token, 65 padded to 065.
  Child<QPushButton>(&view, "alt_keypad")->click();
  EXPECT_TRUE(driven);
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(form.result_token(), "<ALT:065>");
}

TEST(TextDialogViews, SchedulerFrequencyIsTheSameDialogWithItsUnit) {
  startup::SettingsRecord settings;
  activation::SchedulerFrequency form(settings);
  sim::SimMessageBoxes boxes;
  // The same delay view over a SchedulerFrequency form shows the unit label and a two-digit field
  // that opens on 10.
  TDoDelayView view(form, boxes);
  view.show();
  SaveShot(&view, "scheduler_frequency");
  EXPECT_EQ(view.windowTitle(), "Scheduler Frequency");
  EXPECT_EQ(Child<QLabel>(&view, "label")->text(), "Check Every");
  EXPECT_TRUE(Child<QLabel>(&view, "unit")->isVisible());
  EXPECT_EQ(Child<QLineEdit>(&view, "value")->text(), "10");
  EXPECT_EQ(Child<QLineEdit>(&view, "value")->maxLength(), 2);
  // 0 is refused with the focus left on the field; the accepted 30 is written straight into
  // settings.timer_seconds.
  Child<QLineEdit>(&view, "value")->setText("0");
  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(boxes.shown().back().text, activation::kInvalidFrequency);
  EXPECT_EQ(view.focusWidget(), Child<QLineEdit>(&view, "value"));
  Child<QLineEdit>(&view, "value")->setText("30");
  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_EQ(settings.timer_seconds, 30);
}

class SoundViews : public testing::Test {
 protected:
  // The wave file only has to exist, so four bytes are enough.
  void SetUp() override { std::ofstream(wave_) << "RIFF"; }
  void TearDown() override { std::remove(wave_.c_str()); }
  // ctest runs the tests of this fixture side by side: each has files of its own.
  std::string wave_ = testing::TempDir() + "qlx-sound-view-" + std::to_string(getpid()) + ".wav";
  // Never created, so this path stays missing.
  std::string missing_ = testing::TempDir() + "qlx-no-such-sound-view.wav";
  sim::SimMessageBoxes boxes_;
  sim::SimSound sound_;
};

TEST_F(SoundViews, SetSoundRefusesAMissingFileOnThePathAndTestsIt) {
  language::TDoSound form;
  TDoSoundView view(form, boxes_, sound_);
  view.show();
  SaveShot(&view, "set_sound");
  EXPECT_EQ(view.windowTitle(), "Set Sound");
  EXPECT_EQ(Child<QRadioButton>(&view, "beep")->text(), "&Beep");
  EXPECT_TRUE(Child<QRadioButton>(&view, "beep")->isChecked());
  EXPECT_TRUE(Child<QPushButton>(&view, "help")->isVisible());

  Child<QRadioButton>(&view, "wave")->setChecked(true);
  Child<QLineEdit>(&view, "path")->setText(QString::fromStdString(missing_));
  // Test refuses a missing file as well, without playing it.
  Child<QPushButton>(&view, "test")->click();
  EXPECT_EQ(boxes_.shown().back().text, language::kWaveMissing);
  // Focus is moved to Cancel, so the refusal's move back to path can be seen.
  Child<QPushButton>(&view, "cancel")->setFocus();
  Child<QPushButton>(&view, "ok")->click();
  ASSERT_EQ(boxes_.shown().size(), 2u);
  EXPECT_EQ(view.focusWidget(), Child<QLineEdit>(&view, "path"));
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(sound_.played().empty());

  Child<QLineEdit>(&view, "path")->setText(QString::fromStdString(wave_));
  Child<QPushButton>(&view, "test")->click();
  ASSERT_EQ(sound_.played().size(), 1u);
  // Test plays with wait false while the wait box is unchecked.
  EXPECT_FALSE(sound_.played()[0].wait);
  Child<QCheckBox>(&view, "wait")->setChecked(true);
  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // The token carries the wave path exactly as typed.
  EXPECT_EQ(form.result_token(), "<WAV1:" + wave_ + ">");

  // A changed line opens on its own choice.
  language::TDoSound again;
  TDoSoundView changed(again, boxes_, sound_);
  // A record choosing the wave file without waiting opens on the wave button with the wait box
  // unchecked.
  changed.SetControls(language::TDoSound::FromRecord({2, wave_, false}));
  EXPECT_TRUE(Child<QRadioButton>(&changed, "wave")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(&changed, "wait")->isChecked());
}

TEST_F(SoundViews, SchedulerAlarmRelabelsBeepAndHidesHelp) {
  startup::SettingsRecord settings;
  // The stored settings choose a wave file that does not exist, so OK is refused until a real path
  // is typed.
  settings.use_wave_file = true;
  settings.wave_file = missing_;
  activation::SchedulerAlarm form(settings);
  TDoSoundView view(form, boxes_, sound_);
  view.show();
  SaveShot(&view, "scheduler_alarm");
  EXPECT_EQ(view.windowTitle(), "Scheduler Alarm");
  EXPECT_EQ(Child<QRadioButton>(&view, "beep")->text(), "None");
  EXPECT_TRUE(Child<QRadioButton>(&view, "wave")->isChecked());
  EXPECT_FALSE(Child<QPushButton>(&view, "help")->isVisible());

  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(boxes_.shown().back().text, language::kWaveMissing);
  EXPECT_EQ(view.focusWidget(), Child<QLineEdit>(&view, "path"));
  Child<QLineEdit>(&view, "path")->setText(QString::fromStdString(wave_));
  Child<QPushButton>(&view, "ok")->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  // Accepting writes the new path into the settings.
  EXPECT_EQ(settings.wave_file, wave_);
}

}  // namespace
}  // namespace quillomat::ui
