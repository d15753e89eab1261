/*
 * Moves values between the scheduler and Trigword option dialogs and their stored record or
 * settings fields. Each FormShow fills the controls from the stored values. Each OkButtonClick or
 * UpdateButtonClick checks the controls in order and returns a refusal naming the first bad field,
 * or stores the values and returns nullopt. Times travel as "hh:mmAM" text through
 * FormatScheduleTime and ReadScheduleTime.
 */
#include "activation/schedule_forms.h"

#include <algorithm>
#include <cstdio>

#include "activation/scheduler.h"
#include "activation/trigwords.h"
#include "language/command_dialogs.h"

namespace quillomat::activation {

namespace {

// The field is the object name of the control that gets the focus while the dialog stays open.
FormRefusal Error(const char* text, const char* field) {
  return {platform::kErrorTitle, text, field};
}

// ReadScheduleTime has no failure case, so unreadable text is stored as a valid time rather than
// refused.
void StoreTime(store::MacroRecord& r, const std::string& text) {
  const ScheduleTime t = ReadScheduleTime(text);
  r.hour = static_cast<uint8_t>(t.hour);
  r.minute = static_cast<uint8_t>(t.minute);
  r.pm = t.pm ? 1 : 0;
}

}  // namespace

std::string FormatScheduleTime(int hour, int minute, bool pm) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d%s", hour, minute, pm ? "PM" : "AM");
  return text;
}

ScheduleTime ReadScheduleTime(const std::string& raw) {
  const std::string text = Trimmed(raw);
  const size_t colon = text.find(':');
  // Without a colon, the hour is the first character only and the minute starts right after it.
  // "905pm" gives hour_end 1 and minute_start 1, so the parts are hour "9", minute "05" and half
  // "pm". "09:05PM" gives hour_end 2 and minute_start 3.
  const size_t hour_end = colon == std::string::npos ? std::min<size_t>(1, text.size()) : colon;
  const size_t minute_start = colon == std::string::npos ? hour_end : colon + 1;
  // Guards substr, which throws when the start lies past the end of a short text such as "9".
  auto part = [&](size_t from, size_t length) {
    return from < text.size() ? text.substr(from, length) : std::string();
  };
  ScheduleTime t;
  // A part that is not a whole number reads as 0.
  int hour = language::WholeNumber(text.substr(0, hour_end)).value_or(0);
  int minute = language::WholeNumber(part(minute_start, 2)).value_or(0);
  std::string half = part(minute_start + 2, 2);
  for (char& c : half) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  t.pm = half == "PM";
  // "17:30AM" becomes 5:30 PM whatever the suffix says, and 24 becomes 0.
  if (hour < 0 || hour > 23) hour = 0;
  if (hour > 12) {
    hour -= 12;
    t.pm = true;
  }
  if (minute < 0 || minute >= 60) minute = 0;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// All four time fields show the same stored time. An out-of-range month or weekday shows as 1, so
// each selector has a valid choice.
ScheduleControls TDoSchedule::FormShow() const {
  const store::MacroRecord& r = record_;
  ScheduleControls c;
  c.kind = static_cast<uint16_t>(r.schedule_kind.Get());
  for (int i = 0; i < 7; ++i) c.day_flags[i] = r.day_flags[i] != 0;
  const std::string time = FormatScheduleTime(r.hour, r.minute, r.pm != 0);
  c.once_time = c.daily_time = c.weekly_time = c.monthly_time = time;
  c.year = std::to_string(r.year.Get());
  c.month = r.month >= 1 && r.month <= 12 ? r.month : 1;
  c.day = std::to_string(r.day_of_month);
  c.minutes = std::to_string(r.minute_past_hour);
  c.day_of_week = r.day_of_week >= 1 && r.day_of_week <= 7 ? r.day_of_week : 1;
  c.monthly_day = std::to_string(r.day_of_month);
  c.interval = std::to_string(r.interval.Get());
  return c;
}

std::optional<FormRefusal> TDoSchedule::UpdateButtonClick(const ScheduleControls& c,
                                                          const platform::LocalTime& today) {
  // Changes go to a copy that is assigned back only at the end, so any refusal leaves record_
  // untouched.
  store::MacroRecord r = record_;
  for (int i = 0; i < 7; ++i) r.day_flags[i] = c.day_flags[i] ? 1 : 0;
  switch (c.kind) {
    case store::kOnce: {
      // The year is a number the record can hold.
      const auto year = language::WholeNumber(c.year);
      if (!year || *year < 1 || *year > 9999) return Error(kInvalidYear, "year");
      const auto day = language::WholeNumber(c.day);
      // The day is checked against the chosen month of the already valid year, so 29 February 2023
      // is refused.
      if (!day || *day < 1 || *day > DaysInMonth(*year, c.month)) {
        return Error(kInvalidDay, "day");
      }
      // Only the date is compared, so today's date passes even if its time of day has gone by.
      if (*year < today.year) return Error(kDateElapsed, "year");
      if (*year == today.year && c.month < today.month) return Error(kDateElapsed, "month");
      if (*year == today.year && c.month == today.month && *day < today.day) {
        return Error(kDateElapsed, "day");
      }
      r.year.Set(static_cast<uint16_t>(*year));
      r.month = static_cast<uint8_t>(c.month);
      r.day_of_month = static_cast<uint8_t>(*day);
      StoreTime(r, c.once_time);
      break;
    }
    case store::kHourly: {
      const auto minutes = language::WholeNumber(c.minutes);
      if (!minutes || *minutes < 0 || *minutes >= 60) return Error(kInvalidMinutes, "minutes");
      r.minute_past_hour = static_cast<uint8_t>(*minutes);
      break;
    }
    case store::kDaily:
      StoreTime(r, c.daily_time);
      break;
    case store::kWeekly:
      // The weekday comes from a selector and is stored without a range check.
      r.day_of_week = static_cast<uint8_t>(c.day_of_week);
      StoreTime(r, c.weekly_time);
      break;
    case store::kMonthly: {
      const auto day = language::WholeNumber(c.monthly_day);
      if (!day || *day < 1 || *day > 31) return Error(kInvalidDay, "monthly_day");
      r.day_of_month = static_cast<uint8_t>(*day);
      StoreTime(r, c.monthly_time);
      break;
    }
    case store::kEveryMinutes: {
      const auto interval = language::WholeNumber(c.interval);
      if (!interval || *interval < 1 || *interval > 720) {
        return Error(kInvalidInterval, "interval");
      }
      r.interval.Set(static_cast<uint16_t>(*interval));
      break;
    }
    // An unknown kind stores only the day flags and the kind itself.
    default:
      break;
  }
  r.schedule_kind.Set(c.kind);
  record_ = r;
  return std::nullopt;
}

std::optional<FormRefusal> SchedulerFrequency::OkButtonClick(const std::string& value) {
  const auto seconds = language::WholeNumber(value);
  if (!seconds || *seconds < 1 || *seconds > 60) return Error(kInvalidFrequency, "value");
  settings_.timer_seconds = *seconds;
  return std::nullopt;
}

AlarmControls SchedulerAlarm::FormShow() const {
  return {settings_.use_wave_file, settings_.wave_file, settings_.wave_file_wait};
}

std::optional<FormRefusal> SchedulerAlarm::OkButtonClick(const AlarmControls& c) {
  // The trimmed path is stored even when no wave file is chosen, but it is checked only when one
  // is.
  const std::string path = Trimmed(c.path);
  if (c.wave) {
    if (auto refusal = language::CheckWaveFile(path)) return refusal;
  }
  settings_.use_wave_file = c.wave;
  settings_.wave_file = path;
  settings_.wave_file_wait = c.wait;
  return std::nullopt;
}

TrigwordOptionsControls TTrigwordOptions::FormShow() const {
  return {settings_.solitary_usage, settings_.case_sensitive, !settings_.use_suffix,
          settings_.prefix_keys};
}

std::optional<FormRefusal> TTrigwordOptions::CheckPrefix(const std::string& prefix) {
  for (char c : Trimmed(prefix)) {
    if (!IsTrigwordChar(c)) return Error(kInvalidPrefix, "prefix");
  }
  return std::nullopt;
}

std::optional<FormRefusal> TTrigwordOptions::OkButtonClick(const TrigwordOptionsControls& c) {
  // The field is checked as it changes; a prefix that is in use is checked once more here so
  // that a character the engine could never see is not stored.
  if (c.use_prefix) {
    if (auto refusal = CheckPrefix(c.prefix)) return refusal;
  }
  settings_.solitary_usage = c.solitary;
  settings_.case_sensitive = c.case_sensitive;
  settings_.use_suffix = !c.use_prefix;
  // The prefix is trimmed and cut to kMaxPrefix characters. It is stored even in suffix mode,
  // where it was not checked.
  settings_.prefix_keys = Trimmed(c.prefix).substr(0, kMaxPrefix);
  if (save_settings_) save_settings_();
  return std::nullopt;
}

}  // namespace quillomat::activation
