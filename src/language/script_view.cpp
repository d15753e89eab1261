/*
 * Converts macro text into editable script lines and back again. BuildTheScript reads the text
 * token by token. It gathers literal characters and key tokens into Text runs, and turns every
 * other readable token into a command line that keeps its display text, its record and the token's
 * exact characters. DisplayText derives a line's shown text from its record, and SetIndents
 * re-indents the block commands. On the way back, IdentifyLine recovers each line's command from
 * the start of its display text, so every display text must begin with its command's name;
 * EncodeLine then writes the record as a token, and ScriptToStoredText also cuts the result at the
 * macro limit.
 */
#include "language/script_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <variant>

#include "language/date_time_formats.h"
#include "language/macro_text.h"

namespace quillomat::language {

namespace {

using K = TokenKind;

std::string Cut(std::string text) {
  if (text.size() > kMaxDisplayText) text.resize(kMaxDisplayText);
  return text;
}

std::string Name(int command) { return std::string(CommandName(command)); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "%.2f" without a fixed buffer limit (a factor typed into a dialog may be huge).
std::string FixedTwo(double value) {
  // The first call, with a null buffer, only measures: snprintf returns the length the text needs
  // without its terminating null. The second call is given one byte more, so the terminator lands
  // in the string's own terminator slot. A negative (failed) measure leaves an empty string.
  const int size = std::snprintf(nullptr, 0, "%.2f", value);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::snprintf(text.data(), text.size() + 1, "%.2f", value);
  return text;
}

std::string Whole(double value) {
  // Infinities and NaN show as 0. Finite values are clamped to ±1e15 so that llround's result fits
  // a long long; for example, 12.5 shows as 13 and 1e20 shows as 1000000000000000.
  if (!std::isfinite(value)) return "0";
  return std::to_string(std::llround(std::clamp(value, -1e15, 1e15)));
}

// Two decimals, then "2.00" -> "2" and "2.50" -> "2.5".
std::string ShortFactor(double value) {
  std::string text = FixedTwo(value);
  // The checks count from the end, so "3.25" stays as it is and "-2.50" becomes "-2.5".
  if (text.ends_with(".00")) {
    text.resize(text.size() - 3);
  } else if (text.size() >= 4 && text[text.size() - 3] == '.' && text.back() == '0') {
    text.pop_back();
  }
  return text;
}

// A remark (or a web address set through its dialog) shows whole up to 43 characters, else its
// first 40 and "...".
std::string Shortened(std::string_view text) {
  // Both lengths are counted in bytes of the string, and the "..." comes on top of the shown part.
  if (text.size() <= kRemarkShownWhole) return std::string(text);
  return std::string(text.substr(0, kRemarkShown)) + "...";
}

std::string KeyStateText(const TKeyStateRec& r) {
  static constexpr int kCommands[] = {kCmdControlKey, kCmdAltKey, kCmdShiftKey, kCmdWinKey};
  // Codes pair up per key: (code - 1) / 2 picks Control, Alt, Shift or Win, and an odd code means
  // down. So code 4 gives index 1 and shows "Alt Key Up". A code outside 1..8 shows only the
  // Control Key name.
  if (r.code < 1 || r.code > 8) return Name(kCmdControlKey);
  return Name(kCommands[(r.code - 1) / 2]) + (r.code % 2 == 1 ? " Down" : " Up");
}

std::string MouseText(const TMouseRec& r) {
  if (r.action == 1) {
    return std::string(r.window_relative ? "Mouse Move Window " : "Mouse Move Screen ") +
           std::to_string(r.x) + "," + std::to_string(r.y);
  }
  if (r.action == 14 || r.action == 15) {
    return "Mouse Wheel " + std::to_string(r.wheel_clicks) +
           (r.action == 14 ? " Clicks Forward" : " Clicks Backward");
  }
  // Actions 2..13 come four per button: (action - 2) / 4 picks the button and (action - 2) % 4 the
  // kind of press. So 7 gives 1 and 1, "Right Mouse Button Double Click". Any other action shows
  // only the Mouse Move name.
  if (r.action < 2 || r.action > 13) return Name(kCmdMouseMove);
  static constexpr int kButtons[] = {kCmdLeftMouseButton, kCmdRightMouseButton,
                                     kCmdMiddleMouseButton};
  static constexpr const char* kHow[] = {" Click", " Double Click", " Down", " Up"};
  return Name(kButtons[(r.action - 2) / 4]) + kHow[(r.action - 2) % 4];
}

int WindowCommand(int action) {
  static constexpr int kCommands[] = {kCmdMaximizeWindow, kCmdMinimizeWindow, kCmdRestoreWindow,
                                      kCmdCloseWindow,    kCmdHideWindow,     kCmdShowWindow,
                                      kCmdShutDownProgram};
  // An action outside 1..7 gives 0, which WindowText shows under the Maximize Window name.
  return action >= 1 && action <= 7 ? kCommands[action - 1] : 0;
}

std::string WindowText(const TWindowRec& r, LineOrigin origin) {
  const int command = WindowCommand(r.action);
  const std::string name = Name(command != 0 ? command : kCmdMaximizeWindow);
  if (r.current_window) {
    // Only dialog-made lines spell out "Current Window"; lines read from macro text use the short
    // form.
    return name + (origin == LineOrigin::kDialog ? " - Current Window" : " - Current Win");
  }
  return name + " - Window Title: " + r.title;
}

std::string SizePosText(const TSizePosRec& r) {
  // Every kind but 2 is treated as a resize.
  const bool resize = r.kind != 2;
  std::string text = Name(resize ? kCmdResizeWindow : kCmdRepositionWindow);
  // A current-window record shows "Current Win" in place of the quoted title, as in "Resize Window
  // - Current Win (Width: 800 Height: 600)".
  text += r.current_window ? " - Current Win" : " - " + Quoted(r.title);
  if (resize) {
    return text + " (Width: " + std::to_string(r.first) + " Height: " + std::to_string(r.second) +
           ")";
  }
  return text + " (Left: " + std::to_string(r.first) + " Top: " + std::to_string(r.second) + ")";
}

std::string RepeatText(const TRepeatRec& r) {
  // Kind 4 and any unknown kind fall to the default and show value as a counter width.
  switch (r.kind) {
    case 1:
      return "Repeat Start: " + std::to_string(r.value);
    case 2:
      return "Repeat Prompt Start: (prompt for repeat count at macro play time)";
    case 3:
      return "Repeat End";
    default:
      return "Repeat Counter: Width " + std::to_string(r.value);
  }
}

std::string ClipText(const TClipRec& r) {
  switch (r.kind) {
    case 1:
      return Name(kCmdClipboardStartCopy);
    case 2:
      return Name(kCmdClipboardEndCopy);
    case 3:
      return "Clipboard File Copy: " + FileNamePart(r.file);
    case 4:
      return Name(kCmdClipboardCopy);
    default:
      return Name(kCmdClipboardPaste);
  }
}

std::string SpeedText(const TSpeedRec& r) {
  // Kind 3 is the playback speed and kind 2 the mouse speed; every other kind shows as keystroke
  // speed. For example, kind 1 with 30 gives "Keystroke Speed: 30 Milliseconds".
  if (r.kind == 3) return Name(kCmdMacroPlaybackSpeed) + PlaybackSpeedText(r.factor);
  return Name(r.kind == 2 ? kCmdMouseSpeed : kCmdKeystrokeSpeed) + ": " +
         std::to_string(r.milliseconds) + " Milliseconds";
}

std::string FileOpText(const TFileOpRec& r) {
  switch (r.kind) {
    case 1:
      // Only a folder change shows its full path; the file operations show just the last segment
      // of their first path.
      return "Change Directory/Folder: " + r.path;
    case 2:
      return "Copy File: " + FileNamePart(r.path);
    case 3:
      return "Rename File: " + FileNamePart(r.path);
    default:
      return "Delete File: " + FileNamePart(r.path);
  }
}

std::string StringText(int command, const TStringRec& r, LineOrigin origin) {
  // One record type serves five commands, so the command number picks the wording. Any other
  // command shows only its name.
  switch (command) {
    case kCmdLoadNewMacroFile:
    case kCmdLoadTextFile:
      return Name(command) + ": " + FileNamePart(r.text);
    case kCmdWebSite:
    case kCmdWebFtp:
      // Web addresses are shortened only when set through a dialog. When read from macro text they
      // show in full, limited only by DisplayText's overall cut.
      if (origin == LineOrigin::kDialog) {
        return Name(command) + ": " + Shortened(r.text);
      }
      return Name(command) + ": " + r.text;
    case kCmdRemark:
      return "Remark: " + Shortened(r.text);
    default:
      return Name(command);
  }
}

std::string LaunchText(const TLaunchRec& r, LineOrigin origin) {
  // Kind 2 and any unknown kind show as Launch Program, while only a dialog-made kind 4 shows the
  // window title beside the program.
  switch (r.kind) {
    case 1:
      return "Activate Window: " + Quoted(r.title);
    case 3:
      return "Launch and Activate: " + FileNamePart(r.program);
    case 4:
      if (origin == LineOrigin::kDialog) {
        return "Activate or Launch: " + Quoted(r.title) + " OR " + FileNamePart(r.program);
      }
      return "Activate or Launch: " + FileNamePart(r.program);
    default:
      return "Launch Program: " + FileNamePart(r.program);
  }
}

std::string DateTimeText(const TDateTimeRec& r) {
  if (r.kind == 0) {
    // Any kind other than 0 is a date. An unknown format number leaves the format name empty but
    // is still passed to the sample function. A date 3 days ahead reads "Date (3 days in future):
    // ", then the format name and its sample in parentheses.
    const bool known = r.format >= 1 && r.format <= static_cast<int>(kTimeFormats.size());
    return "Time: " + (known ? std::string(kTimeFormats[r.format - 1]) : "") + "  (" +
           TimeSample(r.format) + ")";
  }
  const bool known = r.format >= 1 && r.format <= static_cast<int>(kDateFormats.size());
  return "Date" + DateOffsetText(r.future, r.days) + ": " +
         (known ? std::string(kDateFormats[r.format - 1]) : "") + "  (" + DateSample(r.format) +
         ")";
}

// Which records each command holds; a mismatch shows or writes the name only.
template <class Rec>
const Rec* As(const ScriptParams& params) {
  // Gives null when the line holds a different record type; each EncodeLine case then writes an
  // empty string.
  return std::get_if<Rec>(&params);
}

// --- Reading -----------------------------------------------------------------------------------

struct ReadLine {
  int command = 0;
  ScriptParams params;
};

int KeyStateCode(std::string_view prefix) {
  static constexpr std::string_view kTokens[] = {"<CTLD>", "<CTLU>", "<ALTD>", "<ALTU>",
                                                 "<SHFD>", "<SHFU>", "<WIND>", "<WINU>"};
  // The table's order matches the TKeyStateRec codes, so the index plus one is the code. A prefix
  // that is none of the eight gives 0.
  for (int i = 0; i < 8; ++i) {
    if (kTokens[i] == prefix) return i + 1;
  }
  return 0;
}

int MouseAction(TokenKind kind) {
  switch (kind) {
    case K::kLeftClick:
      return 2;
    case K::kLeftDoubleClick:
      return 3;
    case K::kLeftDown:
      return 4;
    case K::kLeftUp:
      return 5;
    case K::kRightClick:
      return 6;
    case K::kRightDoubleClick:
      return 7;
    case K::kRightDown:
      return 8;
    case K::kRightUp:
      return 9;
    case K::kMiddleClick:
      return 10;
    case K::kMiddleDoubleClick:
      return 11;
    case K::kMiddleDown:
      return 12;
    case K::kMiddleUp:
      return 13;
    default:
      return 0;
  }
}

int MouseCommand(int action) {
  if (action == 1) return kCmdMouseMove;
  if (action >= 14) return kCmdMouseWheel;
  static constexpr int kButtons[] = {kCmdLeftMouseButton, kCmdRightMouseButton,
                                     kCmdMiddleMouseButton};
  return kButtons[(action - 2) / 4];
}

TWindowRec WindowOf(const Token& t, int action) {
  TWindowRec r;
  r.action = action;
  if (IsCurrentWindow(t.title)) {
    r.current_window = true;
  } else {
    r.title = t.title;
  }
  return r;
}

TSizePosRec SizePosOf(const Token& t, int kind) {
  TSizePosRec r;
  r.kind = kind;
  r.first = t.numbers[0];
  r.second = t.numbers[1];
  if (IsCurrentWindow(t.title)) {
    r.current_window = true;
  } else {
    r.title = t.title;
  }
  return r;
}

TLaunchRec LaunchOf(const Token& t, int kind) {
  TLaunchRec r;
  r.kind = kind;
  r.program = t.text;
  r.parameters = t.text2;
  // Only the titled kinds 3 and 4 take a window title and wait seconds; kind 2 keeps the record
  // defaults for both.
  if (kind >= 3) {
    r.title = t.title;
    r.wait_seconds = t.numbers[0];
  }
  return r;
}

// The command line that a token read from macro text makes; nothing for key tokens (they join
// the text run), for what the script does not read ("<TEST>", the mouse-button key tokens),
// and for fields that the player cannot read as a number: those tokens do nothing when
// played, and a made-up value would change that when the script is stored again.
std::optional<ReadLine> LineOf(const Token& t) {
  // Wraps a command and its record into the engaged optional that every readable token returns.
  const auto line = [](int command, ScriptParams params) {
    return std::optional<ReadLine>(ReadLine{command, std::move(params)});
  };
  switch (t.kind) {
    case K::kKeyDown:
    case K::kKeyUp: {
      // Codes 1..8 go two per key, and the four key commands are numbered consecutively from
      // Control. So (code - 1) / 2 added to kCmdControlKey gives the command; for example, code 6
      // (Shift up) gives kCmdShiftKey.
      const int code = KeyStateCode(t.spec->prefix);
      return line(kCmdControlKey + (code - 1) / 2, TKeyStateRec{code});
    }
    case K::kMouseMoveScreen:
    case K::kMouseMoveWindow: {
      // A coordinate the player cannot read leaves the token unread. Readable values are truncated
      // toward zero into int.
      if (!t.reals[0] || !t.reals[1]) return std::nullopt;
      TMouseRec r;
      r.x = static_cast<int>(*t.reals[0]);
      r.y = static_cast<int>(*t.reals[1]);
      r.action = 1;
      r.window_relative = t.kind == K::kMouseMoveWindow;
      return line(kCmdMouseMove, r);
    }
    case K::kWheelForward:
    case K::kWheelBackward: {
      TMouseRec r;
      r.wheel_clicks = t.numbers[0];
      r.action = t.kind == K::kWheelForward ? 14 : 15;
      return line(kCmdMouseWheel, r);
    }
    case K::kPause:
      return line(kCmdPause, TPauseRec{1, 0, 0, ""});
    case K::kPauseAt:
      // The token holds top before left, so its first number becomes top and its second left;
      // PauseAtToken takes them in the same order.
      return line(kCmdPause, TPauseRec{2, t.numbers[1], t.numbers[0], t.text});
    case K::kDelay:
      if (!t.reals[0]) return std::nullopt;
      return line(kCmdDelay, TDelayRec{1.0, *t.reals[0]});
    case K::kMillisecondDelay:
      // Milliseconds are stored as a double with unit 2.0, which DisplayText and EncodeLine treat
      // like any unit other than 1.0.
      return line(kCmdDelay, TDelayRec{2.0, static_cast<double>(t.numbers[0])});
    case K::kWindowHide:
      return line(kCmdHideWindow, WindowOf(t, 5));
    case K::kWindowShow:
      return line(kCmdShowWindow, WindowOf(t, 6));
    case K::kWindowMax:
      return line(kCmdMaximizeWindow, WindowOf(t, 1));
    case K::kWindowMin:
      return line(kCmdMinimizeWindow, WindowOf(t, 2));
    case K::kWindowClose:
      return line(kCmdCloseWindow, WindowOf(t, 4));
    case K::kWindowRestore:
      return line(kCmdRestoreWindow, WindowOf(t, 3));
    case K::kWindowShut:
      return line(kCmdShutDownProgram, WindowOf(t, 7));
    case K::kWindowSize:
      return line(kCmdResizeWindow, SizePosOf(t, 1));
    case K::kWindowPos:
      return line(kCmdRepositionWindow, SizePosOf(t, 2));
    case K::kRepeatCounter:
      // The counter token carries its width in code rather than in numbers.
      return line(kCmdRepeatCounter, TRepeatRec{4, t.code});
    case K::kRepeat:
      return line(kCmdRepeatStart, TRepeatRec{1, t.numbers[0]});
    case K::kPromptRepeat:
      return line(kCmdRepeatPromptStart, TRepeatRec{2, 0});
    case K::kEndRepeat:
      return line(kCmdRepeatEnd, TRepeatRec{3, 0});
    case K::kBeginClip:
      return line(kCmdClipboardStartCopy, TClipRec{1, ""});
    case K::kEndClip:
      return line(kCmdClipboardEndCopy, TClipRec{2, ""});
    case K::kClipCopy:
      return line(kCmdClipboardCopy, TClipRec{4, ""});
    case K::kClipPaste:
      return line(kCmdClipboardPaste, TClipRec{5, ""});
    case K::kClipFile:
      return line(kCmdClipboardFileCopy, TClipRec{3, t.text});
    case K::kWaveWait:
      return line(kCmdSoundWaveFile, TSoundRec{2, t.text, true});
    case K::kWaveAsync:
      return line(kCmdSoundWaveFile, TSoundRec{2, t.text, false});
    case K::kBeep:
      return line(kCmdSoundBeep, TSoundRec{1, "", true});
    case K::kSpeed:
      if (!t.reals[0]) return std::nullopt;
      return line(kCmdMacroPlaybackSpeed, TSpeedRec{3, 0, *t.reals[0]});
    case K::kKeystrokeSpeed:
      return line(kCmdKeystrokeSpeed, TSpeedRec{1, t.numbers[0], 1.0});
    case K::kMouseSpeed:
      return line(kCmdMouseSpeed, TSpeedRec{2, t.numbers[0], 1.0});
    case K::kChangeDir:
      return line(kCmdChangeDirectory, TFileOpRec{1, t.text, ""});
    case K::kDeleteFile:
      return line(kCmdDeleteFile, TFileOpRec{4, t.text, ""});
    case K::kCopyFile:
      return line(kCmdCopyFile, TFileOpRec{2, t.text, t.text2});
    case K::kRenameFile:
      return line(kCmdRenameFile, TFileOpRec{3, t.text, t.text2});
    case K::kSwap:
      return line(kCmdLoadNewMacroFile, TStringRec{t.text});
    case K::kTextFile:
      return line(kCmdLoadTextFile, TStringRec{t.text});
    case K::kHttp:
      return line(kCmdWebSite, TStringRec{t.text});
    case K::kFtp:
      return line(kCmdWebFtp, TStringRec{t.text});
    case K::kRemark:
      return line(kCmdRemark, TStringRec{t.text});
    case K::kActivate: {
      TLaunchRec r;
      r.kind = 1;
      r.title = t.title;
      return line(kCmdActivateWindow, r);
    }
    case K::kLaunch:
      return line(kCmdLaunchProgram, LaunchOf(t, 2));
    case K::kLaunchNo:
      return line(kCmdLaunchAndActivate, LaunchOf(t, 3));
    case K::kLaunchYes:
      return line(kCmdActivateOrLaunch, LaunchOf(t, 4));
    case K::kDate:
      return line(kCmdDate, TDateTimeRec{1, t.format, t.leading_zeros, t.future, t.days});
    case K::kTime:
      // A time token has no day offset, so future and days are fixed at true and 0. Two time
      // tokens with the same format and zero flag therefore read as equal records, which
      // SourceStillReads compares.
      return line(kCmdTime, TDateTimeRec{0, t.format, t.leading_zeros, true, 0});
    default: {
      // The remaining kinds are either one of the twelve mouse-button tokens, which MouseAction
      // maps to actions 2..13, or a kind the script does not read, for which it gives 0.
      const int action = MouseAction(t.kind);
      if (action == 0) return std::nullopt;
      TMouseRec r;
      r.action = action;
      return line(MouseCommand(action), r);
    }
  }
}

// Key tokens are typed like literal characters, so they stay inside the text run.
bool JoinsTextRun(TokenKind kind) {
  switch (kind) {
    case K::kKey:
    case K::kShift:
    case K::kCtrl:
    case K::kAlt:
    case K::kAltKeypad3:
    case K::kAltKeypad4:
      return true;
    default:
      return false;
  }
}

// A text run shows its first 50 characters, and "..." only when it is longer than 53.
std::string TextLine(std::string_view run) {
  // Per the comment above, a run of 51 to 53 characters shows its first 50 with no "..." marker.
  return "Text: " + std::string(run.substr(0, kTextShown)) +
         (run.size() > kTextShownWhole ? "..." : "");
}

// The source of a line is written back only while it still reads as exactly its record.
bool SourceStillReads(const ScriptLine& line) {
  // Only a source that starts with "<" and is read as one token spanning the whole string
  // qualifies. Text lines, whose source is empty, always fail. The record read back must also
  // equal the line's current params; the command number is not compared.
  if (line.source.empty() || line.source[0] != '<') return false;
  const Token token = ReadToken(line.source, 0);
  if (token.length != line.source.size()) return false;
  const std::optional<ReadLine> read = LineOf(token);
  return read && read->params == line.params;
}

}  // namespace

// --- Display texts -----------------------------------------------------------------------------

std::string FileNamePart(std::string_view path) {
  // Splits at the last backslash or slash, so "C:\dir\a.wav" gives "a.wav". A path with neither is
  // returned whole, and a path ending in a separator gives an empty name.
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PlaybackSpeedText(double factor) {
  // Factors between 0 and 1 are shown as their inverse: 0.5 gives "2 Times Faster Than Normal" and
  // 0.4 gives "2.5 Times Faster Than Normal". A factor of 3 gives "3 Times Slower Than Normal".
  // Exactly 0 and 1 have their own wording, and any other factor takes the slower form.
  if (factor == 0) return ": No Speed";
  if (factor == 1) return ": Normal Speed";
  if (factor > 0 && factor < 1) return ": " + ShortFactor(1 / factor) + " Times Faster Than Normal";
  return ": " + ShortFactor(factor) + " Times Slower Than Normal";
}

std::string DateOffsetText(bool future, int days) {
  // No offset shows nothing. One day ahead gives " (1 day in future)", and three days back gives "
  // (3 days in past)".
  if (days == 0) return "";
  return " (" + std::to_string(days) + (days > 1 ? " days" : " day") +
         (future ? " in future)" : " in past)");
}

std::string DisplayText(int command, const ScriptParams& params, LineOrigin origin) {
  // Command 51 (Activation) and anything outside 1..50 have no display text.
  if (command < 1 || command > kScriptCommands) return "";
  // The record type alone picks the formatter. The command matters only for TStringRec, which five
  // commands share, and origin only for launch, window and string texts.
  std::string text = std::visit(
      [&](const auto& r) -> std::string {
        using Rec = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<Rec, TTextRec>) {
          return TextLine(r.text);
        } else if constexpr (std::is_same_v<Rec, TDateTimeRec>) {
          return DateTimeText(r);
        } else if constexpr (std::is_same_v<Rec, TDelayRec>) {
          // Only a unit of exactly 1.0 means seconds, so amount 2.5 gives "Delay 2.50 Seconds".
          // Any other unit shows the amount rounded to whole milliseconds.
          if (r.unit == 1.0) return "Delay " + FixedTwo(r.amount) + " Seconds";
          return "Delay " + Whole(r.amount) + " Milliseconds";
        } else if constexpr (std::is_same_v<Rec, TPauseRec>) {
          return r.kind == 1 ? "Pause: Basic" : "Pause: Complex";
        } else if constexpr (std::is_same_v<Rec, TRepeatRec>) {
          return RepeatText(r);
        } else if constexpr (std::is_same_v<Rec, TSpeedRec>) {
          return SpeedText(r);
        } else if constexpr (std::is_same_v<Rec, TLaunchRec>) {
          return LaunchText(r, origin);
        } else if constexpr (std::is_same_v<Rec, TSoundRec>) {
          return r.kind == 1 ? "Sound Beep" : "Sound Wave File: " + FileNamePart(r.wave_file);
        } else if constexpr (std::is_same_v<Rec, TStringRec>) {
          return StringText(command, r, origin);
        } else if constexpr (std::is_same_v<Rec, TSizePosRec>) {
          return SizePosText(r);
        } else if constexpr (std::is_same_v<Rec, TWindowRec>) {
          return WindowText(r, origin);
        } else if constexpr (std::is_same_v<Rec, TMouseRec>) {
          return MouseText(r);
        } else if constexpr (std::is_same_v<Rec, TClipRec>) {
          return ClipText(r);
        } else if constexpr (std::is_same_v<Rec, TFileOpRec>) {
          return FileOpText(r);
        } else {
          return KeyStateText(r);
        }
      },
      params);
  return Cut(std::move(text));
}

int IdentifyLine(std::string_view text) {
  // Leading spaces are SetIndents' indentation, so they are skipped. A text made only of spaces
  // becomes empty and matches nothing.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  // Because no name is a prefix of another, the first match is the only one. A result of 0 means
  // the text begins with no command name.
  for (int command = 1; command <= kScriptCommands; ++command) {
    if (text.starts_with(CommandName(command))) return command;
  }
  return 0;
}

// --- Building the script -----------------------------------------------------------------------

std::vector<ScriptLine> BuildTheScript(std::string_view macro_text) {
  std::vector<ScriptLine> lines;
  std::string run;
  // A pending run becomes one Text line with an empty source. An empty run makes no line, so
  // adjacent commands stay adjacent.
  const auto flush = [&] {
    if (run.empty()) return;
    lines.push_back({Cut(TextLine(run)), TTextRec{run}, ""});
    run.clear();
  };
  for (size_t pos = 0; pos < macro_text.size();) {
    if (macro_text[pos] != '<') {
      run += macro_text[pos++];
      continue;
    }
    const Token token = ReadToken(macro_text, pos);
    // Key tokens are copied whole into the run, so the Text record keeps them exactly as they
    // stood.
    if (JoinsTextRun(token.kind)) {
      run += macro_text.substr(pos, token.length);
      pos += token.length;
      continue;
    }
    std::optional<ReadLine> read;
    if (token.kind != K::kLiteral) read = LineOf(token);
    // A "<" that begins a literal or an unread token adds only itself to the run, and the scan
    // resumes at the next character. The rest of that token is then taken as ordinary text, and
    // any "<" inside it is tried again.
    if (!read) {
      run += '<';
      ++pos;
      continue;
    }
    // The run is flushed before the command line is appended, which keeps the lines in macro-text
    // order.
    flush();
    // A braced list evaluates left to right, so the display text is made from params before params
    // is moved from. DisplayText gets its declared default origin, and the token's exact
    // characters become the line's source.
    lines.push_back({DisplayText(read->command, read->params), std::move(read->params),
                     std::string(macro_text.substr(pos, token.length))});
    pos += token.length;
  }
  flush();
  return lines;
}

void SetIndents(std::vector<ScriptLine>& lines) {
  static constexpr std::string_view kEnds[] = {"Repeat End", "Clipboard End Copy", "Control Key Up",
                                               "Alt Key Up", "Shift Key Up",       "Win Key Up"};
  static constexpr std::string_view kStarts[] = {
      "Clipboard Start Copy", "Repeat Start",   "Repeat Prompt Start", "Control Key Down",
      "Alt Key Down",         "Shift Key Down", "Win Key Down"};
  // Indentation is rebuilt from zero on every call, because each line's old leading and trailing
  // spaces are stripped first.
  int indent = 0;
  for (ScriptLine& line : lines) {
    std::string_view text = line.text;
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    text.remove_suffix(text.size() - std::min(text.find_last_not_of(' ') + 1, text.size()));
    for (const std::string_view end : kEnds) {
      // An end marker outdents its own line before the line is placed, and the clamp at 0 keeps an
      // unmatched end from going negative. A start marker indents only the lines after it. For
      // "Repeat Start: 2", "Text: a", "Repeat End" the indents are 0, one step and 0.
      if (text.starts_with(end)) indent -= kIndentStep;
    }
    indent = std::max(indent, 0);
    std::string indented(static_cast<size_t>(indent), ' ');
    indented += text;
    for (const std::string_view start : kStarts) {
      if (text.starts_with(start)) indent += kIndentStep;
    }
    // The cut comes after indenting, so a long, deeply nested line loses characters from its end.
    line.text = Cut(std::move(indented));
  }
}

// --- The way back ------------------------------------------------------------------------------

std::string EncodeLine(int command, const ScriptParams& params) {
  const auto window = [](const std::string& title, bool current) -> std::string {
    return current ? std::string(kCurrentWindow) : title;
  };
  // Each case writes only when the record is the command's own type. Any other record type,
  // Activation or an unknown number writes an empty string.
  switch (command) {
    case kCmdText:
      if (const auto* r = As<TTextRec>(params)) return r->text;
      return "";
    case kCmdDate:
      if (const auto* r = As<TDateTimeRec>(params)) {
        return DateToken(r->format, r->leading_zeros, r->future, r->days);
      }
      return "";
    case kCmdTime:
      if (const auto* r = As<TDateTimeRec>(params)) return TimeToken(r->format, r->leading_zeros);
      return "";
    case kCmdDelay:
      if (const auto* r = As<TDelayRec>(params)) {
        if (r->unit != 1.0) {
          // Any unit other than 1.0 writes whole milliseconds. NaN and infinities become 0, and
          // the amount is clamped to ±1e9 before rounding so that the int cast holds it; for
          // example, 2.6 writes 3.
          const double ms = std::isfinite(r->amount) ? r->amount : 0.0;
          return MillisecondDelayToken(static_cast<int>(std::llround(std::clamp(ms, -1e9, 1e9))));
        }
        return DelayToken(r->amount);
      }
      return "";
    case kCmdPause:
      if (const auto* r = As<TPauseRec>(params)) {
        // Kind 1 is the plain pause; every other kind writes the positioned form, top before left.
        if (r->kind == 1) return PlainToken(K::kPause);
        return PauseAtToken(r->top, r->left, r->message);
      }
      return "";
    case kCmdRepeatStart:
      if (const auto* r = As<TRepeatRec>(params)) return RepeatToken(r->value);
      return "";
    case kCmdRepeatEnd:
      return As<TRepeatRec>(params) ? PlainToken(K::kEndRepeat) : "";
    case kCmdRepeatPromptStart:
      return As<TRepeatRec>(params) ? PlainToken(K::kPromptRepeat) : "";
    case kCmdRepeatCounter:
      if (const auto* r = As<TRepeatRec>(params)) return RepeatCounterToken(r->value);
      return "";
    case kCmdKeystrokeSpeed:
      if (const auto* r = As<TSpeedRec>(params)) return KeystrokeSpeedToken(r->milliseconds);
      return "";
    case kCmdMouseSpeed:
      if (const auto* r = As<TSpeedRec>(params)) return MouseSpeedToken(r->milliseconds);
      return "";
    case kCmdMacroPlaybackSpeed:
      if (const auto* r = As<TSpeedRec>(params)) return SpeedToken(r->factor);
      return "";
    case kCmdActivateWindow:
      if (const auto* r = As<TLaunchRec>(params)) return TextToken(K::kActivate, r->title);
      return "";
    case kCmdLaunchProgram:
      if (const auto* r = As<TLaunchRec>(params)) return LaunchToken(r->program, r->parameters);
      return "";
    case kCmdActivateOrLaunch:
    case kCmdLaunchAndActivate:
      if (const auto* r = As<TLaunchRec>(params)) {
        return LaunchTitledToken(command == kCmdActivateOrLaunch ? K::kLaunchYes : K::kLaunchNo,
                                 r->wait_seconds, r->title, r->program, r->parameters);
      }
      return "";
    case kCmdSoundBeep:
      return As<TSoundRec>(params) ? PlainToken(K::kBeep) : "";
    case kCmdSoundWaveFile:
      if (const auto* r = As<TSoundRec>(params)) {
        return TextToken(r->wait ? K::kWaveWait : K::kWaveAsync, r->wave_file);
      }
      return "";
    case kCmdLoadNewMacroFile:
    case kCmdLoadTextFile:
    case kCmdRemark:
    case kCmdWebSite:
    case kCmdWebFtp:
      if (const auto* r = As<TStringRec>(params)) {
        const K kind = command == kCmdLoadNewMacroFile ? K::kSwap
                       : command == kCmdLoadTextFile   ? K::kTextFile
                       : command == kCmdRemark         ? K::kRemark
                       : command == kCmdWebSite        ? K::kHttp
                                                       : K::kFtp;
        return TextToken(kind, r->text);
      }
      return "";
    case kCmdResizeWindow:
      if (const auto* r = As<TSizePosRec>(params)) {
        return WindowSizeToken(r->first, r->second, window(r->title, r->current_window));
      }
      return "";
    case kCmdRepositionWindow:
      if (const auto* r = As<TSizePosRec>(params)) {
        return WindowPosToken(r->first, r->second, window(r->title, r->current_window));
      }
      return "";
    case kCmdMaximizeWindow:
    case kCmdMinimizeWindow:
    case kCmdRestoreWindow:
    case kCmdCloseWindow:
    case kCmdHideWindow:
    case kCmdShowWindow:
    case kCmdShutDownProgram:
      if (const auto* r = As<TWindowRec>(params)) {
        const K kind = command == kCmdMaximizeWindow   ? K::kWindowMax
                       : command == kCmdMinimizeWindow ? K::kWindowMin
                       : command == kCmdRestoreWindow  ? K::kWindowRestore
                       : command == kCmdCloseWindow    ? K::kWindowClose
                       : command == kCmdHideWindow     ? K::kWindowHide
                       : command == kCmdShowWindow     ? K::kWindowShow
                                                       : K::kWindowShut;
        return TextToken(kind, window(r->title, r->current_window));
      }
      return "";
    case kCmdMouseMove:
    case kCmdLeftMouseButton:
    case kCmdRightMouseButton:
    case kCmdMiddleMouseButton:
    case kCmdMouseWheel:
      if (const auto* r = As<TMouseRec>(params)) {
        if (command == kCmdMouseMove) return MouseMoveToken(r->window_relative, r->x, r->y);
        // Action 14 writes a forward wheel; any other action writes a backward one.
        if (command == kCmdMouseWheel) return WheelToken(r->action == 14, r->wheel_clicks);
        static constexpr K kButtons[] = {
            K::kLeftClick,   K::kLeftDoubleClick,   K::kLeftDown,   K::kLeftUp,
            K::kRightClick,  K::kRightDoubleClick,  K::kRightDown,  K::kRightUp,
            K::kMiddleClick, K::kMiddleDoubleClick, K::kMiddleDown, K::kMiddleUp};
        // The button token is chosen by the action alone, not by which button command the line is.
        // Actions outside 2..13 write nothing.
        if (r->action < 2 || r->action > 13) return "";
        return PlainToken(kButtons[r->action - 2]);
      }
      return "";
    case kCmdClipboardCopy:
      return As<TClipRec>(params) ? PlainToken(K::kClipCopy) : "";
    case kCmdClipboardPaste:
      return As<TClipRec>(params) ? PlainToken(K::kClipPaste) : "";
    case kCmdClipboardStartCopy:
      return As<TClipRec>(params) ? PlainToken(K::kBeginClip) : "";
    case kCmdClipboardEndCopy:
      return As<TClipRec>(params) ? PlainToken(K::kEndClip) : "";
    case kCmdClipboardFileCopy:
      if (const auto* r = As<TClipRec>(params)) return TextToken(K::kClipFile, r->file);
      return "";
    case kCmdControlKey:
    case kCmdAltKey:
    case kCmdShiftKey:
    case kCmdWinKey:
      if (const auto* r = As<TKeyStateRec>(params)) {
        static constexpr const char* kDown[] = {"<CTLD>", "<ALTD>", "<SHFD>", "<WIND>"};
        static constexpr const char* kUp[] = {"<CTLU>", "<ALTU>", "<SHFU>", "<WINU>"};
        const int i = command - kCmdControlKey;
        // Here i is 0..3 for Control, Alt, Shift and Win, and only code 2i + 1 writes the down
        // token. For example, Shift (i = 2) writes "<SHFD>" for code 5 and "<SHFU>" for any other
        // code.
        return r->code == 2 * i + 1 ? kDown[i] : kUp[i];
      }
      return "";
    case kCmdChangeDirectory:
      if (const auto* r = As<TFileOpRec>(params)) return TextToken(K::kChangeDir, r->path);
      return "";
    case kCmdDeleteFile:
      if (const auto* r = As<TFileOpRec>(params)) return TextToken(K::kDeleteFile, r->path);
      return "";
    case kCmdCopyFile:
    case kCmdRenameFile:
      if (const auto* r = As<TFileOpRec>(params)) {
        return FilePairToken(command == kCmdCopyFile ? K::kCopyFile : K::kRenameFile, r->path,
                             r->second_path);
      }
      return "";
    default:
      return "";
  }
}

// Every line is written in its normalised form (zero padding, the long date form), except
// between "<BEGCLIP>" and "<ENDCLIP>": there the characters themselves go on the clipboard, so a
// line read from macro text writes its token as it stood, as long as that still reads as the
// line's record (a line changed through a dialog is written normalised).
//
// A normalised token never changes how a Text line before it reads: a "<" of the run that
// starts no token can look past the run only for a closing ">" (at most 4 columns past a
// whole-number prefix, and a decimal field must hold a number, so its ">" is in the run
// already), and what a token writes in its first 5 characters is ">"-free unless the token
// is one of the short plain ones, which are never rewritten.
namespace {

// Each line's text in the stored macro text, in order; `text` marks a Text line's run.
struct Piece {
  std::string written;
  bool text = false;
};

std::vector<Piece> EncodePieces(const std::vector<ScriptLine>& lines) {
  std::vector<Piece> pieces;
  bool in_clip = false;
  for (const ScriptLine& line : lines) {
    // The command comes from the display text's leading name, not from the record. A line's text
    // must therefore still start with its command name for its record to be written.
    const int command = IdentifyLine(line.text);
    Piece piece;
    if (command == kCmdText) {
      piece = {EncodeLine(command, line.params), true};
    } else {
      // End copy clears the flag before its own check and start copy sets it after, so both
      // bracketing lines are written normalised. Only the lines between them may keep their
      // source, and Text lines never change the flag.
      if (command == kCmdClipboardEndCopy) in_clip = false;
      const bool keep = in_clip && SourceStillReads(line);
      piece.written = keep ? line.source : EncodeLine(command, line.params);
      if (command == kCmdClipboardStartCopy) in_clip = true;
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

std::string EncodeScript(const std::vector<ScriptLine>& lines) {
  std::string out;
  // The whole script with no length limit; ScriptToStoredText is the bounded form.
  for (const Piece& piece : EncodePieces(lines)) out += piece.written;
  return out;
}

// A token cut short reads as something else (a date of other days, a pause at other
// coordinates), so the cut at the macro limit falls between tokens: a command whose token
// does not fit whole is left out, while a Text line's run is cut by characters.
StoredScript ScriptToStoredText(const std::vector<ScriptLine>& lines) {
  StoredScript stored;
  for (const Piece& piece : EncodePieces(lines)) {
    // stored.text never grows past kMaxMacroText, so this subtraction cannot wrap.
    const size_t room = kMaxMacroText - stored.text.size();
    if (piece.written.size() <= room) {
      stored.text += piece.written;
      continue;
    }
    // Only a Text run is cut by characters. With room 10, a 25-character run adds its first 10,
    // while a 12-character command token adds nothing. Either way the scan stops, so later pieces
    // are dropped even if one of them would fit.
    if (piece.text) stored.text += piece.written.substr(0, room);
    stored.truncated = true;
    break;
  }
  return stored;
}

}  // namespace quillomat::language
