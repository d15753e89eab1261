/*
 * Holds the macro list's logic apart from its widgets. The Sort Order dialog keeps three
 * reorderable lists that it reads from and writes back to digit strings. Quick Info texts are
 * built from one macro record. TMacroList sorts the index and maps 1-based list rows to macro
 * numbers; Sort must run before MacroAt, which answers from the table Sort fills. The sort dialog
 * and header clicks change the program's settings directly, then save them and refill the list.
 * Type-ahead matches upper-cased typed text against row texts.
 */
#include "management/macro_list.h"

#include <utility>

#include "activation/scheduler.h"
#include "management/macro_list_text.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "startup/settings_file.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {

namespace {

// Labels for each list, indexed by digit minus one. The lists are the primary keys, the activation
// kinds and the scopes; e.g. the order "213" shows Nickname, Activation, Scope.
const std::vector<std::string> kItemTexts[3] = {
    {"Activation", "Nickname", "Scope"},
    {"Hot Key", "Trigword", "Timed Macro"},
    {"Global", "Specific Window", "Specific Program", "PopUp Menu", "System"}};

// An order string that IsSortPermutation rejects for this length falls back to the identity order
// 1..length.
std::vector<int> Digits(const std::string& order, int length) {
  std::vector<int> digits;
  for (char c : order) digits.push_back(c - '0');
  if (!IsSortPermutation(order, length)) {
    digits.clear();
    for (int d = 1; d <= length; ++d) digits.push_back(d);
  }
  return digits;
}

std::string DigitText(const std::vector<int>& digits) {
  std::string text;
  for (int d : digits) text += static_cast<char>('0' + d);
  return text;
}

}  // namespace

TSortOrder::TSortOrder(const SortStrings& strings, bool header)
    : sort_header(header),
      items_{Digits(strings.primary, 3), Digits(strings.activation, 3), Digits(strings.scope, 5)} {}

std::vector<std::string> TSortOrder::Items(int list) const {
  std::vector<std::string> texts;
  for (int d : items_[list]) texts.push_back(kItemTexts[list][static_cast<size_t>(d - 1)]);
  return texts;
}

void TSortOrder::Select(int list, int position) {
  const int n = static_cast<int>(items_[list].size());
  // A position outside the list clears the selection to -1, which disables both Up and Down.
  selected_[list] = position >= 0 && position < n ? position : -1;
}

bool TSortOrder::UpEnabled(int list) const { return selected_[list] > 0; }

bool TSortOrder::DownEnabled(int list) const {
  const int s = selected_[list];
  return s >= 0 && s + 1 < static_cast<int>(items_[list].size());
}

void TSortOrder::Up(int list) {
  if (UpEnabled(list)) Swap(list, selected_[list], selected_[list] - 1);
}

void TSortOrder::Down(int list) {
  if (DownEnabled(list)) Swap(list, selected_[list], selected_[list] + 1);
}

void TSortOrder::Swap(int list, int a, int b) {
  std::swap(items_[list][static_cast<size_t>(a)], items_[list][static_cast<size_t>(b)]);
  // The selection follows the moved item, so repeated clicks keep moving the same entry.
  selected_[list] = b;
}

SortStrings TSortOrder::Result() const {
  return {DigitText(items_[kPrimary]), DigitText(items_[kActivation]), DigitText(items_[kScope])};
}

TQuickInfo::TQuickInfo(const store::MacroRecord& macro, const std::string& icons_dir,
                       const ExistsFn& exists, const DateFn& short_date) {
  icon_name = macro.icon_name.Get();
  // "MENU" and "MAIN" are keywords. Any other non-empty name that exists as a file under icons_dir
  // gives a file icon; everything else, empty included, falls back to MAIN.
  if (icon_name == "MENU") {
    icon = activation::MenuIconKind::kMenu;
  } else if (icon_name == "MAIN") {
    icon = activation::MenuIconKind::kProgram;
  } else if (!icon_name.empty() && exists(icons_dir + "/" + icon_name)) {
    icon = activation::MenuIconKind::kFile;
    icon_file = icons_dir + "/" + icon_name;
  } else {
    icon = activation::MenuIconKind::kProgram;
    icon_name = "MAIN";
  }
  // last_modified holds a day count, which is turned into a local date and formatted by the
  // caller's short_date.
  date = "Last Modified On " + short_date(platform::FromDayCount(macro.last_modified.Get()));

  const auto kind = static_cast<uint16_t>(macro.activation.Get());
  if (kind == store::kTimedMacro) {
    activation_label = "Timed Macro:";
    activation = activation::GetSched(macro);
  } else if (kind == store::kTrigwordMacro) {
    activation_label = "Trigword:";
    activation = macro.trigword.Get();
  } else {
    activation_label = "Hot Key:";
    // Any activation other than timed or Trigword is treated as a catalogue hot key.
    activation = ActivationText(kind, "");
  }
  nickname = macro.nickname.Get();

  const auto scope_value = static_cast<uint16_t>(macro.scope.Get());
  // The suffix is used only by the program and window scopes below.
  const std::string which = macro.top_most_only ? " (Top Most Only)" : " (If Running)";
  switch (scope_value) {
    case store::kScopeGlobal:
      scope = "GLOBAL";
      break;
    case store::kScopePopupMenu:
      scope = "Popup Menu";
      break;
    case store::kScopeSystem:
      scope = "SYSTEM";
      break;
    case store::kScopeProgram:
      scope = macro.scope_name.Get() + " \"Program\"" + which;
      break;
    // Any scope value not listed above is shown as a window scope.
    default:
      scope = macro.scope_name.Get() + " \"Window\"" + which;
      break;
  }
  active = macro.active ? "Yes" : "No";
  // Popup Menu and SYSTEM macros show no text, and for them text_label and text stay empty.
  text_shown = scope_value != store::kScopePopupMenu && scope_value != store::kScopeSystem;
  if (text_shown) {
    text_label = "Macro Text:";
    text = macro.Text();
  }
}

TMacroList::TMacroList(startup::Program& program, store::MacroRecord& current_macro,
                       MacroListHost& host)
    : program_(program), current_macro_(current_macro), host_(host) {}

const std::vector<int>& TMacroList::Sort() {
  const auto& index = program_.index();
  const auto& settings = program_.settings();
  std::vector<SortFields> fields;
  // fields[n-1] describes macro n. SortMacros returns macro numbers in row order, and MacroAt
  // reads them from row_macro_.
  fields.reserve(static_cast<size_t>(index.Count()));
  for (int n = 1; n <= index.Count(); ++n) {
    fields.push_back({index.Activation(n), index.Scope(n), settings.nicknames[n],
                      index.ScopeName(n), settings.trigwords[n]});
  }
  row_macro_ =
      SortMacros(fields, {settings.primary_sort, settings.activation_sort, settings.scope_sort});
  return row_macro_;
}

// Rows are 1-based. An out-of-range row, including any row before the first Sort, gives 0, meaning
// no macro.
int TMacroList::MacroAt(int row) const {
  return row >= 1 && row <= static_cast<int>(row_macro_.size())
             ? row_macro_[static_cast<size_t>(row - 1)]
             : 0;
}

bool TMacroList::SaveSettings() {
  const std::string& path = program_.paths().settings_file;
  // On failure an error box names the path and false is returned; the callers here carry on either
  // way.
  if (startup::SaveSettings(path, program_.settings())) return true;
  program_.platform().message_boxes.Show("Error",
                                         "The settings could not be saved to " + path + ".");
  return false;
}

void TMacroList::Resort(int selected_macro) {
  host_.FillList();
  if (selected_macro > 0) host_.SelectRow(selected_macro);
}

bool TMacroList::SortOrderClick(int selected_macro) {
  // Without forms_ no dialog is shown and nothing changes.
  if (!forms_) return false;
  auto& settings = program_.settings();
  TSortOrder form({settings.primary_sort, settings.activation_sort, settings.scope_sort},
                  settings.sort_header);
  // If the dialog is cancelled, the settings are left untouched.
  if (!forms_->ShowSortOrder(form)) return false;
  const SortStrings result = form.Result();
  settings.primary_sort = result.primary;
  settings.activation_sort = result.activation;
  settings.scope_sort = result.scope;
  settings.sort_header = form.sort_header;
  // The list is refilled even when saving fails.
  SaveSettings();
  Resort(selected_macro);
  return true;
}

bool TMacroList::HeaderRightClick(int column, int selected_macro) {
  auto& settings = program_.settings();
  if (!settings.sort_header) return false;
  // An empty result means the column gives no new order, and nothing changes.
  const std::string primary = HeaderPrimarySort(settings.primary_sort, column);
  if (primary.empty()) return false;
  settings.primary_sort = primary;
  Resort(selected_macro);
  SaveSettings();
  return true;
}

bool TMacroList::DoInfo(int row) {
  const int n = MacroAt(row);
  // Nothing is shown when the row has no macro, forms_ is unset, or the record cannot be read;
  // current_macro_ is the read target.
  if (n == 0 || !forms_ || !program_.macro_file().ReadMacro(n, current_macro_)) return false;
  const TQuickInfo info(
      current_macro_, program_.paths().program_dir + "/Icons", platform::FileExists,
      [this](const platform::LocalTime& date) { return forms_->ShortDate(date); });
  forms_->ShowQuickInfo(info);
  return true;
}

// Only columns 1 to 3 are kept. The widths go into settings but are not saved here.
void TMacroList::ColumnResized(int column, int width) {
  auto& settings = program_.settings();
  if (column == 1) settings.col1_width = width;
  if (column == 2) settings.col2_width = width;
  if (column == 3) settings.col3_width = width;
}

int TypeAhead::Typed(char c) {
  // Tab, newline, return and Escape reset the search and report no row.
  if (c == '\t' || c == '\n' || c == '\r' || c == '\x1b') {
    text_.clear();
    return 0;
  }
  if (c == '\b') {
    if (!text_.empty()) text_.pop_back();
  } else if (text_.size() < kMaxLength) {
    text_ += platform::Cp1252Upper(std::string(1, c));
  }
  return Find();
}

int TypeAhead::Find() const {
  if (text_.empty()) return 0;
  // The first row whose text starts with the typed prefix wins and is returned 1-based; 0 means
  // none. Input is upper-cased, so rows are compared in the form TypeAheadText gives.
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r].compare(0, text_.size(), text_) == 0) return static_cast<int>(r) + 1;
  }
  return 0;
}

std::string TypeAheadText(const std::string& activation_text) {
  return platform::Cp1252Upper(activation_text);
}

GridSpacing AdjustGridSpacing(int grid_text_height, int title_text_height, int digits_width) {
  // 1.1 times the height, rounded to the nearest whole number, halves to even.
  const int tenths = 11 * grid_text_height;
  int row = tenths / 10;
  const int rest = tenths % 10;
  if (rest > 5 || (rest == 5 && row % 2 == 1)) ++row;
  return {row, title_text_height, digits_width};
}

int FitLength(int length, int cell_width, const std::function<int(int)>& width_of) {
  while (length > 0 && width_of(length) > cell_width - 2) --length;
  return length;
}

}  // namespace quillomat::management
