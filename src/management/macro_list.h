#pragma once

#include <functional>
#include <string>
#include <vector>

#include "activation/popup_menu.h"
#include "management/macro_list_sort.h"
#include "platform/local_time.h"
#include "startup/program.h"
#include "store/macro_record.h"

namespace quillomat::management {

// What the "Sort Order" dialog shows and returns: three lists of items in the order of the
// current sort strings, each item standing for its position in a fixed table.
class TSortOrder {
 public:
  enum List { kPrimary = 0, kActivation = 1, kScope = 2 };

  TSortOrder(const SortStrings& strings, bool sort_header);

  // The list's item texts in their current order.
  std::vector<std::string> Items(int list) const;
  // The selected position in a list, -1 for none.
  int Selected(int list) const { return selected_[list]; }
  void Select(int list, int position);
  // Up: not on the first item nor without a selection; down: not on the last nor without one.
  bool UpEnabled(int list) const;
  bool DownEnabled(int list) const;
  // Swap the selected item with its neighbour; the selection follows the item.
  void Up(int list);
  void Down(int list);

  bool sort_header = true;
  // The three strings from the lists' order.
  SortStrings Result() const;

 private:
  void Swap(int list, int a, int b);

  std::vector<int> items_[3];  // digits 1..n
  int selected_[3] = {-1, -1, -1};
};

// The rows of the "Quick Info" dialog for one macro.
class TQuickInfo {
 public:
  using ExistsFn = std::function<bool(const std::string&)>;
  using DateFn = std::function<std::string(const platform::LocalTime&)>;

  // icons_dir: the folder of macro icons; short_date formats a date as the desktop's short
  // date.
  TQuickInfo(const store::MacroRecord& macro, const std::string& icons_dir, const ExistsFn& exists,
             const DateFn& short_date);

  activation::MenuIconKind icon = activation::MenuIconKind::kProgram;
  std::string icon_file;  // kFile: the icon's path
  std::string icon_name;  // as shown: "MAIN" when the file is missing
  std::string date;       // "Last Modified On " + the date
  std::string activation_label;
  std::string activation;
  std::string nickname;
  std::string scope;
  std::string active;
  std::string text_label;  // "Macro Text:", or empty with the box hidden
  bool text_shown = true;
  std::string text;
};

// The list's dialogs, shown modally by the views.
class MacroListForms {
 public:
  virtual ~MacroListForms() = default;
  // True when the user confirmed with "&Ok".
  virtual bool ShowSortOrder(TSortOrder& form) = 0;
  virtual void ShowQuickInfo(const TQuickInfo& info) = 0;
  virtual std::string ShortDate(const platform::LocalTime& date) = 0;
};

// What the list asks of the main window after a new order: the list rebuilt, a macro selected.
class MacroListHost {
 public:
  virtual ~MacroListHost() = default;
  virtual void FillList() = 0;
  virtual void SelectRow(int macro) = 0;
};

// The macro list's order and its commands: sorting, "Sort Order", header sorting, Quick Info
// and the stored column widths.
class TMacroList {
 public:
  TMacroList(startup::Program& program, store::MacroRecord& current_macro, MacroListHost& host);

  void set_forms(MacroListForms* forms) { forms_ = forms; }
  // The settings the list is drawn with: fonts, column widths, orders.
  const startup::SettingsRecord& settings() const { return program_.settings(); }

  // Sorts the macros of the index by the settings' orders; the row order is kept for
  // ReverseSort and MacroAt. Element r - 1 is the macro of row r.
  const std::vector<int>& Sort();
  const std::vector<int>& row_macro() const { return row_macro_; }
  int ReverseSort(int macro) const { return management::ReverseSort(row_macro_, macro); }
  // The macro shown in row (1-based), 0 when there is none.
  int MacroAt(int row) const;

  // "S&ort": the dialog; on "&Ok" the new orders are stored and saved, the list re-sorted and
  // selected_macro selected again. False when cancelled or without forms.
  bool SortOrderClick(int selected_macro);
  // A right-click released on the header over column (0..3). True when it re-sorted.
  bool HeaderRightClick(int column, int selected_macro);
  // Quick Info for the macro of row (1-based): read into CurrentMacro and shown.
  bool DoInfo(int row);
  // The user finished resizing column 1, 2 or 3.
  void ColumnResized(int column, int width);

 private:
  bool SaveSettings();
  void Resort(int selected_macro);

  startup::Program& program_;
  store::MacroRecord& current_macro_;
  MacroListHost& host_;
  MacroListForms* forms_ = nullptr;
  std::vector<int> row_macro_;
};

// Type-ahead in the list: typed characters gather into an upper-case search text that selects
// the first row whose activation text starts with it.
class TypeAhead {
 public:
  static constexpr size_t kMaxLength = 255;

  // The search texts of the rows in list order (TypeAheadText of each).
  void SetRows(std::vector<std::string> texts) { rows_ = std::move(texts); }
  // A character typed (cp1252): Tab, line feed, Enter and Esc clear the text, Backspace (8)
  // removes its last character, others are added in upper case. The row (1-based) to make
  // current, or 0 to leave the selection where it is.
  int Typed(char c);
  // Ctrl, Alt, Page Up/Down, Home, End, an arrow key, the focus coming or going.
  void Clear() { text_.clear(); }
  const std::string& text() const { return text_; }

 private:
  int Find() const;

  std::vector<std::string> rows_;
  std::string text_;
};

// What type-ahead matches a row's activation text against ("TIMED MACRO", the Trigword or the
// hot key's name, upper case).
std::string TypeAheadText(const std::string& activation_text);

// Row and column sizes from the grid fonts: the height of "ZZYyjkla" in the grid font and in
// the title font, the width of "9999" in the grid font.
struct GridSpacing {
  int row_height = 0;
  int header_height = 0;
  int column0_width = 0;

  bool operator==(const GridSpacing&) const = default;
};
GridSpacing AdjustGridSpacing(int grid_text_height, int title_text_height, int digits_width);

// How many characters of a cell's text are drawn: characters go from the end, one at a time,
// until the width (width_of(n) is the width of the first n) is at most cell_width - 2.
int FitLength(int length, int cell_width, const std::function<int(int)>& width_of);

}  // namespace quillomat::management
