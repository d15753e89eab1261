#pragma once

// What "qlx report" and "qlx print" share: the --sort option and the macros of a file in the
// order of the main window's list.

#include <optional>
#include <string>
#include <vector>

#include "management/macro_list_sort.h"
#include "startup/settings.h"
#include "store/macro_record.h"

namespace quillomat::cli {

// The value of "--sort P,A,S" into sort; the usage problem when it is missing or not three
// permutations of 123, 123 and 12345.
std::optional<std::string> ReadSortOption(const std::optional<std::string>& value,
                                          std::optional<management::SortStrings>& sort);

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
