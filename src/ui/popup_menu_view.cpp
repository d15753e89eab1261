/*
 * Builds the macro menu dialog from its own copy of a MenuForm, either as a grid of icon buttons
 * or as one or two owner-drawn lists with headings, a prompt and Cancel. Each list item carries
 * its key, text, scope and overall position in custom data roles, which MenuRowDelegate paints
 * from and the double-click handler reads back. Icon clicks, double clicks and typed keys all end
 * in Choose, which ignores positions outside form_.items and otherwise records the position and
 * accepts. QtMenuWindow runs the dialog modally and returns chosen, which stays -1 when Cancel,
 * Escape or the close button ends it.
 */
#include "ui/popup_menu_view.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "platform/qt/qt_text.h"

namespace quillomat::ui {

using qtp::FromQString;
using qtp::ToQString;

namespace {

// Roles start at Qt::UserRole so they cannot collide with the roles Qt itself uses for an item's
// text or decoration.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;
constexpr int kScopeRole = Qt::UserRole + 2;
constexpr int kPositionRole = Qt::UserRole + 3;
constexpr int kHeadingHeight = 17;
constexpr int kListWidth = 300;
// The right list starts 4 px past the 300 px left list.
constexpr int kRightListLeft = 304;
constexpr int kCancelLeft = 4;
constexpr int kCancelWidth = 70;

// The icon drawn at size x size: a picture smaller than that (a 16-pixel standard icon) is
// scaled up, as QIcon itself never enlarges one.
QIcon IconAtSize(const QIcon& icon, int size) {
  // Asking for up to 256 x 256 finds the largest picture the icon holds; a null icon, or one
  // already at least size on both sides, is returned as it is.
  const QSize largest = icon.actualSize(QSize(256, 256));
  if (largest.isEmpty() || (largest.width() >= size && largest.height() >= size)) return icon;
  // The largest picture is scaled up keeping its proportions, so a 16 x 16 picture shown at 32
  // becomes 32 x 32.
  return QIcon(
      icon.pixmap(largest).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Draws a row from its parts: the silver key cell, the text, in nickname mode the scope, and
// grey lines between the columns and along the bottom.
class MenuRowDelegate : public QStyledItemDelegate {
 public:
  MenuRowDelegate(bool nickname_mode, QObject* parent)
      : QStyledItemDelegate(parent), nickname_mode_(nickname_mode) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Every row has the same height, which matches setUniformItemSizes in List.
    return QSize(kListWidth, activation::kMenuRowHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    // Column positions come from RowLayout for the row's real width; the headings use the same
    // function with kListWidth, so they line up with the columns.
    const auto layout = activation::RowLayout(r.width());
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    // The key cell stays light grey whether or not the row is selected, and its text is always
    // black.
    painter->fillRect(QRect(r.left(), r.top(), layout.label_width, r.height()), Qt::lightGray);
    painter->setPen(Qt::black);
    painter->drawText(QRect(r.left() + 2, r.top(), layout.label_width, r.height()),
                      Qt::AlignVCenter, index.data(kKeyRole).toString());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    const QFontMetrics metrics(option.font);
    QString text = index.data(kTextRole).toString();
    int text_right = r.right();
    // Only in nickname mode is there a scope column: the text is cut from its end to
    // layout.text_max pixels, measured with the row's font, and stops 2 px left of the scope
    // column; otherwise it runs to the row's right edge.
    if (nickname_mode_) {
      const std::string shortened = activation::ShortenFromEnd(
          FromQString(text), layout.text_max,
          [&](const std::string& s) { return metrics.horizontalAdvance(ToQString(s)); });
      text = ToQString(shortened);
      text_right = r.left() + layout.scope_left - 2;
      painter->drawText(
          QRect(r.left() + layout.scope_left, r.top(), r.width() - layout.scope_left, r.height()),
          Qt::AlignVCenter, index.data(kScopeRole).toString());
    }
    painter->drawText(QRect(r.left() + layout.text_left, r.top(),
                            text_right - r.left() - layout.text_left, r.height()),
                      Qt::AlignVCenter, text);
    painter->setPen(Qt::gray);
    // The separator after the key cell is drawn in every mode, the one before the scope only in
    // nickname mode.
    painter->drawLine(r.left() + layout.label_width, r.top(), r.left() + layout.label_width,
                      r.bottom());
    if (nickname_mode_) {
      const int x = r.left() + layout.scope_left - 2;
      painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
  }

 private:
  bool nickname_mode_;
};

}  // namespace

// CustomizeWindowHint with the title and close hints leaves a title bar with only a close button;
// Qt::Tool makes it a tool window.
TDoAMenuView::TDoAMenuView(const activation::MenuForm& form, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      form_(form) {
  setObjectName("TDoAMenu");
  setWindowTitle(ToQString(form.caption));
  // The form places the client area (move() would place the frame, pushing a menu at the
  // bottom of the screen partly off it).
  setFixedSize(form.width, form.height);
  setGeometry(form.left, form.top, form.width, form.height);

  // The bottom 25 px hold Cancel and, in the list modes, the prompt.
  const int bottom = form.height - 25;
  if (form.mode == activation::MenuShowMode::kIcons) {
    for (size_t i = 0; i < form.buttons.size(); ++i) {
      const auto& b = form.buttons[i];
      auto* button = new QToolButton(this);
      button->setObjectName(QString("item_%1").arg(i));
      button->setAutoRaise(true);
      button->setGeometry(b.left, b.top, b.size, b.size);
      button->setIconSize(QSize(form.icon_size, form.icon_size));
      button->setIcon(IconAtSize(MenuIcon(b.icon, b.icon_file), form.icon_size));
      button->setToolTip(ToQString(b.tool_tip));
      // An icon button's index is its item position, so it is passed to Choose directly.
      connect(button, &QToolButton::clicked, this, [this, i] { Choose(static_cast<int>(i)); });
    }
  } else {
    auto* heading = new QLabel(ToQString(form.text_heading), this);
    heading->setObjectName("text_heading");
    const auto layout = activation::RowLayout(kListWidth);
    // The text heading spans the text column; the scope heading is added only when the form gives
    // one.
    heading->setGeometry(layout.text_left, 0, layout.scope_left - layout.text_left, kHeadingHeight);
    if (!form.scope_heading.empty()) {
      auto* scope = new QLabel(ToQString(form.scope_heading), this);
      scope->setObjectName("scope_heading");
      scope->setGeometry(layout.scope_left, 0, kListWidth - layout.scope_left, kHeadingHeight);
    }
    List("left_list", form.left_rows, 0,
         QRect(0, kHeadingHeight, kListWidth, form.left_list_height));
    // The right list appears only when the form gives it a height, and its positions continue from
    // kMenuLeftListRows.
    if (form.right_list_height > 0) {
      List("right_list", form.right_rows, activation::kMenuLeftListRows,
           QRect(kRightListLeft, kHeadingHeight, kListWidth, form.right_list_height));
    }
    // The prompt takes the room right of Cancel, in a smaller type where the font is too wide
    // for it.
    auto* prompt = new QLabel(ToQString(form.prompt), this);
    prompt->setObjectName("prompt");
    const int prompt_left = kCancelLeft + kCancelWidth + 4;
    const int room = form.width - prompt_left - 2;
    QFont font = prompt->font();
    // The prompt's type shrinks in 0.5 pt steps until it fits room, but stops at 5 pt even if it
    // is still too wide.
    while (font.pointSizeF() > 5 && QFontMetrics(font).horizontalAdvance(prompt->text()) > room) {
      font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    prompt->setFont(font);
    prompt->setGeometry(prompt_left, bottom, room, 25);
  }
  auto* cancel = new QPushButton(ToQString(form.cancel_text), this);
  cancel->setObjectName("cancel");
  cancel->setGeometry(kCancelLeft, bottom + 1, kCancelWidth, 23);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Every child gets the filter, so a typed key reaches TypedKey even when a list or button has
  // the focus and would otherwise use the key itself.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

QListWidget* TDoAMenuView::List(const char* name, const std::vector<activation::MenuRow>& rows,
                                int first, QRect where) {
  auto* list = new QListWidget(this);
  list->setObjectName(name);
  list->setGeometry(where);
  list->setUniformItemSizes(true);
  // Rows are as wide as the list and cut their text to fit: no scroll bar takes a row's room.
  // The list is as high as its rows plus its frame; only a right list of more than 18 rows
  // scrolls.
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setFrameShape(QFrame::Box);
  list->setLineWidth(1);
  const bool fits =
      static_cast<int>(rows.size()) * activation::kMenuRowHeight + 2 <= where.height();
  list->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  list->setItemDelegate(
      new MenuRowDelegate(form_.mode == activation::MenuShowMode::kNicknameAndScope, list));
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* item = new QListWidgetItem(ToQString(rows[i].text), list);
    item->setData(kKeyRole, ToQString(rows[i].key));
    item->setData(kTextRole, ToQString(rows[i].text));
    item->setData(kScopeRole, ToQString(rows[i].scope));
    // The stored position is first + i, the item's index across both lists, which is what Choose
    // checks against form_.items.
    item->setData(kPositionRole, first + static_cast<int>(i));
  }
  connect(list, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Choose(item->data(kPositionRole).toInt()); });
  return list;
}

void TDoAMenuView::Choose(int position) {
  // An out-of-range position leaves the dialog open and chosen_ unchanged.
  if (position < 0 || position >= static_cast<int>(form_.items.size())) return;
  chosen_ = position;
  accept();
}

bool TDoAMenuView::event(QEvent* e) {
  // The menu comes up in front with the focus, and another always-on-top window must not end
  // up above it.
  if (e->type() == QEvent::Show) activateWindow();
  // Raising on each show and each activation keeps the menu above other windows that stay on top.
  if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) raise();
  return QDialog::event(e);
}

bool TDoAMenuView::TypedKey(QKeyEvent* key) {
  const QString text = key->text();
  // Escape and the other keys without a printable character go on as usual.
  if (text.size() != 1 || !text[0].isPrint()) return false;
  const std::string typed = FromQString(text);
  // When the conversion yields nothing, the key is still consumed but chooses nothing.
  if (!typed.empty()) {
    Choose(activation::ChooseByKey(typed[0], static_cast<int>(form_.items.size())));
  }
  // A printable key is consumed even when it chooses nothing, so it never reaches a list's own
  // type-to-search.
  return true;
}

bool TDoAMenuView::eventFilter(QObject* watched, QEvent* e) {
  // A printable key press is stopped here and never reaches the child it was sent to.
  if (e->type() == QEvent::KeyPress && TypedKey(static_cast<QKeyEvent*>(e))) return true;
  return QDialog::eventFilter(watched, e);
}

void TDoAMenuView::keyPressEvent(QKeyEvent* e) {
  // The same rule for keys that reach the dialog itself rather than a child.
  if (!TypedKey(e)) QDialog::keyPressEvent(e);
}

int QtMenuWindow::Show(const activation::MenuForm& form) {
  TDoAMenuView view(form);
  // exec's result is ignored; chosen_ alone says what happened.
  view.exec();
  return view.chosen();
}

QIcon MenuIcon(activation::MenuIconKind kind, const std::string& file) {
  switch (kind) {
    case activation::MenuIconKind::kFile:
      return QIcon(QString::fromStdString(file));
    case activation::MenuIconKind::kMenu:
      return QApplication::style()->standardIcon(QStyle::SP_FileDialogListView);
    case activation::MenuIconKind::kProgram:
      break;
  }
  // The program kind falls through to the application's window icon, or a standard computer icon
  // when none is set.
  const QIcon program = QApplication::windowIcon();
  return program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : program;
}

}  // namespace quillomat::ui
