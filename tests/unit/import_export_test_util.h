#pragma once

// Records of the sibling products' files, built byte by byte at their offsets.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "management/import_export.h"

namespace quillomat::testutil {

template <size_t kSize, size_t kTextOffset>
struct SiblingRecord {
  std::vector<uint8_t> b = std::vector<uint8_t>(kSize);

  // A length-prefixed string at offset.
  SiblingRecord& Str(size_t offset, const std::string& s) {
    b[offset] = static_cast<uint8_t>(s.size());
    std::memcpy(&b[offset + 1], s.data(), s.size());
    return *this;
  }
  SiblingRecord& U16(size_t offset, uint16_t v) {
    b[offset] = static_cast<uint8_t>(v);
    b[offset + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
  // The NUL-terminated text.
  SiblingRecord& Text(const std::string& s) {
    std::memcpy(&b[kTextOffset], s.data(), s.size());
    b[kTextOffset + s.size()] = 0;
    return *this;
  }
};
using Pw2 = SiblingRecord<management::kPw2RecordSize, 90>;
using Tgw = SiblingRecord<management::kTgwRecordSize, 17>;

}  // namespace quillomat::testutil
