#pragma once

// The text form of macro records that "qlx dump" writes and "qlx load" reads: one [macro]
// section per record in file order, one "key = value" line per field, values by name where
// they have one, strings quoted with escapes so that any byte survives.

#include <string>
#include <string_view>
#include <vector>

#include "store/macro_record.h"

namespace quillomat::cli {

inline constexpr std::string_view kDumpFormatLine = "qlx-dump 1";

enum class DumpForm {
  // [macro] sections, names for hot keys, scopes, schedules, flags and dates, popup menus
  // referring to their macros by nickname (or by a label the dump gives), fields that hold
  // zero or nothing left out.
  kReadable,
  // The older form, for scripts: [record N] sections, every field, every value a number.
  kNumbers,
};

// Quotes bytes: \\ \" \r \n \t, other bytes outside 0x20..0x7E as \xHH.
std::string QuoteBytes(std::string_view bytes);

// Every significant byte of every record: the values of the strings (not the bytes after
// them), the macro text up to its NUL or a Popup Menu's items, every number and the reserved
// bytes.
std::string DumpRecords(const std::vector<store::MacroRecord>& records, std::string_view source,
                        DumpForm form = DumpForm::kReadable);

struct ParsedDump {
  std::vector<store::MacroRecord> records;
  std::string error;   // empty when the text was read without fault
  int error_line = 0;  // the line of the fault; 0 for a fault of the whole text
};
// Reads either form back into records; everything not written by a field is zero.
ParsedDump ParseDump(std::string_view text);

// A field for a terminal: cp1252 as UTF-8, control characters escaped as in QuoteBytes.
std::string DisplayText(std::string_view cp1252);

}  // namespace quillomat::cli
