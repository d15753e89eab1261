#pragma once

// "Keyboard Remapper" and its "Select Character" picker, without their widgets.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/remap_file.h"

namespace quillomat::management {

// "Keyboard Remapper": four grids of two columns, the key's own character (fixed, grey) and
// the one it types now ("none" for nothing). A changed character goes into the table at once.
class TDoKeyflip {
 public:
  static constexpr char kCaption[] = "Keyboard Remapper";
  static constexpr char kHelpKeyword[] = "Keyboard Remapper";
  static constexpr char kNone[] = "none";
  static constexpr int kClientWidth = 389;
  static constexpr int kClientHeight = 425;
  static constexpr int kRowHeight = 20;

  // The grids in the dialog's order, left to right.
  struct Grid {
    const char* name;     // the grid's object name
    const char* heading;  // the label above it
    store::RemapGroup group;
  };
  static const std::vector<Grid>& Grids();

  struct Cell {
    std::string text;  // cp1252: one character, or "none"
    bool bold = true;  // characters are bold, "none" is not
  };

  // applied runs after every change of the table (the program puts it into effect when keys
  // are remapped). editing_disabled: the browse modes, in which no cell can be changed.
  TDoKeyflip(store::RemapTable& table, bool editing_disabled, std::function<void()> applied = {});

  static int RowCount(store::RemapGroup group);
  // The left column (the key's own character) and the right one (what it types now).
  static Cell DefaultCell(store::RemapGroup group, int row);
  Cell CurrentCell(store::RemapGroup group, int row) const;

  // A double-click on the right column of that row: whether the picker opens, and the code
  // that it opens with (a key that types nothing preselects the blank).
  bool CanEdit() const { return !editing_disabled_; }
  uint8_t PickerPreset(store::RemapGroup group, int row) const;
  // The picker returned code: the key of that row types it from now on.
  void SetCharacter(store::RemapGroup group, int row, uint8_t code);

  bool changed() const { return changed_; }

 private:
  store::RemapTable& table_;
  bool editing_disabled_;
  std::function<void()> applied_;
  bool changed_ = false;
};

// "Select Character": the characters 32..255 in 8 rows of 28 cells.
class TDoSwapSpecial {
 public:
  static constexpr char kCaption[] = "Select Character";
  static constexpr int kColumns = 28;
  static constexpr int kRows = 8;
  static constexpr int kCellSize = 20;

  explicit TDoSwapSpecial(uint8_t preset);

  static uint8_t CodeAt(int row, int column) {
    return static_cast<uint8_t>(row * kColumns + column + 32);
  }
  static int RowOf(uint8_t code) { return (code - 32) / kColumns; }
  static int ColumnOf(uint8_t code) { return (code - 32) % kColumns; }

  int row() const { return row_; }
  int column() const { return column_; }
  void Select(int row, int column);
  // "&Ok", or a double-click on a character: that character is the result.
  void OkButtonClick() { result_ = CodeAt(row_, column_); }
  // 0 until Ok.
  uint8_t result() const { return result_; }

 private:
  int row_ = 0, column_ = 0;
  uint8_t result_ = 0;
};

}  // namespace quillomat::management
