#pragma once

// The scheduler's dialogs, the two command dialogs that also serve the scheduler (on the frame
// of ui/command_dialog_view.h), and the Trigword options as Qt dialogs. They copy the control
// values into the forms of activation/schedule_forms.h and language/text_dialogs.h and back,
// show a refusal and focus the field it names (every control's object name is the field name
// the forms use).

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "activation/schedule_forms.h"
#include "language/text_dialogs.h"
#include "platform/local_time.h"
#include "platform/message_boxes.h"
#include "platform/sound.h"
#include "ui/command_dialog_view.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace quillomat::ui {

// "Set Schedule".
class TDoScheduleView : public QDialog {
  Q_OBJECT

 public:
  TDoScheduleView(activation::TDoSchedule& form, platform::MessageBoxes& boxes,
                  const platform::LocalTime& today, QWidget* parent = nullptr);

  activation::ScheduleControls Controls() const;
  void SetControls(const activation::ScheduleControls& controls);

 private:
  void UpdateButtonClick();

  activation::TDoSchedule& form_;
  platform::MessageBoxes& boxes_;
  platform::LocalTime today_;
  QRadioButton* kinds_[7] = {};
  QCheckBox* days_[7] = {};  // Monday .. Sunday
  QStackedWidget* panels_ = nullptr;
  QLineEdit *year_, *day_, *once_time_, *minutes_, *daily_time_, *weekly_time_, *monthly_day_,
      *monthly_time_, *interval_;
  QComboBox *month_, *day_of_week_;
};

// The one-value dialog in both its modes: "Alt Keypad Sequence" (a token of keypad digits,
// opened from "Insert Symbol") and "Scheduler Frequency" ("Timer Seconds").
class TDoDelayView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoDelayView(language::TDoDelay& form, platform::MessageBoxes& boxes, QWidget* parent = nullptr);
  TDoDelayView(activation::SchedulerFrequency& form, platform::MessageBoxes& boxes,
               QWidget* parent = nullptr);

  std::string Controls() const;
  void SetControls(const std::string& value);

 protected:
  QWidget* FirstInput() const override;

 private:
  using Check = std::function<std::optional<platform::FormRefusal>(const std::string&)>;
  TDoDelayView(const char* caption, const char* label, const char* unit, int max_length, Check ok,
               platform::MessageBoxes& boxes, QWidget* parent);
  void OkButtonClick() override;

  Check ok_;
  QLineEdit* value_ = nullptr;
};
using TSchedulerFrequencyView = TDoDelayView;

// The sound dialog in both its modes: "Set Sound" (a "<BEEP>" or "<WAV1:"/"<WAV2:" token) and
// "Scheduler Alarm" (the settings' alarm; "&Beep" reads "None" and there is no Help).
class TDoSoundView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoSoundView(language::TDoSound& form, platform::MessageBoxes& boxes, platform::Sound& sound,
               QWidget* parent = nullptr);
  TDoSoundView(activation::SchedulerAlarm& form, platform::MessageBoxes& boxes,
               platform::Sound& sound, QWidget* parent = nullptr);

  language::SoundControls Controls() const;
  void SetControls(const language::SoundControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  using Check = std::function<std::optional<platform::FormRefusal>(const language::SoundControls&)>;
  TDoSoundView(const char* caption, const char* beep_label, const char* help_keyword, Check ok,
               platform::MessageBoxes& boxes, platform::Sound& sound, QWidget* parent);
  void OkButtonClick() override;

  Check ok_;
  platform::Sound& sound_;
  QRadioButton *beep_, *wave_;
  QLineEdit* path_ = nullptr;
  QCheckBox* wait_ = nullptr;
};
using TSchedulerAlarmView = TDoSoundView;

// "Trigword Options".
class TTrigwordOptionsView : public QDialog {
  Q_OBJECT

 public:
  TTrigwordOptionsView(activation::TTrigwordOptions& form, platform::MessageBoxes& boxes,
                       QWidget* parent = nullptr);

  activation::TrigwordOptionsControls Controls() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CheckPrefix();

  activation::TTrigwordOptions& form_;
  platform::MessageBoxes& boxes_;
  QCheckBox *solitary_, *case_sensitive_, *use_prefix_;
  QLineEdit* prefix_ = nullptr;
  bool checking_ = false;
};

}  // namespace quillomat::ui
