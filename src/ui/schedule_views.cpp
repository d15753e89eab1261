/*
 * Builds the Qt dialogs for a schedule, a single typed value, a sound choice and the trigword
 * options. Each view fills its widgets from a form's FormShow or Defaults, packs them back into a
 * controls struct when the user confirms, and hands that struct to a form function. The dialog is
 * accepted only when the form's answer is not a refusal; on a refusal it stays open. TDoDelayView
 * and TDoSoundView each have two public constructors. Both delegate to a private one that takes
 * captions and a Check callback bound to the chosen form, so one layout serves two forms.
 */
#include "ui/schedule_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "activation/scheduler.h"
#include "platform/qt/qt_text.h"
#include "ui/command_dialog_view.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

using qtp::FromQString;
using qtp::ToQString;

namespace {

// Reads the raw text of an edit; Controls passes it through FromQString unchanged and leaves
// checking to the form.
QString Text(const QLineEdit* edit) { return edit->text(); }

// The edit with a pair of spin buttons that step its number by one within [min, max]; text
// that is not a number steps from the nearer end.
QHBoxLayout* Spin(QLineEdit* edit, int min, int max) {
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  // One pass per button: +1 makes the up arrow and -1 makes the down arrow.
  for (int step : {1, -1}) {
    // The button is parented like the edit, so it is placed on the same panel and deleted with it.
    auto* button = new QToolButton(edit->parentWidget());
    // Derives the button names from the edit's name, e.g. "year" gives "year_up" and "year_down".
    button->setObjectName(edit->objectName() + (step > 0 ? "_up" : "_down"));
    button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    // Clicking the arrows leaves the keyboard focus in the edit.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, edit, [edit, min, max, step] {
      bool number = false;
      const int value = edit->text().trimmed().toInt(&number);
      // Example with [1, 31]: "12" up gives 13, "31" up stays at 31, and "abc" up gives 1 while
      // "abc" down gives 31.
      const int next = number ? std::clamp(value + step, min, max) : (step > 0 ? min : max);
      edit->setText(QString::number(next));
    });
    row->addWidget(button);
  }
  return row;
}

}  // namespace

// --- Set Schedule ---------------------------------------------------------------------------

TDoScheduleView::TDoScheduleView(activation::TDoSchedule& form, platform::MessageBoxes& boxes,
                                 const platform::LocalTime& today, QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes), today_(today) {
  setObjectName("TDoSchedule");
  setWindowTitle(activation::TDoSchedule::kCaption);
  auto* layout = new QVBoxLayout(this);

  // Radio k shows page k, and the panels are later filled through store::kOnce and the other store
  // constants, so those constants must equal the positions of the matching labels here.
  static constexpr const char* kKinds[] = {"&At Startup", "&Once",    "&Hourly", "&Daily",
                                           "&Weekly",     "&Monthly", "O&ther"};
  auto* kinds = new QHBoxLayout;
  panels_ = new QStackedWidget(this);
  // Creates one radio and one empty page per kind so the indices line up. A page that never gets a
  // form_of call stays empty.
  for (int k = 0; k < 7; ++k) {
    kinds_[k] = new QRadioButton(kKinds[k], this);
    kinds_[k]->setObjectName(QString("kind%1").arg(k));
    kinds->addWidget(kinds_[k]);
    // toggled fires for the button being unchecked as well, so only the newly checked one switches
    // the page.
    connect(kinds_[k], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) panels_->setCurrentIndex(k);
    });
    panels_->addWidget(new QWidget(panels_));
  }
  layout->addLayout(kinds);
  layout->addWidget(panels_);

  // Installs a form layout as the page's layout. A widget holds only one layout, so each page gets
  // exactly one form_of call.
  auto form_of = [this](int k) { return new QFormLayout(panels_->widget(k)); };
  auto time_edit = [this](int k, const char* name) { return Edit(panels_->widget(k), name, 7); };

  auto* once = form_of(store::kOnce);
  year_ = Edit(panels_->widget(store::kOnce), "year", 4);
  month_ = new QComboBox(panels_->widget(store::kOnce));
  month_->setObjectName("month");
  // Combo index 0 is month 1. Controls adds 1 and SetControls subtracts 1.
  for (int m = 1; m <= 12; ++m) month_->addItem(QString::fromStdString(activation::MonthName(m)));
  day_ = Edit(panels_->widget(store::kOnce), "day", 2);
  once_time_ = time_edit(store::kOnce, "once_time");
  // Spin returns a row holding the edit and its arrows, and that row goes into the form. The
  // arrows bound the year to 1..9999.
  once->addRow("Year", Spin(year_, 1, 9999));
  once->addRow("Month", month_);
  once->addRow("Day", Spin(day_, 1, 31));
  once->addRow("Time", once_time_);

  minutes_ = Edit(panels_->widget(store::kHourly), "minutes", 2);
  form_of(store::kHourly)->addRow("Minutes past the hour", Spin(minutes_, 0, 59));

  auto* daily = form_of(store::kDaily);
  // Index d here is also the index into days_ and ScheduleControls::day_flags, Monday first.
  static constexpr const char* kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                          "Friday", "Saturday", "Sunday"};
  auto* days = new QHBoxLayout;
  for (int d = 0; d < 7; ++d) {
    days_[d] = new QCheckBox(kDays[d], panels_->widget(store::kDaily));
    days_[d]->setObjectName(QString("day_flag%1").arg(d));
    days->addWidget(days_[d]);
  }
  daily->addRow(days);
  daily_time_ = time_edit(store::kDaily, "daily_time");
  daily->addRow("Time", daily_time_);

  auto* weekly = form_of(store::kWeekly);
  day_of_week_ = new QComboBox(panels_->widget(store::kWeekly));
  day_of_week_->setObjectName("day_of_week");
  // DayName is called with 1..7, so item d-1 holds day d. This matches the +1 in Controls.
  for (int d = 1; d <= 7; ++d) {
    day_of_week_->addItem(QString::fromStdString(activation::DayName(d)));
  }
  weekly_time_ = time_edit(store::kWeekly, "weekly_time");
  weekly->addRow("Day", day_of_week_);
  weekly->addRow("Time", weekly_time_);

  auto* monthly = form_of(store::kMonthly);
  monthly_day_ = Edit(panels_->widget(store::kMonthly), "monthly_day", 2);
  monthly_time_ = time_edit(store::kMonthly, "monthly_time");
  monthly->addRow("Day of month", Spin(monthly_day_, 1, 31));
  monthly->addRow("Time", monthly_time_);

  // The arrows keep the interval between 1 and 720 minutes. Typed text is not bounded here.
  interval_ = Edit(panels_->widget(store::kEveryMinutes), "interval", 3);
  form_of(store::kEveryMinutes)->addRow("Every (minutes)", Spin(interval_, 1, 720));

  QPushButton* update = nullptr;
  // OkCancel hands back the button it created through the pointer; the connect below relies on it
  // being set.
  layout->addLayout(OkCancel(this, "update", "&Update", &update));
  connect(update, &QPushButton::clicked, this, &TDoScheduleView::UpdateButtonClick);

  // Runs last because it writes into every widget created above.
  SetControls(form_.FormShow());
}

// Reads every panel whatever kind is chosen, so fields of hidden kinds still reach the form.
activation::ScheduleControls TDoScheduleView::Controls() const {
  activation::ScheduleControls c;
  // CheckedOption's result is taken as one-based, with zero leaving kind at its default; e.g. the
  // third radio (Hourly) gives kind 2.
  if (const int k = dialog_parts::CheckedOption(kinds_)) c.kind = static_cast<uint16_t>(k - 1);
  for (int d = 0; d < 7; ++d) c.day_flags[d] = days_[d]->isChecked();
  c.year = FromQString(Text(year_));
  // Turns the zero-based combo index back into a month 1..12.
  c.month = month_->currentIndex() + 1;
  c.day = FromQString(Text(day_));
  c.once_time = FromQString(Text(once_time_));
  c.minutes = FromQString(Text(minutes_));
  c.daily_time = FromQString(Text(daily_time_));
  c.day_of_week = day_of_week_->currentIndex() + 1;
  c.weekly_time = FromQString(Text(weekly_time_));
  c.monthly_day = FromQString(Text(monthly_day_));
  c.monthly_time = FromQString(Text(monthly_time_));
  c.interval = FromQString(Text(interval_));
  return c;
}

void TDoScheduleView::SetControls(const activation::ScheduleControls& c) {
  // A kind outside 0..6 falls back to the Daily page; e.g. kind 9 shows Daily.
  const int kind = c.kind < 7 ? c.kind : static_cast<int>(store::kDaily);
  kinds_[kind]->setChecked(true);
  // Sets the page directly as well, since checking an already checked radio emits no toggled and
  // the page would not follow.
  panels_->setCurrentIndex(kind);
  for (int d = 0; d < 7; ++d) days_[d]->setChecked(c.day_flags[d]);
  year_->setText(ToQString(c.year));
  // Expects month in 1..12 to land on a combo entry.
  month_->setCurrentIndex(c.month - 1);
  day_->setText(ToQString(c.day));
  once_time_->setText(ToQString(c.once_time));
  minutes_->setText(ToQString(c.minutes));
  daily_time_->setText(ToQString(c.daily_time));
  day_of_week_->setCurrentIndex(c.day_of_week - 1);
  weekly_time_->setText(ToQString(c.weekly_time));
  monthly_day_->setText(ToQString(c.monthly_day));
  monthly_time_->setText(ToQString(c.monthly_time));
  interval_->setText(ToQString(c.interval));
}

// The form receives today's date along with the fields, and a refusal keeps the dialog open for
// correction.
void TDoScheduleView::UpdateButtonClick() {
  if (!Refused(this, boxes_, form_.UpdateButtonClick(Controls(), today_))) accept();
}

// --- Alt Keypad Sequence / Scheduler Frequency --------------------------------------------------

TDoDelayView::TDoDelayView(language::TDoDelay& form, platform::MessageBoxes& boxes, QWidget* parent)
    : TDoDelayView(
          language::TDoDelay::kCaption, language::TDoDelay::kLabel, language::TDoDelay::kUnit,
          language::TDoDelay::kMaxLength,
          [&form](const std::string& value) { return form.OkButtonClick(value); }, boxes, parent) {
  // Alt Keypad Sequence mode starts from fixed defaults rather than stored settings.
  SetControls(language::TDoDelay::Defaults());
}

TDoDelayView::TDoDelayView(activation::SchedulerFrequency& form, platform::MessageBoxes& boxes,
                           QWidget* parent)
    : TDoDelayView(
          activation::SchedulerFrequency::kCaption, activation::SchedulerFrequency::kLabel,
          activation::SchedulerFrequency::kUnit, activation::SchedulerFrequency::kMaxLength,
          [&form](const std::string& value) { return form.OkButtonClick(value); }, boxes, parent) {
  // Scheduler Frequency mode starts from the form's current value.
  SetControls(form.FormShow());
}

TDoDelayView::TDoDelayView(const char* caption, const char* label_text, const char* unit_text,
                           int max_length, Check ok, platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoDelay", caption, nullptr, boxes, parent), ok_(std::move(ok)) {
  auto* row = new QHBoxLayout;
  auto* label = dialog_parts::DialogLabel(this, "label", label_text);
  // Edit gets max_length, which the width calculation below also uses.
  value_ = Edit(this, "value", max_length);
  label->setBuddy(value_);
  // Wide enough for its characters and no wider.
  value_->setFixedWidth(value_->fontMetrics().horizontalAdvance(QString(max_length + 2, '0')) + 12);
  auto* unit = dialog_parts::DialogLabel(this, "unit", unit_text);
  // unit_text must not be null; an empty string hides the unit label.
  unit->setVisible(*unit_text != '\0');
  row->addWidget(label);
  row->addWidget(value_);
  row->addWidget(unit);
  row->addStretch();
  // The value row goes into the base class's input area, with a stretch below to push it to the
  // top.
  inputs()->addLayout(row);
  inputs()->addStretch();
}

std::string TDoDelayView::Controls() const { return FromQString(value_->text()); }

void TDoDelayView::SetControls(const std::string& value) { value_->setText(ToQString(value)); }

QWidget* TDoDelayView::FirstInput() const { return value_; }

void TDoDelayView::OkButtonClick() {
  // ok_ is the bound form's OkButtonClick; the dialog closes only when Passed accepts its result.
  if (Passed(ok_(Controls()))) accept();
}

// --- Set Sound / Scheduler Alarm ----------------------------------------------------------------

TDoSoundView::TDoSoundView(language::TDoSound& form, platform::MessageBoxes& boxes,
                           platform::Sound& sound, QWidget* parent)
    : TDoSoundView(
          language::TDoSound::kCaption, language::TDoSound::kBeep, language::TDoSound::kHelpKeyword,
          [&form](const language::SoundControls& c) { return form.OkButtonClick(c); }, boxes, sound,
          parent) {
  // Set Sound mode opens with the form's defaults.
  SetControls(language::TDoSound::Defaults());
}

TDoSoundView::TDoSoundView(activation::SchedulerAlarm& form, platform::MessageBoxes& boxes,
                           platform::Sound& sound, QWidget* parent)
    : TDoSoundView(
          activation::SchedulerAlarm::kCaption, activation::SchedulerAlarm::kNone, nullptr,
          [&form](const language::SoundControls& c) { return form.OkButtonClick(c); }, boxes, sound,
          parent) {
  // Scheduler Alarm mode opens with the stored alarm settings.
  SetControls(form.FormShow());
}

// A null help keyword reaches the base class as an empty string, and the Help button is hidden
// below.
TDoSoundView::TDoSoundView(const char* caption, const char* beep_label, const char* help_keyword,
                           Check ok, platform::MessageBoxes& boxes, platform::Sound& sound,
                           QWidget* parent)
    : CommandDialogView("TDoSound", caption, help_keyword ? help_keyword : "", boxes, parent),
      ok_(std::move(ok)),
      sound_(sound) {
  // The alarm has no help page: its Help button stays hidden.
  help_button()->setVisible(help_keyword != nullptr);
  auto* choice = new QHBoxLayout;
  // The first option's label depends on the mode: kBeep for Set Sound, kNone for the alarm.
  beep_ = dialog_parts::Option(this, "beep", beep_label);
  wave_ = dialog_parts::Option(this, "wave", "&Wave File");
  choice->addWidget(beep_);
  choice->addWidget(wave_);
  choice->addStretch();
  inputs()->addLayout(choice);
  auto* path_row = new QHBoxLayout;
  path_ = Edit(this, "path");
  // Sets a minimum width of about 44 average characters so that typical paths are visible.
  path_->setMinimumWidth(path_->fontMetrics().averageCharWidth() * 44);
  auto* browse = Button(this, "browse", "&Browse");
  path_row->addWidget(path_);
  path_row->addWidget(browse);
  inputs()->addLayout(path_row);
  auto* wait_row = new QHBoxLayout;
  wait_ = new QCheckBox("Wait for wave file to &finish", this);
  wait_->setObjectName("wait");
  auto* test = Button(this, "test", "&Test");
  wait_row->addWidget(wait_);
  wait_row->addStretch();
  wait_row->addWidget(test);
  inputs()->addLayout(wait_row);
  inputs()->addStretch();

  // A chosen file also selects the Wave option. A cancelled browse changes nothing.
  connect(browse, &QPushButton::clicked, this, [this] {
    if (auto file = dialog_parts::BrowseForFile(this, "Select Wave File",
                                                "Wave Files (*.WAV *.wav)", "WAV", path_->text())) {
      path_->setText(*file);
      wave_->setChecked(true);
    }
  });
  connect(test, &QPushButton::clicked, this, [this] {
    // Tests the path in the field whichever option is checked. A refusal is shown and nothing else
    // follows.
    Refused(this, boxes_, language::TDoSound::TestButtonClick(FromQString(path_->text()), sound_));
  });
}

language::SoundControls TDoSoundView::Controls() const {
  // The braces follow SoundControls' member order: wave, path, wait.
  return {wave_->isChecked(), FromQString(path_->text()), wait_->isChecked()};
}

void TDoSoundView::SetControls(const language::SoundControls& c) {
  (c.wave ? wave_ : beep_)->setChecked(true);
  path_->setText(ToQString(c.path));
  wait_->setChecked(c.wait);
}

// The first focus goes to whichever option is checked.
QWidget* TDoSoundView::FirstInput() const { return wave_->isChecked() ? wave_ : beep_; }

void TDoSoundView::OkButtonClick() {
  if (Passed(ok_(Controls()))) accept();
}

// --- Trigword Options -------------------------------------------------------------------------

TTrigwordOptionsView::TTrigwordOptionsView(activation::TTrigwordOptions& form,
                                           platform::MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  setObjectName("TTrigwordOptions");
  setWindowTitle(activation::TTrigwordOptions::kCaption);
  auto* layout = new QVBoxLayout(this);
  solitary_ = new QCheckBox("Solitary &Usage", this);
  solitary_->setObjectName("solitary");
  case_sensitive_ = new QCheckBox("Case &Sensitive", this);
  case_sensitive_->setObjectName("case_sensitive");
  use_prefix_ = new QCheckBox("Use &Prefix Keys", this);
  use_prefix_->setObjectName("use_prefix");
  prefix_ = Edit(this, "prefix", activation::TTrigwordOptions::kMaxPrefix);
  for (QWidget* w : {static_cast<QWidget*>(solitary_), static_cast<QWidget*>(case_sensitive_),
                     static_cast<QWidget*>(use_prefix_), static_cast<QWidget*>(prefix_)}) {
    layout->addWidget(w);
  }
  QPushButton* ok = nullptr;
  layout->addLayout(OkCancel(this, "ok", "&Ok", &ok));

  // The preset is read after all widgets exist and is applied before any signals are connected.
  const activation::TrigwordOptionsControls preset = form_.FormShow();
  solitary_->setChecked(preset.solitary);
  case_sensitive_->setChecked(preset.case_sensitive);
  use_prefix_->setChecked(preset.use_prefix);
  prefix_->setText(ToQString(preset.prefix));
  // Needed because the toggled connection below is made after setChecked, so it cannot enable or
  // disable the field for the preset.
  prefix_->setEnabled(preset.use_prefix);

  connect(use_prefix_, &QCheckBox::toggled, prefix_, &QLineEdit::setEnabled);
  // textEdited fires only on user typing, so the setText above triggers no check.
  connect(prefix_, &QLineEdit::textEdited, this, &TTrigwordOptionsView::CheckPrefix);
  // Lets eventFilter see the field's focus-out, which checks the prefix when the user leaves it.
  prefix_->installEventFilter(this);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (!Refused(this, boxes_, form_.OkButtonClick(Controls()))) accept();
  });
}

activation::TrigwordOptionsControls TTrigwordOptionsView::Controls() const {
  return {solitary_->isChecked(), case_sensitive_->isChecked(), use_prefix_->isChecked(),
          FromQString(prefix_->text())};
}

bool TTrigwordOptionsView::eventFilter(QObject* watched, QEvent* event) {
  // Returns the base result, so the focus-out still reaches the field normally.
  if (watched == prefix_ && event->type() == QEvent::FocusOut) CheckPrefix();
  return QDialog::eventFilter(watched, event);
}

void TTrigwordOptionsView::CheckPrefix() {
  // The message box takes the focus from the field; that must not check it again.
  if (checking_) return;
  // The flag stays set while the refusal's message box is open, so the focus-out that box causes
  // returns early.
  checking_ = true;
  Refused(this, boxes_, activation::TTrigwordOptions::CheckPrefix(FromQString(prefix_->text())));
  checking_ = false;
}

}  // namespace quillomat::ui
