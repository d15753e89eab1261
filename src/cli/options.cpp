/*
 * Provides the option helpers that list and other commands share: TakeOption recognises "--name
 * value" and "--name=value", ReadSortOption turns a --sort value into three sort orders, and
 * TakeMacroFile accepts a single non-option path. Each returns a usage problem as text, or
 * nothing, so callers can forward it to their usage message.
 */
#include "cli/options.h"

namespace quillomat::cli {

namespace {

// Splits at the first two commas; the third part takes the rest. For "213,123,12345" that gives
// "213", "123" and "12345", while "1,2,3,4" makes the scope "3,4", which fails the permutation
// check.
std::optional<management::SortStrings> ParseSortOption(const std::string& text) {
  const size_t first = text.find(',');
  const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
  if (second == std::string::npos) return std::nullopt;
  management::SortStrings s{text.substr(0, first), text.substr(first + 1, second - first - 1),
                            text.substr(second + 1)};
  if (!management::IsSortPermutation(s.primary, 3) ||
      !management::IsSortPermutation(s.activation, 3) ||
      !management::IsSortPermutation(s.scope, 5)) {
    return std::nullopt;
  }
  return s;
}

}  // namespace

std::optional<std::string> ReadSortOption(const std::optional<std::string>& value,
                                          std::optional<management::SortStrings>& sort) {
  if (!value) return "--sort needs P,A,S";
  sort = ParseSortOption(*value);
  if (sort) return std::nullopt;
  return "--sort takes three orders P,A,S, permutations of 123, 123 and 12345, not '" + *value +
         "'";
}

// The length and '=' tests keep a longer option from matching by prefix: with name "--sort",
// "--sorted" has 'e' after the name and is not taken. "--sort=" yields an empty value.
bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::optional<std::string>& value) {
  const std::string& a = args[i];
  if (a == name) {
    // When the name is last, value becomes nullopt and i stays put; the option is still reported
    // as taken.
    value = i + 1 < args.size() ? std::optional<std::string>(args[++i]) : std::nullopt;
    return true;
  }
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

// Refuses a second path instead of replacing the first; a lone "-" is accepted as a path.
std::optional<std::string> TakeMacroFile(const std::string& arg, std::optional<std::string>& path) {
  if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + arg + "'";
  if (path) return "expected one macro file";
  path = arg;
  return std::nullopt;
}

}  // namespace quillomat::cli
