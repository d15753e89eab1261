// Any text given to "qlx load": reading it either gives records or a refusal that loses them
// all, and records that were read dump, in the readable form and in the numbered one, to a text
// that reads back to the very same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/text_form.h"
#include "store/macro_record.h"

namespace {

using namespace quillomat;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool SameBytes(const store::MacroRecord& a, const store::MacroRecord& b) {
  uint8_t x[store::kMacroRecordSize];
  uint8_t y[store::kMacroRecordSize];
  a.ToBytes(x);
  b.ToBytes(y);
  return std::memcmp(x, y, sizeof x) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const cli::ParsedDump parsed = cli::ParseDump(text);
  if (!parsed.error.empty()) {
    Check(parsed.records.empty(), "a refusal keeps no records");
    // An empty text has no line to name.
    Check(size == 0 || parsed.error_line > 0, "a refusal names its line");
    return 0;
  }
  Check(parsed.error_line == 0, "no line without an error");

  for (const cli::DumpForm form : {cli::DumpForm::kReadable, cli::DumpForm::kNumbers}) {
    const std::string dumped = cli::DumpRecords(parsed.records, "fuzz", form);
    const cli::ParsedDump again = cli::ParseDump(dumped);
    if (!again.error.empty()) {
      std::fprintf(stderr, "line %d: %s\n", again.error_line, again.error.c_str());
    }
    Check(again.error.empty(), "a dump reads back");
    Check(again.records.size() == parsed.records.size(), "as many records");
    for (size_t i = 0; i < parsed.records.size(); ++i) {
      Check(SameBytes(again.records[i], parsed.records[i]), "the same bytes");
    }
    Check(cli::DumpRecords(again.records, "fuzz", form) == dumped, "the dump is stable");
  }
  return 0;
}
