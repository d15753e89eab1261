#pragma once

#include <QDialog>

#include "management/macro_list.h"

class QCheckBox;
class QListWidget;
class QToolButton;

namespace quillomat::ui {

// "Sort Order": three lists with their arrows and the header check box; the order lives in
// the form, the view copies it.
class TSortOrderView : public QDialog {
  Q_OBJECT

 public:
  explicit TSortOrderView(management::TSortOrder& form, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh(int list);

  management::TSortOrder& form_;
  QListWidget* lists_[3];
  QToolButton* up_[3];
  QToolButton* down_[3];
  QCheckBox* header_;
};

// "Quick Info": the rows that TQuickInfo computed.
class TQuickInfoView : public QDialog {
  Q_OBJECT

 public:
  explicit TQuickInfoView(const management::TQuickInfo& info, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

// The list's dialogs, modal and centred on the screen.
class QtMacroListForms : public management::MacroListForms {
 public:
  explicit QtMacroListForms(QWidget* parent = nullptr) : parent_(parent) {}
  bool ShowSortOrder(management::TSortOrder& form) override;
  void ShowQuickInfo(const management::TQuickInfo& info) override;
  std::string ShortDate(const platform::LocalTime& date) override;

 private:
  QWidget* parent_;
};

}  // namespace quillomat::ui
