/*
 * Builds the hot-key list the hot-key dialogs share: each line's name and use go into item roles
 * and a delegate paints them, while a selection change copies the name into the companion field.
 * SelectHotKeyLine and SelectedHotKeyLine translate between row numbers and that selection.
 */
#include "ui/hot_key_list.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/qt/qt_text.h"

namespace quillomat::ui {

namespace {

constexpr int kNameRole = Qt::UserRole;
constexpr int kUseRole = Qt::UserRole + 1;
// Every line is this many pixels high whatever the font; sizeHint keeps only the default width.
constexpr int kLineHeight = 18;

// A hot-key line: the name at the left, the use from three fifths of the width.
class HotKeyLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kLineHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    // Division comes first: a width of 203 gives 203 / 5 = 40, times 3 = 120 for the use column's
    // left edge.
    const int use_left = r.width() / 5 * 3;
    // The name box starts 2 pixels in and ends 2 pixels before the use column.
    painter->drawText(QRect(r.left() + 2, r.top(), use_left - 4, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(kNameRole).toString());
    painter->drawText(QRect(r.left() + use_left, r.top(), r.width() - use_left, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(kUseRole).toString());
    painter->restore();
  }
};

}  // namespace

QListWidget* HotKeyList(QWidget* parent, const std::vector<activation::HotKeyLine>& lines,
                        QLineEdit* field) {
  auto* list = new QListWidget(parent);
  list->setObjectName("hot_key_list");
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new HotKeyLineDelegate(list));
  for (const activation::HotKeyLine& line : lines) {
    // The item's own text is line.Text(); the delegate paints only from the two roles.
    auto* item = new QListWidgetItem(qtp::ToQString(line.Text()), list);
    item->setData(kNameRole, qtp::ToQString(line.name));
    item->setData(kUseRole, qtp::ToQString(line.use));
  }
  // Runs on every selection change, including the one SelectHotKeyLine makes, so the field also
  // follows a selection set in code; an emptied selection leaves the field's text alone.
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, field] {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty()) field->setText(selected.first()->data(kNameRole).toString());
  });
  return list;
}

void SelectHotKeyLine(QListWidget* list, int index) {
  if (index < 0 || index >= list->count()) return;
  QListWidgetItem* item = list->item(index);
  list->setCurrentItem(item);
  item->setSelected(true);
  list->scrollToItem(item);
}

int SelectedHotKeyLine(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

}  // namespace quillomat::ui
