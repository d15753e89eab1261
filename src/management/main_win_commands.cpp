/*
 * Works out which main-window commands are enabled and what they read, from whether macros exist,
 * the selected macro's kind and the browse modes. RowClicked sets the activate caption, then calls
 * SetButtons, which ends in ApplyBrowseModes, then CheckTimeItem. Later steps override what
 * earlier ones enabled, so the browse modes have the last word. The caption, recent-file, tray and
 * layout helpers compute text and geometry on their own.
 */
#include "management/main_win_commands.h"

#include "platform/locale.h"
#include "store/macro_record.h"

namespace quillomat::management {

namespace {

// The commands that act on one macro.
std::array<CommandState*, 7> PerMacro(MainCommands& c) {
  return {&c.modify, &c.recapture, &c.remove, &c.copy, &c.rename, &c.activate, &c.scripting};
}

}  // namespace

void ApplyBrowseModes(MainCommands& c, BrowseModes modes) {
  // This function only disables, so with neither mode set every command stays as earlier setters
  // left it.
  if (!modes.any()) return;
  for (CommandState* command : PerMacro(c)) command->enabled = false;
  for (CommandState* command :
       {&c.new_file, &c.add, &c.import_macros, &c.export_macros, &c.appearance, &c.network,
        &c.trigwords, &c.capture, &c.screen_saver, &c.disable_screen_saver, &c.remap}) {
    command->enabled = false;
  }
  c.panel_enabled = false;
  c.open_file_button = false;
  c.print_button = false;
  // Browse mode alone stops here; Browse All also holds off the file, view and print items and
  // every recent-file entry.
  if (!modes.browse_all) return;
  for (CommandState* command : {&c.open_file, &c.hide, &c.quick_info, &c.scheduler, &c.show_date,
                                &c.alarm, &c.timer_interval, &c.sort, &c.use_tray, &c.output,
                                &c.print, &c.printer_setup, &c.printer_font}) {
    command->enabled = false;
  }
  for (CommandState& file : c.last_files) file.enabled = false;
}

void SetButtons(MainCommands& c, bool have_macros, BrowseModes modes) {
  const bool enable = have_macros && !modes.any();
  for (CommandState* command : PerMacro(c)) command->enabled = enable;
  if (have_macros && modes.any()) {
    c.import_macros.enabled = false;
    c.export_macros.enabled = false;
  }
  // Quick Info stays usable in plain Browse mode but not in Browse All.
  c.quick_info.enabled = have_macros && !modes.browse_all;
  ApplyBrowseModes(c, modes);
}

void CheckTimeItem(MainCommands& c, const SelectedMacro& macro, BrowseModes modes) {
  const bool popup = macro.scope == store::kScopePopupMenu;
  c.modify.text = popup ? kModifyPopupText : kModifyText;
  c.modify.hint = popup ? kModifyPopupHint : kModifyHint;
  // System-scope macros, like any browse mode, leave all six edit commands off; rename is not
  // touched here.
  if (modes.any() || macro.scope == store::kScopeSystem) {
    for (CommandState* command :
         {&c.recapture, &c.scripting, &c.copy, &c.modify, &c.remove, &c.activate}) {
      command->enabled = false;
    }
    return;
  }
  c.copy.enabled = c.modify.enabled = c.remove.enabled = c.activate.enabled = true;
  // A timed macro that is not a popup menu gets copy, modify, remove, activate and scripting, but
  // not recapture.
  c.recapture.enabled = !popup && macro.activation != store::kTimedMacro;
  c.scripting.enabled = !popup;
}

void SetActivateCaption(MainCommands& c, bool macro_active) {
  c.activate.text = macro_active ? kDeactivateText : kActivateText;
  c.activate.hint = macro_active ? kDeactivateHint : kActivateHint;
}

void RowClicked(MainCommands& c, const SelectedMacro& macro, BrowseModes modes) {
  if (modes.any()) return;
  SetActivateCaption(c, macro.active);
  SetButtons(c, true, modes);
  CheckTimeItem(c, macro, modes);
}

void SetMenuLastFiles(MainCommands& c, const store::RecentFiles& files, BrowseModes modes) {
  for (size_t k = 0; k < files.size(); ++k) {
    // For k=0 holding "a.qlx", the text becomes "&1   a.qlx", so 1 is the accelerator; an empty
    // entry gets empty text and is not shown.
    c.last_files[k].text = files[k].empty() ? "" : "&" + std::to_string(k + 1) + "   " + files[k];
    c.last_files[k].enabled = !modes.browse_all;
  }
}

void SetTrayItems(MainCommands& c, bool use_tray, bool tray_available, BrowseModes modes) {
  c.use_tray.checked = use_tray;
  c.use_tray.enabled = tray_available && !modes.browse_all;
  c.hide.enabled = use_tray && tray_available && !modes.browse_all;
}

std::string CaptionText(const std::string& display_name,
                        const std::optional<std::string>& date_time, BrowseModes modes) {
  std::string caption = "Quillomat 98 (" + display_name + ")";
  if (date_time) caption += "     " + *date_time;
  if (modes.browse_all) {
    caption += "    (Browse All Mode)";
  } else if (modes.browse) {
    caption += "    (Browse Mode)";
  }
  return caption;
}

ListPlace FormResize(int window_width, int client_height, bool use_speed) {
  // With width 640 and client height 480, the tool bar case gives {4, 35, 628, 440, 479}. Without
  // it, the list leaves 171 pixels for the panel: {4, 4, 469, 471, 479}.
  if (use_speed) return {4, 35, window_width - 12, client_height - 40, window_width - 161};
  return {4, 4, window_width - 171, client_height - 9, window_width - 161};
}

bool HasMacroFileExtension(const std::string& path) {
  // Only the last four characters are upper-cased, so "a.qlx" matches; a path under four
  // characters fails before substr runs.
  return path.size() >= 4 && platform::Cp1252Upper(path.substr(path.size() - 4)) == ".QLX";
}

}  // namespace quillomat::management
