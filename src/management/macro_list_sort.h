#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillomat::management {

// The three orders the list sorts by, each a string of distinct digits in priority order:
// primary 1 activation, 2 nickname, 3 scope; activation 1 hot key, 2 Trigword, 3 timed macro;
// scope 1 global, 2 window, 3 program, 4 popup menu, 5 system (the scope values themselves).
struct SortStrings {
  std::string primary = "123";
  std::string activation = "123";
  std::string scope = "12345";

  bool operator==(const SortStrings&) const = default;
};

// True when text holds each of the digits 1..length exactly once.
bool IsSortPermutation(const std::string& text, int length);

// The orders as the list uses them: a string that is not a permutation of its digits (a
// hand-edited settings file) sorts as its default instead of reading past its end.
SortStrings UsableSortStrings(const SortStrings& strings);

// What the list sorts one macro by: the copies the index and the name tables hold.
struct SortFields {
  uint16_t activation = 0;
  uint16_t scope = 0;
  std::string nickname;
  std::string scope_name;  // the index's 20-character copy
  std::string trigword;
};

// The composite key of a macro. Each part starts with a prefix that ranks the macro's kind by
// its place in the order string ("A" sorts below "z"), so keys compare as plain byte strings.
std::string SortKey(const SortFields& fields, const SortStrings& strings);

// The row order: element r - 1 is the macro number (1-based, the position in macros) shown in
// row r. Quicksort on the keys; macros with equal keys may come out in any order.
std::vector<int> SortMacros(const std::vector<SortFields>& macros, const SortStrings& strings);

// The row (1-based) that shows the macro, or -1.
int ReverseSort(const std::vector<int>& row_macro, int macro);

// "Primary Sort" after a right-click on header column 1, 2 or 3 ("132", "213", "321"), or
// nothing when its first digit already names that column or the column sorts nothing.
std::string HeaderPrimarySort(const std::string& primary, int column);

}  // namespace quillomat::management
