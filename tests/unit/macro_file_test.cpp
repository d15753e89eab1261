/*
 * Drives store::MacroFile against real files in a temporary directory, wired to the sim hook
 * library, sim message boxes and a sim event loop with a fixed clock. Each test checks three
 * outcomes together: the bytes on disk, the tables the load publishes (names in the settings
 * record, the SharedIndex, and the hook library's shared copy of it) and the message boxes shown.
 * The covered paths are loading or creating a file, writes in place and appends, deletes,
 * set-active, reloads after another program changes the file, refusal of files that cannot be read
 * or are not macro files, cleanup of capture placeholders, and rotation of the recent-file list.
 * The capture placeholder and reload-listener tests rely on call order: MarkCapturePlaceholder
 * before the write, EndCapturePlaceholder before the reload that drops the placeholder, and
 * clearing the listener before the local it captures goes away.
 */
#include "store/macro_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "macro_file_test_util.h"
#include "platform/local_time.h"
#include "platform/sim/sim_event_loop.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_message_boxes.h"
#include "startup/settings.h"
#include "store/macro_file_io.h"
#include "store/recent_files.h"

namespace quillomat {
namespace {

using store::LoadStatus;
using store::MacroRecord;
using testutil::Bytes;
using testutil::Concat;
using testutil::ReadBytes;
using testutil::WriteBytes;

// Size of one record in bytes; macro n (1-based) occupies bytes [(n - 1) * kRec, n * kRec) of the
// file.
constexpr int64_t kRec = store::kMacroRecordSize;

// Settings and index live on the heap and are declared before file_, so the MacroFile constructed
// last holds references to objects that outlive it.
class MacroFileTest : public testing::Test {
 protected:
  // Boxes shown, as "title: text".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : boxes_.shown()) out.push_back(b.title + ": " + b.text);
    return out;
  }
  // Macro n is compared with records[n - 1]. The trigword is checked in the settings record, and
  // the same five fields are checked in both the fixture's index and the hooks' shared copy, with
  // the scope name cut to its first 20 characters.
  void ExpectTablesHold(const std::vector<MacroRecord>& records) {
    ASSERT_EQ(index_->Count(), static_cast<int>(records.size()));
    ASSERT_EQ(hooks_.Shared().Count(), static_cast<int>(records.size()));
    for (int n = 1; n <= index_->Count(); ++n) {
      const MacroRecord& r = records[n - 1];
      SCOPED_TRACE("macro " + std::to_string(n));
      EXPECT_EQ(settings_->trigwords[n], r.trigword.Get());
      for (const store::SharedIndex* index :
           {static_cast<const store::SharedIndex*>(index_.get()), &hooks_.Shared()}) {
        EXPECT_EQ(index->Scope(n), r.scope.Get());
        EXPECT_EQ(index->ScopeName(n), r.scope_name.Get().substr(0, 20));
        EXPECT_EQ(index->Active(n), r.active != 0);
        EXPECT_EQ(index->Activation(n), r.activation.Get());
        EXPECT_EQ(index->TopMostOnly(n), r.top_most_only != 0);
      }
    }
  }

  testutil::TempDir dir_;
  std::unique_ptr<startup::SettingsRecord> settings_ = std::make_unique<startup::SettingsRecord>();
  std::unique_ptr<store::SharedIndex> index_ = std::make_unique<store::SharedIndex>();
  sim::SimHookLibrary hooks_;
  sim::SimMessageBoxes boxes_;
  // A fixed clock makes loop_.Now(), and so the last_modified day written into created records,
  // the same on every run.
  sim::SimEventLoop loop_{{2026, 3, 14, 15, 9, 26, 0, 6}};
  store::MacroFile file_{startup::MacroFileSettingsOf(*settings_), *index_, hooks_, boxes_, loop_};
};

TEST_F(MacroFileTest, EmptyOrMissingFileReceivesExactlyTheFourSystemMacros) {
  // A zero-length file counts as loaded and a missing one as created, but both must end with the
  // same four system macros on disk.
  for (bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "zero-length file" : "missing file");
    const std::string path = dir_ / (exists ? "empty.qlx" : "new.qlx");
    if (exists) WriteBytes(path, {});
    hooks_.ClearCalls();

    EXPECT_EQ(file_.LoadMacroFile(path), exists ? LoadStatus::kLoaded : LoadStatus::kCreated);

    auto expected = testutil::SystemRecords();
    // Created records carry today's day count from the sim clock and nothing else besides the
    // system fields.
    for (auto& r : expected) r.last_modified.Set(platform::ToDayCount(loop_.Now()));
    EXPECT_EQ(ReadBytes(path), Concat(expected));  // every other field zero
    ExpectTablesHold(expected);
    EXPECT_EQ(settings_->nicknames[1], "Activate Quillomat");
    EXPECT_EQ(settings_->nicknames[4], "Menu of Macros for Top Most Window");
    EXPECT_EQ(hooks_.Shared().Activation(1), 262);
    EXPECT_EQ(hooks_.Shared().ScopeName(3), "3");
    // Each item is published before the count that includes it.
    const std::vector<std::string> calls = {"QlxUpNumKeys", "QlxUpItem 1",  "QlxUpNumKeys",
                                            "QlxUpItem 2",  "QlxUpNumKeys", "QlxUpItem 3",
                                            "QlxUpNumKeys", "QlxUpItem 4",  "QlxUpNumKeys"};
    EXPECT_EQ(hooks_.calls(), calls);
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_EQ(file_.CurrentFile(), path);
    EXPECT_EQ(settings_->current_file, path);
  }
}

TEST_F(MacroFileTest, FileThatCannotBeCreatedLeavesNoMacrosAndTakesNoWrites) {
  // Creating x.qlx first loads four macros, so the failed load below must actively clear them
  // rather than find empty tables.
  ASSERT_EQ(file_.LoadMacroFile(dir_ / "x.qlx"), LoadStatus::kCreated);  // some tables to clear
  const std::string path = dir_ / "no-such-dir/m.qlx";
  EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kCreateFailed);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: New file could not be created."});
  EXPECT_EQ(hooks_.Shared().Count(), 0);
  EXPECT_TRUE(settings_->nicknames[1].empty());
  EXPECT_FALSE(file_.WriteMacro(-1, MacroRecord{}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// System macro 2's edited nickname is replaced by its default in the settings, while user macro 6
// keeps its own; the file on disk is not rewritten.
TEST_F(MacroFileTest, LoadRestoresSystemNicknamesWithoutRewritingTheFile) {
  auto records = testutil::FileWithSystemMacros(2);
  records[1].nickname.Set("My capture key");
  records[5].nickname.Set("Mine");
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, Concat(records));

  EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  EXPECT_EQ(settings_->nicknames[2], "Start / Stop Capture");
  EXPECT_EQ(settings_->nicknames[6], "Mine");
  EXPECT_EQ(ReadBytes(path), Concat(records));
  ExpectTablesHold(records);
}

TEST_F(MacroFileTest, MissingSystemMacrosAreAppendedInOrderAfterTheOthers) {
  std::mt19937 rng(7);
  // The file holds one ordinary record and then system macro 3 under a changed nickname, so the
  // load must append system macros 1, 2 and 4.
  std::vector<MacroRecord> records = {testutil::PlausibleRecord(rng), testutil::SystemRecord(3)};
  records[1].nickname.Set("renamed");
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, Concat(records));

  EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  ASSERT_EQ(file_.Count(), 5);
  for (int n : {3, 4, 5}) {
    MacroRecord r;
    ASSERT_TRUE(file_.ReadMacro(n, r));
    // "124"[n - 3] picks the expected scope name: n = 3 gives "1", n = 4 gives "2", n = 5 gives
    // "4", i.e. the missing system macros in ascending order after the existing two.
    EXPECT_EQ(r.scope_name.Get(), std::string(1, "124"[n - 3]));
  }
  // Macro 2 is the renamed system macro 3; its default nickname returns in the settings.
  EXPECT_EQ(settings_->nicknames[2], "Resume Pause");
  const Bytes after = ReadBytes(path);
  ASSERT_EQ(after.size(), 5u * kRec);
  // Only the appended records are new: the first 2 * kRec bytes stay exactly as written.
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 2 * kRec), Concat(records));
}

TEST_F(MacroFileTest, ScopeNameIsPublishedAsItsFirst20Characters) {
  auto records = testutil::FileWithSystemMacros(0);
  MacroRecord window;
  window.scope.Set(store::kScopeWindow);
  // 30 characters, so the published name is the first 20, "Untitled - Notepad a".
  window.scope_name.Set("Untitled - Notepad and friends");  // 30 characters
  records.push_back(window);
  WriteBytes(dir_ / "m.qlx", Concat(records));
  ASSERT_EQ(file_.LoadMacroFile(dir_ / "m.qlx"), LoadStatus::kLoaded);
  EXPECT_EQ(hooks_.Shared().ScopeName(5), "Untitled - Notepad a");
  EXPECT_EQ(index_->ScopeName(5), "Untitled - Notepad a");
}

TEST_F(MacroFileTest, WriteInPlaceChangesOnlyItsOwnRecord) {
  const auto records = testutil::FileWithSystemMacros(4);
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, Concat(records));
  ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  hooks_.ClearCalls();

  MacroRecord changed;
  changed.nickname.Set("Signature");
  changed.trigword.Set("sig");
  changed.activation.Set(store::kTrigwordMacro);
  changed.scope.Set(store::kScopeProgram);
  changed.scope_name.Set("GEDIT");
  changed.top_most_only = 1;
  changed.SetText("Best regards<ENTER>");
  // Macro 6 is records[5], the third ordinary record after the four system macros.
  ASSERT_TRUE(file_.WriteMacro(6, changed));

  auto expected = records;
  expected[5] = changed;
  EXPECT_EQ(ReadBytes(path), Concat(expected));
  ExpectTablesHold(expected);
  EXPECT_EQ(settings_->nicknames[6], "Signature");
  // Only macro 6 is republished; the count is unchanged, so no QlxUpNumKeys call follows.
  EXPECT_EQ(hooks_.calls(), std::vector<std::string>{"QlxUpItem 6"});

  MacroRecord back;
  ASSERT_TRUE(file_.ReadMacro(6, back));
  EXPECT_EQ(testutil::ToBytes(back), testutil::ToBytes(changed));

  // Set-active flips one byte and nothing else.
  ASSERT_TRUE(file_.SetMacroActive(6, false));
  // Set-active changes only the active flag, so the expected file differs from the last one by
  // that field alone.
  expected[5].active = 0;
  EXPECT_EQ(ReadBytes(path), Concat(expected));
  EXPECT_FALSE(hooks_.Shared().Active(6));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(MacroFileTest, AppendRaisesTheOneCountAndStopsAt500) {
  const std::string path = dir_ / "m.qlx";
  // 495 ordinary records plus 4 system ones give 499, so one append reaches the limit of 500.
  WriteBytes(path, Concat(testutil::FileWithSystemMacros(495)));
  ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  MacroRecord added;
  added.nickname.Set("added");
  ASSERT_TRUE(file_.WriteMacro(-1, added));
  EXPECT_EQ(file_.Count(), 500);
  EXPECT_EQ(hooks_.Shared().Count(), 500);
  EXPECT_EQ(settings_->nicknames[500], "added");
  EXPECT_EQ(std::filesystem::file_size(path), 500u * kRec);

  // At 500 the append fails silently: no box, file size and count unchanged.
  EXPECT_FALSE(file_.WriteMacro(-1, added));  // the caller has already refused the user
  EXPECT_EQ(file_.Count(), 500);
  EXPECT_EQ(std::filesystem::file_size(path), 500u * kRec);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(MacroFileTest, DeleteRemovesExactlyOneRecordAndKeepsPermissionsAndLinks) {
  // Deleting 1, 5 and 7 covers the first, a middle and the last record, each through a symlink to
  // a file with mode 0640.
  const auto records = testutil::FileWithSystemMacros(3);  // 7 records
  for (int n : {1, 5, 7}) {
    SCOPED_TRACE("delete " + std::to_string(n));
    const std::string real = dir_ / ("real" + std::to_string(n) + ".qlx");
    const std::string link = dir_ / ("link" + std::to_string(n) + ".qlx");
    Bytes before = Concat(records);
    // The three trailing bytes form an incomplete record that must survive at the end after the
    // delete.
    before.insert(before.end(), {1, 2, 3});  // an incomplete record stays at the end
    WriteBytes(real, before);
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, link);
    file_.LoadMacroFile(link);

    ASSERT_TRUE(file_.DeleteMacro(n));
    Bytes after = before;
    after.erase(after.begin() + (n - 1) * kRec, after.begin() + n * kRec);
    EXPECT_EQ(ReadBytes(real), after);
    // Replacing the file must go to the link's target: the link stays a link, and the target keeps
    // its permissions.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat st {};
    ::stat(real.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // Number 0 is out of range, and 7 is past the six records the last file holds after its delete.
  EXPECT_FALSE(file_.DeleteMacro(0));
  EXPECT_FALSE(file_.DeleteMacro(7));  // the last file now holds 6
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 6);
}

TEST_F(MacroFileTest, RecordsBeyond500AreKeptAndReportedOnce) {
  // 502 ordinary records plus 4 system ones give 506; only the first 500 are loaded, but all are
  // kept on disk.
  const auto records = testutil::FileWithSystemMacros(502);  // 506 records
  const std::string path = dir_ / "big.qlx";
  WriteBytes(path, Concat(records));

  EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoadedPart);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].title, "Warning");
  EXPECT_NE(boxes_.shown()[0].text.find("506 macros"), std::string::npos);
  EXPECT_NE(boxes_.shown()[0].text.find("The macro file " + path + " holds"), std::string::npos);
  ExpectTablesHold({records.begin(), records.begin() + 500});
  EXPECT_EQ(ReadBytes(path), Concat(records));

  // Deleting macro 10 removes expected[9]; the reload again holds 500 records but shows no second
  // warning.
  ASSERT_TRUE(file_.DeleteMacro(10));
  auto expected = records;
  expected.erase(expected.begin() + 9);
  EXPECT_EQ(ReadBytes(path), Concat(expected));
  EXPECT_EQ(file_.ReloadMacroFile(), LoadStatus::kLoadedPart);
  ExpectTablesHold({expected.begin(), expected.begin() + 500});
  EXPECT_EQ(boxes_.shown().size(), 1u);  // not told again
}

TEST_F(MacroFileTest, IncompleteLastRecordIsReportedAndNeverOverwritten) {
  struct Case {
    int complete;  // complete records before the incomplete one
    int tail;
  };
  // Five complete records and a 100-byte tail, then a file that holds only a tail and no complete
  // record.
  for (const Case c : {Case{5, 100}, Case{0, 5164}}) {
    SCOPED_TRACE(std::to_string(c.complete) + " records");
    boxes_.Clear();
    const std::string path = dir_ / ("partial" + std::to_string(c.complete) + ".qlx");
    const auto records =
        c.complete ? testutil::FileWithSystemMacros(c.complete - 4) : std::vector<MacroRecord>{};
    Bytes bytes = Concat(records);
    // The tail's bytes are i * 7 cut to 8 bits, so they are not all zero.
    for (int i = 0; i < c.tail; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    WriteBytes(path, bytes);

    EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoadedPart);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].title, "Warning");
    EXPECT_NE(boxes_.shown()[0].text.find("incomplete macro (" + std::to_string(c.tail)),
              std::string::npos);
    EXPECT_NE(boxes_.shown()[0].text.find("The macro file " + path + " ends"), std::string::npos);
    ExpectTablesHold(records);
    // A file with a tail does not get the system macros appended, since that would write over the
    // tail.
    EXPECT_EQ(ReadBytes(path), bytes);  // no system macros appended over the tail

    EXPECT_FALSE(file_.WriteMacro(-1, MacroRecord{}));
    EXPECT_EQ(boxes_.shown().back().text,
              "Saving of keystrokes failed.\n\n" + path +
                  " does not end after its last loaded macro (it holds more than 500 macros or "
                  "ends in an incomplete one), so nothing can be added to it.");
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(file_.Count(), c.complete);

    // With no complete record there is nothing to overwrite or delete.
    if (c.complete == 0) continue;
    MacroRecord changed = records.back();
    changed.nickname.Set("changed");
    ASSERT_TRUE(file_.WriteMacro(c.complete, changed));
    ASSERT_TRUE(file_.DeleteMacro(1));
    auto kept = records;
    kept.back() = changed;
    kept.erase(kept.begin());
    Bytes expected = Concat(kept);
    // In-place writes and deletes still work: the changed record is kept, record 1 is gone, and
    // the original tail ends the file.
    expected.insert(expected.end(), bytes.end() - c.tail, bytes.end());
    EXPECT_EQ(ReadBytes(path), expected);
  }
}

TEST_F(MacroFileTest, UnreadableFileIsNeverCreatedAnewOrWritten) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
      {"no read permission",
       [](const std::string& p) {
         WriteBytes(p, Concat(testutil::FileWithSystemMacros(1)));
         ::chmod(p.c_str(), 0200);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root can read the 0200 file anyway, so that case is skipped when running as root.
    if (std::string(c.name) == "no read permission" && ::geteuid() == 0) {
      continue;  // permissions do not bind root
    }
    const std::string path = dir_ / c.name;
    c.make(path);
    // Loading a good file first makes Writable() true, so the failed load below must be what turns
    // it off; good.qlx is created on the first pass and loaded on later ones.
    file_.LoadMacroFile(dir_ / "good.qlx");
    ASSERT_TRUE(file_.Writable());
    boxes_.Clear();
    struct stat before {};
    ::lstat(path.c_str(), &before);

    EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kUnreadable);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].title, "Error");
    EXPECT_NE(boxes_.shown()[0].text.find("could not be read"), std::string::npos);
    EXPECT_EQ(hooks_.Shared().Count(), 0);
    EXPECT_FALSE(file_.Writable());
    EXPECT_FALSE(file_.WriteMacro(-1, MacroRecord{}));
    EXPECT_FALSE(file_.DeleteMacro(1));
    EXPECT_FALSE(file_.SetMacroActive(1, true));
    EXPECT_FALSE(file_.EnsureSystemMacros());
    struct stat after {};
    ::lstat(path.c_str(), &after);
    // Mode, size and modification time from lstat must all be unchanged, showing that the path was
    // neither recreated nor written.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
  // A readable file makes writing possible again.
  EXPECT_EQ(file_.LoadMacroFile(dir_ / "good.qlx"), LoadStatus::kLoaded);
  EXPECT_TRUE(file_.WriteMacro(-1, MacroRecord{}));
}

TEST_F(MacroFileTest, FailedWritesChangeNothingAndSaySo) {
  const auto records = testutil::FileWithSystemMacros(1);
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, Concat(records));
  ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  hooks_.ClearCalls();
  MacroRecord added;
  added.nickname.Set("added");

  // The disk fills in the middle of the record: the partial record is taken back.
  struct rlimit old_limit {};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
  // process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  // The limit leaves room for only 1000 bytes beyond the five existing records, so the appended
  // record's write fails.
  limit.rlim_cur = 5 * kRec + 1000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const bool appended = file_.WriteMacro(-1, added);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(appended);
  EXPECT_EQ(ReadBytes(path), Concat(records));

  // The file is gone: in place and append both refused.
  std::filesystem::remove(path);
  EXPECT_FALSE(file_.WriteMacro(5, added));
  EXPECT_FALSE(file_.WriteMacro(-1, added));
  EXPECT_FALSE(std::filesystem::exists(path));

  const std::string failed = "Error: Saving of keystrokes failed.\n\n" + path;
  const std::string gone =
      failed + " could not be opened for writing (does not exist).";
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{
                failed + " could not be written (" + std::strerror(EFBIG) + ").", gone, gone}));
  // Failed writes publish nothing: no hook calls, and the tables and nicknames still match the
  // records first loaded.
  EXPECT_TRUE(hooks_.calls().empty());
  ExpectTablesHold(records);
  EXPECT_EQ(settings_->nicknames[5], records[4].nickname.Get());

  MacroRecord untouched = added;
  // ReadMacro fails on a missing file and leaves its output record as it was.
  EXPECT_FALSE(file_.ReadMacro(5, untouched));
  EXPECT_EQ(testutil::ToBytes(untouched), testutil::ToBytes(added));
}

// Another program's version of a file: either written over the old one in place, with the
// same size and (within the clock's resolution) the same time, or renamed over it.
void WriteOutside(const std::string& path, const Bytes& bytes, bool rename_over) {
  // The in-place case keeps the file's size, so a reload there shows that detection does not rest
  // on size alone; the rename case gives the path a new file.
  if (!rename_over) return WriteBytes(path, bytes);
  WriteBytes(path + ".new", bytes);
  std::filesystem::rename(path + ".new", path);
}

// Builds a global, active macro whose text derives from its nickname, so records with different
// names differ in their text too.
MacroRecord Named(const std::string& nickname, uint16_t activation) {
  MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(activation);
  r.scope.Set(store::kScopeGlobal);
  r.active = 1;
  r.SetText(nickname + " text");
  return r;
}

TEST_F(MacroFileTest, AWriteAfterAnOutsideChangeReadsTheFileAgainAndLandsOnItsMacro) {
  // A starts as macro 5, after the four system macros.
  const MacroRecord a = Named("A", 1), b = Named("B", 2), c = Named("C", 3);
  auto file_of = [](std::vector<MacroRecord> macros) {
    auto records = testutil::SystemRecords();
    records.insert(records.end(), macros.begin(), macros.end());
    return records;
  };
  struct Case {
    const char* what;
    std::vector<MacroRecord> outside;  // after the four system macros
    bool rename_over;
    int lands_at;  // 0: refused
  };
  // WriteMacro returns the macro number it wrote, or 0 when refused: A is found at 6 after {c, a,
  // b}, at 7 after {b, c, a}, at 6 even with its text edited, and nowhere once removed.
  const Case cases[] = {
      {"order changed in place", {c, a, b}, false, 6},
      {"order changed by a copy renamed over it", {b, c, a}, true, 7},
      {"its text edited, another macro put before it",
       {c,
        [&] {
          MacroRecord edited = a;
          edited.SetText("edited");
          return edited;
        }()},
       true,
       6},
      {"removed", {b, c}, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    boxes_.Clear();
    const std::string path = dir_ / "m.qlx";
    WriteBytes(path, Concat(file_of({a, b, c})));
    ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
    int reloads = 0;
    file_.SetReloadListener([&] { ++reloads; });

    const auto outside = file_of(k.outside);
    WriteOutside(path, Concat(outside), k.rename_over);
    // A stale number plays nothing rather than another macro.
    MacroRecord read;
    // Number 5 now belongs to another record, so reading it fails instead of returning a different
    // macro.
    EXPECT_FALSE(file_.ReadMacro(5, read));

    MacroRecord changed = a;
    changed.SetText("recaptured");
    // Each case reloads the file and then writes A where it now sits, or refuses when A is gone.
    EXPECT_EQ(file_.WriteMacro(5, changed), k.lands_at);

    const std::string notice = "Warning: The macro file " + path +
                               " was changed by another program. It has been read again.";
    auto expected = outside;
    if (k.lands_at > 0) {
      expected[k.lands_at - 1] = changed;
      EXPECT_EQ(Boxes(), std::vector<std::string>{notice});
    } else {
      EXPECT_EQ(
          Boxes(),
          (std::vector<std::string>{
              notice, "Error: Saving of keystrokes failed.\n\nAnother program changed " + path +
                          ", and the macro to be saved is no longer in it. No "
                          "other macro has been written over."}));
    }
    EXPECT_EQ(ReadBytes(path), Concat(expected));
    ExpectTablesHold(expected);
    // The listener fires exactly once per outside change, even when the write is then refused.
    EXPECT_EQ(reloads, 1);
    // The listener captures the local `reloads` by reference, so it is cleared before that local
    // goes out of scope.
    file_.SetReloadListener(nullptr);
  }
}

TEST_F(MacroFileTest, DeleteAndSetActiveAfterAnOutsideChangeFindTheirMacro) {
  const MacroRecord a = Named("A", 1), b = Named("B", 2);
  auto records = testutil::SystemRecords();
  records.push_back(a);
  records.push_back(b);
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, Concat(records));
  ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);

  // After the swap B sits at 5 and A at 6, so set-active on the stale number 5 must land on A at
  // 6.
  std::swap(records[4], records[5]);  // B, A
  WriteOutside(path, Concat(records), false);
  ASSERT_TRUE(file_.SetMacroActive(5, false));  // A, now at 6
  records[5].active = 0;
  EXPECT_EQ(ReadBytes(path), Concat(records));

  std::swap(records[4], records[5]);  // A, B
  WriteOutside(path, Concat(records), true);
  // After swapping back and renaming the copy over the file, B is at 6, so the delete of the stale
  // number 5 removes the last record.
  ASSERT_TRUE(file_.DeleteMacro(5));  // B, now at 6
  records.pop_back();
  EXPECT_EQ(ReadBytes(path), Concat(records));
  // One warning per outside change: the in-place write and the rename.
  EXPECT_EQ(boxes_.shown().size(), 2u);  // told of each change
}

TEST_F(MacroFileTest, OnlyOtherProgramsChangesCountAsOutsideChanges) {
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, Concat(testutil::FileWithSystemMacros(2)));
  ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  int reloads = 0;
  file_.SetReloadListener([&] { ++reloads; });

  // This program's own writes, in place, appended, and through a replacement.
  ASSERT_TRUE(file_.WriteMacro(5, Named("own", 4)));
  ASSERT_TRUE(file_.WriteMacro(-1, Named("added", 5)));
  ASSERT_TRUE(file_.SetMacroActive(6, false));
  // Deleting 7 removes the macro appended as 7, leaving the file at six records.
  ASSERT_TRUE(file_.DeleteMacro(7));
  // None of this program's own writes, including the delete that replaces the file, counts as an
  // outside change.
  EXPECT_FALSE(file_.ReloadIfChangedOutside());
  EXPECT_EQ(reloads, 0);
  EXPECT_TRUE(boxes_.shown().empty());

  // A backup copied back over it.
  const auto backup = testutil::FileWithSystemMacros(3, 9);
  WriteOutside(path, Concat(backup), true);
  // The backup renamed over the file is detected once, reloaded, and shown in one warning; the
  // next check finds nothing new.
  EXPECT_TRUE(file_.ReloadIfChangedOutside());
  EXPECT_EQ(reloads, 1);
  ExpectTablesHold(backup);
  EXPECT_EQ(boxes_.shown().size(), 1u);
  EXPECT_FALSE(file_.ReloadIfChangedOutside());

  // A file that has gone is not made anew; its tables stay and writes say why they fail.
  std::filesystem::remove(path);
  // A missing file is not reported as a change: the tables keep the backup's records, and a later
  // write explains that the file does not exist.
  EXPECT_FALSE(file_.ReloadIfChangedOutside());
  ExpectTablesHold(backup);
  EXPECT_FALSE(file_.WriteMacro(5, Named("x", 1)));
  EXPECT_EQ(boxes_.shown().back().text, "Saving of keystrokes failed.\n\n" + path +
                                            " could not be opened for writing (does not exist).");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MacroFileTest, AFileThatIsNotAMacroFileIsRefusedAndLeftAsItIs) {
  std::mt19937 rng(5);
  Bytes random(3 * kRec);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  auto records = testutil::FileWithSystemMacros(2);
  // A trigword length of 200 on records[5] makes record 6 invalid while every other record stays
  // valid.
  records[5].trigword.length = 200;
  struct Case {
    const char* what;
    Bytes bytes;
    std::string field;
  };
  const Case cases[] = {
      {"random bytes", random,
       "record 1 has the scope " + std::to_string(uint16_t(random[95] | random[96] << 8))},
      {"one damaged record", Concat(records),
       "record 6 has a Trigword of 200 characters (at most 10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.Clear();
    const std::string path = dir_ / "other.qlx";
    WriteBytes(path, c.bytes);

    EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kNotMacroFile);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: The file " + path +
                                                " is not a macro file: its " + c.field +
                                                ", which no macro can have. It has been left as "
                                                "it is, and no macros are loaded."});
    EXPECT_EQ(hooks_.Shared().Count(), 0);
    // Both an append and a delete are refused, and the last box says the file is not a macro file.
    EXPECT_FALSE(file_.WriteMacro(-1, MacroRecord{}));
    EXPECT_FALSE(file_.DeleteMacro(1));
    EXPECT_EQ(boxes_.shown().back().text, "Saving of keystrokes failed.\n\n" + path +
                                              " is not a macro file, so nothing is "
                                              "written to it.");
    EXPECT_EQ(ReadBytes(path), c.bytes);
  }
}

// A placeholder is a trigword macro, inactive and with empty text, marked as an unfinished
// capture; the completed copy clears the mark and is kept.
TEST_F(MacroFileTest, PlaceholderOfACaptureThatDidNotFinishIsRemovedAtLoad) {
  MacroRecord placeholder = Named("Capture", store::kTrigwordMacro);
  placeholder.trigword.Set("capture");
  placeholder.active = 0;
  placeholder.SetText("");
  placeholder.MarkUnfinishedCapture(77);
  MacroRecord completed = placeholder;  // a capture that ended keeps its macro
  completed.ClearUnfinishedCapture();
  completed.active = 1;
  auto records = testutil::SystemRecords();
  // The placeholders land at records[5] and records[8], i.e. macros 6 and 9.
  for (const auto& r : {Named("A", 1), placeholder, completed, Named("B", 2), placeholder}) {
    records.push_back(r);
  }
  Bytes bytes = Concat(records);
  // The two trailing bytes make the load kLoadedPart and must still end the file after the
  // cleanup.
  bytes.insert(bytes.end(), {9, 9});  // the bytes of an incomplete record stay too
  const std::string path = dir_ / "m.qlx";
  WriteBytes(path, bytes);

  EXPECT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoadedPart);
  auto expected = records;
  // Index 8 is erased before index 5 so that the earlier erase does not shift the later one.
  expected.erase(expected.begin() + 8);
  expected.erase(expected.begin() + 5);
  ExpectTablesHold(expected);
  Bytes kept = Concat(expected);
  kept.insert(kept.end(), {9, 9});
  EXPECT_EQ(ReadBytes(path), kept);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  // Only the first paragraph of the box is compared; the text after the first blank line is not
  // checked.
  EXPECT_EQ(boxes_.shown()[0].text.substr(0, boxes_.shown()[0].text.find("\n\n")),
            "The macro file " + path +
                " held 2 macros \"Capture\" of captures that did not finish (the program ended "
                "while they recorded), which would play nothing. They have been removed from "
                "the file.");

  // The placeholder of a capture that runs in this program stays through a load.
  WriteBytes(path, Concat(expected));
  ASSERT_EQ(file_.LoadMacroFile(path), LoadStatus::kLoaded);
  MacroRecord live = placeholder;
  file_.MarkCapturePlaceholder(live);
  // A placeholder marked as belonging to a live capture is appended as macro 8 and stays through a
  // reload; after EndCapturePlaceholder the next reload removes it, leaving 7.
  ASSERT_EQ(file_.WriteMacro(-1, live), 8);
  EXPECT_EQ(file_.ReloadMacroFile(), LoadStatus::kLoaded);
  EXPECT_EQ(file_.Count(), 8);
  file_.EndCapturePlaceholder();
  EXPECT_EQ(file_.ReloadMacroFile(), LoadStatus::kLoaded);
  EXPECT_EQ(file_.Count(), 7);
}

TEST_F(MacroFileTest, OpenSaveFileSwitchesFilesAndRotatesTheRecentList) {
  const std::string a = dir_ / "a.qlx", b = dir_ / "b.qlx";
  WriteBytes(b, Concat(testutil::FileWithSystemMacros(2)));
  ASSERT_EQ(file_.LoadMacroFile(a), LoadStatus::kCreated);
  settings_->last_files = {b, "x", "y", "", ""};

  // Opening a missing file fails with an error and leaves the current file, its four macros and
  // the recent list unchanged.
  EXPECT_FALSE(file_.OpenSaveFile(dir_ / "missing.qlx"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: File does not exist."});
  EXPECT_EQ(file_.CurrentFile(), a);
  EXPECT_EQ(file_.Count(), 4);
  EXPECT_EQ(settings_->last_files, (store::RecentFiles{b, "x", "y", "", ""}));

  // After a successful open, b's slot in the list is taken by a, the file that was open before.
  EXPECT_TRUE(file_.OpenSaveFile(b));
  EXPECT_EQ(file_.CurrentFile(), b);
  EXPECT_EQ(file_.Count(), 6);
  EXPECT_EQ(settings_->last_files, (store::RecentFiles{a, "x", "y", "", ""}));
}

// DoLastFiles removes the opened name if it is listed, removes any earlier copy of the previous
// name, and puts the previous name first.
TEST(RecentFiles, Rotation) {
  using store::RecentFiles;
  struct Case {
    RecentFiles before;
    std::string previous, opened;
    RecentFiles after;
  };
  // When nothing is removed, the list is full and the last entry drops off; with no previous name
  // the list only loses the opened entry and is padded with an empty name.
  const Case cases[] = {
      // Opening the first entry puts the previous file in its place; the rest stay.
      {{"A", "B", "C", "D", "E"}, "X", "A", {"X", "B", "C", "D", "E"}},
      // An entry from the middle leaves; the entries above it move down.
      {{"A", "B", "C", "D", "E"}, "X", "C", {"X", "A", "B", "D", "E"}},
      // A new name: the last entry drops off.
      {{"A", "B", "C", "D", "E"}, "X", "Y", {"X", "A", "B", "C", "D"}},
      // Re-opening the current file puts it on top.
      {{"A", "B", "", "", ""}, "X", "X", {"X", "A", "B", "", ""}},
      // Names are compared exactly.
      {{"a.qlx", "", "", "", ""}, "X", "A.QLX", {"X", "a.qlx", "", "", ""}},
      // The previous file is listed once only.
      {{"A", "X", "B", "", ""}, "X", "C", {"X", "A", "B", "", ""}},
      // No previous file: nothing is added.
      {{"A", "B", "", "", ""}, "", "B", {"A", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    RecentFiles files = c.before;
    // DoLastFiles edits the list in place; the message after a failure names the previous and
    // opened files.
    store::DoLastFiles(files, c.previous, c.opened);
    EXPECT_EQ(files, c.after) << c.previous << " -> " << c.opened;
  }
}

}  // namespace
}  // namespace quillomat
