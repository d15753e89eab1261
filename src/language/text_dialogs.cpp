/*
 * Turns the control values of the date/time, symbol, Alt keypad and sound dialogs into a macro
 * token and its record. Each OkButtonClick either returns a DialogError naming the message and the
 * control, leaving the result unset, or hands the token and the record to SetResult. After a
 * successful check the date/time dialog also writes its remembered format row and zeros setting
 * through references it holds.
 */
#include "language/text_dialogs.h"

#include <algorithm>

#include "language/date_time_formats.h"
#include "platform/files.h"

namespace quillomat::language {

namespace {

// Also true for "", so each caller handles an empty box itself.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// --- Dates / Times -----------------------------------------------------------------------------

int TDateOrTime::FormatCount() const {
  return static_cast<int>(kind_ == Kind::kDates ? kDateFormats.size() : kTimeFormats.size());
}

std::string_view TDateOrTime::FormatText(int number) const {
  // A number out of range gives an empty view, which Ok reports as no format selected.
  if (number < 1 || number > FormatCount()) return {};
  return kind_ == Kind::kDates ? kDateFormats[number - 1] : kTimeFormats[number - 1];
}

std::string TDateOrTime::Sample(int number) const {
  return kind_ == Kind::kDates ? DateSample(number) : TimeSample(number);
}

DateTimeControls TDateOrTime::Defaults() const {
  Controls c;
  // A remembered row that no longer names a format falls back to the first.
  c.format = last_format_ >= 0 && last_format_ < FormatCount() ? last_format_ + 1 : 1;
  c.suppress_zeros = suppress_zeros_;
  return c;
}

DateTimeControls TDateOrTime::FromRecord(const TDateTimeRec& r) {
  // The record keeps whether zeros show, while the control keeps whether they are suppressed.
  return {r.format, !r.leading_zeros, r.future, std::to_string(r.days)};
}

std::optional<FormRefusal> TDateOrTime::OkButtonClick(const Controls& c) {
  const std::string_view format = FormatText(c.format);
  if (format.empty()) return DialogError("No format selected.  Please select one.", "formats");
  int days = 0;
  if (kind_ == Kind::kDates) {
    // The token holds three digits; a sign or any other character would end up inside it.
    const std::string typed = Trimmed(c.days);
    // "12a" and "1000" are refused; "" passes and becomes 0, so stoi only ever sees 0..999.
    if (typed.size() > static_cast<size_t>(kMaxDays) || !AllDigits(typed)) {
      return DialogError(kInvalidDays, "days");
    }
    days = typed.empty() ? 0 : std::stoi(typed);
  }
  TDateTimeRec values;
  values.format = c.format;
  values.leading_zeros = !c.suppress_zeros;
  std::string token = "<" + std::string(format);
  if (kind_ == Kind::kDates) {
    values.kind = 1;
    values.future = c.future;
    values.days = days;
    // With zeros suppressed, past and 7 days this gives "<" + format + "{NP007}>".
    token += std::string("{") + (c.suppress_zeros ? "N" : "Y") + (c.future ? "F" : "P") +
             ZeroPadded(days, 3) + "}>";
  } else {
    // A time's record holds future and 0 days, whatever the controls say.
    values.kind = 0;
    values.future = true;
    values.days = 0;
    token += c.suppress_zeros ? "{N}>" : "{Y}>";
  }
  last_format_ = c.format - 1;
  suppress_zeros_ = c.suppress_zeros;
  SetResult(std::move(token), values);
  return std::nullopt;
}

// --- Insert Symbol -----------------------------------------------------------------------------

std::optional<FormRefusal> TDoSpecial::OkButtonClick(const Controls& c) {
  // Clamping keeps the code in 128..255: column 15, row 7 gives 128 + 120 + 7 = 255.
  const int column = std::clamp(c.column, 0, kColumns - 1);
  const int row = std::clamp(c.row, 0, kRows - 1);
  const unsigned char character = CellCharacter(column, row);
  SetResult(std::string(1, static_cast<char>(character)), character);
  return std::nullopt;
}

void TDoSpecial::TakeAltKeypadSequence(const TDoDelay& alt_keypad) {
  // Value 0 marks a taken-over token; an unconfirmed keypad dialog leaves the result as it was.
  if (alt_keypad.confirmed()) SetResult(alt_keypad.result_token(), 0);
}

// --- Alt Keypad Sequence -----------------------------------------------------------------------

std::optional<FormRefusal> TDoDelay::OkButtonClick(const Controls& raw) {
  // Digits only: a sign or a point would not be a key of the keypad.
  const std::string value = Trimmed(raw);
  // Empty input is refused here because AllDigits accepts it.
  if (value.empty() || value.size() > static_cast<size_t>(kMaxLength) || !AllDigits(value)) {
    return DialogError(kNotNumeric, "value");
  }
  std::string digits = value;
  // "7" gives "<ALT:007>". Only four digits choose the ALT4 form, and the record keeps the digits
  // as typed.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  SetResult((digits.size() == 4 ? "<ALT4:" : "<ALT:") + digits + ">", value);
  return std::nullopt;
}

// --- Set Sound ---------------------------------------------------------------------------------

std::optional<FormRefusal> CheckWaveFile(const std::string& path) {
  if (!platform::FileExists(Trimmed(path))) return DialogError(kWaveMissing, "path");
  return std::nullopt;
}

SoundControls TDoSound::FromRecord(const TSoundRec& r) {
  // Kind 2 is a wave file; for a beep record the wait box starts cleared.
  return {r.kind == 2, r.wave_file, r.kind == 2 && r.wait};
}

std::optional<FormRefusal> TDoSound::OkButtonClick(const Controls& c) {
  if (!c.wave) {
    SetResult("<BEEP>", TSoundRec{1, "", true});
    return std::nullopt;
  }
  const std::string path = Trimmed(c.path);
  if (auto refusal = CheckWaveFile(path)) return refusal;
  // "<WAV1:" and ">" take 7 characters, so 248 keeps the token at 255.
  if (path.size() > kMaxPath || path.find('>') != std::string::npos) {
    return DialogError(kWaveNameUnusable, "path");
  }
  SetResult((c.wait ? "<WAV1:" : "<WAV2:") + path + ">", TSoundRec{2, path, c.wait});
  return std::nullopt;
}

std::optional<FormRefusal> TDoSound::TestButtonClick(const std::string& path,
                                                     platform::Sound& sound) {
  // Only existence is checked here: the length and ">" rules matter only when the name goes into a
  // macro.
  if (auto refusal = CheckWaveFile(path)) return refusal;
  sound.PlayWave(Trimmed(path), false);
  return std::nullopt;
}

}  // namespace quillomat::language
