/*
 * Provides the Qt dialogs for "Sort Order" and "Quick Info", and the form service that runs them
 * modally. TSortOrderView shows three lists, each with up and down buttons. Every click or
 * selection change goes to the TSortOrder form first, and then Refresh rebuilds that one list and
 * its buttons from the form's state. TQuickInfoView is read-only: it lays out the fields of a
 * TQuickInfo in a grid with an optional text box below. Both dialogs centre themselves on screen
 * once shown.
 */
#include "ui/macro_list_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/popup_menu_view.h"

namespace quillomat::ui {

using management::TSortOrder;
using qtp::ToQString;

namespace {

// kListNames and kListLabels are indexed by list number 0..2 and give object names and visible
// labels.
constexpr const char* kListNames[] = {"primary", "activation", "scope"};
constexpr const char* kListLabels[] = {"Primary Sort", "Activation", "Scope"};

QLabel* Value(QWidget* parent, const char* name, const std::string& text) {
  auto* label = new QLabel(ToQString(text), parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The values are shown literally, with no rich-text interpretation, and can be selected for
  // copying.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TSortOrderView::TSortOrderView(TSortOrder& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName("TSortOrder");
  setWindowTitle("Sort Order");
  auto* columns = new QHBoxLayout;
  for (int list = 0; list < 3; ++list) {
    auto* column = new QVBoxLayout;
    auto* label = new QLabel(kListLabels[list], this);
    lists_[list] = new QListWidget(this);
    lists_[list]->setObjectName(kListNames[list]);
    label->setBuddy(lists_[list]);
    up_[list] = new QToolButton(this);
    up_[list]->setObjectName(QString(kListNames[list]) + "_up");
    up_[list]->setArrowType(Qt::UpArrow);
    down_[list] = new QToolButton(this);
    down_[list]->setObjectName(QString(kListNames[list]) + "_down");
    down_[list]->setArrowType(Qt::DownArrow);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(up_[list]);
    arrows->addWidget(down_[list]);
    arrows->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(lists_[list]);
    row->addLayout(arrows);
    column->addWidget(label);
    column->addLayout(row);
    columns->addLayout(column);
    // Refresh blocks this list's signals, so this handler sees only user changes. The comparison
    // skips rows the form already holds as selected.
    connect(lists_[list], &QListWidget::currentRowChanged, this, [this, list](int r) {
      if (form_.Selected(list) == r) return;
      form_.Select(list, r);
      Refresh(list);
    });
    connect(up_[list], &QToolButton::clicked, this, [this, list] {
      form_.Up(list);
      Refresh(list);
    });
    connect(down_[list], &QToolButton::clicked, this, [this, list] {
      form_.Down(list);
      Refresh(list);
    });
    // The list is filled before it is measured, so the row and column size hints below have items
    // to measure.
    Refresh(list);
    // All three as tall as the five scopes, without a scroll bar.
    lists_[list]->setFixedHeight(lists_[list]->sizeHintForRow(0) * 5 +
                                 2 * lists_[list]->frameWidth() + 2);
    int widest = 0;
    for (int i = 0; i < lists_[list]->count(); ++i) {
      widest = std::max(widest, lists_[list]->sizeHintForColumn(0));
    }
    // The fixed width is the widest item plus both frames and a 12-pixel margin. Both scroll bars
    // are then turned off.
    lists_[list]->setFixedWidth(widest + 2 * lists_[list]->frameWidth() + 12);
    lists_[list]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lists_[list]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  header_ = new QCheckBox("&Enable right clicking on column headers", this);
  header_->setObjectName("header");
  header_->setChecked(form_.sort_header);
  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = OkCancel(this, "ok", "&Ok", &ok);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The header-click setting is written back only on Ok. Cancel leaves form_.sort_header
    // unchanged.
    form_.sort_header = header_->isChecked();
    accept();
  });
  buttons->addWidget(HelpButton(this, "Sort Order"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(header_);
  layout->addLayout(buttons);
  // The dialog is frozen at its natural size once all three lists have fixed sizes.
  setFixedSize(sizeHint());
}

void TSortOrderView::Refresh(int list) {
  QListWidget* widget = lists_[list];
  // Without the blocker, clear and setCurrentRow would fire currentRowChanged and send the rebuild
  // back into form_.Select.
  const QSignalBlocker block(widget);
  widget->clear();
  for (const std::string& item : form_.Items(list)) widget->addItem(ToQString(item));
  widget->setCurrentRow(form_.Selected(list));
  up_[list]->setEnabled(form_.UpEnabled(list));
  down_[list]->setEnabled(form_.DownEnabled(list));
}

void TSortOrderView::showEvent(QShowEvent* event) {
  // Centring happens after the base show, so the dialog's final size is known.
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

TQuickInfoView::TQuickInfoView(const management::TQuickInfo& info, QWidget* parent)
    : QDialog(parent) {
  setObjectName("TQuickInfo");
  setWindowTitle("Quick Info");
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  auto* icon = new QLabel(this);
  icon->setObjectName("icon");
  icon->setPixmap(MenuIcon(info.icon, info.icon_file).pixmap(16, 16));
  auto* icon_row = new QHBoxLayout;
  icon_row->addWidget(icon);
  icon_row->addWidget(Value(this, "icon_name", info.icon_name));
  icon_row->addStretch();
  auto* date = Value(this, "date", info.date);
  date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  icon_row->addWidget(date);
  grid->addWidget(new QLabel("Icon:", this), 0, 0);
  grid->addLayout(icon_row, 0, 1);
  // The grid shows the icon in row 0 and these four rows as rows 1..4. Their headings are named
  // label_1 to label_4 in order.
  const std::pair<std::string, QLabel*> rows[] = {
      {info.activation_label, Value(this, "activation", info.activation)},
      {"NickName:", Value(this, "nickname", info.nickname)},
      {"Scope:", Value(this, "scope", info.scope)},
      {"Active:", Value(this, "active", info.active)}};
  int r = 1;
  for (const auto& [label, value] : rows) {
    auto* heading = new QLabel(ToQString(label), this);
    heading->setObjectName(QString("label_%1").arg(r));
    value->setWordWrap(true);
    grid->addWidget(heading, r, 0, Qt::AlignTop);
    grid->addWidget(value, r, 1);
    ++r;
  }
  auto* text_label = new QLabel(ToQString(info.text_label), this);
  text_label->setObjectName("text_label");
  auto* text = new QPlainTextEdit(ToQString(info.text), this);
  text->setObjectName("text");
  text->setReadOnly(true);
  text->setVisible(info.text_shown);
  // The text label spans both grid columns below the last row. The text box goes into the outer
  // layout so that it can take the extra height.
  grid->addWidget(text_label, r, 0, 1, 2);
  auto* ok = Button(this, "ok", "&Ok");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(text, 1);
  // When the text box is hidden, a stretch takes its space so the rows stay at the top.
  if (!info.text_shown) layout->addStretch();
  layout->addLayout(buttons);
  // The dialog is 420 wide. With text it is 360 high, and without text it takes its natural
  // height.
  resize(420, info.text_shown ? 360 : sizeHint().height());
}

void TQuickInfoView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

bool QtMacroListForms::ShowSortOrder(TSortOrder& form) {
  TSortOrderView view(form, parent_);
  // The dialog runs modally, and the result is true only when it was closed by Ok.
  return view.exec() == QDialog::Accepted;
}

void QtMacroListForms::ShowQuickInfo(const management::TQuickInfo& info) {
  TQuickInfoView view(info, parent_);
  view.exec();
}

std::string QtMacroListForms::ShortDate(const platform::LocalTime& date) {
  // The date is formatted in the system locale's short format, and its result is converted back to
  // std::string.
  return qtp::FromQString(
      QLocale::system().toString(QDate(date.year, date.month, date.day), QLocale::ShortFormat));
}

}  // namespace quillomat::ui
