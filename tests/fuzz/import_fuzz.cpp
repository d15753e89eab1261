// Any bytes as a record of a keyboard-macro (.PW2) or text-replacement (.TGW) file: the readers
// stay inside the record, and what they make is a macro the macro file can hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "management/import_export.h"

namespace {

using namespace quillomat;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void CheckMacro(const store::MacroRecord& r) {
  Check(r.Text().size() <= static_cast<size_t>(store::kMaxMacroText), "text within the limit");
  Check(r.nickname.length <= 50 && r.scope_name.length <= 30 && r.trigword.length <= 10,
        "names within their fields");
  Check(r.active <= 1, "active is 0 or 1");
  Check(r.icon_name.Get() == "MAIN", "the program's icon");
  uint8_t bytes[store::kMacroRecordSize];
  r.ToBytes(bytes);
  uint8_t again[store::kMacroRecordSize];
  store::MacroRecord::FromBytes(bytes).ToBytes(again);
  Check(std::equal(bytes, bytes + sizeof bytes, again), "the record reads back as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the kind; the rest is the record, cut or padded with zeros, in an
  // exact-size copy so that a read past its end is caught.
  const bool pw2 = (data[0] & 1) != 0;
  const size_t record_size = pw2 ? management::kPw2RecordSize : management::kTgwRecordSize;
  std::vector<uint8_t> record(data + 1, data + std::min(size, record_size + 1));
  record.resize(record_size);
  bool truncated = false;
  if (pw2) {
    const management::Pw2Record source = management::ReadPw2Record(record.data());
    CheckMacro(management::FromPw2(source, 1.0, &truncated));
  } else {
    const management::TgwRecord source = management::ReadTgwRecord(record.data());
    const store::MacroRecord macro = management::FromTgw(source, 1.0, &truncated);
    CheckMacro(macro);
    Check(macro.scope.Get() == store::kScopeGlobal, "a GLOBAL macro");
    Check(macro.activation.Get() == store::kTrigwordMacro, "a Trigword macro");
    Check(!truncated, "a replacement text always fits");
  }
  // The rest of the input as a text of any length.
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string imported = management::ImportedText(text, (data[0] & 2) != 0, &truncated);
  Check(imported.size() <= static_cast<size_t>(store::kMaxMacroText), "imported text fits");
  return 0;
}
