#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "store/recent_files.h"

namespace quillomat::management {

inline constexpr char kNoMacros[] = "No hot keys have been added yet.  Please add one first.";
inline constexpr char kNoSelection[] = "No hot key selected.  Please select one.";
inline constexpr char kInvalidFileType[] = "Invalid file type selected.";
inline constexpr char kActivateText[] = "Acti&vate Macro";
inline constexpr char kDeactivateText[] = "Deacti&vate Macro";
inline constexpr char kActivateHint[] = "Activate Macro";
inline constexpr char kDeactivateHint[] = "Deactivate Macro";
inline constexpr char kModifyText[] = "Modify &Directly";
inline constexpr char kModifyPopupText[] = "Mo&dify Popup Menu";
inline constexpr char kModifyHint[] = "Modify Macro Directly";
inline constexpr char kModifyPopupHint[] = "Modify Macro Popup Menu";

// One command of the menus, the button panel and the tool bar.
struct CommandState {
  bool enabled = true;
  bool checked = false;
  std::string text;  // the menu text with its accelerator
  std::string hint;  // the tool bar button's hint, where it has one

  bool operator==(const CommandState&) const = default;
};

// What each command of the main window looks like now. The view shows those commands that
// the program has; the others are kept so that their rules stay in one place.
struct MainCommands {
  // File
  CommandState new_file{true, false, "&New File", "New Macro File"};
  CommandState open_file{true, false, "&Open File", "Open Macro File"};
  // The tool bar's "Open Macro File" is held off in both browse modes, the menu item only in
  // Browse All mode.
  bool open_file_button = true;
  CommandState hide{false, false, "&Hide Quillomat 98", ""};
  CommandState output{true, false, "O&utput Macro Information", ""};
  CommandState print{true, false, "&Print Macro List", "Print Macro List"};
  CommandState printer_font{true, false, "Printer &Font", ""};
  CommandState printer_setup{true, false, "Printer &Setup", ""};
  // The tool bar's "Print Macro List" is held off in both browse modes, the menu item only in
  // Browse All mode.
  bool print_button = true;
  CommandState terminate{true, false, "&Terminate Quillomat 98", ""};
  std::array<CommandState, store::kRecentFileCount> last_files;  // text empty: not shown
  // Macros
  CommandState add{true, false, "&Add Macro", "Add Macro"};
  CommandState copy{true, false, "Cop&y Macro", "Copy Macro"};
  CommandState scripting{true, false, "&Scripting Editor", "Modify Macro Using Scripting Editor"};
  CommandState modify{true, false, kModifyText, kModifyHint};
  CommandState recapture{true, false, "Re&capture Macro", "Recapture Macro"};
  CommandState rename{true, false, "Rena&me Macro", "Rename Macro"};
  CommandState activate{true, false, kActivateText, kActivateHint};
  CommandState remove{true, false, "&Remove Macro", "Delete Macro"};
  CommandState quick_info{true, false, "&Quick Info", ""};
  CommandState import_macros{true, false, "&Import Macros", "Import Macros"};
  CommandState export_macros{true, false, "E&xport Macros", "Export Macros"};
  CommandState sort{true, false, "S&ort", "Sort Order"};
  // Remap
  CommandState remap{true, false, "&Remap", ""};
  // Options
  CommandState appearance{true, false, "&Appearance", "Appearance"};
  CommandState network{true, false, "&Network", ""};
  CommandState trigwords{true, false, "Trig&words", ""};
  CommandState capture{true, false, "&Capture", ""};
  CommandState scheduler{true, false, "&Scheduler", ""};
  CommandState show_date{true, false, "&Show Date && Time", ""};
  CommandState alarm{true, false, "&Alarm", ""};
  CommandState timer_interval{true, false, "&Timer Interval", ""};
  CommandState screen_saver{true, false, "Screen Sa&ver", ""};
  CommandState disable_screen_saver{true, false, "&Disable if using Timed Macros", ""};
  CommandState use_tray{true, false, "Place in System &Tray", ""};
  // Tools and Help
  CommandState restore_key_hooks{true, false, "Restore &Keyboard Hooks", ""};
  CommandState restore_mouse_hooks{true, false, "Restore &Mouse Hooks", ""};
  CommandState about{true, false, "&About", ""};
  // The button panel as a whole (its buttons follow their commands).
  bool panel_enabled = true;

  bool operator==(const MainCommands&) const = default;
};

struct BrowseModes {
  bool browse = false;
  bool browse_all = false;

  bool any() const { return browse || browse_all; }
};

// The kind of the selected macro, as the commands adapt to it.
struct SelectedMacro {
  uint16_t scope = 1;
  uint16_t activation = 0;
  bool active = true;
};

// What the browse modes hold off for as long as the program runs.
void ApplyBrowseModes(MainCommands& commands, BrowseModes modes);
// The per-macro commands for a list with or without macros.
void SetButtons(MainCommands& commands, bool have_macros, BrowseModes modes);
// The commands adapted to the selected macro's kind.
void CheckTimeItem(MainCommands& commands, const SelectedMacro& macro, BrowseModes modes);
// A click on a data row: the activate command follows the macro's state, then SetButtons
// and CheckTimeItem. Nothing in the browse modes.
void RowClicked(MainCommands& commands, const SelectedMacro& macro, BrowseModes modes);
// The activate command's text and hint for a macro in that state.
void SetActivateCaption(MainCommands& commands, bool macro_active);
// The recent files' items: "&k   path" for each non-empty entry.
void SetMenuLastFiles(MainCommands& commands, const store::RecentFiles& files, BrowseModes modes);
// The tray items: "Place in System &Tray" checked as the user set it, usable while a
// notification area exists; "&Hide ..." while the program runs from the tray.
void SetTrayItems(MainCommands& commands, bool use_tray, bool tray_available, BrowseModes modes);

// "Quillomat 98 (NAME)", with the date and time when given, and the browse suffix.
std::string CaptionText(const std::string& display_name,
                        const std::optional<std::string>& date_time, BrowseModes modes);
// Where the list and the button panel go in a window of that width and client height, with
// the tool bar ("Use Speed") or the button panel.
struct ListPlace {
  int left = 0, top = 0, width = 0, height = 0;
  int panel_left = 0;  // the button panel's left edge

  bool operator==(const ListPlace&) const = default;
};
inline constexpr int kToolBarHeight = 31;
ListPlace FormResize(int window_width, int client_height, bool use_speed);

// A macro file's name ends in ".QLX" in any case.
bool HasMacroFileExtension(const std::string& path);

}  // namespace quillomat::management
