#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "startup/settings.h"

namespace quillomat::startup {

// What the start-up must do for the switches of the command line. The settings that switches
// change ("/S", "/N", "/SM") go straight into the SettingsRecord.
struct CommandLineEffects {
  bool hide_on_first_paint = false;       // "/HIDE"
  bool browse = false;                    // "/B"
  bool browse_all = false;                // "/BA"
  bool network_mode_switched_on = false;  // "/N": the network companion file is to be set up
  // "/F": the macro file to make current and load at once (absolute path, case as typed);
  // empty when none, or when the path cannot be a macro file (see ReadFileSwitch).
  std::string file_to_load;

  bool operator==(const CommandLineEffects&) const = default;
};

// What "/F" + path names. An existing regular file is opened; a name that does not exist
// yet, in a folder that exists, becomes a new macro file (the load creates it, with the system
// macros). A folder, a FIFO, a device, a link that leads nowhere, a name in a folder that does
// not exist, and no name at all cannot be a macro file: `problem` says why, and the file in
// use stays.
struct FileSwitch {
  std::string path;     // absolute, case as typed; empty when refused
  std::string problem;  // empty when accepted

  bool operator==(const FileSwitch&) const = default;
};
FileSwitch ReadFileSwitch(std::string_view path);

// The "/F" arguments of a command line, first to last.
std::vector<FileSwitch> FileSwitches(const std::vector<std::string>& arguments);

// One command-line argument. The switch is matched in any case, in the order "/HIDE", "/B",
// "/S", "/BA", "/F"+path, "/N", "/SM"+number; the first match decides. "/F" with a path that
// cannot be a macro file and "/SM" without a whole number 1..98 are ignored here, as is
// anything else.
CommandLineEffects ProcessParam(std::string_view argument, SettingsRecord& settings);

// Every argument, first to last: the flags add up and a later "/F" wins over an earlier one.
CommandLineEffects ProcessParams(const std::vector<std::string>& arguments,
                                 SettingsRecord& settings);

}  // namespace quillomat::startup
