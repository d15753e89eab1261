/*
 * Builds the default key remap table once and reads, writes and compares remap tables against it.
 * MakeDefaults lays out 93 characters in four runs (upper-case letters, lower-case letters,
 * digits, then punctuation), and PlaceOf gives the start and length of each run in that same
 * order. SwapsInUse, RemappedCharacters and InitKeyflip all work from the single table that
 * DefaultRemapTable keeps. LoadKeyflip copies a record into the caller's table only when the file
 * holds a whole one, and SaveKeyflip hands the full table to an atomic file replace.
 */
#include "store/remap_file.h"

#include <cctype>
#include <cstring>

#include "platform/durable_file.h"
#include "platform/outside_file.h"

namespace quillomat::store {

namespace {

// i runs 0..25 for A..Z, 26..51 for a..z and 52..61 for 0..9, which matches the places PlaceOf
// returns.
RemapTable MakeDefaults() {
  RemapTable t{};
  size_t i = 0;
  for (int c = 'A'; c <= 'Z'; ++c) t[i++] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[i++] = static_cast<uint8_t>(c);
  for (int c = '0'; c <= '9'; ++c) t[i++] = static_cast<uint8_t>(c);
  // The punctuation test keeps 0x20..0x2F (16), 0x3A..0x40 (7), 0x5B..0x60 (6), and 0x7D and 0x7E
  // (2), leaving out 0x7B and 0x7C. That is 31 bytes, so i ends at exactly 93 = kRemapTableSize.
  for (int c = 0x20; c <= 0x7E; ++c) {
    const bool punctuation =
        c <= 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || c == 0x7D || c == 0x7E;
    if (punctuation) t[i++] = static_cast<uint8_t>(c);
  }
  return t;
}

}  // namespace

RemapGroupPlace PlaceOf(RemapGroup group) {
  switch (group) {
    case RemapGroup::kUpper:
      return {0, 26};
    case RemapGroup::kLower:
      return {26, 26};
    case RemapGroup::kNumeric:
      return {52, 10};
    case RemapGroup::kPunctuation:
      return {62, 31};
  }
  // Reached only when group holds a value outside the four enumerators; it returns an empty place.
  return {0, 0};
}

const RemapTable& DefaultRemapTable() {
  // A function-local static is built on the first call only, and later calls return the same
  // table.
  static const RemapTable table = MakeDefaults();
  return table;
}

// std::array compares element by element, so a single changed byte anywhere makes this true.
bool SwapsInUse(const RemapTable& table) { return table != DefaultRemapTable(); }

std::vector<std::pair<uint8_t, uint8_t>> RemappedCharacters(const RemapTable& table) {
  std::vector<std::pair<uint8_t, uint8_t>> changed;
  const RemapTable& defaults = DefaultRemapTable();
  for (size_t i = 0; i < kRemapTableSize; ++i) {
    // Each pair is (default, current). If slot 0 (default 65, 'A') holds 66, the pair is (65, 66);
    // if it holds 0, the pair is (65, 0).
    if (table[i] != defaults[i]) changed.emplace_back(defaults[i], table[i]);
  }
  return changed;
}

std::string RemapFileName(const std::string& macro_file) {
  const size_t n = macro_file.size();
  // The n >= 4 guard keeps the indexing in range. "work.qlx" gives "work.qls", and "DATA.QLX"
  // gives "DATA.QLS". "notes.txt" and "qlx" fall through and become "notes.txt.QLS" and "qlx.QLS".
  if (n >= 4 && macro_file[n - 4] == '.' &&
      std::toupper(static_cast<unsigned char>(macro_file[n - 3])) == 'Q' &&
      std::toupper(static_cast<unsigned char>(macro_file[n - 2])) == 'L' &&
      std::toupper(static_cast<unsigned char>(macro_file[n - 1])) == 'X') {
    std::string name = macro_file;
    // Only the last character changes, and its case follows the X's case: "a.qLx" becomes "a.qLs".
    name[n - 1] = macro_file[n - 1] == 'x' ? 's' : 'S';
    return name;
  }
  return macro_file + ".QLS";
}

RemapLoadResult LoadKeyflip(const std::string& path, RemapTable& table) {
  // A longer file is read only as far as its first record.
  const platform::OutsideText text = platform::ReadOutsideFileStart(path, kRemapTableSize);
  switch (text.status) {
    case platform::OutsideStatus::kMissing:
      return {RemapLoad::kMissing, {}};
    case platform::OutsideStatus::kRefused:
      // "is a FIFO", "is a directory", or the system's reason.
      return {RemapLoad::kRefused, "The key remap file " + path +
                                       (text.error.starts_with("is ") ? " " : " cannot be read: ") +
                                       text.error + "."};
    // kTooLarge reaches the length check like kOk, so the leading bytes of an oversized file are
    // still used.
    case platform::OutsideStatus::kOk:
    case platform::OutsideStatus::kTooLarge:
      break;
  }
  // For example, a 40-byte file gives "it holds 40 of the 93 bytes of a record." The table is
  // untouched.
  if (text.bytes.size() < kRemapTableSize) {
    return {RemapLoad::kTooShort, "The key remap file " + path + " cannot be read: it holds " +
                                      std::to_string(text.bytes.size()) + " of the " +
                                      std::to_string(kRemapTableSize) + " bytes of a record."};
  }
  // This is the only write to table, and it happens after the length check, so a failed load never
  // leaves a partly copied table.
  std::memcpy(table.data(), text.bytes.data(), kRemapTableSize);
  return {RemapLoad::kLoaded, {}};
}

bool SaveKeyflip(const std::string& path, const RemapTable& table, std::string* error) {
  // The file's contents are exactly table.size() bytes with no header. The bool result and the
  // error text come from ReplaceFileAtomically.
  return platform::ReplaceFileAtomically(
      path, [&table](int fd) { return platform::WriteAll(fd, table.data(), table.size()); }, error);
}

void InitKeyflip(RemapTable& table) { table = DefaultRemapTable(); }

}  // namespace quillomat::store
