#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillomat::cli {

// "--NAME VALUE" or "--NAME=VALUE" at args[i]. False when args[i] is another argument; true
// otherwise, with value set (nothing when the value is missing) and i on the last argument used.
bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::optional<std::string>& value);

}  // namespace quillomat::cli
