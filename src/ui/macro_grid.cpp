/*
 * Shows the macro list as a four-column, row-select table whose fonts, row height, header height
 * and first-column width come from the attached list logic's settings. SetRows fills the cells and
 * keeps two parallel per-row records. One is the macro number behind each row, which SelectedMacro
 * uses. The other is the type-ahead text of each activation, which keyPressEvent feeds. Right
 * clicks on the header or on a row are caught by eventFilter and passed to the list logic, for
 * sorting or Quick Info. Column resizes made by the user go back to the list logic, while resizes
 * the grid makes itself are suppressed through setting_widths_.
 */
#include "ui/macro_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "ui/fonts.h"

namespace quillomat::ui {

using qtp::FromQString;
using qtp::ToQString;

namespace {

// A cell: its text from 2 pixels right of the left edge at the top, cut from its end to fit;
// a deactivated macro's cells (not its row number) in italic grey.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style paints only the background and selection panel, because the text is cleared first.
  // The text is then drawn by hand so it can be clipped and styled per row.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    // Column 0 holds the row number and is never greyed. Other columns follow the kActiveRole flag
    // that SetRows stores on every cell.
    const bool inactive = index.column() > 0 && !index.data(MacroGrid::kActiveRole).toBool();
    QFont font = option.font;
    if (inactive) font.setItalic(true);
    QColor color = option.palette.color(QPalette::Active, QPalette::Text);
    if (inactive) {
      // For an inactive macro, the disabled text colour wins over the selected colour, so a
      // deactivated row stays grey even when selected.
      color = option.palette.color(QPalette::Disabled, QPalette::Text);
    } else if (selected) {
      color = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    const QFontMetrics metrics(font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // FitLength chooses how many leading characters to keep, from the text length, the cell width
    // and a callback that measures the width of the first n characters. The text is cut from its
    // end, with no ellipsis.
    const int keep =
        management::FitLength(static_cast<int>(text.size()), option.rect.width(),
                              [&](int n) { return metrics.horizontalAdvance(text.left(n)); });
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    const QRect r = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.left(keep));
    painter->restore();
  }
};

}  // namespace

MacroGrid::MacroGrid(QWidget* parent) : QTableWidget(parent) {
  setObjectName("MyGrid");
  setColumnCount(4);
  setHorizontalHeaderLabels({"", "Activation", "Nickname", "Scope"});
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // The delegate above replaces the default item drawing for every cell.
  setItemDelegate(new CellDelegate(this));
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setMinimumSectionSize(1);
  // This fixes a starting header height. AdjustGridSpacing replaces it once a list is attached.
  horizontalHeader()->setFixedHeight(horizontalHeader()->sizeHint().height());
  viewport()->installEventFilter(this);
  // Both viewports are filtered so eventFilter can handle right clicks on rows and on the header
  // before the table does.
  horizontalHeader()->viewport()->installEventFilter(this);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) {
            // User drags are reported to the list logic with the column and new width. Widths the
            // grid sets itself are skipped while setting_widths_ is true.
            if (!setting_widths_ && list_) list_->ColumnResized(column, width);
          });
}

void MacroGrid::Attach(management::TMacroList* list) {
  list_ = list;
  AdjustGridSpacing();
}

void MacroGrid::AdjustGridSpacing() {
  // Without attached list logic there are no font settings, so the grid keeps its current fonts
  // and sizes.
  if (!list_) return;
  const auto& settings = list_->settings();
  const QFont grid = ToQFont(settings.grid_font);
  const QFont title = ToQFont(settings.grid_title_font);
  const QString sample = "ZZYyjkla";
  const QFontMetrics grid_metrics(grid);
  const QFontMetrics title_metrics(title);
  // The sample's heights in each font size the rows and the header. The width of "9999" sizes the
  // row-number column.
  const management::GridSpacing spacing = management::AdjustGridSpacing(
      grid_metrics.boundingRect(sample).height(), title_metrics.boundingRect(sample).height(),
      grid_metrics.horizontalAdvance("9999"));
  setFont(grid);
  horizontalHeader()->setFont(title);
  verticalHeader()->setDefaultSectionSize(spacing.row_height);
  // The header's frame and margins come on top of its text.
  QStyleOptionHeader option;
  option.initFrom(horizontalHeader());
  option.text = sample;
  option.fontMetrics = title_metrics;
  const int framed =
      horizontalHeader()
          ->style()
          ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), horizontalHeader())
          .height();
  // The larger of the computed height and the style's framed height is used, so the header text is
  // never clipped by the frame.
  horizontalHeader()->setFixedHeight(std::max(spacing.header_height, framed));
  // The flag keeps this change of column 0 from reaching ColumnResized through the sectionResized
  // handler.
  setting_widths_ = true;
  setColumnWidth(0, spacing.column0_width);
  setting_widths_ = false;
}

void MacroGrid::SetRows(const std::vector<management::MacroListRow>& rows) {
  // row_macros_ and the type-ahead texts are rebuilt in row order. Index r in each describes grid
  // row r + 1.
  row_macros_.clear();
  std::vector<std::string> search;
  const int n = static_cast<int>(rows.size());
  // The items are kept and their texts replaced, so a refill of a long list stays quick.
  setUpdatesEnabled(false);
  setRowCount(n);
  for (int r = 0; r < n; ++r) {
    const auto& row = rows[static_cast<size_t>(r)];
    row_macros_.push_back(row.number);
    search.push_back(management::TypeAheadText(row.activation));
    // Column 0 shows the 1-based row position, not the macro number. For example, the third row
    // shows "3" whatever macro it holds.
    const QString cells[] = {QString::number(r + 1), ToQString(row.activation),
                             ToQString(row.nickname), ToQString(row.scope)};
    for (int c = 0; c < 4; ++c) {
      QTableWidgetItem* cell = item(r, c);
      if (!cell) {
        cell = new QTableWidgetItem;
        setItem(r, c, cell);
      }
      cell->setText(cells[c]);
      // Every cell carries the active flag, so the delegate can read it from any column.
      cell->setData(kActiveRole, row.active);
    }
  }
  setUpdatesEnabled(true);
  // The type-ahead search texts are handed over only after all rows are set, so row i's text lines
  // up with row i.
  type_ahead_.SetRows(std::move(search));
}

void MacroGrid::SetColumnWidths(int activation, int nickname, int scope) {
  // Widths restored from the settings must not be reported back as user resizes.
  setting_widths_ = true;
  setColumnWidth(1, activation);
  setColumnWidth(2, nickname);
  setColumnWidth(3, scope);
  setting_widths_ = false;
}

int MacroGrid::SelectedMacro() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  if (ranges.isEmpty()) return 0;
  const int row = ranges.first().topRow();
  // Rows without an entry in row_macros_ report 0, the same as no selection.
  return row >= 0 && row < static_cast<int>(row_macros_.size())
             ? row_macros_[static_cast<size_t>(row)]
             : 0;
}

int MacroGrid::SelectedRow() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  // This returns the 0-based table row, not the 1-based grid row used by RowAt and SelectGridRow.
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

int MacroGrid::RowAt(QObject* viewport, const QPoint& at) const {
  // Any point in the header counts as row 0. The column is worked out separately at the release.
  if (viewport == horizontalHeader()->viewport()) return 0;
  const int row = rowAt(at.y());
  // For example, a point on the first table row gives rowAt 0 and grid row 1, and a point below
  // the last row gives -1.
  return row < 0 ? -1 : row + 1;
}

bool MacroGrid::eventFilter(QObject* watched, QEvent* event) {
  const bool header = watched == horizontalHeader()->viewport();
  // Everything except right-button presses and releases on the two watched viewports goes through
  // the normal table handling.
  if ((watched != viewport() && !header) ||
      (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)) {
    return QTableWidget::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return QTableWidget::eventFilter(watched, event);
  const QPoint at = mouse->position().toPoint();
  if (event->type() == QEvent::MouseButtonPress) {
    right_press_row_ = RowAt(watched, at);
    // The press is only recorded and then consumed, so a right click never changes the selection.
    return true;
  }
  // Judged at the release: the same row as at the press (the columns may differ).
  const int row = RowAt(watched, at);
  const int pressed = right_press_row_;
  right_press_row_ = -1;
  // For example, a press on row 3 and a release on row 3 opens Quick Info for row 3, but a release
  // on row 4, or a release with no recorded press (-1), does nothing.
  if (row < 0 || row != pressed || !list_) return true;
  if (row == 0) {
    // The header's column under the release point is passed together with the macro currently
    // selected.
    list_->HeaderRightClick(horizontalHeader()->logicalIndexAt(at), SelectedMacro());
  } else {
    list_->DoInfo(row);
  }
  return true;
}

void MacroGrid::SelectGridRow(int row) {
  // Rows are 1-based. A result outside 1..rowCount, such as 0, leaves the selection unchanged.
  if (row < 1 || row > rowCount()) return;
  selectRow(row - 1);
  scrollToItem(item(row - 1, 0));
}

void MacroGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Navigation, modifier and dialog keys reset the typed prefix and keep their normal table
      // behaviour.
      type_ahead_.Clear();
      QTableWidget::keyPressEvent(event);
      return;
    case Qt::Key_Backspace:
      // Backspace is sent to the type-ahead as '\b', and the grid selects whatever row it returns.
      SelectGridRow(type_ahead_.Typed('\b'));
      return;
    default:
      break;
  }
  const QString text = event->text();
  const bool printable =
      !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  // Non-printable keys and Ctrl or Alt chords go to the table unchanged and leave the typed prefix
  // as it is.
  if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QTableWidget::keyPressEvent(event);
    return;
  }
  int row = 0;
  // Each char of the key's text extends the prefix in turn. Only the row returned after the last
  // one is selected.
  for (char c : FromQString(text)) row = type_ahead_.Typed(c);
  SelectGridRow(row);
}

void MacroGrid::focusInEvent(QFocusEvent* event) {
  // A new focus period starts a fresh search, and losing focus below ends one.
  type_ahead_.Clear();
  QTableWidget::focusInEvent(event);
}

void MacroGrid::focusOutEvent(QFocusEvent* event) {
  type_ahead_.Clear();
  QTableWidget::focusOutEvent(event);
}

void MacroGrid::showEvent(QShowEvent* event) {
  // The settings are reapplied on every show, so font changes made while the grid was hidden take
  // effect.
  AdjustGridSpacing();
  QTableWidget::showEvent(event);
}

}  // namespace quillomat::ui
