#pragma once

// The script editor's commands and the values each script line keeps beside its display text.
// The command dialogs hand back the same values as their results, so a changed line takes them
// over as they are.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quillomat::language {

// Command numbers, from 1; 1..50 are script commands, 51 never appears in a script.
enum CommandNumber : int {
  kCmdText = 1,
  kCmdDate,
  kCmdTime,
  kCmdDelay,
  kCmdPause,
  kCmdRepeatStart,
  kCmdRepeatEnd,
  kCmdKeystrokeSpeed,
  kCmdMouseSpeed,
  kCmdActivateWindow,
  kCmdLaunchProgram,
  kCmdSoundBeep,
  kCmdSoundWaveFile,
  kCmdLoadNewMacroFile,
  kCmdLoadTextFile,
  kCmdResizeWindow,
  kCmdRepositionWindow,
  kCmdMaximizeWindow,
  kCmdMinimizeWindow,
  kCmdRestoreWindow,
  kCmdCloseWindow,
  kCmdHideWindow,
  kCmdShowWindow,
  kCmdMouseMove,
  kCmdLeftMouseButton,
  kCmdRightMouseButton,
  kCmdMiddleMouseButton,
  kCmdMouseWheel,
  kCmdRemark,
  kCmdClipboardCopy,
  kCmdClipboardPaste,
  kCmdRepeatCounter,
  kCmdActivateOrLaunch,
  kCmdLaunchAndActivate,
  kCmdClipboardStartCopy,
  kCmdClipboardEndCopy,
  kCmdClipboardFileCopy,
  kCmdShutDownProgram,
  kCmdControlKey,
  kCmdAltKey,
  kCmdShiftKey,
  kCmdWinKey,
  kCmdWebSite,
  kCmdWebFtp,
  kCmdRepeatPromptStart,
  kCmdChangeDirectory,
  kCmdDeleteFile,
  kCmdCopyFile,
  kCmdRenameFile,
  kCmdMacroPlaybackSpeed,
  kCmdActivation,
};

inline constexpr int kScriptCommands = 50;

// The command names, index = command number - 1. No name is a prefix of another, so a line is
// known by the first name its text starts with.
inline constexpr std::array<std::string_view, 51> kCommandNames{
    "Text",
    "Date",
    "Time",
    "Delay",
    "Pause",
    "Repeat Start",
    "Repeat End",
    "Keystroke Speed",
    "Mouse Speed",
    "Activate Window",
    "Launch Program",
    "Sound Beep",
    "Sound Wave File",
    "Load New Macro File",
    "Load Text File",
    "Resize Window",
    "Reposition Window",
    "Maximize Window",
    "Minimize Window",
    "Restore Window",
    "Close Window",
    "Hide Window",
    "Show Window",
    "Mouse Move",
    "Left Mouse Button",
    "Right Mouse Button",
    "Middle Mouse Button",
    "Mouse Wheel",
    "Remark",
    "Clipboard Copy",
    "Clipboard Paste",
    "Repeat Counter",
    "Activate or Launch",
    "Launch and Activate",
    "Clipboard Start Copy",
    "Clipboard End Copy",
    "Clipboard File Copy",
    "Shut Down Program",
    "Control Key",
    "Alt Key",
    "Shift Key",
    "Win Key",
    "Web Site",
    "Web FTP",
    "Repeat Prompt Start",
    "Change Directory/Folder",
    "Delete File",
    "Copy File",
    "Rename File",
    "Macro Playback Speed",
    "Activation",
};

inline constexpr std::string_view CommandName(int number) { return kCommandNames[number - 1]; }

// Strings that the records hold up to 255 characters of.
inline constexpr size_t kRecordString = 255;

// A text run exactly as it stands in the macro text, key tokens included.
struct TTextRec {
  std::string text;
  bool operator==(const TTextRec&) const = default;
};

struct TDateTimeRec {
  uint8_t kind = 1;        // 1 date, 0 time
  int format = 1;          // 1..51 for dates, 1..26 for times
  bool leading_zeros = true;
  bool future = true;
  int days = 0;            // 0..999
  bool operator==(const TDateTimeRec&) const = default;
};

struct TDelayRec {
  double unit = 1.0;    // 1.0 seconds, 2.0 milliseconds
  double amount = 0.0;  // seconds with two decimals, or whole milliseconds
  bool operator==(const TDelayRec&) const = default;
};

struct TPauseRec {
  int kind = 1;  // 1 basic, 2 complex
  int left = 0;
  int top = 0;
  std::string message;
  bool operator==(const TPauseRec&) const = default;
};

struct TRepeatRec {
  int kind = 1;   // 1 repeat start, 2 repeat prompt start, 3 repeat end, 4 repeat counter
  int value = 0;  // the count (kind 1), the counter width 1..4 (kind 4), else 0
  bool operator==(const TRepeatRec&) const = default;
};

struct TSpeedRec {
  int kind = 1;          // 1 keystroke, 2 mouse, 3 playback
  int milliseconds = 0;  // kinds 1 and 2
  double factor = 1.0;   // kind 3
  bool operator==(const TSpeedRec&) const = default;
};

struct TLaunchRec {
  int kind = 1;  // 1 activate window, 2 launch program, 3 launch and activate, 4 activate or launch
  std::string title;
  std::string program;
  std::string parameters;
  int wait_seconds = 0;  // kinds 3 and 4
  bool operator==(const TLaunchRec&) const = default;
};

struct TSoundRec {
  int kind = 1;  // 1 beep, 2 wave file
  std::string wave_file;
  bool wait = true;  // "<WAV1:" and a beep wait, "<WAV2:" does not
  bool operator==(const TSoundRec&) const = default;
};

// A macro file, text file, web or FTP address, or remark.
struct TStringRec {
  std::string text;
  bool operator==(const TStringRec&) const = default;
};

struct TSizePosRec {
  std::string title;  // empty when the current window is meant
  int kind = 1;       // 1 resize, 2 reposition
  bool current_window = false;
  int first = 0;   // width or left
  int second = 0;  // height or top
  bool operator==(const TSizePosRec&) const = default;
};

struct TWindowRec {
  std::string title;  // empty when the current window is meant
  int action = 1;  // 1 maximise, 2 minimise, 3 restore, 4 close, 5 hide, 6 show, 7 shut down
  bool current_window = false;
  bool operator==(const TWindowRec&) const = default;
};

// Mouse actions: 1 move, 2..5 left click, double click, down, up, 6..9 the same for the right
// button, 10..13 for the middle button, 14 wheel forward, 15 wheel backward.
struct TMouseRec {
  int x = 0;
  int y = 0;
  int wheel_clicks = 0;
  int action = 1;
  bool window_relative = true;
  bool operator==(const TMouseRec&) const = default;
};

struct TClipRec {
  int kind = 1;  // 1 start copy, 2 end copy, 3 file copy, 4 copy, 5 paste
  std::string file;  // kind 3
  bool operator==(const TClipRec&) const = default;
};

struct TFileOpRec {
  int kind = 1;  // 1 change folder, 2 copy, 3 rename, 4 delete
  std::string path;         // the folder, the file, or the source / old name
  std::string second_path;  // the target or new name (kinds 2 and 3)
  bool operator==(const TFileOpRec&) const = default;
};

struct TKeyStateRec {
  int code = 1;  // 1 Control down, 2 Control up, 3 Alt down, 4 Alt up, 5 Shift down, ... 8 Win up
  bool operator==(const TKeyStateRec&) const = default;
};

// The record a script line owns.
using ScriptParams = std::variant<TTextRec, TDateTimeRec, TDelayRec, TPauseRec, TRepeatRec,
                                  TSpeedRec, TLaunchRec, TSoundRec, TStringRec, TSizePosRec,
                                  TWindowRec, TMouseRec, TClipRec, TFileOpRec, TKeyStateRec>;

}  // namespace quillomat::language
