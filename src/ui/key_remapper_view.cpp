/*
 * Qt views of the keyboard remapper and its character picker. TDoKeyflipView builds one two-column
 * grid per group from TDoKeyflip::Grids(): column 0 holds the key's own character, grey and
 * unselectable, and column 1 what the form says it types now. A double-click in column 1 builds a
 * TDoSwapSpecial from the form's preset, runs it through pick_ or a modal TDoSwapSpecialView
 * placed beside the cell, and writes a non-zero result back through SetCharacter before redrawing
 * that cell. The picker view mirrors cursor moves into its form and accepts on Ok or on a
 * double-click.
 */
#include "ui/key_remapper_view.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

namespace {

using management::TDoKeyflip;
using management::TDoSwapSpecial;

constexpr int kCharColumn = 28;     // a key's own character
constexpr int kCurrentColumn = 44;  // what it types now, or "none"
constexpr int kShortGrid = 300;     // a grid this high or less stays at the top

// Every column is width pixels wide and every row row_height high, fixed against resizing; with
// the horizontal scroll bar off, the columns must fit the widget.
QTableWidget* MakeGrid(QWidget* parent, const char* name, int rows, int columns, int width,
                       int row_height) {
  auto* grid = new QTableWidget(rows, columns, parent);
  grid->setObjectName(name);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  // The style's minimum section size would otherwise widen the cells.
  for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Fixed);
  }
  grid->verticalHeader()->setDefaultSectionSize(row_height);
  grid->horizontalHeader()->setDefaultSectionSize(width);
  for (int c = 0; c < columns; ++c) grid->setColumnWidth(c, width);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return grid;
}

// A fixed cell keeps only ItemIsEnabled, losing ItemIsSelectable, so a click cannot select it;
// boldness comes from the cell either way.
QTableWidgetItem* CellItem(const TDoKeyflip::Cell& cell, bool fixed, const QFont& base) {
  auto* item = new QTableWidgetItem(qtp::ToQString(cell.text));
  item->setTextAlignment(Qt::AlignCenter);
  QFont font = base;
  font.setBold(cell.bold);
  item->setFont(font);
  if (fixed) {
    // The key's own character: grey, and never selected.
    item->setBackground(QColor(0xC0, 0xC0, 0xC0));
    item->setForeground(Qt::black);
    item->setFlags(Qt::ItemIsEnabled);
  }
  return item;
}

}  // namespace

TDoKeyflipView::TDoKeyflipView(TDoKeyflip& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("TDoKeyflip");
  setWindowTitle(TDoKeyflip::kCaption);
  // CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
  // button remain.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);

  auto* layout = new QVBoxLayout(this);
  auto* grids = new QGridLayout;
  grids->setHorizontalSpacing(4);
  int column = 0;
  // Grids go left to right in the order Grids() gives, one layout column each, with the heading in
  // row 0 and the grid in row 1.
  for (const TDoKeyflip::Grid& g : TDoKeyflip::Grids()) {
    auto* heading = new QLabel(g.heading, this);
    heading->setAlignment(Qt::AlignHCenter);
    const int rows = TDoKeyflip::RowCount(g.group);
    QTableWidget* grid = MakeGrid(this, g.name, rows, 2, kCharColumn, TDoKeyflip::kRowHeight);
    grid->setColumnWidth(1, kCurrentColumn);  // room for "none"
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width holds both columns, a vertical scroll bar and the frame on both sides (28 + 44 +
    // scroll bar + 2 × frame), so a scrolling grid never squeezes its columns.
    grid->setFixedWidth(kCharColumn + kCurrentColumn + scroll + 2 * grid->frameWidth());
    grids->addWidget(heading, 0, column);
    // The grids run down to the buttons; one that needs less height keeps its own.
    const QMargins frame = grid->contentsMargins();
    // whole is the height of all rows plus the frame margins; below kShortGrid the grid is pinned
    // at it, and a taller grid may shrink and scroll but never grows past it.
    const int whole = rows * TDoKeyflip::kRowHeight + frame.top() + frame.bottom();
    if (whole < kShortGrid) {
      grid->setFixedHeight(whole);
      grids->addWidget(grid, 1, column, Qt::AlignTop);
    } else {
      grid->setMaximumHeight(whole);
      grids->addWidget(grid, 1, column);
    }
    // Registered before Fill, which finds the grid through GridOf.
    grids_.emplace_back(g.group, grid);
    const store::RemapGroup group = g.group;
    // The group is captured by value so each grid reports its own group.
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this, group](int row, int col) { CellDoubleClicked(group, row, col); });
    Fill(g.group);
    ++column;
  }
  // Row 1 takes all spare height, so the grids reach down to the buttons.
  grids->setRowStretch(1, 1);
  layout->addLayout(grids, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* ok = Button(this, "OkButton", "&Ok");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(ok);
  buttons->addWidget(HelpButton(this, TDoKeyflip::kHelpKeyword));
  buttons->addStretch();
  layout->addLayout(buttons);

  resize(TDoKeyflip::kClientWidth, TDoKeyflip::kClientHeight);
  CentreOnScreen(this);
}

// A linear search over the few grids; a group without a grid gives nullptr, which Fill and
// CellDoubleClicked treat as nothing to do.
QTableWidget* TDoKeyflipView::GridOf(store::RemapGroup group) const {
  for (const auto& [g, grid] : grids_) {
    if (g == group) return grid;
  }
  return nullptr;
}

void TDoKeyflipView::Fill(store::RemapGroup group) {
  QTableWidget* grid = GridOf(group);
  if (!grid) return;
  for (int row = 0; row < TDoKeyflip::RowCount(group); ++row) {
    // Both columns get fresh items; setItem deletes any item the cell held before.
    grid->setItem(row, 0, CellItem(TDoKeyflip::DefaultCell(group, row), true, font()));
    grid->setItem(row, 1, CellItem(form_.CurrentCell(group, row), false, font()));
  }
}

void TDoKeyflipView::CellDoubleClicked(store::RemapGroup group, int row, int column) {
  QTableWidget* grid = GridOf(group);
  // Only column 1 opens the picker, and only while the form allows editing.
  if (!grid || column != 1 || !form_.CanEdit()) return;
  TDoSwapSpecial picker(form_.PickerPreset(group, row));
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  // The cell's bottom-right corner in screen coordinates, where the picker's top-left goes unless
  // the screen edge pushes it back.
  const QPoint near = grid->viewport()->mapToGlobal(cell.bottomRight());
  // A set pick_ runs instead of the modal dialog, and result() is read from the picker afterwards
  // all the same.
  if (pick_) {
    pick_(picker, near);
  } else {
    TDoSwapSpecialView view(picker, this);
    // Beside the cell, kept on the screen.
    QRect place(near, view.sizeHint());
    if (QScreen* screen = QGuiApplication::screenAt(near)) {
      const QRect area = screen->availableGeometry();
      place.moveRight(std::min(place.right(), area.right()));
      place.moveBottom(std::min(place.bottom(), area.bottom()));
      place.moveLeft(std::max(place.left(), area.left()));
      place.moveTop(std::max(place.top(), area.top()));
    }
    view.move(place.topLeft());
    view.exec();
  }
  // A result of 0 means nothing was chosen, and the table stays unchanged.
  if (picker.result() == 0) return;
  form_.SetCharacter(group, row, picker.result());
  // The cell is redrawn from the form, so it shows what SetCharacter stored.
  grid->setItem(row, 1, CellItem(form_.CurrentCell(group, row), false, font()));
}

TDoSwapSpecialView::TDoSwapSpecialView(TDoSwapSpecial& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setObjectName("TDoSwapSpecial");
  setWindowTitle(TDoSwapSpecial::kCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  auto* layout = new QVBoxLayout(this);
  grid_ = MakeGrid(this, "CharGrid", TDoSwapSpecial::kRows, TDoSwapSpecial::kColumns,
                   TDoSwapSpecial::kCellSize, TDoSwapSpecial::kCellSize);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setFixedSize(
      TDoSwapSpecial::kColumns * TDoSwapSpecial::kCellSize + 2 * grid_->frameWidth(),
      TDoSwapSpecial::kRows * TDoSwapSpecial::kCellSize + 2 * grid_->frameWidth());
  for (int r = 0; r < TDoSwapSpecial::kRows; ++r) {
    for (int c = 0; c < TDoSwapSpecial::kColumns; ++c) {
      // Each code becomes a one-byte string that ToQString decodes into a Qt character.
      const char ch = static_cast<char>(TDoSwapSpecial::CodeAt(r, c));
      QString text = qtp::ToQString(std::string(1, ch));
      // The codes the code page leaves undefined show as empty cells.
      if (text.size() != 1 || !text[0].isPrint()) text = QString();
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignCenter);
      grid_->setItem(r, c, item);
    }
  }
  // The cursor is placed before currentCellChanged is connected, so this placement does not call
  // Select.
  grid_->setCurrentCell(form_.row(), form_.column());
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int column) { form_.Select(row, column); });
  // A double-click selects and confirms in one step.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    form_.Select(row, column);
    OkButtonClick();
  });
  layout->addWidget(grid_);

  QPushButton* ok = nullptr;
  layout->addLayout(OkCancel(this, "OkButton", "&Ok", &ok));
  connect(ok, &QPushButton::clicked, this, &TDoSwapSpecialView::OkButtonClick);
  // The grid takes the focus so the arrow keys move the cursor at once.
  grid_->setFocus();
}

void TDoSwapSpecialView::OkButtonClick() {
  // The form's Ok runs before accept(), so its result is settled when exec() returns to
  // CellDoubleClicked, which reads it.
  form_.OkButtonClick();
  accept();
}

}  // namespace quillomat::ui
