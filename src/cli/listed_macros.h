#pragma once

// The macros of a file in the order of the main window's list, for "qlx list --sorted",
// "qlx report" and "qlx print".

#include <optional>
#include <string>
#include <vector>

#include "management/macro_list_sort.h"
#include "startup/settings.h"
#include "store/macro_record.h"

namespace quillomat::cli {

struct ListedMacros {
  std::vector<store::MacroRecord> rows;  // in the list's order
  startup::SettingsRecord settings;      // the settings file's (its defaults when there is none)
  std::string failure;                   // one line for standard error, when it failed
};

// Reads the macro file (only reads: a missing file is not created) and the settings file, and
// sorts the macros as the main window's list does: by sort, or the settings' orders.
ListedMacros ReadListedMacros(const std::string& path,
                              const std::optional<management::SortStrings>& sort);

}  // namespace quillomat::cli
