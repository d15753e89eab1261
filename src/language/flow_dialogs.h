#pragma once

// The command dialogs for delays, repeats, speeds, the clipboard, remarks and web addresses,
// apart from their widgets. Each is driven by a struct of its control values: Defaults() are
// the controls for a new command, FromRecord() the controls for a script line being changed,
// and OkButtonClick() runs the checks in order and on success leaves the token and the values.

#include <optional>
#include <string>

#include "language/command_dialogs.h"
#include "language/script_records.h"

namespace quillomat::language {

inline constexpr char kValueAboveZero[] = "Value must be greater than zero.";
inline constexpr char kDelaySecondsRange[] =
    "Value must be greater than zero and no larger than 60.";
inline constexpr char kCounterWidth[] = "Width must be between 1 and 4.";
inline constexpr char kValueZeroOrMore[] = "Value must be zero or greater.";
// A playback factor of 100 or more does not fit the five columns of "<SPEED:".
inline constexpr char kFactorTooLarge[] = "Value must be zero or greater and less than 100.";
inline constexpr char kTextFileMissing[] = "Specified Text File does not exist.  Please correct.";
// A ">" inside a text parameter would end the command early and the rest would be typed.
inline constexpr char kTextEndsCommand[] =
    "The text cannot contain the character \">\", which ends the command.  Please correct.";

// Refuses text that holds a ">" (focus on the field); nothing for any other text.
std::optional<FormRefusal> RefuseCommandEnd(const std::string& text, const char* field);

// "Set Delay".
enum class DelayUnit { kSeconds = 1, kMilliseconds = 2 };

struct Delay2Controls {
  std::string delay_time;                // "delay_time"
  DelayUnit unit = DelayUnit::kSeconds;  // "seconds" / "milliseconds"
  bool operator==(const Delay2Controls&) const = default;
};

class TDoDelay2 : public CommandDialog<TDelayRec> {
 public:
  static constexpr char kCaption[] = "Set Delay";
  static constexpr char kHelpKeyword[] = "Delays";
  static constexpr int kSecondsLength = 5;
  static constexpr int kMillisecondsLength = 4;

  static Delay2Controls Defaults();
  static Delay2Controls FromRecord(const TDelayRec& record);
  std::optional<FormRefusal> OkButtonClick(const Delay2Controls& controls);
};

// "Repeat Options". The kinds are those of TRepeatRec.
enum class RepeatKind { kStart = 1, kPromptStart = 2, kEnd = 3, kCounter = 4 };

struct RepeatControls {
  RepeatKind kind = RepeatKind::kStart;  // "start_repeat", "prompt_repeat", "end_repeat", "counter"
  std::string value;                     // "value": the count or the counter width
  bool operator==(const RepeatControls&) const = default;
};

class TDoRepeat : public CommandDialog<TRepeatRec> {
 public:
  static constexpr char kCaption[] = "Repeat Options";
  static constexpr char kHelpKeyword[] = "Repeat Options";
  static constexpr int kValueLength = 4;
  static constexpr char kCountLabel[] = "Repeat Count";
  static constexpr char kWidthLabel[] = "Counter Width";

  static RepeatControls Defaults();
  static RepeatControls FromRecord(const TRepeatRec& record);
  std::optional<FormRefusal> OkButtonClick(const RepeatControls& controls);
};

// "Speed". The kinds are those of TSpeedRec.
enum class SpeedKind { kKeyboard = 1, kMouse = 2, kMacro = 3 };

struct SpeedControls {
  SpeedKind kind = SpeedKind::kKeyboard;  // "keyboard_speed", "mouse_speed", "macro_speed"
  std::string value;                      // "value": milliseconds, or the playback factor
  bool operator==(const SpeedControls&) const = default;
};

class TDoSpeed : public CommandDialog<TSpeedRec> {
 public:
  static constexpr char kCaption[] = "Speed";
  static constexpr char kHelpKeyword[] = "Keyboard and Mouse Speed";
  static constexpr int kValueLength = 4;
  static constexpr char kDelayLabel[] = "Delay in Milliseconds";
  static constexpr char kFactorLabel[] = "Playback Factor";

  static SpeedControls Defaults();
  static SpeedControls FromRecord(const TSpeedRec& record);
  std::optional<FormRefusal> OkButtonClick(const SpeedControls& controls);
};

// "Clipboard". The kinds are those of TClipRec.
enum class ClipKind { kStartCopy = 1, kEndCopy = 2, kFileCopy = 3, kCopy = 4, kPaste = 5 };

struct ClipboardControls {
  ClipKind kind = ClipKind::kStartCopy;  // "start_copy", "end_copy", "file_copy", "copy", "paste"
  std::string path;                      // "path": the text file to copy
  bool operator==(const ClipboardControls&) const = default;
};

class TDoClipboard : public CommandDialog<TClipRec> {
 public:
  static constexpr char kCaption[] = "Clipboard";
  static constexpr char kHelpKeyword[] = "Clipboard Options";

  static ClipboardControls Defaults();
  static ClipboardControls FromRecord(const TClipRec& record);
  std::optional<FormRefusal> OkButtonClick(const ClipboardControls& controls);
};

// "Remark".
struct RemarkControls {
  std::string comment;  // "comment"
  bool operator==(const RemarkControls&) const = default;
};

class TDoRemark : public CommandDialog<TStringRec> {
 public:
  static constexpr char kCaption[] = "Remark";
  static constexpr char kHelpKeyword[] = "Remarks";
  static constexpr int kCommentLength = 240;

  static RemarkControls Defaults();
  static RemarkControls FromRecord(const TStringRec& record);
  std::optional<FormRefusal> OkButtonClick(const RemarkControls& controls);
};

// "Internet Web Site" or "Internet FTP", as the caller chooses.
enum class WebKind { kWebSite, kFtp };

struct WebControls {
  std::string address;  // "address"
  bool operator==(const WebControls&) const = default;
};

class TDoWebStuff : public CommandDialog<TStringRec> {
 public:
  explicit TDoWebStuff(WebKind kind) : kind_(kind) {}

  WebKind kind() const { return kind_; }
  const char* caption() const;
  const char* help_keyword() const;
  const char* label() const;  // of the address box

  static WebControls Defaults(WebKind kind);
  static WebControls FromRecord(const TStringRec& record);
  std::optional<FormRefusal> OkButtonClick(const WebControls& controls);

 private:
  WebKind kind_;
};

}  // namespace quillomat::language
