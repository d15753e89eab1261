#pragma once

// The two reports of the open macro file, both in the order of the main list: the text file of
// "Output Macros To File" and the printed macro list ("&Print Macro List"). The printed list's
// positions are computed here from the page size and a measure of the text, so that a printer
// and a PDF file get the same layout.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "store/macro_record.h"

namespace quillomat::management {

inline constexpr char kNothingChecked[] = "Nothing has been checked for printing.  Please Correct.";
inline constexpr char kCannotCreateTextFile[] = "Unable to create text file.";
inline constexpr char kPrinterBusy[] = "Other print job currently in progress.";
inline constexpr char kPrintJobTitle[] = "Quillomat 98";

// The check boxes of "Output Macros To File", all checked when it opens.
struct OutputChecks {
  bool hot_key = true;
  bool name = true;
  bool window = true;
  bool text = true;
  bool schedule = true;
  bool icon = true;

  bool operator==(const OutputChecks&) const = default;
};

// "Output Macros To File": which lines each macro gets, and the text file written from the
// macros of the list (in its order).
class TDoOutput {
 public:
  static constexpr char kCaption[] = "Output Macros To File";
  static constexpr char kHeading[] = "Macro Information To Output";
  static constexpr char kSaveTitle[] = "Write Hot Key Definitions to File";
  static constexpr char kSaveFilter[] = "Text File (*.TXT)";
  static constexpr char kDefaultSuffix[] = "TXT";
  // The object name of "&Hot Key", which gets the focus when the dialog opens and after a
  // refusal.
  static constexpr char kHotKeyField[] = "HotKeyCheck";

  explicit TDoOutput(std::vector<store::MacroRecord> rows) : rows_(std::move(rows)) {}

  // "&Ok": at least one of "&Hot Key", "&Name", "&Window" and "&Text" must be checked
  // ("&Schedule" and "&Icon" alone give nothing to list).
  std::optional<platform::FormRefusal> OkButtonClick(const OutputChecks& checks);
  // Writes the report with the accepted checks to path (whole, through a temporary file, so a
  // failed write leaves no half file and an existing one as it was). The refusal when it
  // cannot be written; written() tells afterwards.
  std::optional<platform::FormRefusal> SaveTo(const std::string& path);

  const OutputChecks& checks() const { return checks_; }
  bool written() const { return written_; }
  const std::vector<store::MacroRecord>& rows() const { return rows_; }

 private:
  std::vector<store::MacroRecord> rows_;
  OutputChecks checks_;
  bool written_ = false;
};

// The lines of one macro in the text file, each without its line end ("Text: " keeps the line
// breaks of the macro text as they are stored).
std::vector<std::string> MacroReportLines(const store::MacroRecord& macro,
                                          const OutputChecks& checks);
// The whole text file: each macro's lines, then an empty line; lines end in CR LF.
std::string MacroReportText(const std::vector<store::MacroRecord>& rows,
                            const OutputChecks& checks);

// One row of the printed list: the activation ("Timed Macro", "Trigword: " + name, or the hot
// key's name), the nickname and the scope ("Window: name (Top Most Only)", ...).
struct PrintRow {
  std::string activation;
  std::string nickname;
  std::string scope;

  bool operator==(const PrintRow&) const = default;
};
PrintRow PrintRowOf(const store::MacroRecord& macro);

struct TextSize {
  int width = 0;
  int height = 0;
};
// The size of a text in the print font, in device pixels.
using MeasureFn = std::function<TextSize(const std::string& text)>;

// One text drawn on a page (0-based, over all copies) with its top-left corner at (x, y).
struct PrintItem {
  int page = 0;
  int x = 0;
  int y = 0;
  std::string text;

  bool operator==(const PrintItem&) const = default;
};

struct PrintLayout {
  int pages = 0;
  int line_height = 0;       // H: the rows' spacing
  int activation_width = 0;  // W1: where the nicknames start, after the left margin
  int nickname_width = 0;    // W2
  std::vector<PrintItem> items;
};

// The printed list on pages of the given size: margins L = width / 17 and T = height / 22, the
// limit B = height - 2T; "Macro File: " + path at (L, T) on the first page of each copy, the
// rows from line 2 on at y = k * H + T. A row whose y passes B is still drawn on its page; the
// next row starts a new page at the top margin. Each copy starts on a new page.
PrintLayout LayoutMacroList(const std::string& macro_file, const std::vector<PrintRow>& rows,
                            int page_width, int page_height, int copies, const MeasureFn& measure);

// 1.1 times a size, to the nearest whole number with halves to even.
int TimesOnePointOne(int size);

}  // namespace quillomat::management
