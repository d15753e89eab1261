#pragma once

// The command dialogs that put text into a macro: the date and time formats, a symbol from the
// upper half of the character set, an Alt keypad sequence, and a sound. Each is driven by the
// values of its controls; "&Ok" returns the refusal (the dialog stays open, the named control
// gets the focus) or sets the result token and values.
//
// The sound dialog also serves the scheduler's alarm and the Alt keypad dialog the scheduler's
// frequency (activation/schedule_forms.h); the checks they share live here.

#include <optional>
#include <string>
#include <string_view>

#include "language/command_dialogs.h"
#include "language/script_records.h"
#include "platform/sound.h"

namespace quillomat::language {

// --- Dates / Times -----------------------------------------------------------------------------

struct DateTimeControls {
  int format = 1;              // the selected row as a format number, from 1
  bool suppress_zeros = true;  // "Do not show leading zeros"
  bool future = true;          // "&future", else "&past" (dates only)
  std::string days = "0";      // "Set date ... days into" (dates only)

  bool operator==(const DateTimeControls&) const = default;
};

class TDateOrTime : public CommandDialog<TDateTimeRec> {
 public:
  using Controls = DateTimeControls;
  enum class Kind { kDates, kTimes };

  static constexpr char kDatesCaption[] = "Dates";
  static constexpr char kTimesCaption[] = "Times";
  static constexpr char kDatesTitle[] = "Select Date Format";
  static constexpr char kTimesTitle[] = "Select Time Format";
  static constexpr char kDatesHelpKeyword[] = "Date Format";
  static constexpr char kTimesHelpKeyword[] = "Time Format";
  static constexpr int kMaxDays = 3;  // characters of the days box

  // last_format and suppress_zeros are the settings that remember the last choice ("Last Date
  // Format" and "Suppress Zeros In Date", or the time ones); the last format is the row, from 0.
  TDateOrTime(Kind kind, int& last_format, bool& suppress_zeros)
      : kind_(kind), last_format_(last_format), suppress_zeros_(suppress_zeros) {}

  Kind kind() const { return kind_; }
  const char* Caption() const { return kind_ == Kind::kDates ? kDatesCaption : kTimesCaption; }
  const char* Title() const { return kind_ == Kind::kDates ? kDatesTitle : kTimesTitle; }
  const char* HelpKeyword() const {
    return kind_ == Kind::kDates ? kDatesHelpKeyword : kTimesHelpKeyword;
  }
  // The rows of the list: the format's text and its fixed sample.
  int FormatCount() const;
  std::string_view FormatText(int number) const;
  std::string Sample(int number) const;

  // A new command: the last format and zeros setting, "&future", 0 days.
  Controls Defaults() const;
  // A changed line: its format, zeros, direction and days.
  static Controls FromRecord(const TDateTimeRec& record);

  // No check can fail on a list choice; the days must be a whole number of at most three
  // digits (an empty box is 0). Stores the format and the check box as the last used ones.
  std::optional<FormRefusal> OkButtonClick(const Controls& controls);

 private:
  Kind kind_;
  int& last_format_;
  bool& suppress_zeros_;
};

// --- Insert Symbol -----------------------------------------------------------------------------

// The selected cell of the 16 by 8 grid.
struct SymbolControls {
  int column = 0;
  int row = 0;

  bool operator==(const SymbolControls&) const = default;
};

class TDoDelay;

// The result value is the character code, 128..255, or 0 when an Alt keypad sequence was
// taken over instead.
class TDoSpecial : public CommandDialog<int> {
 public:
  using Controls = SymbolControls;

  static constexpr char kCaption[] = "Insert Symbol";
  static constexpr char kHelpKeyword[] = "";  // no Help button
  static constexpr int kColumns = 16;
  static constexpr int kRows = 8;
  // A cell's size before the program's scale factor.
  static constexpr int kCellWidth = 26;
  static constexpr int kCellHeight = 24;

  // The cp1252 character of a cell: 128 + 8 * column + row.
  static unsigned char CellCharacter(int column, int row) {
    return static_cast<unsigned char>(128 + 8 * column + row);
  }

  static Controls Defaults() { return {}; }
  // "&Ok" or a double-click on a cell: the token is that one character.
  std::optional<FormRefusal> OkButtonClick(const Controls& controls);
  // "&Alt Keypad Sequence" was confirmed: its token becomes this dialog's.
  void TakeAltKeypadSequence(const TDoDelay& alt_keypad);
};

// --- Alt Keypad Sequence -----------------------------------------------------------------------

// The one-value dialog in its Alt keypad mode (its scheduler mode is
// activation::SchedulerFrequency). The result value is the digits as typed.
class TDoDelay : public CommandDialog<std::string> {
 public:
  using Controls = std::string;

  static constexpr char kCaption[] = "Alt Keypad Sequence";
  static constexpr char kHelpKeyword[] = "";  // no Help button
  static constexpr char kLabel[] = "Keypad Numbers";
  static constexpr char kUnit[] = "";
  static constexpr int kMaxLength = 4;

  static Controls Defaults() { return {}; }
  // The value must be digits only: "65" gives "<ALT:065>", "0233" gives "<ALT4:0233>".
  std::optional<FormRefusal> OkButtonClick(const Controls& value);
};

// --- Set Sound ---------------------------------------------------------------------------------

// The controls of the sound dialog in both its uses.
struct SoundControls {
  bool wave = false;  // "&Wave File" chosen, else "&Beep" ("None" for the scheduler)
  std::string path;
  bool wait = false;  // "Wait for wave file to &finish"

  bool operator==(const SoundControls&) const = default;
};

// The wave file must be a file that exists; a refusal focuses the path.
std::optional<FormRefusal> CheckWaveFile(const std::string& path);

class TDoSound : public CommandDialog<TSoundRec> {
 public:
  using Controls = SoundControls;

  static constexpr char kCaption[] = "Set Sound";
  static constexpr char kHelpKeyword[] = "Set Sound";
  static constexpr char kBeep[] = "&Beep";
  // "<WAV1:" + path + ">" must fit a token of 255 characters.
  static constexpr size_t kMaxPath = 248;

  // A new command: "&Beep".
  static Controls Defaults() { return {}; }
  // A changed line: beep or wave file, the file and the wait flag.
  static Controls FromRecord(const TSoundRec& record);

  // With "&Wave File": the file must exist, and its name must fit the token (no ">", at most
  // 248 characters), else the token would end inside the name.
  std::optional<FormRefusal> OkButtonClick(const Controls& controls);
  // "&Test": plays the file without waiting.
  static std::optional<FormRefusal> TestButtonClick(const std::string& path,
                                                    platform::Sound& sound);
};

inline constexpr char kNotNumeric[] = "Value must be numeric.";
inline constexpr char kInvalidDays[] = "Invalid number of days specified.  Please correct.";
inline constexpr char kWaveMissing[] = "Specified WAV File does not exist.  Please correct.";
inline constexpr char kWaveNameUnusable[] =
    "The WAV File name is longer than 248 characters or holds a \">\" and cannot be put into a "
    "macro.  Please correct.";

}  // namespace quillomat::language
