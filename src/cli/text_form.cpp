/*
 * Converts macro records to a line-based text dump and reads such a dump back. DumpRecords writes
 * a header with the format line, then one section per record: either a [record N] section with
 * every field as a number, or a readable [macro] section with names for values and only the fields
 * that are set. ParseDump reads either kind line by line and gathers each section's fields into a
 * Section. When the next header or the end of the text arrives, it builds a MacroRecord from that
 * Section with BuildRecord. Only after every section is built does ResolveItems turn menu item
 * names into 1-based macro numbers, because a name may refer to a later section. The formatters
 * and parsers come in pairs, and a formatter falls back to numbers or raw bits when its readable
 * form would not read back to the same bytes.
 */
#include "cli/text_form.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "platform/escaped_text.h"
#include "platform/local_time.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::cli {

using store::MacroRecord;

namespace {

// Upper-case digits indexed by a nibble, used by HexBytes and the bits form; the parsers read hex
// digits of either case.
constexpr char kHex[] = "0123456789ABCDEF";

// Two hex digits per byte with a space between bytes, so {0x0A, 0xFF} gives "0A FF", the form
// ParseHexBytes reads back for the reserved fields.
std::string HexBytes(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Each byte as a decimal number, separated by spaces, as ParseDecimalBytes reads it: {1, 0, 12}
// gives "1 0 12".
std::string DecimalBytes(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += std::to_string(bytes[i]);
  }
  return out;
}

// The shortest decimal form that reads back to the same double; the raw bits when there is
// none (NaN, infinities).
std::string DoubleText(const store::LeDouble& d) {
  const double v = d.Get();
  char buf[64];
  // to_chars with no format gives the shortest text that reads back. The check below compares
  // bytes, not values, because == would fail for every NaN and would treat -0.0 and 0.0 as equal.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, end);
  double back = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
  if (ec == std::errc() && parsed.ec == std::errc() && std::memcmp(&back, &v, sizeof v) == 0) {
    return text;
  }
  // Bytes go out from index 7 down to 0, so the 16 digits read as one hex number whose lowest byte
  // is bytes[0], the order ParseDouble restores; bytes 01 02 .. 08 give "bits 0x0807060504030201".
  std::string bits = "bits 0x";
  for (int i = 7; i >= 0; --i) {
    bits += kHex[d.bytes[i] >> 4];
    bits += kHex[d.bytes[i] & 15];
  }
  return bits;
}

// The macro text, broken after each line break so that a diff shows changed lines.
std::string QuotedText(const std::string& text) {
  // Each piece ends just after its '\n' and is quoted on its own. Later pieces are indented seven
  // spaces, the width of "text = ", so they line up under the first quote and ParseDump reads them
  // as a continued string. "a\nb" becomes the quoted pieces "a\n" and "b".
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (!out.empty()) out += "\n       ";
    out += QuoteBytes(std::string_view(text).substr(start, end - start));
    start = end;
  }
  // Empty text yields no pieces, hence the explicit empty quotes, so the field still has a value
  // that Unquote accepts.
  return out.empty() ? "\"\"" : out;
}

bool IsPopupMenu(const MacroRecord& r) { return r.scope.Get() == store::kScopePopupMenu; }

// Field parsers: each returns an error text, empty when the value was taken.
std::optional<uint64_t> ParseUnsigned(std::string_view v) {
  // from_chars takes no sign or leading space and reports a value past 64 bits as out of range, so
  // "+5", " 5", "5x" and "" all give nullopt.
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || v.empty()) return std::nullopt;
  return n;
}

// Splits on spaces only; runs of spaces, and leading or trailing ones, produce no empty words, so
// "  0A  FF " gives two words. A tab stays inside its word.
std::vector<std::string_view> Words(std::string_view v) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && v[i] == ' ') ++i;
    size_t j = i;
    while (j < v.size() && v[j] != ' ') ++j;
    if (j > i) words.push_back(v.substr(i, j - i));
    i = j;
  }
  return words;
}

// Rejects whatever ParseUnsigned rejects, plus any value above max; *out is written only on
// success.
std::string ParseNumber(std::string_view v, uint32_t max, uint32_t* out) {
  const auto n = ParseUnsigned(v);
  if (!n || *n > max) return "expected a whole number from 0 to " + std::to_string(max);
  *out = static_cast<uint32_t>(*n);
  return {};
}

// Needs exactly n words of exactly two hex digits each, so "A" or "0A0B" fails even where the
// total digit count would fit.
std::string ParseHexBytes(std::string_view v, uint8_t* out, size_t n) {
  const auto words = Words(v);
  const std::string want = "expected " + std::to_string(n) + " hexadecimal bytes (such as 0A)";
  if (words.size() != n) return want;
  for (size_t i = 0; i < n; ++i) {
    if (words[i].size() != 2) return want;
    unsigned b = 0;
    auto [end, ec] = std::from_chars(words[i].data(), words[i].data() + 2, b, 16);
    if (ec != std::errc() || end != words[i].data() + 2) return want;
    out[i] = static_cast<uint8_t>(b);
  }
  return {};
}

// Like ParseHexBytes but with decimal words from 0 to 255, so "1 2 256" fails on its last word.
std::string ParseDecimalBytes(std::string_view v, uint8_t* out, size_t n) {
  const auto words = Words(v);
  const std::string want = "expected " + std::to_string(n) + " numbers from 0 to 255";
  if (words.size() != n) return want;
  for (size_t i = 0; i < n; ++i) {
    const auto b = ParseUnsigned(words[i]);
    if (!b || *b > 255) return want;
    out[i] = static_cast<uint8_t>(*b);
  }
  return {};
}

std::string ParseDouble(std::string_view v, store::LeDouble* out) {
  // This is the raw form DoubleText writes when a value does not read back. The size check demands
  // all 16 digits, so "bits 0x1" is refused even though it parses.
  if (v.starts_with("bits 0x")) {
    const std::string_view hex = v.substr(7);
    uint64_t bits = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size()) {
      return "expected 16 hexadecimal digits after \"bits 0x\"";
    }
    // Byte i takes bits 8i to 8i+7, so the last two digits land in bytes[0], mirroring the order
    // DoubleText writes.
    for (int i = 0; i < 8; ++i) out->bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return {};
  }
  double d = 0;
  // A decimal value must use up the whole trimmed text: "1.5 days" fails because from_chars stops
  // at the space.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
    return "expected a number of days (such as 46095.5) or \"bits 0x\" and 16 hex digits";
  }
  out->Set(d);
  return {};
}

// Reads one quoted string; appends its bytes to out.
std::string Unquote(std::string_view v, std::string* out) {
  // Only the bytes between the outer quotes are read. They are appended, not assigned, so a string
  // field continued over several lines collects every piece into one value.
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return "expected a quoted string";
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    const char c = v[i];
    // A bare quote would make the end of the string ambiguous, so QuoteBytes writes it as \" and
    // this refuses the bare form.
    if (c == '"') return "a quote inside a string must be written \\\"";
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    // Here i is the backslash; i + 2 >= size means it sits just before the closing quote, which
    // would otherwise be taken as the escaped character.
    if (i + 2 >= v.size()) return "a string ends in a lone backslash";
    const char e = v[++i];
    switch (e) {
      case '\\':
      case '"':
        out->push_back(e);
        break;
      case 'r':
        out->push_back('\r');
        break;
      case 'n':
        out->push_back('\n');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 'x': {
        unsigned b = 0;
        const char* p = v.data() + i + 1;
        // After ++i, i is at the 'x'. Both digits, at i+1 and i+2, must come before the closing
        // quote, which needs i + 3 < size, so "\x4" just before the quote fails instead of reading
        // the quote.
        auto [end, ec] = i + 3 < v.size() ? std::from_chars(p, p + 2, b, 16)
                                          : std::from_chars_result{p, std::errc::invalid_argument};
        if (ec != std::errc() || end != p + 2) return "\\x must be followed by two hex digits";
        out->push_back(static_cast<char>(b));
        // Skips the two digits; the loop's ++i then moves past the second one.
        i += 2;
        break;
      }
      default:
        return std::string("unknown escape \\") + e;
    }
  }
  return {};
}

// Only spaces and tabs count as blanks; ParseDump strips a trailing '\r' before calling this.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Values with names. A table may list other spellings after a value's own name; dump writes
// the first, load reads any of them in any case.
struct Named {
  uint32_t value;
  std::string_view name;
};

// NameOrNumber returns the first entry with a value, so the order of a table decides what a dump
// writes. A value missing from a table is written as a number and read back as one.
constexpr Named kScopes[] = {{store::kScopeGlobal, "GLOBAL"},
                             {store::kScopeWindow, "Window"},
                             {store::kScopeProgram, "Program"},
                             {store::kScopePopupMenu, "Popup Menu"},
                             {store::kScopeSystem, "SYSTEM"}};
constexpr Named kScheduleKinds[] = {{store::kAtStartup, "At Startup"},
                                    {store::kOnce, "Once"},
                                    {store::kHourly, "Hourly"},
                                    {store::kDaily, "Daily"},
                                    {store::kWeekly, "Weekly"},
                                    {store::kMonthly, "Monthly"},
                                    {store::kEveryMinutes, "Every N Minutes"}};
constexpr Named kYesNo[] = {{0, "No"}, {1, "Yes"}};
// The full names come first, so dumps write "Sunday"; the short forms after them are accepted only
// when loading. Sunday is 1 here, while kFlagDays counts from Monday as 0.
constexpr Named kWeekDays[] = {{1, "Sunday"},   {2, "Monday"}, {3, "Tuesday"},  {4, "Wednesday"},
                               {5, "Thursday"}, {6, "Friday"}, {7, "Saturday"}, {1, "Sun"},
                               {2, "Mon"},      {3, "Tue"},    {4, "Wed"},      {5, "Thu"},
                               {6, "Fri"},      {7, "Sat"}};
// The day flags run Monday .. Sunday.
constexpr Named kFlagDays[] = {{0, "Mon"},      {1, "Tue"},       {2, "Wed"},      {3, "Thu"},
                               {4, "Fri"},      {5, "Sat"},       {6, "Sun"},      {0, "Monday"},
                               {1, "Tuesday"},  {2, "Wednesday"}, {3, "Thursday"}, {4, "Friday"},
                               {5, "Saturday"}, {6, "Sunday"}};
// ParseActivation tries these two before the hot key catalogue, so they win over a catalogue entry
// spelled the same way.
constexpr std::string_view kTimedName = "Timed Macro";
constexpr std::string_view kTrigwordName = "Trigword";

// Lengths must match first; then each byte is compared through std::tolower, so "yes" matches
// "Yes".
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A linear scan. nullopt means no name matched, and ParseNamed turns that into a message listing
// the table.
std::optional<uint32_t> FindName(std::string_view v, std::span<const Named> table) {
  for (const Named& n : table) {
    if (SameIgnoringCase(v, n.name)) return n.value;
  }
  return std::nullopt;
}

// Gives the first name listed for v, else v in decimal, so 9 in kYesNo is written "9" and
// ParseNamed reads it back as a number.
std::string NameOrNumber(uint32_t v, std::span<const Named> table) {
  for (const Named& n : table) {
    if (n.value == v) return std::string(n.name);
  }
  return std::to_string(v);
}

// Empty text is not all digits, so an empty value goes to the name lookup and gets its error
// message.
bool AllDigits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number up to max, or one of the table's names.
std::string ParseNamed(std::string_view v, uint32_t max, std::span<const Named> table,
                       uint32_t* out) {
  // Text made only of digits is a number bounded by max; anything else must be a name. With
  // kYesNo, "2" gives 2 and "yes" gives 1.
  if (AllDigits(v)) return ParseNumber(v, max, out);
  if (const auto n = FindName(v, table)) {
    *out = *n;
    return {};
  }
  std::string names;
  std::vector<uint32_t> seen;
  for (const Named& n : table) {
    // Aliases share a value, so the message lists only each value's first name: for kWeekDays it
    // names the seven full days, not "Sun".
    if (std::find(seen.begin(), seen.end(), n.value) != seen.end()) continue;
    seen.push_back(n.value);
    names += names.empty() ? "" : ", ";
    names += n.name;
  }
  return "expected " + names + " or a whole number from 0 to " + std::to_string(max);
}

// The catalogue by lower-case name; the first index of a name that two entries share.
const std::map<std::string, int>& CatalogueByName() {
  // Built once on first use. emplace keeps the existing entry on a clash, so when two catalogue
  // names differ only in case, the lower index owns the name.
  static const std::map<std::string, int> by_name = [] {
    std::map<std::string, int> m;
    for (int i = 0; i < store::kCatalogueSize; ++i) m.emplace(Lower(store::HotKeyName(i)), i);
    return m;
  }();
  return by_name;
}

std::string ActivationText(uint16_t v) {
  if (v == store::kTimedMacro) return std::string(kTimedName);
  if (v == store::kTrigwordMacro) return std::string(kTrigwordName);
  // Indexes at or past the catalogue size have no name and fall through to the number.
  if (v < store::kCatalogueSize) {
    const std::string name = store::HotKeyName(v);
    const auto& by_name = CatalogueByName();
    // Only a name that reads back to this very entry.
    if (!AllDigits(name) && Trim(name) == name) {
      if (auto it = by_name.find(Lower(name)); it != by_name.end() && it->second == v) return name;
    }
  }
  return std::to_string(v);
}

std::string ParseActivation(std::string_view v, uint32_t* out) {
  // Precedence is digits first, bounded to 65535, then the two fixed names, then the catalogue in
  // any case.
  if (AllDigits(v)) return ParseNumber(v, 65535, out);
  if (SameIgnoringCase(v, kTimedName)) {
    *out = store::kTimedMacro;
    return {};
  }
  if (SameIgnoringCase(v, kTrigwordName)) {
    *out = store::kTrigwordMacro;
    return {};
  }
  // Lower-casing the input matches the lower-case keys of CatalogueByName, so "ctrl+alt+h" finds
  // the entry spelled Ctrl+Alt+H.
  if (auto it = CatalogueByName().find(Lower(v)); it != CatalogueByName().end()) {
    *out = static_cast<uint32_t>(it->second);
    return {};
  }
  return "expected a hot key's name as \"qlx catalogue\" lists it (such as Ctrl+Alt+H), "
         "Timed Macro, Trigword or a whole number from 0 to 65535";
}

// Day flags: the names of the days whose flag is 1 when every flag is 0 or 1, else the numbers.
std::string DayFlagsText(const uint8_t* flags) {
  // A flag of 2 cannot be shown as a name, so then all seven flags go out as numbers.
  // {1,0,1,0,0,0,0} gives "Mon Wed"; {2,0,0,0,0,0,0} gives "2 0 0 0 0 0 0".
  if (!std::all_of(flags, flags + 7, [](uint8_t f) { return f <= 1; })) {
    return DecimalBytes(flags, 7);
  }
  std::string out;
  for (int d = 0; d < 7; ++d) {
    if (flags[d]) out += (out.empty() ? "" : " ") + NameOrNumber(d, kFlagDays);
  }
  return out;
}

std::string ParseDayFlags(std::string_view v, uint8_t* flags) {
  const auto words = Words(v);
  // The first word decides the form: digits mean seven numbers read by ParseDecimalBytes;
  // otherwise every word must be a day name.
  if (!words.empty() && AllDigits(words[0])) return ParseDecimalBytes(v, flags, 7);
  // Days not named stay 0. Naming a day twice sets its flag again, and a trailing comma is
  // dropped, so "Mon, Wed" reads like "Mon Wed".
  std::fill(flags, flags + 7, 0);
  for (auto w : words) {
    if (!w.empty() && w.back() == ',') w.remove_suffix(1);
    const auto d = FindName(w, kFlagDays);
    if (!d) return "expected day names (Mon Tue Wed Thu Fri Sat Sun) or 7 numbers from 0 to 255";
    flags[*d] = 1;
  }
  return {};
}

// A date as 2026-03-14T15:09:26 (.123 when it has milliseconds) when that reads back to the
// very same double; else as DoubleText.
std::string DateText(const store::LeDouble& d) {
  const double v = d.Get();
  if (std::isfinite(v) && v > -600000.0 && v < 2958466.0) {  // years 257 .. 9999
    // The date form is used only if converting back gives the same bits. A value that the
    // broken-down time cannot reproduce exactly falls back to DoubleText, so a dump never changes
    // the stored value.
    const platform::LocalTime t = platform::FromDayCount(v);
    const double back = platform::ToDayCount(t);
    if (std::memcmp(&back, &v, sizeof v) == 0) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                    t.hour, t.minute, t.second);
      std::string text = buf;
      // Milliseconds are written only when nonzero, always as three digits, so 250 ms gives
      // ".250".
      if (t.millisecond) {
        std::snprintf(buf, sizeof buf, ".%03d", t.millisecond);
        text += buf;
      }
      return text;
    }
  }
  return DoubleText(d);
}

// Reads N digits at *p.
bool Digits(std::string_view v, size_t* p, size_t n, int* out) {
  // Consumes exactly n digits and moves *p past them; on failure *p is unchanged.
  if (*p + n > v.size() || !AllDigits(v.substr(*p, n))) return false;
  *out = 0;
  for (size_t i = 0; i < n; ++i) *out = *out * 10 + (v[*p + i] - '0');
  *p += n;
  return true;
}

std::string ParseDate(std::string_view v, store::LeDouble* out) {
  // Text that does not start with four digits and a dash goes to ParseDouble, so a plain day
  // count, or the bits form that DateText can fall back to, is still accepted.
  if (v.size() < 10 || v[4] != '-' || !AllDigits(v.substr(0, 4))) return ParseDouble(v, out);
  const std::string want =
      "expected a date and time such as 2026-03-14T15:09:26 (or 2026-03-14 15:09:26.250)";
  platform::LocalTime t;
  size_t p = 0;
  // Consumes the given separator if it is next and reports whether it was there.
  auto sep = [&](char c) { return p < v.size() && v[p] == c ? (++p, true) : false; };
  if (!Digits(v, &p, 4, &t.year) || !sep('-') || !Digits(v, &p, 2, &t.month) || !sep('-') ||
      !Digits(v, &p, 2, &t.day)) {
    return want;
  }
  // A bare date such as 2026-03-14 skips the whole time part.
  if (p < v.size()) {
    if (!sep('T') && !sep(' ')) return want;
    if (!Digits(v, &p, 2, &t.hour) || !sep(':') || !Digits(v, &p, 2, &t.minute)) return want;
    // Seconds are optional, so "15:09" is read; a colon with no two digits after it is an error.
    if (sep(':') && !Digits(v, &p, 2, &t.second)) return want;
    if (sep('.')) {
      const size_t start = p;
      while (p < v.size() && p - start < 3 && v[p] >= '0' && v[p] <= '9') ++p;
      if (p == start) return want;
      int ms = 0;
      for (size_t i = start; i < start + 3; ++i) ms = ms * 10 + (i < p ? v[i] - '0' : 0);
      t.millisecond = ms;
    }
    if (p != v.size()) return want;
  }
  // year_month_day::ok checks the day against the month's length and leap years, so 2026-02-29 is
  // refused here. The digit counts alone bound hour and minute only to 99, hence the explicit
  // limits.
  const std::chrono::year_month_day ymd{std::chrono::year{t.year},
                                        std::chrono::month{static_cast<unsigned>(t.month)},
                                        std::chrono::day{static_cast<unsigned>(t.day)}};
  if (!ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return "no such date or time of day";
  }
  out->Set(platform::ToDayCount(t));
  return {};
}

// A popup menu's item: a macro number, or the nickname or label of a section of the text.
struct ItemRef {
  // The line the item was written on, so ResolveItems can report a bad name where it appears.
  int line = 0;
  // When true, name holds the item and waits for ResolveItems; otherwise number holds it.
  bool by_name = false;
  uint32_t number = 0;
  std::string name;
};

// As many macro numbers as the text area of a record holds after the count.
constexpr size_t kMaxMenuItems = (sizeof MacroRecord::macro_text - 2) / 2;

// Reads the items of one line: quoted names and macro numbers, apart by spaces or commas.
std::string ParseItems(std::string_view v, int line, std::vector<ItemRef>* items) {
  // Each pass skips separators and takes one item. A quoted item is scanned to its closing quote,
  // stepping over any escaped character so that \" does not end it; Unquote then checks and
  // decodes the escapes.
  size_t i = 0;
  while (true) {
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == ',')) ++i;
    if (i >= v.size()) return {};
    ItemRef item;
    item.line = line;
    size_t j = i;
    if (v[i] == '"') {
      for (j = i + 1; j < v.size() && v[j] != '"'; ++j) {
        if (v[j] == '\\') ++j;
      }
      if (j >= v.size()) return "a name that is not closed by a quote";
      ++j;
      item.by_name = true;
      if (auto err = Unquote(v.substr(i, j - i), &item.name); !err.empty()) return err;
    } else {
      while (j < v.size() && v[j] != ' ' && v[j] != '\t' && v[j] != ',') ++j;
      const auto n = ParseUnsigned(v.substr(i, j - i));
      if (!n || *n > 65535) {
        return "expected the quoted nickname or label of a macro, or a macro number from 0 to "
               "65535, not " +
               std::string(v.substr(i, j - i));
      }
      item.number = static_cast<uint32_t>(*n);
    }
    items->push_back(std::move(item));
    // The items vector is shared by the field's first line and its continuation lines, so this
    // limit counts items across all of them. kMaxMenuItems is how many two-byte numbers fit after
    // a two-byte count.
    if (items->size() > kMaxMenuItems) {
      return "at most " + std::to_string(kMaxMenuItems) + " items";
    }
    i = j;
  }
}

// One field of a section as read, with its line kept for error messages.
struct Entry {
  int line = 0;
  std::string value;           // a string field's bytes, or the trimmed text of any other value
  std::vector<ItemRef> items;  // the items field's items, from its continuation lines too
};

// These values are quoted in the text and decoded by Unquote as they are read. label is one of
// them, though kFields leaves it out.
bool IsStringField(std::string_view key) {
  return key == "nickname" || key == "scope_name" || key == "trigword" || key == "text" ||
         key == "icon_name" || key == "label";
}

// The fields of a record in the order BuildRecord checks them and NumberedRecord writes them. When
// several fields are bad, the first one in this list is reported, whatever their order in the
// text.
constexpr const char* kFields[] = {"nickname",
                                   "scope_name",
                                   "trigword",
                                   "activation",
                                   "scope",
                                   "active",
                                   "reserved1",
                                   "text",
                                   "items",
                                   "icon_name",
                                   "schedule_kind",
                                   "day_flags",
                                   "hour",
                                   "minute",
                                   "month",
                                   "day_of_month",
                                   "minute_past_hour",
                                   "interval",
                                   "day_of_week",
                                   "year",
                                   "pm",
                                   "top_most_only",
                                   "last_modified",
                                   "reserved2"};

// What a [macro] section must give; the other fields are zero or empty when left out.
bool IsRequired(std::string_view key) {
  // A numbered section needs every field instead; these four are needed in a [macro] section as
  // well.
  return key == "nickname" || key == "activation" || key == "scope" || key == "active";
}

// label belongs only to [macro] sections. It names a section for menu items and goes into no
// record field.
bool IsField(std::string_view key) {
  if (key == "label") return true;
  for (const char* f : kFields) {
    if (key == f) return true;
  }
  return false;
}

// Compares the byte count of the decoded value with the capacity, so a longer value is refused
// rather than cut.
template <int kCapacity>
std::string SetString(const Entry& e, store::PString<kCapacity>* field) {
  if (e.value.size() > kCapacity) {
    return "at most " + std::to_string(kCapacity) + " characters, not " +
           std::to_string(e.value.size());
  }
  field->Set(e.value);
  return {};
}

// One section of the text: a [macro] or an older [record N].
struct Section {
  // header_line stays 0 until a header is read, which tells ParseDump's finish_section that there
  // is nothing to build.
  int header_line = 0;
  bool numbered = false;  // [record N]: every field is written
  std::map<std::string, Entry> fields;
};

// What resolving the menus needs of a record read from its section.
struct Built {
  // Kept in step with ParseDump's records vector: one entry per record, at the same index.
  bool menu = false;
  std::vector<ItemRef> items;
  int header_line = 0;
  std::optional<std::string> label;
};

// Builds one record from its fields; on a fault sets *line to the field's line.
std::string BuildRecord(const Section& s, MacroRecord* r, Built* b, int* line) {
  // *line starts at the header and moves to each field as it is examined. On a failure it points
  // at that field, or at the header when a field is missing.
  b->header_line = s.header_line;
  *line = s.header_line;
  uint32_t scope = 0;
  // Scope is read before the loop because it decides whether the record takes text or items.
  if (auto it = s.fields.find("scope"); it != s.fields.end()) {
    *line = it->second.line;
    if (auto err = ParseNamed(it->second.value, 65535, kScopes, &scope); !err.empty()) {
      return "scope: " + err;
    }
  }
  const bool menu = scope == store::kScopePopupMenu;
  b->menu = menu;
  if (auto it = s.fields.find("label"); it != s.fields.end()) b->label = it->second.value;
  for (const char* key : kFields) {
    const std::string k = key;
    // The one field that does not fit the scope is refused if given and otherwise skipped, even in
    // a numbered section: a numbered menu has items and no text.
    if (k == (menu ? "text" : "items")) {
      if (auto it = s.fields.find(k); it != s.fields.end()) {
        *line = it->second.line;
        return menu ? "a Popup Menu macro (scope 4) has items, not text"
                    : "only a Popup Menu macro (scope 4) has items";
      }
      continue;
    }
    auto it = s.fields.find(k);
    if (it == s.fields.end()) {
      *line = s.header_line;
      // A numbered section needs every other field; a [macro] section needs only the four from
      // IsRequired. Fields left out keep whatever the record passed in holds.
      if (s.numbered || IsRequired(k)) return "the record has no " + k + " field";
      continue;
    }
    const Entry& e = it->second;
    *line = e.line;
    std::string err;
    uint32_t n = 0;
    // These helpers parse e.value into n and call set only on success, leaving err for the check
    // at the end of the loop. byte() makes a setter that narrows to one byte, which the max of 255
    // keeps lossless.
    auto number = [&](uint32_t max, auto set) {
      err = ParseNumber(e.value, max, &n);
      if (err.empty()) set(n);
    };
    auto named = [&](uint32_t max, std::span<const Named> table, auto set) {
      err = ParseNamed(e.value, max, table, &n);
      if (err.empty()) set(n);
    };
    auto byte = [](uint8_t* field) {
      return [field](uint32_t v) { *field = static_cast<uint8_t>(v); };
    };
    // Keys are distinct, so for each k at most one of these tests matches.
    if (k == "nickname") err = SetString(e, &r->nickname);
    if (k == "scope_name") err = SetString(e, &r->scope_name);
    if (k == "trigword") err = SetString(e, &r->trigword);
    if (k == "icon_name") err = SetString(e, &r->icon_name);
    if (k == "text") {
      // Besides the length limit, the text may hold no NUL byte, which Unquote would otherwise let
      // in through \x00.
      if (e.value.size() > store::kMaxMacroText) {
        err = "the macro text has " + std::to_string(e.value.size()) + " characters; at most " +
              std::to_string(store::kMaxMacroText);
      } else if (e.value.find('\0') != std::string::npos) {
        err = "the macro text cannot hold a NUL byte (\\x00)";
      } else {
        r->SetText(e.value);
      }
    }
    // Names are not resolved here, because a name may belong to a section further down;
    // ResolveItems handles them once every section is built.
    if (k == "items") b->items = e.items;
    if (k == "activation") {
      err = ParseActivation(e.value, &n);
      if (err.empty()) r->activation.Set(n);
    }
    // scope was parsed above the loop; this only stores it.
    if (k == "scope") r->scope.Set(scope);
    if (k == "active") named(255, kYesNo, byte(&r->active));
    if (k == "reserved1") err = ParseHexBytes(e.value, r->reserved1, sizeof r->reserved1);
    if (k == "schedule_kind") {
      named(65535, kScheduleKinds, [&](uint32_t v) { r->schedule_kind.Set(v); });
    }
    if (k == "day_flags") err = ParseDayFlags(e.value, r->day_flags);
    if (k == "hour") number(255, byte(&r->hour));
    if (k == "minute") number(255, byte(&r->minute));
    if (k == "month") number(255, byte(&r->month));
    if (k == "day_of_month") number(255, byte(&r->day_of_month));
    if (k == "minute_past_hour") number(255, byte(&r->minute_past_hour));
    if (k == "interval") number(65535, [&](uint32_t v) { r->interval.Set(v); });
    if (k == "day_of_week") named(255, kWeekDays, byte(&r->day_of_week));
    if (k == "year") number(65535, [&](uint32_t v) { r->year.Set(v); });
    if (k == "pm") named(255, kYesNo, byte(&r->pm));
    if (k == "top_most_only") named(255, kYesNo, byte(&r->top_most_only));
    if (k == "last_modified") err = ParseDate(e.value, &r->last_modified);
    if (k == "reserved2") err = ParseHexBytes(e.value, r->reserved2, sizeof r->reserved2);
    if (!err.empty()) return k + ": " + err;
  }
  return {};
}

// Turns the menus' names into macro numbers: a name must be the nickname or label of exactly
// one section.
std::string ResolveItems(const std::vector<Built>& built, std::vector<MacroRecord>& records,
                         int* line) {
  // Each record is listed under its nickname and, when different, its label. Listing it under both
  // when they are equal would make its own name look shared.
  std::map<std::string, std::vector<size_t>> by_name;
  // built and records have the same length and order, because finish_section pushes to both.
  for (size_t i = 0; i < built.size(); ++i) {
    const std::string nickname = records[i].nickname.Get();
    by_name[nickname].push_back(i);
    if (built[i].label && *built[i].label != nickname) by_name[*built[i].label].push_back(i);
  }
  for (size_t r = 0; r < built.size(); ++r) {
    const Built& b = built[r];
    if (!b.menu) continue;
    std::vector<uint16_t> numbers;
    for (const ItemRef& item : b.items) {
      *line = item.line;
      if (!item.by_name) {
        // Number items pass through as written, with no check that such a macro exists.
        numbers.push_back(static_cast<uint16_t>(item.number));
        continue;
      }
      const auto it = by_name.find(item.name);
      if (it == by_name.end()) {
        return "items: no macro has the nickname or label " + QuoteBytes(item.name);
      }
      // Two sections sharing the name make the item ambiguous. The error lists their header lines
      // so the reader can add a label and name that instead.
      if (it->second.size() > 1) {
        std::string lines;
        for (size_t i : it->second) {
          lines += (lines.empty() ? "" : ", ") + std::to_string(built[i].header_line);
        }
        return "items: " + QuoteBytes(item.name) + " is the nickname or label of " +
               std::to_string(it->second.size()) + " macros (the sections at lines " + lines +
               "); give the one meant a label (label = \"...\") and name that";
      }
      // Macro numbers count from 1 in file order, so the section at index 0 is macro 1.
      const size_t number = it->second.front() + 1;
      if (number > 65535) {
        return "items: " + QuoteBytes(item.name) + " is macro " + std::to_string(number) +
               "; a menu holds macro numbers up to 65535";
      }
      numbers.push_back(static_cast<uint16_t>(number));
    }
    // Only menu records are rewritten; the others keep what BuildRecord gave them.
    records[r].SetMenuItems(numbers);
  }
  return {};
}

}  // namespace

// Escapes through platform::EscapeBytes, then puts a backslash before each quote mark that passed
// through, because Unquote refuses a bare quote inside a string.
std::string QuoteBytes(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : platform::EscapeBytes(bytes)) {
    if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

// An empty value gives "key =" with no trailing space.
void Line(std::string* out, std::string_view key, const std::string& value) {
  *out += key;
  *out += value.empty() ? " =" : " = ";
  *out += value;
  *out += '\n';
}

// The older form: [record N] and every field, as numbers.
void NumberedRecord(const MacroRecord& r, int n, std::string* out) {
  // Writes raw numbers only, no names, so the section reads back field for field. n is the 1-based
  // position that ParseDump demands in the header.
  auto line = [&](const char* key, const std::string& value) { Line(out, key, value); };
  *out += "\n[record " + std::to_string(n) + "]\n";
  line("nickname", QuoteBytes(r.nickname.Get()));
  line("scope_name", QuoteBytes(r.scope_name.Get()));
  line("trigword", QuoteBytes(r.trigword.Get()));
  line("activation", std::to_string(r.activation.Get()));
  line("scope", std::to_string(r.scope.Get()));
  line("active", std::to_string(r.active));
  line("reserved1", HexBytes(r.reserved1, sizeof r.reserved1));
  if (IsPopupMenu(r)) {
    std::string items;
    for (uint16_t item : r.MenuItems()) items += (items.empty() ? "" : " ") + std::to_string(item);
    line("items", items);
  } else {
    line("text", QuotedText(r.Text()));
  }
  line("icon_name", QuoteBytes(r.icon_name.Get()));
  line("schedule_kind", std::to_string(r.schedule_kind.Get()));
  line("day_flags", DecimalBytes(r.day_flags, sizeof r.day_flags));
  line("hour", std::to_string(r.hour));
  line("minute", std::to_string(r.minute));
  line("month", std::to_string(r.month));
  line("day_of_month", std::to_string(r.day_of_month));
  line("minute_past_hour", std::to_string(r.minute_past_hour));
  line("interval", std::to_string(r.interval.Get()));
  line("day_of_week", std::to_string(r.day_of_week));
  line("year", std::to_string(r.year.Get()));
  line("pm", std::to_string(r.pm));
  line("top_most_only", std::to_string(r.top_most_only));
  line("last_modified", DoubleText(r.last_modified));
  line("reserved2", HexBytes(r.reserved2, sizeof r.reserved2));
}

// How a menu names each macro it holds: by its nickname when no other macro has that nickname,
// else by a label ("macro 7", its number in this dump) that no nickname takes. Empty for a
// macro that no menu holds.
std::vector<std::string> MenuNames(const std::vector<MacroRecord>& records,
                                   std::vector<bool>* labelled) {
  // taken starts with every nickname, shared ones included, so a generated label never equals any
  // nickname; each new label is added so none repeats.
  std::vector<std::string> names(records.size());
  labelled->assign(records.size(), false);
  std::map<std::string, int> nicknames;
  for (const MacroRecord& r : records) ++nicknames[r.nickname.Get()];
  std::set<std::string> taken;
  for (const auto& [nickname, count] : nicknames) taken.insert(nickname);
  for (const MacroRecord& r : records) {
    if (!IsPopupMenu(r)) continue;
    for (uint16_t item : r.MenuItems()) {
      // Items outside 1 to size name no macro in this dump and stay numbers. An item already named
      // by an earlier menu keeps that name, so every menu refers to it the same way.
      if (item == 0 || item > records.size() || !names[item - 1].empty()) continue;
      const std::string nickname = records[item - 1].nickname.Get();
      // A unique, non-empty nickname serves as the name. If macros 3 and 5 are both "Copy", a menu
      // holding 3 gets "macro 3", and "macro 3 (2)" if some nickname is already "macro 3".
      if (!nickname.empty() && nicknames[nickname] == 1) {
        names[item - 1] = nickname;
        continue;
      }
      std::string label = "macro " + std::to_string(item);
      for (int k = 2; taken.count(label); ++k) {
        label = "macro " + std::to_string(item) + " (" + std::to_string(k) + ")";
      }
      taken.insert(label);
      names[item - 1] = label;
      (*labelled)[item - 1] = true;
    }
  }
  return names;
}

bool AllZero(const uint8_t* bytes, size_t n) {
  return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

// The readable form: names for values, and only the fields that hold something.
void ReadableRecord(const std::vector<MacroRecord>& records, size_t index,
                    const std::vector<std::string>& menu_names, bool labelled, std::string* out) {
  // label comes first so a reader sees the name that menus use. The fields then follow an order of
  // their own, which ParseDump accepts because a section is read into a map.
  const MacroRecord& r = records[index];
  auto line = [&](const char* key, const std::string& value) { Line(out, key, value); };
  auto unless_zero = [&](const char* key, uint32_t v) {
    if (v) line(key, std::to_string(v));
  };
  *out += "\n[macro]\n";
  if (labelled) line("label", QuoteBytes(menu_names[index]));
  line("nickname", QuoteBytes(r.nickname.Get()));
  line("activation", ActivationText(r.activation.Get()));
  line("scope", NameOrNumber(r.scope.Get(), kScopes));
  if (!r.scope_name.Get().empty()) line("scope_name", QuoteBytes(r.scope_name.Get()));
  if (r.top_most_only) line("top_most_only", NameOrNumber(r.top_most_only, kYesNo));
  if (!r.trigword.Get().empty()) line("trigword", QuoteBytes(r.trigword.Get()));
  line("active", NameOrNumber(r.active, kYesNo));
  if (!r.icon_name.Get().empty()) line("icon_name", QuoteBytes(r.icon_name.Get()));
  // schedule_kind is written for a timed macro even when it is 0; other records show it only when
  // it is nonzero.
  if (r.activation.Get() == store::kTimedMacro || r.schedule_kind.Get() != 0) {
    line("schedule_kind", NameOrNumber(r.schedule_kind.Get(), kScheduleKinds));
  }
  unless_zero("hour", r.hour);
  unless_zero("minute", r.minute);
  if (r.pm) line("pm", NameOrNumber(r.pm, kYesNo));
  if (!AllZero(r.day_flags, sizeof r.day_flags)) line("day_flags", DayFlagsText(r.day_flags));
  if (r.day_of_week) line("day_of_week", NameOrNumber(r.day_of_week, kWeekDays));
  unless_zero("day_of_month", r.day_of_month);
  unless_zero("month", r.month);
  unless_zero("year", r.year.Get());
  unless_zero("minute_past_hour", r.minute_past_hour);
  unless_zero("interval", r.interval.Get());
  // The bytes are tested rather than the value, so -0.0, whose sign bit is set, is still written.
  if (!AllZero(r.last_modified.bytes, sizeof r.last_modified.bytes)) {
    line("last_modified", DateText(r.last_modified));
  }
  if (!AllZero(r.reserved1, sizeof r.reserved1)) {
    line("reserved1", HexBytes(r.reserved1, sizeof r.reserved1));
  }
  if (!AllZero(r.reserved2, sizeof r.reserved2)) {
    line("reserved2", HexBytes(r.reserved2, sizeof r.reserved2));
  }
  if (IsPopupMenu(r)) {
    // One item a line, so that a diff shows the items that changed.
    std::string items;
    for (uint16_t item : r.MenuItems()) {
      if (!items.empty()) items += "\n        ";
      // MenuNames named every in-range item of every menu, so the name used here is not empty; 0
      // or a number past the last record is written as a number. Continuation lines are indented
      // eight spaces, the width of "items = ".
      items += item >= 1 && item <= records.size() ? QuoteBytes(menu_names[item - 1])
                                                   : std::to_string(item);
    }
    line("items", items);
  } else if (!r.Text().empty()) {
    line("text", QuotedText(r.Text()));
  }
}

}  // namespace

// The source passes through DisplayText into a comment line. The format line after it is the first
// thing ParseDump checks.
std::string DumpRecords(const std::vector<MacroRecord>& records, std::string_view source,
                        DumpForm form) {
  std::string out = "# qlx dump of " + DisplayText(source) + ": " + std::to_string(records.size()) +
                    (records.size() == 1 ? " record\n" : " records\n") +
                    std::string(kDumpFormatLine) + "\n";
  if (form == DumpForm::kNumbers) {
    for (size_t i = 0; i < records.size(); ++i) NumberedRecord(records[i], i + 1, &out);
    return out;
  }
  out +=
      "# One [macro] section per macro, in file order; \"qlx dump --help\" explains the fields.\n";
  std::vector<bool> labelled;
  // MenuNames runs over all records first, because a macro may appear in a menu above or below it.
  const std::vector<std::string> menu_names = MenuNames(records, &labelled);
  for (size_t i = 0; i < records.size(); ++i) {
    ReadableRecord(records, i, menu_names, labelled[i], &out);
  }
  return out;
}

ParsedDump ParseDump(std::string_view text) {
  ParsedDump result;
  // Any failure drops every record built so far and returns at once, so a caller gets either all
  // records or none.
  auto fail = [&](int line, std::string error) {
    result.records.clear();
    result.error_line = line;
    result.error = std::move(error);
    return result;
  };

  bool seen_format = false;
  std::vector<Built> built;
  std::map<std::string, int> label_lines;
  Section section;
  std::string last_key;  // the field a continuation line adds to
  int fault_line = 0;
  auto finish_section = [&]() -> std::string {
    if (section.header_line == 0) return {};
    Built b;
    MacroRecord record;
    std::string err = BuildRecord(section, &record, &b, &fault_line);
    if (!err.empty()) return err;
    if (b.label) {
      // The label field must exist here, since b.label is set only from it. label_lines keeps the
      // first line each label appeared on, for the duplicate message.
      fault_line = section.fields["label"].line;
      const auto [it, added] = label_lines.emplace(*b.label, fault_line);
      if (!added) {
        return "the label " + QuoteBytes(*b.label) + " is given on line " +
               std::to_string(it->second) + " already";
      }
    }
    built.push_back(std::move(b));
    result.records.push_back(record);
    section = Section();
    return {};
  };

  int line_number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // Strips the '\r' of CRLF line ends, so the rest of the loop sees the same line either way.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view line = Trim(raw);
    // Blank and comment lines are skipped before any other rule and do not clear last_key, so they
    // may sit between a field and its continuation lines. A '#' starts a comment only as a line's
    // first non-blank character.
    if (line.empty() || line.front() == '#') continue;

    // The first line that is neither blank nor a comment must be exactly the format line, after
    // trimming.
    if (!seen_format) {
      if (line != kDumpFormatLine) {
        return fail(line_number, "not a qlx dump (the first line must be \"" +
                                     std::string(kDumpFormatLine) + "\")");
      }
      seen_format = true;
      continue;
    }
    // Indentation is read from the untrimmed line. raw is not empty here, because the trimmed line
    // is not.
    const bool indented = raw.front() == ' ' || raw.front() == '\t';
    // After items, an indented line starting with a quote or a digit adds more items to the same
    // entry. This is tested before the string rule, so a quoted item name is not taken as a
    // continued string.
    if (indented && last_key == "items" && (line.front() == '"' || AllDigits(line.substr(0, 1)))) {
      if (auto err = ParseItems(line, line_number, &section.fields["items"].items); !err.empty()) {
        return fail(line_number, "items: " + err);
      }
      continue;
    }
    if (line.front() == '"' && indented) {  // a continued string
      // last_key is cleared by every other kind of line, so a continued string must follow its
      // field or another continuation of it directly.
      if (last_key.empty() || !IsStringField(last_key)) {
        return fail(line_number, "a continued string follows no string field");
      }
      if (auto err = Unquote(line, &section.fields[last_key].value); !err.empty()) {
        return fail(line_number, err);
      }
      continue;
    }
    last_key.clear();
    if (line.front() == '[') {
      // The previous section is built only now that its last line has been seen. Its error is
      // reported at the bad field's line, not at this header.
      if (auto err = finish_section(); !err.empty()) return fail(fault_line, err);
      if (built.size() >= 100000) return fail(line_number, "too many records");
      // built.size() counts finished sections, so N is this section's 1-based place. [macro] and
      // [record N] sections may mix, and N always means the position.
      const std::string numbered = "[record " + std::to_string(built.size() + 1) + "]";
      if (line == numbered) {
        section.numbered = true;
      } else if (line.starts_with("[record ")) {
        return fail(line_number, "expected " + numbered +
                                     " (a [record N] section must be macro N; a [macro] section "
                                     "is numbered by its place)");
      } else if (line != "[macro]") {
        return fail(line_number, "expected [macro]");
      }
      section.header_line = line_number;
      continue;
    }
    // Splits at the first '=', so a value may itself contain '='.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail(line_number, "expected \"field = value\"");
    const std::string key(Trim(line.substr(0, eq)));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (section.header_line == 0) return fail(line_number, "a field before the first [macro]");
    if (!IsField(key)) return fail(line_number, "unknown field '" + key + "'");
    if (section.fields.count(key)) {
      return fail(line_number, "a second " + key + " field in this record");
    }
    Entry entry{line_number, {}, {}};
    if (IsStringField(key)) {
      if (auto err = Unquote(value, &entry.value); !err.empty()) {
        return fail(line_number, key + ": " + err);
      }
    } else if (key == "items") {
      if (auto err = ParseItems(value, line_number, &entry.items); !err.empty()) {
        return fail(line_number, "items: " + err);
      }
    } else {
      // Other values stay as trimmed text; BuildRecord parses them once the section's scope is
      // known.
      entry.value = std::string(value);
    }
    last_key = key;
    section.fields.emplace(key, std::move(entry));
  }
  if (!seen_format) {
    // An empty text (a failed redirect, a cut download) is no dump of an empty file: that
    // dump still says what it is.
    if (line_number == 0) {
      return fail(0, "is empty, not a qlx dump (a dump starts with a \"" +
                         std::string(kDumpFormatLine) + "\" line)");
    }
    return fail(line_number,
                "not a qlx dump (it holds no \"" + std::string(kDumpFormatLine) + "\" line)");
  }
  // The last section has no header after it, so it is built here.
  if (auto err = finish_section(); !err.empty()) return fail(fault_line, err);
  // Menu names resolve only now, after every section, because an item may name a later macro.
  if (auto err = ResolveItems(built, result.records, &fault_line); !err.empty()) {
    return fail(fault_line, err);
  }
  // A dump with its format line but no sections gives zero records and no error.
  return result;
}

std::string DisplayText(std::string_view cp1252) {
  // cp1252 0x80..0x9F; 0 where the code page has no character.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // Bytes below 0x20, 0x7F and bytes the table maps to 0 are written as QuoteBytes would escape
  // them, without the surrounding quotes; every other byte becomes UTF-8.
  std::string out;
  for (unsigned char c : cp1252) {
    char32_t u = c;
    // Only 0x80 to 0x9F go through the table; any other byte is its own code point, so 0xE9
    // becomes U+00E9 and is written as C3 A9.
    if (c >= 0x80 && c <= 0x9F) u = kHigh[c - 0x80];
    if (c < 0x20 || c == 0x7F || u == 0) {
      const std::string q = QuoteBytes(std::string(1, static_cast<char>(c)));
      out += q.substr(1, q.size() - 2);
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three bytes cover code points up to 0xFFFF, the most a char16_t table entry can hold.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

}  // namespace quillomat::cli
