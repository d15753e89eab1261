#pragma once

// The key remap table of a macro file and its remap file: one 93-byte record, no header,
// beside the macro file. Each byte is the character that the key of one character shall type
// instead (32..255), or 0 when that key shall type nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillomat::store {

inline constexpr size_t kRemapTableSize = 93;
using RemapTable = std::array<uint8_t, kRemapTableSize>;

// The four groups in the table's order.
enum class RemapGroup { kUpper, kLower, kNumeric, kPunctuation };
struct RemapGroupPlace {
  size_t first;
  size_t count;
};
RemapGroupPlace PlaceOf(RemapGroup group);

// The table that remaps nothing: every key types its own character. The punctuation group is
// blank to "/", ":" to "@", "[" to "`", "}" and "~".
const RemapTable& DefaultRemapTable();

// Whether any key is remapped, the groups compared in the table's order.
bool SwapsInUse(const RemapTable& table);

// The entries that differ from the defaults: (the key's own character, what it types now,
// 0 for nothing), in the table's order.
std::vector<std::pair<uint8_t, uint8_t>> RemappedCharacters(const RemapTable& table);

// The remap file of a macro file: its ".QLX" ending (any case) becomes ".QLS" in the same case
// ("work.qlx" gives "work.qls"); a name without that ending gets ".QLS" added, so that the
// remap file is never the macro file itself.
std::string RemapFileName(const std::string& macro_file);

enum class RemapLoad {
  kLoaded,
  kMissing,   // no file by that name: nothing read
  kRefused,   // a directory, a FIFO, a device, unreadable: nothing read, error says why
  kTooShort,  // shorter than one record: nothing read, error says so
};
struct RemapLoadResult {
  RemapLoad status = RemapLoad::kMissing;
  std::string error;  // one sentence for the user, for kRefused and kTooShort
};

// Reads the first record of the file into table; the table is left alone unless a whole record
// was read. Never waits on a FIFO.
RemapLoadResult LoadKeyflip(const std::string& path, RemapTable& table);
// Writes the table as the file's one record, replacing the file in one step. False (with the
// reason in error) when it could not be written; the old file then stays as it was.
bool SaveKeyflip(const std::string& path, const RemapTable& table, std::string* error = nullptr);
void InitKeyflip(RemapTable& table);

}  // namespace quillomat::store
