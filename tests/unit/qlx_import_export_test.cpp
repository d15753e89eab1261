// "qlx export" and "qlx import": what they write, the messages of the dialogs as lines on
// standard error, and their usage errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "import_export_test_util.h"
#include "management/import_export.h"
#include "qlx_test_util.h"
#include "store/hotkey_catalogue.h"
#include "store/macro_file_io.h"

namespace quillomat::qlx_test {
namespace {

using testutil::Concat;

// The text equals the nickname, so each record's bytes differ by name.
store::MacroRecord Macro(const std::string& name, uint16_t activation,
                         uint16_t scope = store::kScopeGlobal) {
  store::MacroRecord r;
  r.nickname.Set(name);
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.active = 1;
  r.SetText(name);
  return r;
}

class QlxImportExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // Macros 1..4 are SYSTEM, 5..7 plain ones.
    records = testutil::SystemRecords();
    // Activation 151 is the GLOBAL hot key that the clash test imports a second copy of.
    records.push_back(Macro("five", 10));
    records.push_back(Macro("six", store::kTimedMacro));
    records.push_back(Macro("seven", 151));
    testutil::WriteBytes(from, Concat(records));
  }
  // The count is the file size divided by the fixed record size.
  int Count(const std::string& path) {
    return static_cast<int>(ReadBytes(path).size() / store::kMacroRecordSize);
  }

  TempDir dir;
  std::string from = dir / "from.QLX", to = dir / "to.QLX";
  std::vector<store::MacroRecord> records;
};

// "7,5" writes macro 5 before macro 7, in file order. --all writes macros 5..7 and leaves out the
// four SYSTEM ones.
TEST_F(QlxImportExportTest, ExportWritesTheChosenMacrosInFileOrder) {
  QlxResult r = Qlx(dir, "export " + Quote(from) + " " + Quote(to) + " --select 7,5");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "ok: Export Complete\n");
  EXPECT_EQ(ReadBytes(to), Concat({records[4], records[6]}));

  r = Qlx(dir, "export " + Quote(from) + " " + Quote(to) + " --all");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadBytes(to), Concat({records[4], records[5], records[6]}));
}

// Usage errors exit 2 and failures of files exit 1. Each writes one line on standard error and
// creates no destination. A source with only SYSTEM macros has nothing to export, and that counts
// as a usage error.
TEST_F(QlxImportExportTest, ExportUsageAndFailures) {
  struct Case {
    std::string args;
    int code;
  };
  testutil::WriteBytes(dir / "system.QLX", Concat(testutil::SystemRecords()));
  const std::string files = Quote(from) + " " + Quote(to);
  const Case cases[] = {
      {"export " + files, 2},
      {"export " + files + " --all --select 5", 2},
      {"export " + files + " --select 2", 2},  // a SYSTEM macro
      {"export " + files + " --select 8", 2},  // out of range
      {"export " + files + " --select 0", 2},
      {"export " + files + " --select 5,6,5", 2},  // given twice
      {"export " + files + " --select 5 --select 6", 2},
      {"export " + files + " --select x", 2},
      {"export " + Quote(from) + " --all", 2},
      {"export " + Quote(dir / "system.QLX") + " " + Quote(to) + " --all", 2},  // nothing
      {"export " + Quote(dir / "missing.QLX") + " " + Quote(to) + " --all", 1},
      {"export " + Quote(from) + " " + Quote(from) + " --all", 1},  // over itself
      {"export " + Quote(from) + " " + Quote(dir / "no/such.QLX") + " --all", 1},
  };
  for (const Case& c : cases) {
    const QlxResult r = Qlx(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    EXPECT_FALSE(std::filesystem::exists(to)) << c.args;
  }
  EXPECT_EQ(ReadBytes(from), Concat(records)) << "the source is never changed";
}

// Two entries are read from the import file, and --select 2 takes the second. It is appended as
// macro 8, its text wrapped in clipboard tags. The seven existing records stay byte for byte and
// the count goes to standard output.
TEST_F(QlxImportExportTest, ImportAppendsWhatTheDialogWouldAndPrintsTheCount) {
  testutil::Tgw one, two;
  one.Str(3, "btw").Text("by the way");
  two.Str(3, "omw").Text("on my way");
  two.b[3018] = 1;
  std::vector<uint8_t> bytes = one.b;
  bytes.insert(bytes.end(), two.b.begin(), two.b.end());
  const std::string source = dir / "words.tgw";
  testutil::WriteBytes(source, bytes);

  const QlxResult r = Qlx(dir, "import " + Quote(source) + " " + Quote(from) + " --select 2");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
  EXPECT_EQ(r.err, "");
  const auto after = store::ReadMacroFileRecords(from);
  ASSERT_EQ(after.records.size(), 8u);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(testutil::ToBytes(after.records[i]), testutil::ToBytes(records[i])) << i;
  }
  EXPECT_EQ(after.records[7].trigword.Get(), "omw");
  EXPECT_EQ(after.records[7].Text(), "<BEGCLIP>on my way<ENDCLIP><CLIPP>");
}

// Each run prints the clash warning. Without --yes the question is refused, the run exits 1 and
// writes nothing. With --yes one macro is added. Selecting only the clashing macro ends in the
// nothing-to-import error, so the clashing macro is the one left out.
TEST_F(QlxImportExportTest, ImportMessagesGoToStandardErrorAndTheQuestionNeedsYes) {
  // The source's first macro has the open file's GLOBAL hot key 151.
  const std::string source = dir / "source.QLX";
  testutil::WriteBytes(source, Concat({Macro("clash", 151), Macro("free", 152)}));
  const std::string clash = "Warning: " + management::GlobalClashText(151) + "\n";
  const std::string question = "Warning: " + std::string(management::kContinueImport) + "\n";

  QlxResult r = Qlx(dir, "import " + Quote(source) + " " + Quote(from) + " --all");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, clash + question);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes(from), Concat(records)) << "No writes nothing";

  r = Qlx(dir, "import " + Quote(source) + " " + Quote(from) + " --all --yes");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, clash + question);
  EXPECT_EQ(r.out, "1\n");
  EXPECT_EQ(Count(from), 8);

  r = Qlx(dir, "import " + Quote(source) + " " + Quote(from) + " --select 1 --yes");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, clash + "Error: " + std::string(management::kNothingToImport) + "\n");
  EXPECT_EQ(Count(from), 8);
}

// Argument errors start with "qlx import: " and exit 2; problems with the import file are dialog
// messages and exit 1. A missing destination also exits 1 with the "qlx import: " prefix and is
// not created.
TEST_F(QlxImportExportTest, ImportUsageAndFailures) {
  const std::string source = dir / "source.QLX";
  testutil::WriteBytes(source, Concat({Macro("a", 200), Macro("b", 201)}));
  std::filesystem::create_directory(dir / "folder.PW2");
  // The folder and the 100-byte file both carry the .PW2 extension, yet neither opens as an import
  // file.
  testutil::WriteBytes(dir / "odd.PW2", std::vector<uint8_t>(100));
  const std::string files = Quote(source) + " " + Quote(from);
  struct Case {
    std::string args;
    int code;
    std::string err_start;
  };
  const Case cases[] = {
      {"import " + files, 2, "qlx import: "},
      {"import " + files + " --select 3", 2, "qlx import: "},
      {"import " + files + " --select 1,1", 2, "qlx import: "},
      {"import " + files + " --all --select 1", 2, "qlx import: "},
      {"import " + files + " --all --no", 2, "qlx import: "},
      {"import " + Quote(dir / "notes.txt") + " " + Quote(from) + " --all", 1,
       "Error: Improper file type selected."},
      {"import " + Quote(dir / "folder.PW2") + " " + Quote(from) + " --all", 1,
       "Error: Unable to open import file.  "},
      {"import " + Quote(dir / "odd.PW2") + " " + Quote(from) + " --all", 1,
       "Error: Unable to open import file.  "},
      {"import " + Quote(source) + " " + Quote(dir / "missing.QLX") + " --all", 1, "qlx import: "},
  };
  for (const Case& c : cases) {
    const QlxResult r = Qlx(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_TRUE(r.err.starts_with(c.err_start)) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
  }
  EXPECT_EQ(ReadBytes(from), Concat(records));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.QLX"));
}

}  // namespace
}  // namespace quillomat::qlx_test
