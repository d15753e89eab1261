#pragma once

#include <optional>
#include <string>
#include <vector>

#include "management/macro_list_sort.h"

namespace quillomat::cli {

// "--NAME VALUE" or "--NAME=VALUE" at args[i]. False when args[i] is another argument; true
// otherwise, with value set (nothing when the value is missing) and i on the last argument used.
bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::optional<std::string>& value);

// The value of "--sort P,A,S" into sort; the usage problem when it is missing or not three
// permutations of 123, 123 and 12345.
std::optional<std::string> ReadSortOption(const std::optional<std::string>& value,
                                          std::optional<management::SortStrings>& sort);

// An argument that is no known option: the one macro file, into path. The usage problem when it
// looks like an option or a macro file was given already.
std::optional<std::string> TakeMacroFile(const std::string& arg, std::optional<std::string>& path);

}  // namespace quillomat::cli
