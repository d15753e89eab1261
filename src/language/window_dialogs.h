#pragma once

// The command dialogs for the mouse, windows, programs, the pause box and held keys, apart
// from their widgets. Each is driven by the values of its controls (strings as typed, choices
// as the codes of its result record); a refusal names the control, by its object name, that
// gets the focus. Defaults() presets a new command typed into a macro editor, FromRecord() a
// script line, new (from the record a new line of that command starts with) or being changed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "language/command_dialogs.h"
#include "language/macro_text.h"
#include "language/script_records.h"
#include "platform/processes.h"
#include "platform/windows.h"

namespace quillomat::language {

// Refusals of these dialogs. The last two keep text parameters from breaking their tokens: a
// ">" would end the command early and the rest would be typed, and the command as a whole must
// fit its 255 characters.
inline constexpr char kInvalidWheelClicks[] =
    "Invalid number of wheel clicks specified.  Please correct.";
inline constexpr char kInvalidX[] = "Invalid X Position specified.  Please correct.";
inline constexpr char kInvalidY[] = "Invalid Y Position specified.  Please correct.";
inline constexpr char kNoWindowTitle[] = "No Window title specified.  Please correct";
inline constexpr char kInvalidWidth[] =
    "Invalid width specified.  Width must be 10 or greater.  Please correct.";
inline constexpr char kInvalidHeight[] =
    "Invalid height specified.  Height must be 30 or greater.  Please correct.";
inline constexpr char kInvalidLeft[] = "Invalid left position specified.  Please correct.";
inline constexpr char kInvalidTop[] = "Invalid top position specified.  Please correct.";
inline constexpr char kNoTitleEntry[] = "No entry made for Window Title.  Please correct.";
inline constexpr char kProgramMissing[] =
    "Specified Path and Program does not exist.  Please correct.";
inline constexpr char kNegativeDelay[] = "Value must be greater than zero.";
inline constexpr char kInvalidPauseTop[] =
    "Invalid Top Window Coordinate entered.  Please correct.";
inline constexpr char kInvalidPauseLeft[] =
    "Invalid Left Window Coordinate entered.  Please correct.";
inline constexpr char kClosingBracket[] =
    "The character \">\" ends a command and cannot be used here.  Please correct.";
inline constexpr char kCommandTooLong[] =
    "The command would be longer than 255 characters.  Please shorten it.";

// The longest result token.
inline constexpr size_t kMaxResultToken = 255;

// --- the window picker ---------------------------------------------------------------------

// Titles of the desktop's titled windows, sorted (without regard to case), each once.
std::vector<std::string> WindowTitles(const std::vector<platform::WindowInfo>& windows);

// Finds a program by its file name on the search path: its full path, or empty.
using ProgramFinder = std::function<std::string(const std::string& name)>;
// The first executable file called name (as written, else in lower case, as the process list
// gives names in upper case) in the folders of search_path (":"-separated, as $PATH).
std::string FindOnSearchPath(const std::string& name, const std::string& search_path);
// The programs that run now and can be launched again by their path: the programs of the
// windows (their files as named) and the running programs, each found by find; sorted, once each.
std::vector<std::string> ProgramPaths(const std::vector<platform::WindowInfo>& windows,
                                      const std::vector<std::string>& running,
                                      const ProgramFinder& find);

// What the window pickers offer, read from the desktop when a dialog is opened.
struct WindowChoices {
  std::vector<std::string> titles;
  std::vector<std::string> programs;  // full paths

  static WindowChoices FromDesktop(platform::Windows& windows, platform::Processes& processes);
};

// --- "Mouse Commands" ------------------------------------------------------------------------

struct MouseControls {
  int action = 1;  // TMouseRec's action codes: 1 move, 2..13 buttons, 14 and 15 the wheel
  bool window_relative = false;
  std::string x, y, wheel_clicks;

  bool operator==(const MouseControls&) const = default;
};

class TDoMouse : public CommandDialog<TMouseRec> {
 public:
  static constexpr char kCaption[] = "Mouse Commands";
  static constexpr char kHelpKeyword[] = "Mouse Commands";
  static constexpr int kMaxCoordinate = 30000;
  static constexpr int kCoordinateLength = 5;
  static constexpr int kWheelLength = 3;

  static MouseControls Defaults();
  static MouseControls FromRecord(const TMouseRec& record);
  std::optional<FormRefusal> OkButtonClick(const MouseControls& controls);
};

// --- the "Window" panel of the next two --------------------------------------------------------

// The window a command is for: the one in front when it plays, or one named by (part of) its
// title.
struct WindowChoice {
  bool current_window = false;
  std::string title;

  bool operator==(const WindowChoice&) const = default;
};

// --- "Size or Position a Window" ---------------------------------------------------------------

struct SizeItControls {
  WindowChoice window;
  int kind = 1;  // 1 resize, 2 position
  // Width and height, or left and top.
  std::string first, second;

  bool operator==(const SizeItControls&) const = default;
};

class TDoSizeIt : public CommandDialog<TSizePosRec> {
 public:
  static constexpr char kCaption[] = "Size or Position a Window";
  static constexpr char kHelpKeyword[] = "Size or Position";
  static constexpr int kValueLength = 4;
  static constexpr int kTitleLength = 100;

  static SizeItControls Defaults();
  static SizeItControls FromRecord(const TSizePosRec& record);
  std::optional<FormRefusal> OkButtonClick(const SizeItControls& controls);
};

// --- "System Commands" ---------------------------------------------------------------------------

struct SystemCommandControls {
  // 1 maximise, 2 minimise, 3 restore, 4 close, 5 hide, 6 show, 7 shut down the program
  int action = 1;
  WindowChoice window;

  bool operator==(const SystemCommandControls&) const = default;
};

class TDoSystemCommand : public CommandDialog<TWindowRec> {
 public:
  static constexpr char kCaption[] = "System Commands";
  static constexpr char kHelpKeyword[] = "System Commands";
  static constexpr int kTitleLength = 100;

  static SystemCommandControls Defaults();
  static SystemCommandControls FromRecord(const TWindowRec& record);
  std::optional<FormRefusal> OkButtonClick(const SystemCommandControls& controls);
};

// --- "Activate/Launch Program" -------------------------------------------------------------------

struct ActiveControls {
  int action = 4;  // 1 activate, 2 launch, 3 launch and activate, 4 activate or launch
  std::string title, program, parameters, delay;

  bool operator==(const ActiveControls&) const = default;
};

class TDoActive : public CommandDialog<TLaunchRec> {
 public:
  static constexpr char kCaption[] = "Activate/Launch Program";
  static constexpr char kHelpKeyword[] = "Activating Windows";
  static constexpr int kTitleLength = 100;
  static constexpr int kDelayLength = 2;

  static ActiveControls Defaults();
  static ActiveControls FromRecord(const TLaunchRec& record);
  // The control that has the focus when the dialog is shown.
  static const char* FirstField(const ActiveControls& controls);
  std::optional<FormRefusal> OkButtonClick(const ActiveControls& controls);
};

// --- "Pause Window" ------------------------------------------------------------------------------

struct PausePosControls {
  int kind = 2;  // 1 basic, 2 complex
  std::string top, left, message;

  bool operator==(const PausePosControls&) const = default;
};

class TDoPausePos : public CommandDialog<TPauseRec> {
 public:
  static constexpr char kCaption[] = "Pause Window";
  static constexpr char kHelpKeyword[] = "Macro Pause";
  static constexpr int kCoordinateLength = 3;
  static constexpr int kMessageLength = 180;

  static PausePosControls Defaults();
  static PausePosControls FromRecord(const TPauseRec& record);
  std::optional<FormRefusal> OkButtonClick(const PausePosControls& controls);
};

// --- "Keys Up Or Down" ---------------------------------------------------------------------------

struct KeyUpDownControls {
  // 1 Control down, 2 Control up, 3 Alt down, 4 Alt up, 5 Shift down, 6 Shift up, 7 Win down,
  // 8 Win up; 0 when none is chosen, on which "&Ok" closes without a command.
  int code = 0;

  bool operator==(const KeyUpDownControls&) const = default;
};

class TDoKeyUpDown : public CommandDialog<TKeyStateRec> {
 public:
  static constexpr char kCaption[] = "Keys Up Or Down";
  static constexpr char kHelpKeyword[] = "Keys Up Or Down";

  static KeyUpDownControls Defaults() { return {}; }
  static KeyUpDownControls FromRecord(const TKeyStateRec& record) { return {record.code}; }
  std::optional<FormRefusal> OkButtonClick(const KeyUpDownControls& controls);
};

}  // namespace quillomat::language
