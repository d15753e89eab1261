#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

#include "management/macro_list.h"
#include "management/main_win.h"

namespace quillomat::ui {

// The list of macros (MyGrid): a header row and one row per macro, drawn from the grid fonts,
// with right-click sorting on the header, Quick Info on a row, type-ahead on the activation,
// and the widths of columns 1..3 kept in the settings when the user resizes them.
class MacroGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit MacroGrid(QWidget* parent = nullptr);

  // The list logic whose settings, order and commands the grid uses.
  void Attach(management::TMacroList* list);
  // The macros in list order; the row number is drawn in column 0.
  void SetRows(const std::vector<management::MacroListRow>& rows);
  void SetColumnWidths(int activation, int nickname, int scope);
  // Row heights and the width of column 0 from the "Grid Font" and "Grid Title Font".
  void AdjustGridSpacing();
  // The macro of the selected row, 0 when none is selected.
  int SelectedMacro() const;
  // The selected row (the title row is 0), -1 when none is selected.
  int SelectedRow() const;
  const management::TypeAhead& type_ahead() const { return type_ahead_; }

  // Data of an item: whether its macro is active.
  static constexpr int kActiveRole = Qt::UserRole + 1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString&) override {}
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The grid row under a point of the header's or the rows' viewport: 0 the header, 1..N a
  // macro, -1 none.
  int RowAt(QObject* viewport, const QPoint& at) const;
  void SelectGridRow(int row);

  management::TMacroList* list_ = nullptr;
  management::TypeAhead type_ahead_;
  std::vector<int> row_macros_;
  int right_press_row_ = -1;
  bool setting_widths_ = false;
};

}  // namespace quillomat::ui
