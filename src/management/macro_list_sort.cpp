/*
 * Builds a byte-comparable key for each macro from its activation, nickname and scope, ordered by
 * the three sort strings, and quicksorts macro numbers alongside those keys to give the list's row
 * order. SortKey first swaps any malformed string for its default through UsableSortStrings, so
 * ActivationKey and ScopeKey can read three and four digits without checking lengths. ReverseSort
 * maps a macro back to its row, and HeaderPrimarySort picks a new primary order for a header
 * click.
 */
#include "management/macro_list_sort.h"

#include <utility>

#include "platform/locale.h"
#include "store/hotkey_catalogue.h"
#include "store/macro_record.h"

namespace quillomat::management {

namespace {

constexpr size_t kNicknameLength = 50;
constexpr size_t kTrigwordLength = 10;
constexpr size_t kScopeNameLength = 20;

// Prefixes by position in the activation order and in the scope order.
constexpr const char* kActivationPrefix[] = {"AAAA", "AAAz", "AAz"};
// The fifth place in the scope order has no entry here: that scope, like a value missing from the
// first four digits, keeps kNoScopePrefix "AAz", which sorts after "AAAz".
constexpr const char* kScopePrefix[] = {"AAAAAA", "AAAAAz", "AAAAz", "AAAz"};
constexpr const char* kNoScopePrefix = "AAz";

std::string Upper(const std::string& text, size_t length) {
  return platform::Cp1252Upper(std::string_view(text).substr(0, length));
}

// Hot key is kind 1, Trigword 2 and timed 3, the activation order's digits. With order "312" a
// timed macro gets "AAAA", a hot key "AAAz" plus its name, and a Trigword "AAz" plus its first 10
// characters in upper case.
std::string ActivationKey(const SortFields& f, const std::string& order) {
  char kind = '1';
  if (f.activation == store::kTimedMacro) {
    kind = '3';
  } else if (f.activation == store::kTrigwordMacro) {
    kind = '2';
  }
  std::string key;
  for (int i = 0; i < 3; ++i) {
    if (order[static_cast<size_t>(i)] == kind) {
      key = kActivationPrefix[i];
      break;
    }
  }
  if (kind == '2') return key + Upper(f.trigword, kTrigwordLength);
  if (kind == '1') return key + store::HotKeyName(f.activation);
  return key;
}

std::string ScopeKey(const SortFields& f, const std::string& order) {
  std::string key = kNoScopePrefix;
  for (int i = 0; i < 4; ++i) {
    if (order[static_cast<size_t>(i)] - '0' == f.scope) {
      key = kScopePrefix[i];
      break;
    }
  }
  // Global, popup menu and system keys are the prefix alone; window and program keys add the scope
  // name's first 20 characters in upper case, so macros of one rank group by name.
  if (f.scope == store::kScopeGlobal || f.scope == store::kScopePopupMenu ||
      f.scope == store::kScopeSystem) {
    return key;
  }
  return key + Upper(f.scope_name, kScopeNameLength);
}

// Sorts keys ascending and swaps rows in step, so rows[i] stays the macro whose key is keys[i];
// left and right are inclusive indices, and the caller starts with a range of at least two.
void QuickSort(std::vector<std::string>& keys, std::vector<int>& rows, int left, int right) {
  int i = left;
  int j = right;
  // The pivot keeps the whole key: a pivot cut short would let j run past the left end when
  // the middle key is the smallest one.
  const std::string pivot = keys[static_cast<size_t>((left + right) / 2)];
  do {
    while (keys[static_cast<size_t>(i)] < pivot) ++i;
    while (pivot < keys[static_cast<size_t>(j)]) --j;
    if (i <= j) {
      std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
      std::swap(rows[static_cast<size_t>(i)], rows[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) QuickSort(keys, rows, left, j);
  if (i < right) QuickSort(keys, rows, i, right);
}

}  // namespace

// With length 3, "132" passes while "12", "112" and "104" fail; seen covers the digits up to 9.
bool IsSortPermutation(const std::string& text, int length) {
  if (static_cast<int>(text.size()) != length) return false;
  bool seen[10] = {};
  for (char c : text) {
    const int digit = c - '0';
    if (digit < 1 || digit > length || seen[digit]) return false;
    seen[digit] = true;
  }
  return true;
}

SortStrings UsableSortStrings(const SortStrings& strings) {
  const SortStrings defaults;
  return {IsSortPermutation(strings.primary, 3) ? strings.primary : defaults.primary,
          IsSortPermutation(strings.activation, 3) ? strings.activation : defaults.activation,
          IsSortPermutation(strings.scope, 5) ? strings.scope : defaults.scope};
}

std::string SortKey(const SortFields& fields, const SortStrings& strings) {
  const SortStrings s = UsableSortStrings(strings);
  const std::string activation = ActivationKey(fields, s.activation);
  const std::string scope = ScopeKey(fields, s.scope);
  const std::string nickname = Upper(fields.nickname, kNicknameLength);
  const char p1 = s.primary[0];
  const char p2 = s.primary[1];
  // The first digit of primary picks the leading part and the second the next; the part left over
  // comes last, so "231" gives nickname + scope + activation.
  if (p1 == '2') return nickname + (p2 == '1' ? activation + scope : scope + activation);
  if (p1 == '1') return activation + (p2 == '2' ? nickname + scope : scope + nickname);
  return scope + (p2 == '2' ? nickname + activation : activation + nickname);
}

std::vector<int> SortMacros(const std::vector<SortFields>& macros, const SortStrings& strings) {
  const int n = static_cast<int>(macros.size());
  std::vector<int> rows(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i + 1;
  // No macros give an empty order and one macro gives {1}, without building any keys.
  if (n < 2) return rows;
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(n));
  for (const auto& m : macros) keys.push_back(SortKey(m, strings));
  QuickSort(keys, rows, 0, n - 1);
  return rows;
}

int ReverseSort(const std::vector<int>& row_macro, int macro) {
  for (size_t r = 0; r < row_macro.size(); ++r) {
    if (row_macro[r] == macro) return static_cast<int>(r) + 1;
  }
  return -1;
}

std::string HeaderPrimarySort(const std::string& primary, int column) {
  static constexpr const char* kOrders[] = {"132", "213", "321"};
  // Column 0, any column past 3, and a click on the column already sorted first leave the order
  // alone: with primary "213", column 2 returns empty.
  if (column < 1 || column > 3) return {};
  if (!primary.empty() && primary[0] == static_cast<char>('0' + column)) return {};
  return kOrders[column - 1];
}

}  // namespace quillomat::management
