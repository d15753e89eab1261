/*
 * Qt views of the macro export and import dialogs over management::TMyExport and TMyImport. Both
 * use one multi-selection list whose items store only their index into the entries; a delegate
 * holding its own copy of those entries paints each row, with the column edges and shortened texts
 * computed by management::ListRow from widths measured in the list's font. The selection passes to
 * the logic as one bool per row, and after an import it is shown back. Files are chosen in Qt's
 * non-native QFileDialog, handed to the logic as a callback so the logic decides whether to ask.
 */
#include "ui/import_export_views.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

namespace {

constexpr int kRowHeight = 18;
constexpr int kEntryRole = Qt::UserRole;  // the entry's place in the delegate's list

// A row: the activation, the nickname shortened to fit its column, the scope.
class MacroChoiceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // FillMacroChoiceList sets this before it adds items, so every stored index points into this
  // copy.
  void SetEntries(std::vector<management::ListEntry> entries) { entries_ = std::move(entries); }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int k = index.data(kEntryRole).toInt();
    // An index outside the copied entries paints nothing, not even the background.
    if (k < 0 || k >= static_cast<int>(entries_.size())) return;
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QFontMetrics metrics(option.font);
    // ListRow receives the row width and a pixel-measuring function and returns each column's left
    // edge and its text, fitted to the column.
    const management::ListRowTexts row = management::ListRow(
        entries_[static_cast<size_t>(k)], r.width(), [&metrics](const std::string& text) {
          return metrics.horizontalAdvance(qtp::ToQString(text));
        });
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    painter->setFont(option.font);
    const auto draw = [&](int left, int right, const std::string& text) {
      painter->drawText(QRect(r.left() + left, r.top(), right - left, r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, qtp::ToQString(text));
    };
    draw(row.activation_left, row.nickname_left, row.activation);
    draw(row.nickname_left, row.scope_left, row.nickname);
    // The scope runs to the row's right edge; every other column ends where the next one starts.
    draw(row.scope_left, r.width(), row.scope);
    painter->restore();
  }

 private:
  std::vector<management::ListEntry> entries_;
};

// "Name (*.QLX)|*.QLX|Other (*.PW2)|*.PW2" as Qt's "Name (*.QLX);;Other (*.PW2)".
QString QtFilter(const char* filter) {
  // "A (*.A)|*.A|B (*.B)|*.B" splits into four parts, and the loop keeps indexes 0 and 2, the
  // display names whose parentheses Qt reads as patterns; an unpaired last part is dropped.
  const QStringList parts = QString::fromUtf8(filter).split('|');
  QStringList names;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) names << parts[i];
  return names.join(";;");
}

// Runs a modal file dialog named "SaveDialog" or "OpenDialog" for saving or opening.
std::optional<std::string> AskFile(QWidget* parent, const char* title, const char* filter,
                                   const char* default_suffix, bool save) {
  QFileDialog dialog(parent, QString::fromUtf8(title));
  dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
  // Qt's own dialog matches the filters' patterns in any letter case.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(QtFilter(filter));
  // Qt appends this suffix when the typed name has none.
  dialog.setDefaultSuffix(default_suffix);
  if (save) {
    // It asks before an existing file is replaced; the folder must exist.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Cancel or an empty selection gives nullopt; otherwise only the first selected path is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // encodeName turns the path into the local 8-bit encoding of file names.
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

}  // namespace

QListWidget* MacroChoiceList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName("macro_list");
  // A click chooses or drops the one entry it is on.
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new MacroChoiceDelegate(list));
  // Room for 18 rows: 18 × 18 + 4 = 328 pixels high, at least 560 wide.
  list->setMinimumSize(560, 18 * kRowHeight + 4);
  return list;
}

void FillMacroChoiceList(QListWidget* list, const std::vector<management::ListEntry>& entries) {
  // The cast holds only for a list made by MacroChoiceList, whose delegate is a
  // MacroChoiceDelegate; the entries are handed over before the old items go, so every painted
  // index is in range.
  static_cast<MacroChoiceDelegate*>(list->itemDelegate())->SetEntries(entries);
  list->clear();
  for (size_t k = 0; k < entries.size(); ++k) {
    // The item's text serves accessibility and type-ahead; the delegate draws the row.
    auto* item = new QListWidgetItem(qtp::ToQString(entries[k].nickname), list);
    // The row number doubles as the index into entries, which the delegate and ChosenEntries rely
    // on.
    item->setData(kEntryRole, static_cast<int>(k));
  }
}

std::vector<bool> ChosenEntries(const QListWidget* list) {
  // One flag per row in row order, which is the order of the entries given to FillMacroChoiceList.
  std::vector<bool> chosen(static_cast<size_t>(list->count()));
  for (int k = 0; k < list->count(); ++k)
    chosen[static_cast<size_t>(k)] = list->item(k)->isSelected();
  return chosen;
}

void ShowChosenEntries(QListWidget* list, const std::vector<bool>& chosen) {
  // Rows beyond chosen, and flags beyond the rows, are left as they are.
  for (int k = 0; k < list->count() && k < static_cast<int>(chosen.size()); ++k) {
    list->item(k)->setSelected(chosen[static_cast<size_t>(k)]);
  }
}

std::optional<std::string> AskSaveFile(QWidget* parent, const char* title, const char* filter,
                                       const char* default_suffix) {
  return AskFile(parent, title, filter, default_suffix, true);
}

std::optional<std::string> AskOpenFile(QWidget* parent, const char* title, const char* filter,
                                       const char* default_suffix) {
  return AskFile(parent, title, filter, default_suffix, false);
}

TMyExportView::TMyExportView(management::TMyExport& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  using management::TMyExport;
  setWindowTitle(TMyExport::kCaption);
  setObjectName("export_macros");
  auto* layout = new QVBoxLayout(this);
  list_ = MacroChoiceList(this);
  // The export list is filled at once; the import list stays empty until a file has been read.
  FillMacroChoiceList(list_, form_.FormShow());
  layout->addWidget(list_);

  auto* row = new QHBoxLayout;
  QPushButton* all = Button(this, "select_all", "Select &All");
  QPushButton* clear = Button(this, "clear", "C&lear");
  QPushButton* save = Button(this, "save_file", "&Save File");
  QPushButton* exit = Button(this, "exit", "&Exit");
  for (QPushButton* b : {all, clear, save, exit}) row->addWidget(b);
  row->addWidget(HelpButton(this, TMyExport::kHelpKeyword));
  row->addStretch();
  layout->addLayout(row);
  // Select All and Clear act on the list only; the logic sees the selection when Save File or Ok
  // is clicked.
  connect(all, &QPushButton::clicked, list_, &QListWidget::selectAll);
  connect(clear, &QPushButton::clicked, list_, &QListWidget::clearSelection);
  connect(save, &QPushButton::clicked, this, &TMyExportView::SaveFileClick);
  // Escape closes the dialog as "&Exit" does.
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);

  resize(sizeHint());
  CentreOnScreen(this);
}

void TMyExportView::SaveFileClick() {
  // The logic gets the selection and a callback that opens the save dialog; only when it reports
  // done does the dialog close with accept, otherwise it stays open with its selection.
  const bool done = form_.SaveFileClick(ChosenEntries(list_), [this] {
    return AskSaveFile(this, management::TMyExport::kSaveTitle, management::TMyExport::kSaveFilter,
                       management::TMyExport::kDefaultExtension);
  });
  if (done) accept();
}

TMyImportView::TMyImportView(management::TMyImport& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  using management::TMyImport;
  setWindowTitle(TMyImport::kCaption);
  setObjectName("import_macros");
  auto* layout = new QVBoxLayout(this);
  list_ = MacroChoiceList(this);
  layout->addWidget(list_);

  auto* row = new QHBoxLayout;
  QPushButton* open = Button(this, "open_file", "O&pen File");
  QPushButton* all = Button(this, "select_all", "Select &All");
  QPushButton* clear = Button(this, "clear", "C&lear");
  QPushButton* ok = Button(this, "ok", "&Ok");
  QPushButton* cancel = Button(this, "cancel", "&Cancel");
  for (QPushButton* b : {open, all, clear, ok, cancel}) row->addWidget(b);
  row->addWidget(HelpButton(this, TMyImport::kHelpKeyword));
  row->addStretch();
  layout->addLayout(row);
  // These three stay disabled until a file has been read, so they never act on an empty list.
  after_open_ = {all, clear, ok};
  for (QPushButton* b : after_open_) b->setEnabled(false);
  connect(open, &QPushButton::clicked, this, &TMyImportView::OpenFileClick);
  connect(all, &QPushButton::clicked, list_, &QListWidget::selectAll);
  connect(clear, &QPushButton::clicked, list_, &QListWidget::clearSelection);
  connect(ok, &QPushButton::clicked, this, &TMyImportView::OkButtonClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  resize(sizeHint());
  CentreOnScreen(this);
}

void TMyImportView::OpenFileClick() {
  const bool read = form_.OpenFileClick([this] {
    return AskOpenFile(this, management::TMyImport::kOpenTitle, management::TMyImport::kOpenFilter,
                       management::TMyImport::kDefaultExtension);
  });
  // When the logic reports nothing read, the list and the buttons stay as they were.
  if (!read) return;
  FillMacroChoiceList(list_, form_.entries());
  for (QPushButton* b : after_open_) b->setEnabled(true);
}

void TMyImportView::OkButtonClick() {
  // chosen goes to the logic as a modifiable vector and is shown again after the call, so the rows
  // display the selection the logic leaves in it.
  std::vector<bool> chosen = ChosenEntries(list_);
  const management::ImportResult result = form_.OkButtonClick(chosen);
  ShowChosenEntries(list_, chosen);
  // Any other result keeps the dialog open.
  if (result == management::ImportResult::kImported) accept();
}

}  // namespace quillomat::ui
