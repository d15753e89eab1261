#pragma once

// "Keyboard Remapper" and "Select Character" as Qt dialogs. The grids are drawn from the forms;
// a double-click on a character of the right column opens the picker beside that cell.

#include <QDialog>
#include <QPoint>
#include <functional>
#include <utility>
#include <vector>

#include "management/key_remapper.h"

class QTableWidget;

namespace quillomat::ui {

class TDoKeyflipView : public QDialog {
  Q_OBJECT

 public:
  explicit TDoKeyflipView(management::TDoKeyflip& form, QWidget* parent = nullptr);

  // The grid of a group ("UpperGrid", "LowerGrid", "PunctGrid", "NumGrid" by object name).
  QTableWidget* GridOf(store::RemapGroup group) const;
  // A double-click on that cell: the picker opens (when the cell is a current character and
  // editing is allowed) and its choice goes into the table. The picker is run by pick, which
  // tests replace; by default it is the modal "Select Character".
  void CellDoubleClicked(store::RemapGroup group, int row, int column);
  using Picker = std::function<void(management::TDoSwapSpecial& picker, QPoint near)>;
  void SetPicker(Picker pick) { pick_ = std::move(pick); }

 private:
  void Fill(store::RemapGroup group);

  management::TDoKeyflip& form_;
  std::vector<std::pair<store::RemapGroup, QTableWidget*>> grids_;
  Picker pick_;
};

class TDoSwapSpecialView : public QDialog {
  Q_OBJECT

 public:
  explicit TDoSwapSpecialView(management::TDoSwapSpecial& form, QWidget* parent = nullptr);

 private:
  void OkButtonClick();

  management::TDoSwapSpecial& form_;
  QTableWidget* grid_;
};

}  // namespace quillomat::ui
