/*
 * Gives access to the fixed 5165-byte macro record: text and popup-menu item views over the same
 * macro_text bytes, raw copies to and from file bytes, and a capture mark in reserved2. It also
 * provides a digest that ignores the Active byte and a check for field values that no macro can
 * hold.
 */
#include "store/macro_record.h"

#include <cstddef>
#include <cstring>

#include "store/hotkey_catalogue.h"

namespace quillomat::store {

std::string MacroRecord::Text() const {
  return std::string(macro_text, strnlen(macro_text, kMaxMacroText));
}

// macro_text holds 5001 bytes, so cutting to 5000 always leaves room for the NUL.
void MacroRecord::SetText(std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), kMaxMacroText);
  std::memcpy(macro_text, text.data(), n);
  macro_text[n] = '\0';
}

std::vector<uint16_t> MacroRecord::MenuItems() const {
  const auto* bytes = reinterpret_cast<const uint8_t*>(macro_text);
  // The first two bytes are a little-endian item count, capped at 2499 so that a damaged count
  // cannot read past macro_text. The items follow as little-endian 16-bit numbers.
  const size_t count = std::min<size_t>(bytes[0] | bytes[1] << 8, (sizeof macro_text - 2) / 2);
  std::vector<uint16_t> items(count);
  for (size_t i = 0; i < count; ++i) {
    items[i] = static_cast<uint16_t>(bytes[2 + 2 * i] | bytes[3 + 2 * i] << 8);
  }
  return items;
}

// Only the count and the items are written; any bytes after the last item keep what they held.
void MacroRecord::SetMenuItems(const std::vector<uint16_t>& items) {
  auto* bytes = reinterpret_cast<uint8_t*>(macro_text);
  const size_t count = std::min(items.size(), (sizeof macro_text - 2) / 2);
  bytes[0] = static_cast<uint8_t>(count);
  bytes[1] = static_cast<uint8_t>(count >> 8);
  for (size_t i = 0; i < count; ++i) {
    bytes[2 + 2 * i] = static_cast<uint8_t>(items[i]);
    bytes[3 + 2 * i] = static_cast<uint8_t>(items[i] >> 8);
  }
}

MacroRecord MacroRecord::FromBytes(const uint8_t* bytes) {
  MacroRecord record;
  // The struct is packed to exactly the file layout, so a plain byte copy is the whole conversion
  // either way.
  std::memcpy(&record, bytes, kMacroRecordSize);
  return record;
}

void MacroRecord::ToBytes(uint8_t* bytes) const { std::memcpy(bytes, this, kMacroRecordSize); }

namespace {

constexpr uint8_t kCaptureMark[8] = {'Q', 'L', 'X', 'C', 'A', 'P', 'T', 0x01};
constexpr size_t kRunAt = sizeof kCaptureMark;

}  // namespace

void MacroRecord::MarkUnfinishedCapture(uint64_t run) {
  std::memcpy(reserved2, kCaptureMark, sizeof kCaptureMark);
  // reserved2 bytes 0..7 take the mark and bytes 8..15 the run number, low byte first; the last
  // six bytes are left alone.
  for (size_t i = 0; i < 8; ++i) reserved2[kRunAt + i] = static_cast<uint8_t>(run >> (8 * i));
}

void MacroRecord::ClearUnfinishedCapture() {
  if (IsUnfinishedCapture()) std::memset(reserved2, 0, kRunAt + 8);
}

bool MacroRecord::IsUnfinishedCapture() const {
  return std::memcmp(reserved2, kCaptureMark, sizeof kCaptureMark) == 0;
}

uint64_t MacroRecord::UnfinishedCaptureRun() const {
  uint64_t run = 0;
  // Reads the run back low byte first, without checking the mark.
  for (size_t i = 8; i-- > 0;) run = (run << 8) | reserved2[kRunAt + i];
  return run;
}

uint64_t RecordDigest(const MacroRecord& record) {
  // Seven zero bytes of padding let the last word, at offset 5160, read past the record's 5165
  // bytes: 646 words in all.
  uint8_t bytes[kMacroRecordSize + 7] = {};  // zero-padded to whole words
  record.ToBytes(bytes);
  // Only the copy is changed; the record passed in keeps its Active byte.
  bytes[offsetof(MacroRecord, active)] = 0;
  // Eight bytes at a time, each word mixed in by a multiply and a shift: a load of 500
  // records stays well under a millisecond.
  uint64_t hash = 0x9e3779b97f4a7c15ull;
  for (size_t at = 0; at < kMacroRecordSize; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    hash = (hash ^ word) * 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 31;
  }
  return hash;
}

std::string ImpossibleField(const MacroRecord& r) {
  const uint16_t scope = static_cast<uint16_t>(r.scope.Get());
  const uint16_t activation = static_cast<uint16_t>(r.activation.Get());
  // A scope of 0 is taken as it comes: a record of zeros is damage, not another format.
  if (scope > kScopeSystem) return "the scope " + std::to_string(scope);
  // Any value below kCatalogueSize is accepted; of larger values, only the timed and Trigword
  // codes are.
  if (activation >= kCatalogueSize && activation != kTimedMacro && activation != kTrigwordMacro) {
    return "the activation " + std::to_string(activation);
  }
  if (r.active > 1) return "the active flag " + std::to_string(r.active);
  struct Length {
    const char* field;
    int length, capacity;
  };
  // Checks stop at the first problem found. For example, a nickname length of 51 gives "a nickname
  // of 51 characters (at most 50)".
  for (const Length& l :
       {Length{"nickname", r.nickname.length, 50}, Length{"scope name", r.scope_name.length, 30},
        Length{"Trigword", r.trigword.length, 10}, Length{"icon name", r.icon_name.length, 12}}) {
    if (l.length > l.capacity) {
      return "a " + std::string(l.field) + " of " + std::to_string(l.length) +
             " characters (at most " + std::to_string(l.capacity) + ")";
    }
  }
  const uint16_t kind = static_cast<uint16_t>(r.schedule_kind.Get());
  // The schedule kind is checked only for timed macros; other activations may hold any value
  // there.
  if (activation == kTimedMacro && kind > kEveryMinutes) {
    return "the schedule kind " + std::to_string(kind);
  }
  return {};
}

}  // namespace quillomat::store
