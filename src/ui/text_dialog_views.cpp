/*
 * Builds two command dialogs on the CommandDialogView frame, a date/time format list and an Insert
 * Symbol grid, plus a screen scale helper. Each view builds its controls and ends by calling
 * SetControls with the form's defaults. Controls reads the widgets back into the form's control
 * struct. OkButtonClick hands that struct to the form and accepts only when Passed holds. The
 * format list is drawn by a delegate that splits each row at its middle, with the format as the
 * display text and its sample stored under a user role. The symbol grid fills each cell from a
 * cp1252 byte. Its Alt keypad button runs a nested dialog whose result the form takes instead of a
 * grid cell.
 */
#include "ui/text_dialog_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/cp1252.h"
#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

using qtp::FromQString;
using qtp::ToQString;

namespace {

// The sample text is stored under this role beside the display text, which holds the format; paint
// and sizeHint both read it.
constexpr int kSampleRole = Qt::UserRole;
constexpr int kRowMargin = 4;  // pixels between a row's edge and its text

// A format row: the format at the left edge, its sample from the middle of the row; a selected
// row in the highlight colours.
class FormatRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The text is cleared on a copy so the style draws only the background, selection and focus
    // frame, and the delegate then draws both halves itself.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString format = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The background, selection and focus frame as the style draws them for any row.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // Disabled wins over the active/inactive distinction, so text colours follow the same palette
    // group the style used for the background.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // The margin is taken off both ends: the format is drawn from the left margin to the middle,
    // and the sample from the middle to the right margin.
    const QRect row = opt.rect.adjusted(kRowMargin, 0, -kRowMargin, 0);
    const int middle = opt.rect.left() + opt.rect.width() / 2;
    painter->drawText(QRect(row.left(), row.top(), middle - row.left(), row.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, format);
    painter->drawText(QRect(middle, row.top(), row.right() - middle, row.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(kSampleRole).toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QFontMetrics metrics(option.font);
    // Each half must hold the wider of the two texts plus both margins. A 80-pixel format with a
    // 100-pixel sample gives half = 108 and a row 216 wide. The height is the line height plus 4,
    // the same value the constructor uses for its minimum height.
    const int half = std::max(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                              metrics.horizontalAdvance(index.data(kSampleRole).toString())) +
                     2 * kRowMargin;
    return {2 * half, metrics.height() + 4};
  }
};

// A cell's text: the cp1252 character as Unicode; a byte cp1252 leaves undefined shows blank.
QString CellText(unsigned char byte) {
  const char32_t code = platform::Cp1252ToUnicode(byte);
  // A result in the C1 control range 0x80..0x9F leaves the cell empty instead of showing a control
  // character.
  if (code >= 0x80 && code < 0xA0) return {};
  return QString::fromUcs4(&code, 1);
}

}  // namespace

double ScaleFactor(const QWidget* widget) {
  const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  // With no screen the factor is 1.0.
  if (!screen) return 1.0;
  // 144 dpi gives 1.5, while 72 dpi gives 1.0 because the factor is floored at 1.
  return std::max(1.0, screen->logicalDotsPerInchY() / 96.0);
}

// --- Dates / Times -----------------------------------------------------------------------------

TDateOrTimeView::TDateOrTimeView(language::TDateOrTime& form, platform::MessageBoxes& boxes,
                                 QWidget* parent)
    : CommandDialogView("TDateOrTime", form.Caption(), form.HelpKeyword(), boxes, parent),
      form_(form) {
  using language::TDateOrTime;
  // The kind only decides whether the days panel is visible; all controls are built either way.
  const bool dates = form_.kind() == TDateOrTime::Kind::kDates;
  QVBoxLayout* layout = inputs();

  auto* title = new QLabel(form_.Title(), this);
  title->setObjectName("title");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);

  formats_ = new QListWidget(this);
  formats_->setObjectName("formats");
  formats_->setItemDelegate(new FormatRowDelegate(formats_));
  formats_->setSelectionMode(QAbstractItemView::SingleSelection);
  formats_->setUniformItemSizes(true);
  formats_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  int widest = 0;
  const QFontMetrics metrics(formats_->font());
  // Formats are numbered from 1 and format n lands in row n-1; Controls adds the 1 back.
  for (int n = 1; n <= form_.FormatCount(); ++n) {
    // The format text is taken byte for byte as Latin-1, with its length passed explicitly.
    const QString format = QString::fromLatin1(form_.FormatText(n).data(),
                                               static_cast<int>(form_.FormatText(n).size()));
    const QString sample = ToQString(form_.Sample(n));
    auto* item = new QListWidgetItem(format, formats_);
    item->setData(kSampleRole, sample);
    widest =
        std::max({widest, metrics.horizontalAdvance(format), metrics.horizontalAdvance(sample)});
  }
  title->setBuddy(formats_);
  // Two columns of the widest text, the frame and the scroll bar: nothing is cut.
  const int scroll_bar = formats_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Each half gets the widest text plus three margins, then the scroll bar and both frame edges
  // are added. With widest 100, a 16-pixel scroll bar and a 1-pixel frame: 2*(100+12)+16+2 = 242.
  formats_->setMinimumWidth(2 * (widest + 3 * kRowMargin) + scroll_bar +
                            2 * formats_->frameWidth());
  // Room for twelve rows at the delegate's row height.
  formats_->setMinimumHeight(12 * (metrics.height() + 4) + 2 * formats_->frameWidth());
  layout->addWidget(formats_, 1);

  suppress_zeros_ = new QCheckBox("Do not show leading zeros", this);
  suppress_zeros_->setObjectName("suppress_zeros");
  layout->addWidget(suppress_zeros_);

  offset_ = new QWidget(this);
  offset_->setObjectName("offset");
  auto* offset = new QHBoxLayout(offset_);
  offset->setContentsMargins(0, 0, 0, 0);
  auto* set_date = new QLabel("Set date", offset_);
  days_ = Edit(offset_, "days", TDateOrTime::kMaxDays);
  // Wide enough for five digits plus 12 pixels of padding.
  days_->setFixedWidth(days_->fontMetrics().horizontalAdvance("00000") + 12);
  set_date->setBuddy(days_);
  future_ = new QRadioButton("&future", offset_);
  future_->setObjectName("future");
  past_ = new QRadioButton("&past", offset_);
  past_->setObjectName("past");
  offset->addWidget(set_date);
  offset->addWidget(days_);
  offset->addWidget(new QLabel("days into", offset_));
  offset->addWidget(future_);
  offset->addWidget(past_);
  offset->addStretch();
  // For times the panel is hidden, but days, future and past are still read by Controls.
  offset_->setVisible(dates);
  layout->addWidget(offset_);

  SetControls(form_.Defaults());
}

language::DateTimeControls TDateOrTimeView::Controls() const {
  language::DateTimeControls c;
  // With no current row, currentRow is -1 and the format comes out as 0.
  c.format = formats_->currentRow() + 1;
  c.suppress_zeros = suppress_zeros_->isChecked();
  c.future = future_->isChecked();
  c.days = FromQString(days_->text());
  return c;
}

void TDateOrTimeView::SetControls(const language::DateTimeControls& c) {
  // The stored format is clamped into the list, so format 0 selects the first row and a number
  // past the end selects the last.
  const int row = std::clamp(c.format - 1, 0, formats_->count() - 1);
  formats_->setCurrentRow(row);
  formats_->scrollToItem(formats_->item(row), QAbstractItemView::PositionAtCenter);
  suppress_zeros_->setChecked(c.suppress_zeros);
  (c.future ? future_ : past_)->setChecked(true);
  days_->setText(ToQString(c.days));
}

QWidget* TDateOrTimeView::FirstInput() const { return formats_; }

void TDateOrTimeView::showEvent(QShowEvent* event) {
  CommandDialogView::showEvent(event);
  // Centring is repeated once the dialog is visible, since the constructor's scroll ran before the
  // list had its final size.
  formats_->scrollToItem(formats_->currentItem(), QAbstractItemView::PositionAtCenter);
}

void TDateOrTimeView::OkButtonClick() {
  // The dialog stays open when the form's result does not pass.
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Insert Symbol -----------------------------------------------------------------------------

TDoSpecialView::TDoSpecialView(language::TDoSpecial& form, platform::MessageBoxes& boxes,
                               QWidget* parent)
    : CommandDialogView("TDoSpecial", language::TDoSpecial::kCaption, nullptr, boxes, parent),
      form_(form) {
  using language::TDoSpecial;
  QVBoxLayout* layout = inputs();

  grid_ = new QTableWidget(TDoSpecial::kRows, TDoSpecial::kColumns, this);
  grid_->setObjectName("grid");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells can be selected but not edited, and Tab moves out of the grid instead of from cell to
  // cell.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setTabKeyNavigation(false);
  const double scale = ScaleFactor(this);
  // Cell sizes are scaled by the screen factor and rounded: a 20-pixel width at factor 1.25
  // becomes 25.
  const int width = static_cast<int>(std::lround(TDoSpecial::kCellWidth * scale));
  const int height = static_cast<int>(std::lround(TDoSpecial::kCellHeight * scale));
  for (auto* header : {grid_->horizontalHeader(), grid_->verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum section size is lowered to 1 so the style's minimum cannot enlarge the scaled
    // cells.
    header->setMinimumSectionSize(1);
  }
  grid_->horizontalHeader()->setDefaultSectionSize(width);
  grid_->verticalHeader()->setDefaultSectionSize(height);
  for (int c = 0; c < TDoSpecial::kColumns; ++c) {
    for (int r = 0; r < TDoSpecial::kRows; ++r) {
      // CellCharacter takes the column first, while setItem below takes the row first.
      auto* item = new QTableWidgetItem(CellText(TDoSpecial::CellCharacter(c, r)));
      item->setTextAlignment(Qt::AlignCenter);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(r, c, item);
    }
  }
  const int frame = 2 * grid_->frameWidth();
  // The grid is sized exactly to its cells plus the frame, which is why both scroll bars are
  // turned off.
  grid_->setFixedSize(TDoSpecial::kColumns * width + frame, TDoSpecial::kRows * height + frame);
  layout->addWidget(grid_, 0, Qt::AlignHCenter);

  auto* alt = Button(this, "alt_keypad", "&Alt Keypad Sequence");
  layout->addWidget(alt, 0, Qt::AlignLeft);

  // A double click makes that cell current and then confirms exactly as Ok does.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    grid_->setCurrentCell(row, column);
    OkButtonClick();
  });
  connect(alt, &QPushButton::clicked, this, &TDoSpecialView::AltKeypadClick);

  SetControls(TDoSpecial::Defaults());
}

language::SymbolControls TDoSpecialView::Controls() const {
  // SymbolControls is built column first. With no current cell, both -1 values become 0, so the
  // top-left cell is reported.
  return {std::max(grid_->currentColumn(), 0), std::max(grid_->currentRow(), 0)};
}

void TDoSpecialView::SetControls(const language::SymbolControls& c) {
  // setCurrentCell takes the row first.
  grid_->setCurrentCell(c.row, c.column);
}

QWidget* TDoSpecialView::FirstInput() const { return grid_; }

void TDoSpecialView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

void TDoSpecialView::AltKeypadClick() {
  language::TDoDelay alt_keypad;
  // The nested dialog shares this dialog's message boxes and is modal through exec.
  TDoDelayView view(alt_keypad, boxes_, this);
  view.exec();
  // If the Alt keypad dialog was not confirmed, the symbol dialog stays open unchanged.
  if (!alt_keypad.confirmed()) return;
  form_.TakeAltKeypadSequence(alt_keypad);
  // The form takes the sequence and this dialog accepts without running the grid's Ok check.
  accept();
}

}  // namespace quillomat::ui
