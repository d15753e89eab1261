/*
 * Backs the remapper dialog with a table it does not own. Each grid names a RemapGroup, and row r
 * of that group is the table slot at PlaceOf(group).first + r. Reads return an empty Cell for rows
 * outside the group's count. SetCharacter writes through the same slot, sets changed_ and runs the
 * applied callback. TDoSwapSpecial keeps the picker's row and column, which map to codes from 32
 * upward, 28 to a row.
 */
#include "management/key_remapper.h"

#include <utility>

namespace quillomat::management {

using store::RemapGroup;

const std::vector<TDoKeyflip::Grid>& TDoKeyflip::Grids() {
  static const std::vector<Grid> grids = {
      {"UpperGrid", "Upper Case", RemapGroup::kUpper},
      {"LowerGrid", "Lower Case", RemapGroup::kLower},
      {"PunctGrid", "Punctuation", RemapGroup::kPunctuation},
      {"NumGrid", "Numeric", RemapGroup::kNumeric},
  };
  return grids;
}

TDoKeyflip::TDoKeyflip(store::RemapTable& table, bool editing_disabled,
                       std::function<void()> applied)
    : table_(table), editing_disabled_(editing_disabled), applied_(std::move(applied)) {}

int TDoKeyflip::RowCount(RemapGroup group) { return static_cast<int>(store::PlaceOf(group).count); }

namespace {

TDoKeyflip::Cell CellOf(uint8_t code) {
  // Code 0 means the key types nothing and shows as the non-bold "none"; any other code becomes a
  // one-character cp1252 string.
  if (code == 0) return {TDoKeyflip::kNone, false};
  return {std::string(1, static_cast<char>(code)), true};
}

size_t IndexOf(RemapGroup group, int row) {
  return store::PlaceOf(group).first + static_cast<size_t>(row);
}

bool ValidRow(RemapGroup group, int row) { return row >= 0 && row < TDoKeyflip::RowCount(group); }

}  // namespace

TDoKeyflip::Cell TDoKeyflip::DefaultCell(RemapGroup group, int row) {
  if (!ValidRow(group, row)) return {};
  return CellOf(store::DefaultRemapTable()[IndexOf(group, row)]);
}

TDoKeyflip::Cell TDoKeyflip::CurrentCell(RemapGroup group, int row) const {
  if (!ValidRow(group, row)) return {};
  return CellOf(table_[IndexOf(group, row)]);
}

uint8_t TDoKeyflip::PickerPreset(RemapGroup group, int row) const {
  if (!ValidRow(group, row)) return ' ';
  const uint8_t code = table_[IndexOf(group, row)];
  // Codes below 32, 0 included, open the picker on the blank (32), which sits at row 0, column 0.
  return code < 32 ? ' ' : code;
}

void TDoKeyflip::SetCharacter(RemapGroup group, int row, uint8_t code) {
  // Silently ignored: browse modes, rows outside the group, and codes 1..31. Code 0 is accepted
  // and makes the key type nothing.
  if (editing_disabled_ || !ValidRow(group, row) || (code != 0 && code < 32)) return;
  table_[IndexOf(group, row)] = code;
  changed_ = true;
  if (applied_) applied_();
}

TDoSwapSpecial::TDoSwapSpecial(uint8_t preset) {
  // Moving low codes to the blank keeps RowOf and ColumnOf non-negative; e.g. 'A' (65) gives 33 /
  // 28 = row 1 and 33 % 28 = column 5.
  const uint8_t code = preset < 32 ? ' ' : preset;
  row_ = RowOf(code);
  column_ = ColumnOf(code);
}

void TDoSwapSpecial::Select(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  row_ = row;
  column_ = column;
}

}  // namespace quillomat::management
