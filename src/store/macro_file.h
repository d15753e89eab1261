#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/hook_library.h"
#include "platform/message_boxes.h"
#include "store/macro_file_io.h"
#include "store/macro_file_settings.h"
#include "store/macro_record.h"
#include "store/shared_index.h"

namespace quillomat::store {

enum class LoadStatus {
  kLoaded,        // every record of the file is in the tables
  kLoadedPart,    // the first 500 complete records are in the tables; the file holds more
                  // records or ends in an incomplete one, which stay in the file untouched
  kCreated,       // the file did not exist and was created
  kCreateFailed,  // it did not exist and could not be created: no macros
  kUnreadable,    // it exists but cannot be read: no macros, and it is never written
  kNotMacroFile,  // it holds values no macro can have (it is some other file): no macros, and
                  // it is never written
};

// What tells a loaded macro from the others when the file is read again: a digest of its
// record as this program last read or wrote it, and the fields that name it.
struct MacroIdentity {
  int number = 0;  // its number then
  uint64_t digest = 0;
  std::string nickname;
  std::string trigword;
  std::string scope_name;
  uint16_t activation = 0;
  uint16_t scope = 0;
};

// The current macro file and the tables filled from it: the nickname and Trigword tables of
// the settings and the per-macro entries and count of the shared index, each published
// through the hook library as it changes. The count of the shared index is the one count of
// loaded macros. The file is opened for one operation at a time.
//
// How damaged or unusual files are handled, so that nothing in them is ever lost:
// - Records beyond the 500th are not loaded; they stay in the file, and deleting a record
//   moves them down like the others. The user is told once (title "Warning").
// - An incomplete record at the end (a size that is not a multiple of 5165 bytes) is not
//   loaded, and the user is told. Appends are refused while the file does not end exactly
//   after the loaded records, so those bytes are never overwritten; in-place writes and
//   deletes keep them. The same rule refuses an append when another program has changed the
//   file's length since it was loaded.
// - A file that exists but cannot be read is never created anew or written: the user is
//   told, no macros are loaded, and every write is refused until a readable file is loaded.
//   The same holds for a file that is not a macro file at all (random bytes, say): a record
//   with a value that no macro can have gives it away.
//
// Other programs may change the file while this one holds its record numbers (another copy of
// the program, `qlx load`, a backup copied back). Every write first makes sure that the file
// is the one it last read or wrote (device, inode, size and modification time) and that the
// record it overwrites is the one it read; if not, the file is read again and the user told
// before anything is written, and the write goes to the macro it was meant for, wherever that
// now stands, or is refused. Reads check the record against what was loaded, so a stale number
// never plays another macro. ReloadIfChangedOutside lets the program notice a change sooner.
//
// A quick capture's placeholder carries a mark while its capture runs; one whose capture is
// no longer running in this program (the program died during it) is removed at a load.
class MacroFile {
 public:
  MacroFile(MacroFileSettings settings, SharedIndex& index, platform::HookLibrary& hooks,
            platform::MessageBoxes& boxes, platform::EventLoop& loop)
      : settings_(settings), index_(index), hooks_(hooks), boxes_(boxes), loop_(loop) {}

  // Makes path the current file and replaces all tables by its records; a missing file is
  // created empty. Then the four system macros are ensured. The caller publishes the hot-key
  // flags afterwards.
  LoadStatus LoadMacroFile(const std::string& path);
  LoadStatus ReloadMacroFile() { return LoadMacroFile(current_file_); }

  // Reads record n (1..count) of the current file; on failure the buffer is left unchanged.
  // A record that is no longer the one loaded at n (another program changed the file) is a
  // failure too.
  bool ReadMacro(int n, MacroRecord& record) const;
  // Overwrites record n (1..count) in place, or with n = -1 appends the record as macro
  // count + 1 and raises the count itself (callers do not raise it first); then updates the
  // tables and publishes the item (and the count). Returns the number the record was
  // written at: n, or where the macro that stood at n stands after the file was changed
  // outside and read again; 0 on failure. On any failure: "Saving of keystrokes failed." with
  // the reason, and nothing changes, tables included. A full file (500 macros) is refused
  // without a box: the caller gives its own refusal first.
  int WriteMacro(int n, const MacroRecord& record);
  // Removes record n from the file; the records after it move down by one. The file is
  // replaced atomically. The tables are not touched: the caller reloads the file.
  bool DeleteMacro(int n);
  // Sets the Active byte of record n in the file and in the tables, and publishes the item.
  bool SetMacroActive(int n, bool active);

  // When another program has changed the file since this one last read or wrote it, reads it
  // again, tells the user, calls the reload listener and returns true. A file that has gone
  // is not created anew: the tables stay, and writes are refused until it is back.
  bool ReloadIfChangedOutside();
  // Called after every reload that an outside change caused, for what depends on the tables.
  void SetReloadListener(std::function<void()> listener) { reload_listener_ = std::move(listener); }
  // Macro n (1..count) as the tables know it, and where such a macro stands now: the one
  // record with its digest, else the one with its names, activation and scope; when several
  // match, the one at its old number. 0 when none (or no single one) matches.
  MacroIdentity IdentityOf(int n) const;
  int Find(const MacroIdentity& identity) const;

  // The placeholder of a quick capture that runs in this program: marked with a new run, and
  // kept by loads until EndCapturePlaceholder.
  void MarkCapturePlaceholder(MacroRecord& record);
  void EndCapturePlaceholder() { live_capture_run_ = 0; }
  // Restores the names of the system macros in the nickname table (the file keeps what it
  // holds) and appends those of the four that are missing. False if an append failed.
  bool EnsureSystemMacros();

  // Switches to another file: a missing file gives "File does not exist." and nothing
  // changes (false). Otherwise the file is loaded, the recent-files list updated and the file
  // becomes current (true, whatever the load found; LastLoadStatus() tells).
  bool OpenSaveFile(const std::string& path);
  void DoLastFiles(const std::string& previous, const std::string& new_file);

  const std::string& CurrentFile() const { return current_file_; }
  int Count() const { return index_.Count(); }
  LoadStatus LastLoadStatus() const { return last_status_; }
  // False while the current file could not be read or created: every write is refused.
  bool Writable() const { return writable_; }

 private:
  // Guards against a reload from a nested event loop while an operation is under way.
  class Busy {
   public:
    explicit Busy(int& depth) : depth_(depth) { ++depth_; }
    ~Busy() { --depth_; }

   private:
    int& depth_;
  };

  // lead: what the user is told first (an outside change), in the same box as the rest.
  LoadStatus Load(const std::string& path, const std::string& lead);
  void ClearTables();
  void StoreItem(int n, const MacroRecord& record);
  void PublishCount(int count);
  // "Saving of keystrokes failed." with the reason; returns 0.
  int Refuse(const std::string& reason);
  std::string NotWritableReason() const;
  // Whether the open file is still the one last read or written and, for n > 0, record n in
  // it the one the tables hold.
  bool Unchanged(int fd, int n) const;
  void ReloadAfterOutsideChange();
  // Rewrites the file without the records at the given numbers, if it still has the stamp.
  bool RemoveRecords(const std::vector<int>& numbers, const FileStamp& expected);
  // Shows a warning about the current file, once for as long as the same kind holds.
  void WarnOnce(const std::string& kind, const std::string& text);

  MacroFileSettings settings_;
  SharedIndex& index_;
  platform::HookLibrary& hooks_;
  platform::MessageBoxes& boxes_;
  platform::EventLoop& loop_;

  std::string current_file_;
  bool writable_ = false;
  LoadStatus last_status_ = LoadStatus::kCreateFailed;
  std::string last_warning_;  // path and kind of the last warning shown

  FileStamp stamp_;  // of the file as this program last read or wrote it
  // By macro number: the digest of the record as this program last read or wrote it.
  std::vector<uint64_t> digests_ = std::vector<uint64_t>(kMaxMacros + 1);
  mutable bool suspect_ = false;  // a read found a record that is not the one loaded
  uint64_t live_capture_run_ = 0;
  int busy_ = 0;
  std::function<void()> reload_listener_;
};

// The names of the four system commands, by their digit "1".."4"; empty for anything else.
std::string SystemMacroName(char digit);
inline constexpr uint16_t kFirstSystemHotKey = 262;  // "Ctrl+Alt+Shift+W" for command "1"

}  // namespace quillomat::store
