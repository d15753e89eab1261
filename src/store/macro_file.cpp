/*
 * Keeps a working copy of one macro file (records in index_, nicknames and Trigwords in settings_,
 * one digest per record in digests_), publishes it to the hook library, and writes changes back
 * record by record. Every change opens the file afresh and calls Unchanged, which compares the
 * file's stamp and the target record's digest with what was loaded. On a mismatch the file is
 * reloaded once, the macro is found again by Find from an identity taken before the reload, and
 * the step is retried; a second mismatch gives up. Each public operation holds busy_ for its
 * length, which keeps ReloadIfChangedOutside from reloading in the middle of it.
 */
#include "store/macro_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <random>

#include "platform/durable_file.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/outside_file.h"
#include "store/recent_files.h"

namespace quillomat::store {

namespace {

constexpr int64_t kRecordBytes = static_cast<int64_t>(kMacroRecordSize);

// Records are numbered from 1: record 1 starts at byte 0, record 3 at twice kMacroRecordSize.
int64_t RecordOffset(int n) { return static_cast<int64_t>(n - 1) * kRecordBytes; }

// Opens the current file for one operation; only a regular file counts. On failure, error
// (when given) says why: "is a FIFO", an errno text.
int OpenRegular(const std::string& path, int flags, int64_t* size, std::string* error = nullptr) {
  platform::OutsideFile file = platform::OpenOutsideFile(path, flags);
  if (file.status != platform::OutsideStatus::kOk) {
    if (error) *error = file.error;
    return -1;
  }
  *size = file.size;
  // Ownership of the descriptor passes to the caller, which wraps it in a UniqueFd; -1 means none.
  return file.fd.Release();
}

}  // namespace

// The fixed nicknames of the four system macros, chosen by the first character of the scope name;
// any other character gives an empty name, which EnsureSystemMacros skips.
std::string SystemMacroName(char digit) {
  switch (digit) {
    case '1':
      return "Activate Quillomat";
    case '2':
      return "Start / Stop Capture";
    case '3':
      return "Resume Pause";
    case '4':
      return "Menu of Macros for Top Most Window";
    default:
      return {};
  }
}

void MacroFile::ClearTables() {
  const MacroRecord empty;
  // Slots run 1..kMaxMacros; digests_ gets kMaxMacros + 1 entries so that digests_[n] belongs to
  // macro n and entry 0 is unused.
  for (int n = 1; n <= kMaxMacros; ++n) {
    index_.SetItem(n, empty);
    settings_.nicknames[n].clear();
    settings_.trigwords[n].clear();
  }
  index_.SetCount(0);
  digests_.assign(kMaxMacros + 1, 0);
  // Cleared so that a fresh load trusts the file again until ReadMacro finds a record that differs
  // from its digest.
  suspect_ = false;
}

// Keeps the index, the nickname and Trigword tables and the digest of slot n in step, then
// publishes that one item.
void MacroFile::StoreItem(int n, const MacroRecord& record) {
  index_.SetItem(n, record);
  settings_.nicknames[n] = record.nickname.Get();
  settings_.trigwords[n] = record.trigword.Get();
  digests_[n] = RecordDigest(record);
  hooks_.QlxUpItem(index_, n);
}

void MacroFile::PublishCount(int count) {
  index_.SetCount(count);
  hooks_.QlxUpNumKeys(index_);
}

// Returns 0, the value WriteMacro gives for failure, since record positions start at 1.
int MacroFile::Refuse(const std::string& reason) {
  boxes_.Show("Error", "Saving of keystrokes failed.\n\n" + reason);
  return 0;
}

std::string MacroFile::NotWritableReason() const {
  switch (last_status_) {
    case LoadStatus::kCreateFailed:
      return "The macro file " + current_file_ + " could not be created.";
    case LoadStatus::kNotMacroFile:
      return current_file_ + " is not a macro file, so nothing is written to it.";
    default:
      return "The macro file " + current_file_ + " could not be read, so nothing is written to it.";
  }
}

// Shows the text only when this file and kind differ from the last warning recorded; Load clears
// last_warning_ on outcomes without a warning, so the same warning can show again after one.
void MacroFile::WarnOnce(const std::string& kind, const std::string& text) {
  const std::string key = current_file_ + '\n' + kind;
  if (key == last_warning_) return;
  last_warning_ = key;
  boxes_.Show("Warning", text);
}

void MacroFile::MarkCapturePlaceholder(MacroRecord& record) {
  std::random_device random;
  // Two random_device draws, the first shifted into the upper half, form a 64-bit run number,
  // drawn again until it is not 0. live_capture_run_ keeps it, so Load leaves this placeholder in
  // place while its capture runs and removes any with another run.
  uint64_t run = 0;
  while (run == 0) run = (static_cast<uint64_t>(random()) << 32) ^ random();
  record.MarkUnfinishedCapture(run);
  live_capture_run_ = run;
}

LoadStatus MacroFile::LoadMacroFile(const std::string& path) { return Load(path, ""); }

LoadStatus MacroFile::Load(const std::string& path, const std::string& lead) {
  const Busy busy(busy_);
  current_file_ = path;
  settings_.current_file = path;
  // The tables are emptied and writing is barred before anything is read, so every failed outcome
  // below leaves an empty, unwritable copy.
  writable_ = false;
  ClearTables();
  auto with_lead = [&lead](const std::string& text) {
    return lead.empty() ? text : lead + "\n\n" + text;
  };

  MacroFileContents contents = ReadMacroFileRecords(path, kMaxMacros);
  // Placeholders of captures that no longer run are taken out before anything is loaded.
  int removed = 0;
  // At most three rounds: each removal renumbers the records, so the file is read again and
  // scanned afresh. A failed removal, including one refused because the file's stamp no longer
  // matches the read, ends the rounds, and the records are loaded as read.
  for (int attempt = 0;
       attempt < 3 && contents.status == ReadStatus::kOk && contents.impossible_record == 0;
       ++attempt) {
    std::vector<int> stale;
    for (size_t i = 0; i < contents.records.size(); ++i) {
      const MacroRecord& r = contents.records[i];
      if (r.IsUnfinishedCapture() && r.UnfinishedCaptureRun() != live_capture_run_) {
        stale.push_back(static_cast<int>(i + 1));
      }
    }
    if (stale.empty() || !RemoveRecords(stale, contents.stamp)) break;
    removed += static_cast<int>(stale.size());
    contents = ReadMacroFileRecords(path, kMaxMacros);
  }

  if (contents.status == ReadStatus::kMissing) {
    last_warning_.clear();
    // O_EXCL: if another program creates the file between the read and here, the open fails and
    // the load reports kCreateFailed instead of taking that file over.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || ::close(fd) != 0) {
      PublishCount(0);
      boxes_.Show("Error", with_lead("New file could not be created."));
      return last_status_ = LoadStatus::kCreateFailed;
    }
    // The new file's own stamp, so its creation is not taken for an outside change;
    // EnsureSystemMacros then appends the four system macros.
    stamp_ = StampOfPath(path);
    writable_ = true;
    PublishCount(0);
    last_status_ = LoadStatus::kCreated;
    if (!lead.empty()) boxes_.Show("Warning", lead);
    EnsureSystemMacros();
    return last_status_;
  }
  if (contents.status == ReadStatus::kUnreadable) {
    last_warning_.clear();
    // With the unreadable file's stamp recorded, ReloadIfChangedOutside tries again only once the
    // file changes.
    stamp_ = StampOfPath(path);
    PublishCount(0);
    boxes_.Show("Error",
                with_lead("The macro file " + path + " could not be read (" + contents.error +
                          "). It has been left as it is, and no macros are loaded."));
    return last_status_ = LoadStatus::kUnreadable;
  }
  stamp_ = contents.stamp;
  if (contents.impossible_record > 0) {
    last_warning_.clear();
    PublishCount(0);
    boxes_.Show("Error", with_lead("The file " + path + " is not a macro file: its record " +
                                   std::to_string(contents.impossible_record) + " has " +
                                   contents.impossible_field +
                                   ", which no macro can have. It has been left as it is, and "
                                   "no macros are loaded."));
    return last_status_ = LoadStatus::kNotMacroFile;
  }

  const int count = static_cast<int>(contents.records.size());
  // The count is raised to n before item n is stored, so each QlxUpItem call sees a count that
  // already covers that item.
  for (int n = 1; n <= count; ++n) {
    index_.SetCount(n);
    StoreItem(n, contents.records[n - 1]);
  }
  PublishCount(count);
  writable_ = true;

  std::string notices = lead;
  if (removed > 0) {
    if (!notices.empty()) notices += "\n\n";
    notices += "The macro file " + path + " held " +
               (removed == 1 ? std::string("the macro \"Capture\" of a capture that did not "
                                           "finish (the program ended while it recorded), which "
                                           "would play nothing. It has")
                             : std::to_string(removed) +
                                   " macros \"Capture\" of captures that did not finish (the "
                                   "program ended while they recorded), which would play "
                                   "nothing. They have") +
               " been removed from the file.";
  }
  std::string warning;
  // Records beyond the limit or trailing bytes make the load kLoadedPart, for which
  // EnsureSystemMacros appends nothing and WriteMacro's end-of-file check refuses appends.
  if (contents.records_in_file > kMaxMacros) {
    warning = "The macro file " + path + " holds " + std::to_string(contents.records_in_file) +
              " macros, but only 500 can be loaded. The first 500 are loaded; the others stay "
              "in the file unchanged.";
  }
  if (contents.trailing_bytes > 0) {
    if (!warning.empty()) warning += "\n\n";
    warning += "The macro file " + path + " ends in an incomplete macro (" +
               std::to_string(contents.trailing_bytes) +
               " bytes), which was not loaded. It stays in the file unchanged.";
  }
  if (warning.empty()) {
    last_warning_.clear();
    last_status_ = LoadStatus::kLoaded;
    if (!notices.empty()) boxes_.Show("Warning", notices);
  } else {
    warning += "\n\nNew macros cannot be added to this file.";
    // Told once: reloading the same file (after every delete, say) does not repeat it.
    const std::string kind = std::string(contents.records_in_file > kMaxMacros ? "+" : "-") +
                             (contents.trailing_bytes > 0 ? "+" : "-");
    // With notices the combined text is always shown, yet last_warning_ is still set, so a later
    // reload with the same warning alone stays quiet. For the kind, too many records and no
    // trailing bytes give "+-".
    if (notices.empty()) {
      WarnOnce(kind, warning);
    } else {
      last_warning_ = current_file_ + '\n' + kind;
      boxes_.Show("Warning", notices + "\n\n" + warning);
    }
    last_status_ = LoadStatus::kLoadedPart;
  }
  // Also runs for a partly loaded file, where it only corrects nicknames in memory.
  EnsureSystemMacros();
  return last_status_;
}

// Copies the file without the listed whole records in one atomic replacement. expected is the
// stamp of the read that found them; a file changed since then is left untouched and false is
// returned.
bool MacroFile::RemoveRecords(const std::vector<int>& numbers, const FileStamp& expected) {
  int64_t size = 0;
  platform::UniqueFd source(OpenRegular(current_file_, O_RDONLY, &size));
  if (source.get() < 0 || StampOfFd(source.get()) != expected) return false;
  auto copy = [&](int out) {
    uint8_t buffer[kMacroRecordSize];
    size_t next = 0;  // in numbers, which are ascending
    for (int64_t at = 0, n = 1;; at += kRecordBytes, ++n) {
      ssize_t got;
      do {
        got = ::pread(source.get(), buffer, sizeof buffer, at);
      } while (got < 0 && errno == EINTR);
      if (got < 0) return false;
      if (got == 0) return true;
      // Only a full record is skipped; a short tail is copied as it is.
      if (next < numbers.size() && numbers[next] == n && got == kRecordBytes) {
        ++next;
        continue;
      }
      if (!platform::WriteAll(out, buffer, static_cast<size_t>(got))) return false;
      if (got < kRecordBytes) return true;  // a short read only happens at the end
    }
  };
  return platform::ReplaceFileAtomically(current_file_, copy);
}

bool MacroFile::EnsureSystemMacros() {
  bool present[4] = {};
  // Each system-scope macro whose scope name starts with 1..4 marks that digit present and gets
  // its canonical nickname in settings_; the file itself is not rewritten for that.
  for (int n = 1; n <= Count(); ++n) {
    if (index_.Scope(n) != kScopeSystem) continue;
    const std::string scope_name = index_.ScopeName(n);
    const std::string name = scope_name.empty() ? std::string() : SystemMacroName(scope_name[0]);
    if (name.empty()) continue;
    // name is non-empty only for '1'..'4', so this index lies in 0..3.
    present[scope_name[0] - '1'] = true;
    if (settings_.nicknames[n] != name) settings_.nicknames[n] = name;
  }
  // A file that cannot take appends (the user has been told why) keeps what it has.
  if (!writable_ || last_status_ == LoadStatus::kLoadedPart) return false;
  for (int i = 0; i < 4; ++i) {
    if (present[i]) continue;
    const char digit = static_cast<char>('1' + i);
    MacroRecord record;
    record.nickname.Set(SystemMacroName(digit));
    record.scope_name.Set(std::string(1, digit));
    // Digit '3', say, gets hot key kFirstSystemHotKey + 2.
    record.activation.Set(kFirstSystemHotKey + i);
    record.scope.Set(kScopeSystem);
    record.active = 1;
    record.last_modified.Set(platform::ToDayCount(loop_.Now()));
    // Stops at the first failed append, leaving later digits missing.
    if (!WriteMacro(-1, record)) return false;
  }
  return true;
}

// Reads record n from disk, not from the working copy, and hands it out only if its digest matches
// the one loaded. A mismatch sets suspect_, which makes Unchanged fail and ReloadIfChangedOutside
// reload even when the stamp is the same.
bool MacroFile::ReadMacro(int n, MacroRecord& record) const {
  if (n < 1 || n > Count()) return false;
  int64_t size = 0;
  platform::UniqueFd fd(OpenRegular(current_file_, O_RDONLY, &size));
  if (fd.get() < 0) return false;
  uint8_t bytes[kMacroRecordSize];
  if (!platform::ReadAllAt(fd.get(), bytes, sizeof bytes, RecordOffset(n))) return false;
  const MacroRecord read = MacroRecord::FromBytes(bytes);
  if (RecordDigest(read) != digests_[n]) {
    suspect_ = true;
    return false;
  }
  record = read;
  return true;
}

bool MacroFile::Unchanged(int fd, int n) const {
  if (suspect_ || StampOfFd(fd) != stamp_) return false;
  // n of 0 or less checks only the stamp, as for an append, which has no record of its own to
  // compare.
  if (n <= 0) return true;
  uint8_t bytes[kMacroRecordSize];
  return platform::ReadAllAt(fd, bytes, sizeof bytes, RecordOffset(n)) &&
         RecordDigest(MacroRecord::FromBytes(bytes)) == digests_[n];
}

void MacroFile::ReloadAfterOutsideChange() {
  Load(current_file_, "The macro file " + current_file_ +
                          " was changed by another program. It has been read again.");
  if (reload_listener_) reload_listener_();
}

bool MacroFile::ReloadIfChangedOutside() {
  // Skipped while an operation of this object runs, since its own writes move the file's stamp
  // before stamp_ is updated.
  if (busy_ > 0 || current_file_.empty()) return false;
  const FileStamp now = StampOfPath(current_file_);
  // A file that has gone is not made anew behind the user's back.
  if (now.Empty() || (now == stamp_ && !suspect_)) return false;
  ReloadAfterOutsideChange();
  return true;
}

MacroIdentity MacroFile::IdentityOf(int n) const {
  MacroIdentity id;
  // Outside 1..Count() the identity keeps number 0, for which Find returns 0.
  if (n < 1 || n > Count()) return id;
  id.number = n;
  id.digest = digests_[n];
  id.nickname = settings_.nicknames[n];
  id.trigword = settings_.trigwords[n];
  id.scope_name = index_.ScopeName(n);
  id.activation = index_.Activation(n);
  id.scope = index_.Scope(n);
  return id;
}

// Looks first for records with the same digest, then for ones with the same nickname, Trigword,
// scope name, hot key and scope. In each pass the old number wins if it matches; otherwise exactly
// one match is needed. Digest matches at 4 and 9 with old number 9 give 9; with old number 2 they
// give 0, and the field pass is tried.
int MacroFile::Find(const MacroIdentity& id) const {
  if (id.number == 0) return 0;
  auto pick = [&](auto matches) {
    int found = 0, count = 0;
    for (int n = 1; n <= Count(); ++n) {
      if (!matches(n)) continue;
      if (n == id.number) return n;
      found = n;
      ++count;
    }
    return count == 1 ? found : 0;
  };
  if (const int n = pick([&](int n) { return digests_[n] == id.digest; })) return n;
  return pick([&](int n) {
    return settings_.nicknames[n] == id.nickname && settings_.trigwords[n] == id.trigword &&
           index_.ScopeName(n) == id.scope_name && index_.Activation(n) == id.activation &&
           index_.Scope(n) == id.scope;
  });
}

int MacroFile::WriteMacro(int n, const MacroRecord& record) {
  const Busy busy(busy_);
  // n of -1 appends; a full file makes the append return 0 with no message.
  const bool append = n == -1;
  if (append && Count() >= kMaxMacros) return 0;
  if (!writable_) return Refuse(NotWritableReason());
  if (!append && (n < 1 || n > Count())) {
    return Refuse("There is no macro " + std::to_string(n) + " in " + current_file_ + ".");
  }

  for (int attempt = 0;; ++attempt) {
    int64_t size = 0;
    std::string why;
    platform::UniqueFd fd(OpenRegular(current_file_, O_RDWR, &size, &why));
    if (fd.get() < 0) {
      return Refuse(current_file_ + " could not be opened for writing (" + why + ").");
    }
    if (!Unchanged(fd.get(), append ? 0 : n)) {
      // What this program holds is no longer what the file holds: read it again first.
      if (attempt > 0) {
        return Refuse(current_file_ +
                      " is being changed by another program. Try again when it has finished.");
      }
      fd.Close();
      const MacroIdentity id = IdentityOf(n);
      ReloadAfterOutsideChange();
      if (!writable_) return Refuse(NotWritableReason());
      if (append) {
        if (Count() >= kMaxMacros) {
          return Refuse(current_file_ + " now holds 500 macros, so no macro can be added.");
        }
        continue;
      }
      // The macro may have moved, for instance after another program deleted an earlier record.
      n = Find(id);
      if (n == 0) {
        return Refuse("Another program changed " + current_file_ +
                      ", and the macro to be saved is no longer in it. No other macro has "
                      "been written over.");
      }
      continue;
    }

    const int position = append ? Count() + 1 : n;
    const int64_t offset = RecordOffset(position);
    // An append goes exactly where the loaded records end, and only if the file ends there:
    // bytes after them (an incomplete record, records beyond the limit) are never
    // overwritten. (Record n itself has just been read back.)
    if (append && size != offset) {
      return Refuse(current_file_ +
                    " does not end after its last loaded macro (it holds more than 500 macros "
                    "or ends in an incomplete one), so nothing can be added to it.");
    }

    uint8_t bytes[kMacroRecordSize];
    record.ToBytes(bytes);
    // fsync comes before the tables change, so the working copy never runs ahead of what is on
    // disk.
    if (!platform::WriteAllAt(fd.get(), bytes, sizeof bytes, offset) || ::fsync(fd.get()) != 0) {
      const int error = errno;
      // A failed append leaves no partial record behind.
      if (append && ::ftruncate(fd.get(), offset) == 0) ::fsync(fd.get());
      // The stamp is taken even after a failure, since the file may have been partly written or
      // cut back.
      stamp_ = StampOfFd(fd.get());
      return Refuse(current_file_ + " could not be written (" + std::strerror(error) + ").");
    }
    stamp_ = StampOfFd(fd.get());
    // Close can report a write error of its own, so it is checked before the tables change.
    if (!fd.Close()) {
      return Refuse(current_file_ + " could not be written (" + std::strerror(errno) + ").");
    }

    // Only now do the tables, the digest and the hooks learn of the write; an append also
    // publishes the new count.
    StoreItem(position, record);
    if (append) PublishCount(position);
    return position;
  }
}

bool MacroFile::DeleteMacro(int n) {
  const Busy busy(busy_);
  // n may exceed Count() as long as the file holds that record, so records beyond the loaded ones
  // can be deleted too.
  if (!writable_ || n < 1) return false;
  for (int attempt = 0;; ++attempt) {
    int64_t size = 0;
    platform::UniqueFd source(OpenRegular(current_file_, O_RDONLY, &size));
    if (source.get() < 0 || n > size / kRecordBytes) return false;
    // A record beyond the loaded ones is not in the tables: the file alone is checked.
    if (!Unchanged(source.get(), n <= Count() ? n : 0)) {
      // A record beyond the loaded ones has no identity to look for again, so a changed file ends
      // the delete.
      if (attempt > 0 || n > Count()) return false;
      source.Close();
      const MacroIdentity id = IdentityOf(n);
      ReloadAfterOutsideChange();
      if (!writable_ || (n = Find(id)) == 0) return false;
      continue;
    }

    const int64_t gap = RecordOffset(n);
    FileStamp written;
    auto copy = [&](int out) {
      uint8_t buffer[64 * 1024];
      // Copies [from, to) in chunks of up to 64 KiB with pread at explicit offsets.
      auto copy_range = [&](int64_t from, int64_t to) {  // to < 0: until the end of the file
        for (int64_t at = from; to < 0 || at < to;) {
          const size_t want = to < 0
                                  ? sizeof buffer
                                  : static_cast<size_t>(std::min<int64_t>(sizeof buffer, to - at));
          const ssize_t got = ::pread(source.get(), buffer, want, at);
          if (got < 0) {
            if (errno == EINTR) continue;
            return false;
          }
          if (got == 0) {
            if (to < 0) return true;
            errno = EIO;  // the file shrank under us
            return false;
          }
          if (!platform::WriteAll(out, buffer, static_cast<size_t>(got))) return false;
          at += got;
        }
        return true;
      };
      // Deleting record 3 copies bytes 0 up to twice the record size, skips one record, and copies
      // the rest to the end, trailing bytes included.
      if (!copy_range(0, gap) || !copy_range(gap + kRecordBytes, -1)) return false;
      // The replacement keeps this inode and time once renamed into place.
      written = StampOfFd(out);
      return true;
    };
    if (!platform::ReplaceFileAtomically(current_file_, copy)) return false;
    // The replacement's stamp keeps this delete from being taken for an outside change.
    stamp_ = written;
    if (n <= Count()) {
      // Later digests move down one place, following their records to their new numbers; the other
      // tables are not renumbered here.
      digests_.erase(digests_.begin() + n);
      digests_.push_back(0);
    }
    return true;
  }
}

bool MacroFile::SetMacroActive(int n, bool active) {
  const Busy busy(busy_);
  if (!writable_ || n < 1 || n > Count()) return false;
  for (int attempt = 0;; ++attempt) {
    int64_t size = 0;
    platform::UniqueFd fd(OpenRegular(current_file_, O_RDWR, &size));
    // The record must lie wholly inside the file.
    if (fd.get() < 0 || size < RecordOffset(n) + kRecordBytes) return false;
    if (!Unchanged(fd.get(), n)) {
      if (attempt > 0) return false;
      fd.Close();
      const MacroIdentity id = IdentityOf(n);
      ReloadAfterOutsideChange();
      if (!writable_ || (n = Find(id)) == 0) return false;
      continue;
    }
    // Only the one byte changes, so nothing else in the record can be torn.
    const uint8_t flag = active ? 1 : 0;
    if (!platform::WriteAllAt(fd.get(), &flag, 1,
                              RecordOffset(n) + offsetof(MacroRecord, active)) ||
        ::fsync(fd.get()) != 0) {
      stamp_ = StampOfFd(fd.get());
      return false;
    }
    stamp_ = StampOfFd(fd.get());
    if (!fd.Close()) return false;
    // The working copy and the hooks change only after the byte is on disk and the file closed.
    index_.SetActive(n, active);
    hooks_.QlxUpItem(index_, n);
    return true;
  }
}

bool MacroFile::OpenSaveFile(const std::string& path) {
  // Checked first, because Load would create a missing file; here that is reported instead.
  if (!platform::FileExists(path)) {
    boxes_.Show("Error", "File does not exist.");
    return false;
  }
  const std::string previous = current_file_;
  LoadMacroFile(path);
  // Returns true whatever Load found; Load has already shown any error.
  DoLastFiles(previous, path);
  return true;
}

void MacroFile::DoLastFiles(const std::string& previous, const std::string& new_file) {
  store::DoLastFiles(settings_.last_files, previous, new_file);
}

}  // namespace quillomat::store
