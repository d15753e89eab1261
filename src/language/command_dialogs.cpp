/*
 * Reads the numbers typed into command dialog boxes and formats the numbers that their tokens
 * write; each function stands alone and keeps no state.
 */
#include "language/command_dialogs.h"

#include <cstdio>
#include <cstdlib>

namespace quillomat::language {

std::optional<int> WholeNumber(const std::string& raw) {
  const std::string t = Trimmed(raw);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  // A lone sign or an empty box is refused, and more than 9 digits is refused before the loop, so
  // value is at most 999,999,999 and the int never overflows.
  if (i == t.size() || t.size() - i > 9) return std::nullopt;
  int value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
  }
  return negative ? -value : value;
}

std::optional<double> DecimalNumber(const std::string& raw) {
  const std::string t = Trimmed(raw);
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      ++digits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Digits on both sides of the point count toward the limit of 15; "." or "-" alone has no digits
  // and is refused, and strtod then reads the whole checked text, sign included.
  if (digits == 0 || digits > 15) return std::nullopt;
  return std::strtod(t.c_str(), nullptr);
}

std::string ZeroPadded(int value, int width) {
  std::string text = std::to_string(value);
  // ZeroPadded(42, 4) gives "0042"; text already as wide as the width or wider is returned
  // unchanged.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string result = text;
  // Four characters means one digit before the point: 1.5 gives "1.50" and then "01.50", while
  // 10.25 ("10.25") and -1.5 ("-1.50") already have five and stay as they are.
  if (result.size() == 4) result.insert(0, "0");
  return result;
}

}  // namespace quillomat::language
