#pragma once

#include <array>
#include <string>

#include "store/macro_record.h"
#include "store/recent_files.h"

namespace quillomat::store {

// The parts of the program's settings that the macro file keeps up to date: the nickname and
// Trigword tables of the open file (indexed by macro number, entry 0 unused), the open file's
// path and the list of last files. The settings own them; the macro file only writes here.
struct MacroFileSettings {
  std::array<std::string, kMaxMacros + 1>& nicknames;
  std::array<std::string, kMaxMacros + 1>& trigwords;
  std::string& current_file;
  RecentFiles& last_files;
};

}  // namespace quillomat::store
