#pragma once

// "Export Macros" (TMyExport) copies chosen macros of the open macro file into a new macro
// file; "Import Macros" (TMyImport) appends chosen macros of another macro file, or of the
// keyboard-macro (.PW2) and text-replacement (.TGW) files of the two sibling products, to the
// open file. The logic apart from its widgets, shared with `qlx export` and `qlx import`;
// texts are cp1252.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/event_loop.h"
#include "platform/message_boxes.h"
#include "store/macro_file.h"
#include "store/macro_record.h"
#include "store/shared_index.h"

namespace quillomat::management {

inline constexpr size_t kPw2RecordSize = 5141;
inline constexpr size_t kTgwRecordSize = 3039;
// The import list holds at most as many entries as a macro file holds macros.
inline constexpr int kMaxImportEntries = store::kMaxMacros;

inline constexpr char kOkTitle[] = "ok";
inline constexpr char kNothingToExport[] = "No Hot Key Macros have been selected for exporting.";
inline constexpr char kExportNotCreated[] = "Unable to create export file.";
inline constexpr char kExportComplete[] = "Export Complete";
inline constexpr char kImproperFileType[] =
    "Improper file type selected.  Please choose a different file.";
inline constexpr char kImportNotOpened[] = "Unable to open import file.";
inline constexpr char kNothingToImport[] =
    "No macros are flagged for import.  Click on the macros you wish to import.";
inline constexpr char kContinueImport[] =
    "One or macro were flagged to be excluded from the import.  Continue import anyway?";
// "A Global Hot Key for NAME already exists.  This macro will not be imported."
std::string GlobalClashText(int hot_key);
// "The maximum capacity of macros per file will be exceeded. The last N macros selected will
// not be imported."
std::string CapacityText(int excess);

// The kind of an import file, by the last four characters of its name in any case.
enum class ImportKind { kNone, kQlx, kPw2, kTgw };
ImportKind ImportKindOf(const std::string& path);
size_t RecordSizeOf(ImportKind kind);  // 0 for kNone

// A record of a keyboard-macro file (.PW2), as stored.
struct Pw2Record {
  std::string nickname;    // up to 50 characters
  std::string scope_name;  // up to 30
  uint16_t activation = 0;
  uint16_t scope = 0;
  uint8_t active = 0;
  bool clipboard = false;  // the text is pasted through the clipboard
  uint8_t option = 0;
  std::string text;  // up to its NUL, at most 5000 characters
  uint16_t schedule_kind = 0;
  // Day flags (7), hour, minute, month, day of month, minute past the hour.
  uint8_t schedule_block[12] = {};
  uint16_t interval = 0;
  uint8_t day_of_week = 0;
  uint16_t year = 0;
  uint8_t pm = 0;
  uint8_t top_most = 0;
};
Pw2Record ReadPw2Record(const uint8_t* bytes);  // kPw2RecordSize bytes

// A record of a text-replacement file (.TGW), as stored.
struct TgwRecord {
  std::string trigword;  // up to 10 characters
  uint8_t active = 0;
  uint8_t option = 0;
  std::string text;  // up to its NUL, at most 3000 characters
  bool clipboard = false;
};
TgwRecord ReadTgwRecord(const uint8_t* bytes);  // kTgwRecordSize bytes

// A text pasted through the clipboard (clipboard set): wrapped in "<BEGCLIP>" and
// "<ENDCLIP><CLIPP>". A text that would pass 5000 characters loses the end of its inner text,
// so that the clipboard tokens stay whole; truncated then says so.
std::string ClipboardWrapped(const std::string& text, bool clipboard, bool* truncated = nullptr);
// A keyboard macro's text: one holding "<LAUNCH>" rewritten into "<LAUNCH:" (and "<CHDIR:" when
// its first 255 characters hold "<PARAM>"), never wrapped; any other as ClipboardWrapped.
std::string ImportedText(const std::string& text, bool clipboard, bool* truncated = nullptr);

// The new macros. now: the day count that becomes LastModified.
store::MacroRecord FromPw2(const Pw2Record& source, double now, bool* truncated = nullptr);
store::MacroRecord FromTgw(const TgwRecord& source, double now, bool* truncated = nullptr);

// One entry of the export or import list.
struct ListEntry {
  std::string nickname;
  uint16_t scope = store::kScopeGlobal;
  uint16_t activation = 0;
  std::string scope_name;  // its first 20 characters
  std::string trigword;
  int position = 0;  // the macro number in the open file, or the record in the import file

  bool operator==(const ListEntry&) const = default;
};
ListEntry EntryOf(const store::MacroRecord& record, int position);

// An owner-drawn row of the lists: three texts and where each starts. The row is split into
// sevenths c (width div 7): the activation at 2 pixels, the nickname (shortened from its end
// to at most 3c wide) at round(2.5c), the scope at round(5.5c), halves rounded to even.
struct ListRowTexts {
  std::string activation, nickname, scope;
  int activation_left = 2, nickname_left = 0, scope_left = 0;

  bool operator==(const ListRowTexts&) const = default;
};
// text_width: how wide a text is drawn in the list's font.
ListRowTexts ListRow(const ListEntry& entry, int row_width,
                     const std::function<int(const std::string&)>& text_width);
// Rounds num / den to the nearest integer, halves to even (den > 0, num >= 0).
int RoundHalfEven(int num, int den);

// The macro file that the dialogs work on: the open file in the program, a file of its own in
// qlx. Numbers are 1-based.
class ImportExportFile {
 public:
  virtual ~ImportExportFile() = default;
  // The file's path: an export is never written over it.
  virtual std::string Path() const = 0;
  virtual int Count() const = 0;
  virtual ListEntry Entry(int n) const = 0;
  virtual uint16_t Activation(int n) const { return Entry(n).activation; }
  // Reads macro n; false when it cannot (the caller tells the user).
  virtual bool Read(int n, store::MacroRecord& record) = 0;
  // Appends a macro; false when it cannot (the file has said why).
  virtual bool Append(const store::MacroRecord& record) = 0;
  // The day count of the present moment.
  virtual double Now() = 0;
};

// A macro file held in memory, as qlx and the tests use it: appends are kept in records().
class MacroRecordsFile : public ImportExportFile {
 public:
  MacroRecordsFile(std::string path, std::vector<store::MacroRecord> records,
                   std::function<double()> now)
      : path_(std::move(path)), records_(std::move(records)), now_(std::move(now)) {}
  std::string Path() const override { return path_; }
  int Count() const override { return static_cast<int>(records_.size()); }
  ListEntry Entry(int n) const override { return EntryOf(records_[n - 1], n); }
  uint16_t Activation(int n) const override {
    return static_cast<uint16_t>(records_[n - 1].activation.Get());
  }
  bool Read(int n, store::MacroRecord& record) override;
  bool Append(const store::MacroRecord& record) override;
  double Now() override { return now_(); }
  const std::vector<store::MacroRecord>& records() const { return records_; }

 private:
  std::string path_;
  std::vector<store::MacroRecord> records_;
  std::function<double()> now_;
};

// The program's open macro file: its tables for the lists, its records read and appended through
// the file (which publishes each new macro).
class OpenMacroFile : public ImportExportFile {
 public:
  using NameTable = std::array<std::string, store::kMaxMacros + 1>;
  OpenMacroFile(store::MacroFile& file, const store::SharedIndex& index, const NameTable& nicknames,
                const NameTable& trigwords, platform::EventLoop& loop)
      : file_(file), index_(index), nicknames_(nicknames), trigwords_(trigwords), loop_(loop) {}
  std::string Path() const override { return file_.CurrentFile(); }
  int Count() const override { return file_.Count(); }
  ListEntry Entry(int n) const override;
  uint16_t Activation(int n) const override { return index_.Activation(n); }
  bool Read(int n, store::MacroRecord& record) override { return file_.ReadMacro(n, record); }
  bool Append(const store::MacroRecord& record) override {
    return file_.WriteMacro(-1, record) > 0;
  }
  double Now() override;

 private:
  store::MacroFile& file_;
  const store::SharedIndex& index_;
  const NameTable& nicknames_;
  const NameTable& trigwords_;
  platform::EventLoop& loop_;
};

// Writes the records to path, replacing any file there; a crash leaves the old file or the new
// one. False (with the reason) when it could not.
bool WriteMacroRecords(const std::string& path, const std::vector<store::MacroRecord>& records,
                       std::string* error);

// Asks the user for a file; nothing when cancelled.
using AskPath = std::function<std::optional<std::string>()>;

class TMyExport {
 public:
  static constexpr char kCaption[] = "Export Macros";
  static constexpr char kHelpKeyword[] = "Export Macros";
  static constexpr char kSaveTitle[] = "Save Macro File";
  static constexpr char kSaveFilter[] = "Quillomat File (*.QLX)|*.QLX";
  static constexpr char kDefaultExtension[] = "QLX";

  TMyExport(ImportExportFile& file, platform::MessageBoxes& boxes) : file_(file), boxes_(boxes) {}

  // Every macro of the open file that is not SYSTEM, in file order.
  const std::vector<ListEntry>& FormShow();
  const std::vector<ListEntry>& entries() const { return entries_; }

  // "&Save File" with the list's selection (one flag per entry): refused when nothing is
  // selected; otherwise ask_path chooses the file (cancelled: nothing happens) and the chosen
  // macros are written to it in list order. True when the export is complete (the dialog
  // closes).
  bool SaveFileClick(const std::vector<bool>& selected, const AskPath& ask_path);
  // The writing alone: every message goes through the boxes. True when written.
  bool ExportTo(const std::vector<bool>& selected, const std::string& path);

 private:
  ImportExportFile& file_;
  platform::MessageBoxes& boxes_;
  std::vector<ListEntry> entries_;
};

enum class ImportResult {
  kStay,      // a refusal or a No: the dialog stays open
  kImported,  // the macros were appended (maybe fewer than chosen): the dialog closes
};

class TMyImport {
 public:
  static constexpr char kCaption[] = "Import Macros";
  static constexpr char kHelpKeyword[] = "Import Macros";
  static constexpr char kOpenTitle[] = "Import Quillomat Files";
  static constexpr char kOpenFilter[] =
      "Quillomat (*.QLX)|*.QLX|Padwright (*.PW2)|*.PW2|Trigwords (*.TGW)|*.TGW";
  static constexpr char kDefaultExtension[] = "QLX";

  TMyImport(ImportExportFile& file, platform::MessageBoxes& boxes) : file_(file), boxes_(boxes) {}

  // "O&pen File": ask_path chooses the file; true when it was read and the list now holds its
  // entries (the view enables "&Ok", "Select &All" and "C&lear"). A file that cannot be used
  // is refused with a message and the list stays as it was.
  bool OpenFileClick(const AskPath& ask_path);
  bool ReadImportFile(const std::string& path);
  const std::vector<ListEntry>& entries() const { return entries_; }
  bool file_read() const { return kind_ != ImportKind::kNone; }

  // "&Ok" with the list's selection, which the clash check may clear entries of (the view
  // shows it again). On kImported the macros are in the file.
  ImportResult OkButtonClick(std::vector<bool>& selected);
  int appended() const { return appended_; }

 private:
  // The macro that entry k becomes.
  store::MacroRecord Build(size_t k, bool* truncated);

  ImportExportFile& file_;
  platform::MessageBoxes& boxes_;
  ImportKind kind_ = ImportKind::kNone;
  std::vector<ListEntry> entries_;
  std::vector<std::vector<uint8_t>> records_;  // each entry's record, as read
  int appended_ = 0;
};

}  // namespace quillomat::management
