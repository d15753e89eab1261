/*
 * Converts import files of three record layouts into macro records, builds the rows of the export
 * and import lists, and runs both dialogs over an ImportExportFile. Export takes two steps:
 * FormShow fills entries_ with the non-SYSTEM macros, then SaveFileClick or ExportTo reads each
 * selected entry by its position and writes all of them in one atomic replacement. Import also
 * takes two steps: ReadImportFile checks the name, size and every record, then keeps each listable
 * record's raw bytes next to its entry. OkButtonClick then drops hot-key clashes, warns about
 * capacity and appends what Build makes of each selected record. The selection vectors run
 * parallel to entries_, so each read step must come before its click step.
 */
#include "management/import_export.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "management/direct_editors.h"
#include "management/macro_list_text.h"
#include "platform/durable_file.h"
#include "platform/local_time.h"
#include "platform/outside_file.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {

namespace {

// Only the token lengths matter to ClipboardWrapped: 9 characters here and 16 in kEndClip, taken
// as sizeof minus the NUL.
constexpr char kBeginClip[] = "<BEGCLIP>";
constexpr char kEndClip[] = "<ENDCLIP><CLIPP>";

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
uint16_t Le16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A length-prefixed string; a length above the capacity reads as the capacity.
std::string LengthPrefixed(const uint8_t* p, int capacity) {
  // The length byte is 0 to 255, so a stored length of 60 with capacity 50 yields 50 characters.
  const int n = std::min<int>(p[0], capacity);
  return std::string(reinterpret_cast<const char*>(p + 1), static_cast<size_t>(n));
}

// A NUL-terminated text in a field of field_size bytes, at most field_size - 1 characters.
std::string Terminated(const uint8_t* p, size_t field_size) {
  const char* chars = reinterpret_cast<const char*>(p);
  // A field with no NUL in its first field_size - 1 bytes gives all of them, so a 5001-byte field
  // yields at most 5000 characters.
  const size_t limit = field_size - 1;
  const void* nul = std::memchr(chars, 0, limit);
  return std::string(chars,
                     nul ? static_cast<size_t>(static_cast<const char*>(nul) - chars) : limit);
}

// Names the kind in the refusal of a file whose records cannot be macros.
const char* KindName(ImportKind kind) {
  switch (kind) {
    case ImportKind::kQlx:
      return "Quillomat";
    case ImportKind::kPw2:
      return "Padwright";
    case ImportKind::kTgw:
      return "Trigwords";
    case ImportKind::kNone:
      break;
  }
  return "";
}

// "PATH is a directory", "PATH: Permission denied".
std::string Described(const std::string& path, const std::string& error) {
  // rfind with position 0 is a starts-with test: "is a directory" joins with a space, "Permission
  // denied" with a colon.
  const bool phrase = error.rfind("is ", 0) == 0 || error.rfind("does ", 0) == 0;
  return path + (phrase ? " " : ": ") + error;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The error_code overload does not throw, and a path that does not yet exist compares false, so
  // a new export path passes.
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::string GlobalClashText(int hot_key) {
  return "A Global Hot Key for " + store::HotKeyName(hot_key) +
         " already exists.  This macro will not be imported.";
}

std::string CapacityText(int excess) {
  return "The maximum capacity of macros per file will be exceeded. The last " +
         std::to_string(excess) + " macros selected will not be imported.";
}

ImportKind ImportKindOf(const std::string& path) {
  // A name shorter than four characters cannot end in an extension.
  if (path.size() < 4) return ImportKind::kNone;
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) {
    // Only ASCII letters are raised, so ".qlx", ".Qlx" and ".QLX" all match.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (ending == ".QLX") return ImportKind::kQlx;
  if (ending == ".PW2") return ImportKind::kPw2;
  if (ending == ".TGW") return ImportKind::kTgw;
  return ImportKind::kNone;
}

// ReadImportFile uses this size both to require a whole number of records and to step its reads.
size_t RecordSizeOf(ImportKind kind) {
  switch (kind) {
    case ImportKind::kQlx:
      return store::kMacroRecordSize;
    case ImportKind::kPw2:
      return kPw2RecordSize;
    case ImportKind::kTgw:
      return kTgwRecordSize;
    case ImportKind::kNone:
      break;
  }
  return 0;
}

// Fixed offsets: a length byte at 0 followed by 50 nickname bytes, a length byte at 51 followed by
// 30 scope-name bytes, and the 5001-byte text field from 90 to 5090, so the schedule kind starts
// at 5091.
Pw2Record ReadPw2Record(const uint8_t* b) {
  Pw2Record r;
  r.nickname = LengthPrefixed(b + 0, 50);
  r.scope_name = LengthPrefixed(b + 51, 30);
  r.activation = Le16At(b + 82);
  r.scope = Le16At(b + 84);
  r.active = b[86];
  r.clipboard = b[87] != 0;
  r.option = b[88];
  r.text = Terminated(b + 90, 5001);
  r.schedule_kind = Le16At(b + 5091);
  std::memcpy(r.schedule_block, b + 5093, sizeof r.schedule_block);
  r.interval = Le16At(b + 5105);
  r.day_of_week = b[5107];
  r.year = Le16At(b + 5108);
  r.pm = b[5110];
  r.top_most = b[5111];
  return r;
}

// Bytes 0 to 2 are not read. The trigword's length byte is at 3, its 10 characters follow, and the
// 3001-byte text field ends just before the clipboard flag at 3018.
TgwRecord ReadTgwRecord(const uint8_t* b) {
  TgwRecord r;
  r.trigword = LengthPrefixed(b + 3, 10);
  r.active = b[14];
  r.option = b[15];
  r.text = Terminated(b + 17, 3001);
  r.clipboard = b[3018] != 0;
  return r;
}

std::string ImportedText(const std::string& text, bool clipboard, bool* truncated) {
  if (truncated) *truncated = false;
  // "<LAUNCH>" anywhere in the text chooses this path, and truncated stays false because s is
  // capped at 255 characters.
  if (text.find("<LAUNCH>") != std::string::npos) {
    // "<LAUNCH>", a separator, the program from the 10th character, then "<PARAM>" and the
    // folder it runs in. A rewritten launch is never wrapped.
    const std::string s = text.substr(0, 255);
    // Returns empty instead of calling substr past the end, which would throw.
    const auto from = [&s](size_t pos, size_t count = std::string::npos) {
      return pos < s.size() ? s.substr(pos, count) : std::string();
    };
    // Trace: "<LAUNCH>|prog<PARAM>dir" has p = 13, so program_chars = 4 and the result is
    // "<CHDIR:dir><LAUNCH:prog>".
    const size_t p = s.find("<PARAM>");
    if (p != std::string::npos) {
      // When "<PARAM>" starts before the 10th character, the program is empty.
      const size_t program_chars = p >= 9 ? p - 9 : 0;
      return "<CHDIR:" + from(p + 7) + "><LAUNCH:" + from(9, program_chars) + ">";
    }
    return "<LAUNCH:" + from(9) + ">";
  }
  return ClipboardWrapped(text, clipboard, truncated);
}

std::string ClipboardWrapped(const std::string& text, bool clipboard, bool* truncated) {
  if (truncated) *truncated = false;
  const size_t limit = static_cast<size_t>(store::kMaxMacroText);
  if (!clipboard) {
    // The flag is set only when the caller passed a pointer, but the text is cut either way.
    if (text.size() > limit && truncated) *truncated = true;
    return text.substr(0, limit);
  }
  // Room is the limit less the 25 token characters, so the wrapped text never passes the limit.
  const size_t room = limit - (sizeof kBeginClip - 1) - (sizeof kEndClip - 1);
  if (text.size() > room && truncated) *truncated = true;
  return kBeginClip + text.substr(0, room) + kEndClip;
}

store::MacroRecord FromPw2(const Pw2Record& s, double now, bool* truncated) {
  store::MacroRecord r;
  r.nickname.Set(s.nickname);
  r.scope_name.Set(s.scope_name);
  r.activation.Set(s.activation);
  r.scope.Set(s.scope);
  // Any nonzero source flag becomes 1.
  r.active = s.active != 0 ? 1 : 0;
  r.reserved1[0] = s.option;
  r.SetText(ImportedText(s.text, s.clipboard, truncated));
  r.icon_name.Set("MAIN");
  r.schedule_kind.Set(s.schedule_kind);
  // Day flags, hour, minute, month, day of month and minute past the hour, as one block.
  std::memcpy(r.day_flags, s.schedule_block, sizeof s.schedule_block);
  // The raw copy above relies on the six schedule fields lying contiguously in MacroRecord. If
  // they are reordered, compilation fails here instead of the bytes silently scattering.
  static_assert(offsetof(store::MacroRecord, minute_past_hour) -
                    offsetof(store::MacroRecord, day_flags) + 1 ==
                sizeof Pw2Record::schedule_block);
  r.interval.Set(s.interval);
  r.day_of_week = s.day_of_week;
  r.year.Set(s.year);
  r.pm = s.pm;
  r.top_most_only = s.top_most;
  r.last_modified.Set(now);
  return r;
}

// A TGW record has no scope, hot key or schedule, so each becomes a GLOBAL trigword macro with
// fixed schedule values.
store::MacroRecord FromTgw(const TgwRecord& s, double now, bool* truncated) {
  store::MacroRecord r;
  r.trigword.Set(s.trigword);
  r.activation.Set(store::kTrigwordMacro);
  r.scope.Set(store::kScopeGlobal);
  r.active = s.active != 0 ? 1 : 0;
  r.reserved1[0] = s.option;
  // TGW texts never get the launch rewriting, only clipboard wrapping.
  r.SetText(ClipboardWrapped(s.text, s.clipboard, truncated));
  r.icon_name.Set("MAIN");
  r.schedule_kind.Set(store::kOnce);
  r.month = 1;
  r.day_of_month = 1;
  r.minute_past_hour = 15;
  r.interval.Set(15);
  r.day_of_week = 1;
  r.year.Set(1998);
  r.pm = 1;
  r.top_most_only = 1;
  r.last_modified.Set(now);
  return r;
}

// Only the first 20 characters of the scope name are kept for the list.
ListEntry EntryOf(const store::MacroRecord& record, int position) {
  ListEntry e;
  e.nickname = record.nickname.Get();
  e.scope = static_cast<uint16_t>(record.scope.Get());
  e.activation = static_cast<uint16_t>(record.activation.Get());
  e.scope_name = record.scope_name.Get().substr(0, 20);
  e.trigword = record.trigword.Get();
  e.position = position;
  return e;
}

// With den = 2 and num = 35: q = 17 and r = 1, a tie with q odd, so the result is 18. With num =
// 77, q = 38 is even, so the result is 38.
int RoundHalfEven(int num, int den) {
  const int q = num / den, r = num % den;
  if (2 * r < den) return q;
  if (2 * r > den) return q + 1;
  return q % 2 == 0 ? q : q + 1;
}

ListRowTexts ListRow(const ListEntry& entry, int row_width,
                     const std::function<int(const std::string&)>& text_width) {
  ListRowTexts row;
  // A row 100 pixels wide gives c = 14: the nickname is trimmed to at most 42 pixels, it starts at
  // 35, and the scope starts at 77.
  const int c = row_width / 7;
  row.activation = ActivationText(entry.activation, entry.trigword);
  row.nickname = entry.nickname;
  while (!row.nickname.empty() && text_width(row.nickname) > 3 * c) row.nickname.pop_back();
  if (entry.scope == store::kScopeGlobal) {
    row.scope = "GLOBAL";
  } else if (entry.scope == store::kScopePopupMenu) {
    row.scope = "POPUP MENU";
  } else {
    row.scope = entry.scope_name;
  }
  row.nickname_left = RoundHalfEven(5 * c, 2);
  row.scope_left = RoundHalfEven(11 * c, 2);
  return row;
}

bool WriteMacroRecords(const std::string& path, const std::vector<store::MacroRecord>& records,
                       std::string* error) {
  // The lambda writes into the descriptor it is given, and its false return makes the replacement
  // fail with the reason in error.
  return platform::ReplaceFileAtomically(
      path,
      [&records](int fd) {
        // Each record is serialized into this one buffer before being written.
        uint8_t bytes[store::kMacroRecordSize];
        for (const auto& r : records) {
          r.ToBytes(bytes);
          if (!platform::WriteAll(fd, bytes, sizeof bytes)) return false;
        }
        return true;
      },
      error);
}

bool MacroRecordsFile::Read(int n, store::MacroRecord& record) {
  // Numbers outside 1 to Count are refused instead of indexing past the vector.
  if (n < 1 || n > Count()) return false;
  record = records_[static_cast<size_t>(n - 1)];
  return true;
}

bool MacroRecordsFile::Append(const store::MacroRecord& record) {
  // The in-memory file has no capacity check of its own; OkButtonClick stops at kMaxMacros.
  records_.push_back(record);
  return true;
}

ListEntry OpenMacroFile::Entry(int n) const {
  ListEntry e;
  // NameTable has kMaxMacros + 1 slots, so a 1-based n up to kMaxMacros indexes it directly.
  e.nickname = nicknames_[static_cast<size_t>(n)];
  e.scope = index_.Scope(n);
  e.activation = index_.Activation(n);
  e.scope_name = index_.ScopeName(n);
  e.trigword = trigwords_[static_cast<size_t>(n)];
  e.position = n;
  return e;
}

// Turns the event loop's time into the day count stored as last_modified.
double OpenMacroFile::Now() { return platform::ToDayCount(loop_.Now()); }

// ---- Export ----

const std::vector<ListEntry>& TMyExport::FormShow() {
  // Rebuilt on each call. Positions keep the file's own numbers, so skipping SYSTEM macros does
  // not shift what ExportTo reads.
  entries_.clear();
  for (int n = 1; n <= file_.Count(); ++n) {
    ListEntry e = file_.Entry(n);
    if (e.scope != store::kScopeSystem) entries_.push_back(std::move(e));
  }
  return entries_;
}

bool TMyExport::SaveFileClick(const std::vector<bool>& selected, const AskPath& ask_path) {
  // With no true flag, the user is not even asked for a path.
  if (std::find(selected.begin(), selected.end(), true) == selected.end()) {
    boxes_.Show(platform::kErrorTitle, kNothingToExport);
    return false;
  }
  const std::optional<std::string> path = ask_path();
  if (!path) return false;
  return ExportTo(selected, *path);
}

bool TMyExport::ExportTo(const std::vector<bool>& selected, const std::string& path) {
  // Checked before anything is read, so choosing the open file changes nothing.
  if (SameFile(path, file_.Path())) {
    // Replacing the open file by a few of its macros would lose the others.
    boxes_.Show(platform::kErrorTitle,
                std::string(kExportNotCreated) + "  " + path + " is the open macro file.");
    return false;
  }
  std::vector<store::MacroRecord> records;
  // Entries and flags are paired by index, and flags past the shorter of the two are ignored.
  for (size_t k = 0; k < entries_.size() && k < selected.size(); ++k) {
    if (!selected[k]) continue;
    store::MacroRecord record;
    // One unreadable macro abandons the whole export before the file is touched.
    if (!file_.Read(entries_[k].position, record)) {
      boxes_.Show(platform::kErrorTitle, std::string(kExportNotCreated) + "  Macro " +
                                             std::to_string(entries_[k].position) +
                                             " could not be read from the open file.");
      return false;
    }
    records.push_back(record);
  }
  std::string error;
  if (!WriteMacroRecords(path, records, &error)) {
    boxes_.Show(platform::kErrorTitle,
                std::string(kExportNotCreated) + (error.empty() ? "" : "  " + error));
    return false;
  }
  boxes_.Show(kOkTitle, kExportComplete);
  return true;
}

// ---- Import ----

bool TMyImport::OpenFileClick(const AskPath& ask_path) {
  const std::optional<std::string> path = ask_path();
  // A cancelled choice returns false without reading anything.
  return path && ReadImportFile(*path);
}

bool TMyImport::ReadImportFile(const std::string& path) {
  const ImportKind kind = ImportKindOf(path);
  if (kind == ImportKind::kNone) {
    boxes_.Show(platform::kErrorTitle, kImproperFileType);
    return false;
  }
  // Returns false so each check can end with return refuse(...), and entries_ is still untouched
  // at that point.
  const auto refuse = [this](const std::string& why) {
    boxes_.Show(platform::kErrorTitle, std::string(kImportNotOpened) + "  " + why + ".");
    return false;
  };
  platform::OutsideFile file = platform::OpenOutsideFile(path, O_RDONLY);
  if (file.status != platform::OutsideStatus::kOk) return refuse(Described(path, file.error));
  const size_t size = RecordSizeOf(kind);
  // An empty file would otherwise divide into zero records and reach the "no macros" refusal with
  // a less direct reason.
  if (file.size == 0) return refuse(path + " is empty");
  // For example, a .TGW of 6078 bytes holds two records, while one of 6000 bytes is refused.
  if (file.size % static_cast<int64_t>(size) != 0) {
    return refuse(path + " is not a whole number of " + std::to_string(size) +
                  "-byte records (it has " + std::to_string(file.size) + " bytes)");
  }
  std::vector<ListEntry> entries;
  std::vector<std::vector<uint8_t>> records;
  const int64_t count = file.size / static_cast<int64_t>(size);
  bool more = false;
  std::vector<uint8_t> bytes(size);
  for (int64_t i = 0; i < count; ++i) {
    // Cleared so that a short read without an error reports "ended early" instead of an older
    // errno.
    errno = 0;
    if (!platform::ReadAllAt(file.fd.get(), bytes.data(), size, i * static_cast<int64_t>(size))) {
      return refuse(Described(path, errno != 0 ? std::strerror(errno) : "ended early"));
    }
    const int position = static_cast<int>(i + 1);
    store::MacroRecord built;
    ListEntry entry;
    switch (kind) {
      case ImportKind::kQlx:
        built = store::MacroRecord::FromBytes(bytes.data());
        entry = EntryOf(built, position);
        break;
      case ImportKind::kPw2:
        // The time 0 only matters for the check below: Build converts the kept bytes again with
        // the real time.
        built = FromPw2(ReadPw2Record(bytes.data()), 0);
        entry = EntryOf(built, position);
        break;
      case ImportKind::kTgw:
        built = FromTgw(ReadTgwRecord(bytes.data()), 0);
        entry = EntryOf(built, position);
        break;
      case ImportKind::kNone:
        break;
    }
    // A record that no macro file can hold would make the open file unreadable as a macro
    // file: such a source is some other file.
    const std::string impossible = store::ImpossibleField(built);
    // An empty string means every field fits in a macro file.
    if (!impossible.empty()) {
      return refuse(path + " is not a " + KindName(kind) + " file: its record " +
                    std::to_string(position) + " holds " + impossible);
    }
    // SYSTEM records are skipped before the cap test, so they never count toward it.
    if (entry.scope == store::kScopeSystem) continue;
    // A further listable record after the cap sets more and stops the reading.
    if (static_cast<int>(entries.size()) == kMaxImportEntries) {
      more = true;
      break;
    }
    entries.push_back(std::move(entry));
    records.push_back(bytes);
  }
  if (entries.empty()) return refuse(path + " holds no macros that can be imported");
  // The state is replaced only here, so a refused file leaves the earlier list and kind in place.
  kind_ = kind;
  entries_ = std::move(entries);
  records_ = std::move(records);
  if (more) {
    boxes_.Show(platform::kWarningTitle, "The import file holds more than " +
                                             std::to_string(kMaxImportEntries) +
                                             " macros.  Only the first " +
                                             std::to_string(kMaxImportEntries) + " are listed.");
  }
  return true;
}

store::MacroRecord TMyImport::Build(size_t k, bool* truncated) {
  if (truncated) *truncated = false;
  // records_ and entries_ were filled together, so k indexes both.
  const uint8_t* bytes = records_[k].data();
  switch (kind_) {
    case ImportKind::kPw2:
      return FromPw2(ReadPw2Record(bytes), file_.Now(), truncated);
    case ImportKind::kTgw:
      return FromTgw(ReadTgwRecord(bytes), file_.Now(), truncated);
    case ImportKind::kQlx:
    case ImportKind::kNone:
      break;
  }
  // QLX bytes are decoded as stored, keeping their own last_modified. kNone cannot reach here once
  // a file has been read.
  return store::MacroRecord::FromBytes(bytes);
}

ImportResult TMyImport::OkButtonClick(std::vector<bool>& selected) {
  appended_ = 0;
  // Missing flags become false and extra ones are dropped.
  selected.resize(entries_.size(), false);
  bool excluded = false;
  // A GLOBAL or Popup Menu hot key that the open file has already: one message per macro that
  // has it.
  for (size_t k = 0; k < entries_.size(); ++k) {
    const ListEntry& e = entries_[k];
    // Only selected GLOBAL and Popup Menu entries whose activation is below kCatalogueSize are
    // compared with the open file.
    if (!selected[k] || (e.scope != store::kScopeGlobal && e.scope != store::kScopePopupMenu) ||
        e.activation >= store::kCatalogueSize) {
      continue;
    }
    for (int n = 1; n <= file_.Count(); ++n) {
      if (file_.Activation(n) != e.activation) continue;
      boxes_.Show(platform::kWarningTitle, GlobalClashText(e.activation));
      selected[k] = false;
      excluded = true;
    }
  }
  // Counted after the clash check has cleared its entries.
  const int chosen = static_cast<int>(std::count(selected.begin(), selected.end(), true));
  if (chosen == 0) {
    boxes_.Show(platform::kErrorTitle, kNothingToImport);
    return ImportResult::kStay;
  }
  // For example, with room for 5 more macros and 8 chosen, the warning names 3.
  if (chosen + file_.Count() > store::kMaxMacros) {
    boxes_.Show(platform::kWarningTitle, CapacityText(chosen + file_.Count() - store::kMaxMacros));
    excluded = true;
  }
  // One Yes/No covers both clashes and capacity, and No appends nothing.
  if (excluded && boxes_.Show(platform::kWarningTitle, kContinueImport,
                              platform::MessageButtons::kYesNo) != platform::MessageResult::kYes) {
    return ImportResult::kStay;
  }
  // Used only in the message of a failed append.
  const int will_append = std::min(chosen, std::max(0, store::kMaxMacros - file_.Count()));
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (!selected[k]) continue;
    // Count grows with each append, so the last selected entries are the ones dropped, as
    // CapacityText says.
    if (file_.Count() >= store::kMaxMacros) break;
    bool truncated = false;
    const store::MacroRecord record = Build(k, &truncated);
    if (!file_.Append(record)) {
      boxes_.Show(platform::kErrorTitle,
                  "The import stopped after " + std::to_string(appended_) + " of " +
                      std::to_string(will_append) +
                      " macros.  The macros imported so far stay in the file.");
      // A partial import still closes the dialog when at least one macro went in.
      return appended_ > 0 ? ImportResult::kImported : ImportResult::kStay;
    }
    ++appended_;
    // The macro is already appended with its text cut; the message follows it.
    if (truncated) boxes_.Show(platform::kErrorTitle, kMacroTooLong);
  }
  return ImportResult::kImported;
}

}  // namespace quillomat::management
