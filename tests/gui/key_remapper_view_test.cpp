// "Keyboard Remapper" and "Select Character" as the user sees them: the four grids with the
// keys' own characters and what they type now, a double-click on the right column that picks a
// new character, and the picker's grid of the characters 32 to 255.

#include "ui/key_remapper_view.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

#include "gui_test_util.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

using management::TDoKeyflip;
using management::TDoSwapSpecial;
using store::RemapGroup;

TEST(KeyflipView, GridsShowTheTableAndTakeAPickedCharacter) {
  store::RemapTable table = store::DefaultRemapTable();
  table[26] = 'b';  // "a" types "b"
  table[53] = 0;    // "1" types nothing
  int applied = 0;
  TDoKeyflip form(table, false, [&] { ++applied; });
  TDoKeyflipView view(form);
  EXPECT_EQ(view.windowTitle(), "Keyboard Remapper");
  const struct {
    const char* name;
    RemapGroup group;
    int rows;
  } grids[] = {{"UpperGrid", RemapGroup::kUpper, 26},
               {"LowerGrid", RemapGroup::kLower, 26},
               {"PunctGrid", RemapGroup::kPunctuation, 31},
               {"NumGrid", RemapGroup::kNumeric, 10}};
  for (const auto& g : grids) {
    auto* grid = Child<QTableWidget>(view, g.name);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid, view.GridOf(g.group));
    EXPECT_EQ(grid->rowCount(), g.rows) << g.name;
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->rowHeight(0), 20);
  }
  QTableWidget* lower = view.GridOf(RemapGroup::kLower);
  EXPECT_EQ(lower->item(0, 0)->text(), "a");
  EXPECT_EQ(lower->item(0, 1)->text(), "b");
  EXPECT_TRUE(lower->item(0, 1)->font().bold());
  // The left column is fixed: it cannot be selected.
  EXPECT_FALSE(lower->item(0, 0)->flags() & Qt::ItemIsSelectable);
  QTableWidget* numeric = view.GridOf(RemapGroup::kNumeric);
  EXPECT_EQ(numeric->item(1, 1)->text(), "none");
  EXPECT_FALSE(numeric->item(1, 1)->font().bold());
  EXPECT_EQ(view.GridOf(RemapGroup::kPunctuation)->item(30, 0)->text(), "~");
  view.show();
  SaveShot(&view, "keyboard_remapper");

  // The picker opens on the current character; what it returns goes into the table.
  int picks = 0;
  view.SetPicker([&](TDoSwapSpecial& picker, QPoint) {
    ++picks;
    EXPECT_EQ(TDoSwapSpecial::CodeAt(picker.row(), picker.column()), picks == 1 ? ' ' : 'b');
    picker.Select(TDoSwapSpecial::RowOf('#'), TDoSwapSpecial::ColumnOf('#'));
    picker.OkButtonClick();
  });
  view.CellDoubleClicked(RemapGroup::kNumeric, 1, 1);
  EXPECT_EQ(table[53], '#');
  EXPECT_EQ(numeric->item(1, 1)->text(), "#");
  EXPECT_TRUE(numeric->item(1, 1)->font().bold());
  view.CellDoubleClicked(RemapGroup::kLower, 0, 1);
  EXPECT_EQ(lower->item(0, 1)->text(), "#");
  // The left column opens nothing.
  view.CellDoubleClicked(RemapGroup::kLower, 1, 0);
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(applied, 2);
  EXPECT_TRUE(form.changed());

  // A cancelled picker changes nothing.
  view.SetPicker([](TDoSwapSpecial&, QPoint) {});
  view.CellDoubleClicked(RemapGroup::kUpper, 0, 1);
  EXPECT_EQ(table[0], 'A');
  EXPECT_EQ(applied, 2);
}

TEST(KeyflipView, BrowseModeOpensNoPicker) {
  store::RemapTable table = store::DefaultRemapTable();
  TDoKeyflip form(table, true);
  TDoKeyflipView view(form);
  bool picked = false;
  view.SetPicker([&](TDoSwapSpecial&, QPoint) { picked = true; });
  view.CellDoubleClicked(RemapGroup::kUpper, 0, 1);
  EXPECT_FALSE(picked);
}

TEST(SwapSpecialView, ShowsCodes32To255WithThePresetSelected) {
  TDoSwapSpecial form('b');
  TDoSwapSpecialView view(form);
  EXPECT_EQ(view.windowTitle(), "Select Character");
  auto* grid = Child<QTableWidget>(view, "CharGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 8);
  EXPECT_EQ(grid->columnCount(), 28);
  EXPECT_EQ(grid->item(0, 0)->text(), " ");
  EXPECT_EQ(grid->item(1, 5)->text(), QString(QChar(1 * 28 + 5 + 32)));
  EXPECT_EQ(grid->item(7, 27)->text(), QString(QChar(0xFF)));    // "ÿ"
  EXPECT_EQ(grid->item(3, 12)->text(), QString(QChar(0x20AC)));  // 128, the euro in cp1252
  EXPECT_EQ(grid->currentRow(), TDoSwapSpecial::RowOf('b'));
  EXPECT_EQ(grid->currentColumn(), TDoSwapSpecial::ColumnOf('b'));
  view.show();
  SaveShot(&view, "select_character");

  // Selecting a cell and "Ok" returns it; a double-click returns its cell at once.
  grid->setCurrentCell(2, 1);
  Child<QPushButton>(view, "OkButton")->click();
  EXPECT_EQ(form.result(), TDoSwapSpecial::CodeAt(2, 1));
  TDoSwapSpecial again(0);
  TDoSwapSpecialView second(again);
  emit Child<QTableWidget>(second, "CharGrid")->cellDoubleClicked(6, 3);
  EXPECT_EQ(again.result(), TDoSwapSpecial::CodeAt(6, 3));
  // "Cancel" returns nothing.
  TDoSwapSpecial cancelled('x');
  TDoSwapSpecialView third(cancelled);
  Child<QPushButton>(third, "cancel")->click();
  EXPECT_EQ(cancelled.result(), 0);
}

}  // namespace
}  // namespace quillomat::ui
