#include "cli/options.h"

namespace quillomat::cli {

bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::optional<std::string>& value) {
  const std::string& a = args[i];
  if (a == name) {
    value = i + 1 < args.size() ? std::optional<std::string>(args[++i]) : std::nullopt;
    return true;
  }
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace quillomat::cli
