/*
 * Turns command-line arguments into start-up effects and changes to the settings record. Switch
 * names are matched by folding only the ASCII letters of the argument to upper case, so the path
 * after "/F" keeps its case. ProcessParams runs ProcessParam on each argument and merges the
 * results, and settings are written into the record as each switch is met. FileSwitches passes the
 * "/F" arguments through the same ReadFileSwitch check but keeps the problem text that
 * ProcessParam drops.
 */
#include "startup/command_line.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace quillomat::startup {
namespace {

// The second argument must already be upper case: only the first is folded, and only a..z, so any
// other byte matches only itself.
bool EqualsUpper(std::string_view argument, std::string_view upper) {
  if (argument.size() != upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const char c = argument[i];
    if ((c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) != upper[i]) return false;
  }
  return true;
}

bool StartsWithUpper(std::string_view argument, std::string_view upper) {
  return argument.size() >= upper.size() && EqualsUpper(argument.substr(0, upper.size()), upper);
}

// A whole number 1..98 made of digits only, or 0.
int SyncMinutes(std::string_view text) {
  // An empty number gives 0, which ProcessParam treats as no number, so a bare "/SM" changes
  // nothing.
  if (text.empty()) return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checking after each digit stops a long digit string before it can overflow; "120" gives 1,
    // then 12, then 120 > 98, so 0. Leading zeros are allowed: "007" gives 7.
    if (value > 98) return 0;
  }
  return value;
}

bool IsFileSwitch(std::string_view argument) { return StartsWithUpper(argument, "/F"); }

}  // namespace

FileSwitch ReadFileSwitch(std::string_view typed) {
  namespace fs = std::filesystem;
  if (typed.empty()) return {"", "The /F switch names no macro file."};
  // File names are case-sensitive here: the path is used as typed. It is made absolute so
  // that the current file saved in the settings still names it from another folder.
  const std::string path = platform::FullPath(std::string(typed));
  std::error_code ec;
  // fs::status follows links, so a link to an existing file counts as that file; on an error the
  // status reads as not found and the later checks decide.
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_regular_file(status)) return {path, ""};
  if (fs::is_directory(status)) {
    return {"", "\"" + path + "\" is a folder, not a macro file."};
  }
  if (fs::exists(status)) {
    return {"", "\"" + path + "\" is not a file that can hold macros."};
  }
  // Reached only when nothing exists at the followed path; symlink_status looks at the link
  // itself, which singles out a link whose target is missing.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    return {"", "\"" + path + "\" is a link to a file that does not exist."};
  }
  const fs::path folder = fs::path(path).parent_path();
  if (!fs::is_directory(folder, ec)) {
    return {"", "The macro file \"" + path + "\" cannot be created: the folder \"" +
                    folder.string() + "\" does not exist."};
  }
  // A name that does not exist yet, in an existing folder, is accepted.
  return {path, ""};
}

std::vector<FileSwitch> FileSwitches(const std::vector<std::string>& arguments) {
  std::vector<FileSwitch> found;
  for (const std::string& argument : arguments) {
    if (IsFileSwitch(argument))
      found.push_back(ReadFileSwitch(std::string_view(argument).substr(2)));
  }
  return found;
}

CommandLineEffects ProcessParam(std::string_view argument, SettingsRecord& settings) {
  CommandLineEffects effects;
  // The exact-length matches keep "/B" from catching "/BA" and "/S" from catching "/SM"; any
  // argument that begins with "/F" is taken as a file switch.
  if (EqualsUpper(argument, "/HIDE")) {
    effects.hide_on_first_paint = true;
  } else if (EqualsUpper(argument, "/B")) {
    effects.browse = true;
  } else if (EqualsUpper(argument, "/S")) {
    settings.auto_sync = true;
  } else if (EqualsUpper(argument, "/BA")) {
    effects.browse_all = true;
  } else if (IsFileSwitch(argument)) {
    // A refused path comes back empty, so file_to_load stays empty and the file in use is kept.
    effects.file_to_load = ReadFileSwitch(argument.substr(2)).path;
  } else if (EqualsUpper(argument, "/N")) {
    settings.network_mode = true;
    effects.network_mode_switched_on = true;
  } else if (StartsWithUpper(argument, "/SM")) {
    if (const int minutes = SyncMinutes(argument.substr(3)); minutes >= 1) {
      settings.sync_minutes = minutes;
    }
  }
  return effects;
}

CommandLineEffects ProcessParams(const std::vector<std::string>& arguments,
                                 SettingsRecord& settings) {
  CommandLineEffects all;
  for (const std::string& argument : arguments) {
    const CommandLineEffects one = ProcessParam(argument, settings);
    all.hide_on_first_paint |= one.hide_on_first_paint;
    all.browse |= one.browse;
    all.browse_all |= one.browse_all;
    all.network_mode_switched_on |= one.network_mode_switched_on;
    // An empty result does not clear a file taken from an earlier argument.
    if (!one.file_to_load.empty()) all.file_to_load = one.file_to_load;
  }
  return all;
}

}  // namespace quillomat::startup
