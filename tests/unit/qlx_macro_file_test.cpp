// qlx list, dump and load, through the built binary.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "macro_file_test_util.h"
#include "qlx_test_util.h"
#include "store/hotkey_catalogue.h"
#include "store/macro_file_io.h"

namespace quillomat {
namespace {

using store::MacroRecord;
using testutil::Bytes;

using Result = qlx_test::QlxResult;
using qlx_test::Qlx;
using qlx_test::Quote;

// The record as the program reads it: the values of its fields, with every byte that carries
// no meaning (after a string's characters, after the text's NUL, after the menu items) zero.
MacroRecord Significant(const MacroRecord& r) {
  // Starts from a fresh record and copies each value through Get and Set, so bytes past a string's
  // end, or past the text's NUL, stay as the fresh record holds them. reserved1 and reserved2
  // appear in the dump, so they are copied whole.
  MacroRecord c;
  c.nickname.Set(r.nickname.Get());
  c.scope_name.Set(r.scope_name.Get());
  c.trigword.Set(r.trigword.Get());
  c.activation = r.activation;
  c.scope = r.scope;
  c.active = r.active;
  std::copy(std::begin(r.reserved1), std::end(r.reserved1), c.reserved1);
  // A popup menu record carries menu items in place of text, so only the matching payload is
  // copied.
  if (r.scope.Get() == store::kScopePopupMenu) {
    c.SetMenuItems(r.MenuItems());
  } else {
    c.SetText(r.Text());
  }
  c.icon_name.Set(r.icon_name.Get());
  c.schedule_kind = r.schedule_kind;
  std::copy(std::begin(r.day_flags), std::end(r.day_flags), c.day_flags);
  c.hour = r.hour;
  c.minute = r.minute;
  c.month = r.month;
  c.day_of_month = r.day_of_month;
  c.minute_past_hour = r.minute_past_hour;
  c.interval = r.interval;
  c.day_of_week = r.day_of_week;
  c.year = r.year;
  c.pm = r.pm;
  c.top_most_only = r.top_most_only;
  c.last_modified = r.last_modified;
  std::copy(std::begin(r.reserved2), std::end(r.reserved2), c.reserved2);
  return c;
}

std::vector<MacroRecord> OddFixture() {
  // Record 1 is a system record, so the menu items 1 and 2 below name records that exist.
  std::vector<MacroRecord> records = {testutil::SystemRecord(1)};

  MacroRecord odd;
  // Bytes above 0x7F, double quotes and a backslash check that dump escapes them and load restores
  // them.
  odd.nickname.Set("Caf\xE9 \x80 \x9F \"quoted\" back\\slash");
  // Contains backslashes and a tab. list must show the tab as "\t" so its tab-separated columns
  // stay intact.
  odd.scope_name.Set("C:\\Temp\\a\tb");
  odd.scope.Set(store::kScopeWindow);
  odd.activation.Set(store::kTimedMacro);
  odd.active = 0;
  odd.reserved1[0] = 0xAB;
  odd.reserved1[1] = 0x01;
  // CRLF and bare LF line ends, control bytes, a token and a line starting with '#' must all
  // survive the text format.
  odd.SetText("Dear \xC9mile,\r\n\x01\x1B\x7F\xFF<ENTER>\r\n\tindented\n# not a comment\r\n");
  odd.icon_name.Set("MAIN");
  odd.schedule_kind.Set(store::kWeekly);
  // Gives 0,1,0,1,0,1,200. The last flag is neither 0 nor 1, so the raw byte itself has to
  // round-trip.
  for (int i = 0; i < 7; ++i) odd.day_flags[i] = static_cast<uint8_t>(i % 2 + (i == 6) * 200);
  odd.hour = 11;
  odd.minute = 59;
  odd.month = 12;
  odd.day_of_month = 31;
  odd.minute_past_hour = 7;
  odd.interval.Set(720);
  odd.day_of_week = 1;
  odd.year.Set(2026);
  odd.pm = 1;
  odd.top_most_only = 1;
  odd.last_modified.Set(46095.63155092592);
  // 0xF0+i passes 0xFF from i = 16 and wraps through the uint8_t cast, so the 22 bytes run F0..FF
  // and then 00..05.
  for (int i = 0; i < 22; ++i) odd.reserved2[i] = static_cast<uint8_t>(0xF0 + i);
  records.push_back(odd);

  MacroRecord menu;
  menu.nickname.Set("Menu");
  menu.trigword.Set("Y32");
  menu.scope.Set(store::kScopePopupMenu);
  menu.activation.Set(300);
  menu.active = 1;
  // Items 1 and 2 name records 1 and 2 and are dumped as those records' nicknames. 500 and 65535
  // name no record and are dumped as plain numbers.
  menu.SetMenuItems({1, 2, 500, 65535});
  menu.reserved2[21] = 0x5A;
  // -0.0 compares equal to 0.0 as a double, so only the byte comparison below notices a lost sign
  // bit.
  menu.last_modified.Set(-0.0);
  records.push_back(menu);

  MacroRecord trig;
  // A long nickname, scope name and text, and punctuation in the trigword.
  trig.nickname.Set(std::string(50, 'n'));
  trig.scope_name.Set(std::string(30, 's'));
  trig.trigword.Set("sig!#$%");
  trig.activation.Set(store::kTrigwordMacro);
  trig.scope.Set(store::kScopeProgram);
  trig.SetText(std::string(5000, 'x'));
  trig.last_modified.bytes[7] = 0x7F;  // a NaN with a payload
  trig.last_modified.bytes[6] = 0xF8;
  trig.last_modified.bytes[0] = 0x23;
  records.push_back(trig);

  // Every byte random, including the bytes that carry no meaning.
  std::mt19937 rng(99);
  // The fixed seed 99 gives the same six records on every run. The first is forced to a popup menu
  // so random bytes take the menu-item path; the second gets an arbitrary scope value.
  for (int i = 0; i < 6; ++i) {
    MacroRecord r = testutil::RandomRecord(rng);
    if (i == 0) r.scope.Set(store::kScopePopupMenu);
    if (i == 1) r.scope.Set(static_cast<uint16_t>(rng()));
    records.push_back(r);
  }
  return records;
}

TEST(QlxMacroFile, DumpThenLoadGivesBackEverySignificantByte) {
  testutil::TempDir dir;
  const auto records = OddFixture();
  // Concat lays the records back to back, the layout ReadMacroFileRecords reads.
  testutil::WriteBytes(dir / "in.qlx", testutil::Concat(records));

  const Result dump = Qlx(dir, "dump " + Quote(dir / "in.qlx"));
  ASSERT_EQ(dump.code, 0) << dump.err;
  // A successful dump writes nothing to standard error.
  EXPECT_EQ(dump.err, "");
  testutil::WriteBytes(dir / "dump.txt", Bytes(dump.out.begin(), dump.out.end()));
  EXPECT_NE(dump.out.find("reserved1 = AB 01\n"), std::string::npos);
  // Text is split after each line end into quoted pieces, with continuation lines aligned under
  // the first quote. Bytes such as 0x01, 0x7F and 0xC9 become \x escapes, and CR, LF and tab
  // become \r, \n and \t.
  EXPECT_NE(dump.out.find("text = \"Dear \\xC9mile,\\r\\n\"\n"
                          "       \"\\x01\\x1B\\x7F\\xFF<ENTER>\\r\\n\"\n"
                          "       \"\\tindented\\n\"\n"),
            std::string::npos)
      << dump.out.substr(0, 2000);
  EXPECT_NE(dump.out.find("items = \"Activate Quillomat\"\n"
                          "        \"Caf\\xE9 \\x80 \\x9F \\\"quoted\\\" back\\\\slash\"\n"
                          "        500\n        65535\n"),
            std::string::npos);

  const Result load = Qlx(dir, "load " + Quote(dir / "dump.txt") + " " + Quote(dir / "out.qlx"));
  ASSERT_EQ(load.code, 0) << load.err;
  // Reads the result with the library reader rather than the binary, so the bytes on disk are what
  // gets compared.
  const auto back = store::ReadMacroFileRecords(dir / "out.qlx");
  ASSERT_EQ(back.status, store::ReadStatus::kOk);
  EXPECT_EQ(back.trailing_bytes, 0);
  ASSERT_EQ(back.records.size(), records.size());
  // Each loaded record must equal, byte for byte, the original with its meaningless bytes zeroed.
  // Failures name the record from 1.
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(testutil::ToBytes(back.records[i]), testutil::ToBytes(Significant(records[i])))
        << "record " << i + 1;
  }

  const Result again = Qlx(dir, "dump " + Quote(dir / "out.qlx"));
  ASSERT_EQ(again.code, 0);
  // The first dump line holds the input path (in.qlx, then out.qlx), so only the text after it
  // must match.
  auto body = [](const std::string& s) { return s.substr(s.find('\n')); };  // past the path
  EXPECT_EQ(body(again.out), body(dump.out));
  // Nothing but the new file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5);
}

TEST(QlxMacroFile, LoadRefusesFaultyTextWithItsLineAndWritesNothing) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "in.qlx", testutil::Concat({testutil::SystemRecord(2)}));
  // This --numbers dump is the text each case edits. The line numbers in the cases count lines of
  // this dump.
  const Result dump = Qlx(dir, "dump --numbers " + Quote(dir / "in.qlx"));
  ASSERT_EQ(dump.code, 0);
  // The lines of the good dump: 1 comment, 2 format, 3 blank, 4 [record 1], 5 nickname ...
  struct Case {
    std::string from, to;  // replaced in the good dump
    int line;
    std::string message;
  };
  const Case cases[] = {
      {"qlx-dump 1", "qlx-dump 2", 2, "not a qlx dump"},
      {"[record 1]", "[record 2]", 4, "expected [record 1]"},
      {"nickname = \"Start", "nickname = \"\\qStart", 5, "unknown escape \\q"},
      {"trigword = \"\"", "trigwort = \"\"", 7, "unknown field 'trigwort'"},
      {"activation = 263", "activation = 70000", 8, "activation: expected a whole number"},
      {"text = \"\"", "text = \"a\\x00b\"", 12, "NUL"},
      {"scope_name = \"2\"", "scope_name = \"2", 6, "quoted string"},
      {"reserved1 = 00 00", "reserved1 = 00", 11, "2 hexadecimal bytes"},
      {"minute = 0\n", "", 4, "the record has no minute field"},
      {"scope = 5", "scope = 4", 12, "has items, not text"},
  };
  std::filesystem::create_directory(dir / "out");
  const std::string existing = dir / "out/existing.qlx";
  // A three-byte file stands for an existing target, which a refused load must leave untouched.
  testutil::WriteBytes(existing, {1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = dump.out;
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    // The ASSERT above guarantees the marker was found, so a case never silently loads the
    // unedited good dump.
    text.replace(at, c.from.size(), c.to);
    testutil::WriteBytes(dir / "bad.txt", Bytes(text.begin(), text.end()));

    // A new target and an existing one must give the same one-line error and exit code 1.
    for (const std::string& target : {dir / "out/new.qlx", existing}) {
      const Result r = Qlx(dir, "load " + Quote(dir / "bad.txt") + " " + Quote(target));
      EXPECT_EQ(r.code, 1);
      const std::string prefix = "qlx load: line " + std::to_string(c.line) + ": ";
      EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // After each case there is no new.qlx, existing.qlx still holds its three bytes, and out holds
    // only that one entry.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/new.qlx"));
    EXPECT_EQ(testutil::ReadBytes(existing), (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);
  }
}

TEST(QlxMacroFile, LoadRefusesWhatIsNoDumpAndLeavesTheTargetAsItWas) {
  ::alarm(60);  // a read that waits on the FIFO ends the suite as a failure, not a hang
  testutil::TempDir dir;
  // target.qlx holds one record, and every case below must leave these bytes in place.
  const Bytes before = testutil::Concat({testutil::SystemRecord(1)});
  testutil::WriteBytes(dir / "target.qlx", before);
  testutil::WriteBytes(dir / "empty.txt", {});
  const std::string comments = "# a comment\n\n";
  testutil::WriteBytes(dir / "comments.txt", Bytes(comments.begin(), comments.end()));
  std::filesystem::create_directory(dir / "folder");
  // The FIFO is used both as input, where a plain read would block, and as target.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const Result good = Qlx(dir, "dump " + Quote(dir / "target.qlx"));
  ASSERT_EQ(good.code, 0);
  testutil::WriteBytes(dir / "good.txt", Bytes(good.out.begin(), good.out.end()));

  struct Case {
    std::string text, target, message;
  };
  const std::string target = dir / "target.qlx";
  // The first five inputs are no dump: an empty file, comments only, a FIFO, a directory and a
  // character device. The last two give a good dump but a target that is not a regular file.
  const Case cases[] = {
      {dir / "empty.txt", target, dir / "empty.txt: is empty, not a qlx dump"},
      {dir / "comments.txt", target, "line 2: not a qlx dump"},
      {dir / "fifo", target, dir / "fifo: is a FIFO"},
      {dir / "folder", target, dir / "folder: is a directory"},
      {"/dev/zero", target, "/dev/zero: is a device"},
      {dir / "good.txt", dir / "fifo", "cannot replace " + dir / "fifo" + ": is a FIFO"},
      {dir / "good.txt", dir / "folder", "cannot replace " + dir / "folder" + ": is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " -> " + c.target);
    const Result r = Qlx(dir, "load " + Quote(c.text) + " " + Quote(c.target));
    EXPECT_EQ(r.code, 1);
    // rfind at position 0 checks that standard error starts with the expected text.
    EXPECT_EQ(r.err.rfind("qlx load: " + c.message, 0), 0u) << r.err;
    EXPECT_EQ(testutil::ReadBytes(target), before);
    // Refusing a target must neither remove nor replace the FIFO or the folder.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  }
  // Empty standard input (a failed redirect) is refused the same way.
  const Result piped = Qlx(dir, "load - " + Quote(target) + " </dev/null");
  EXPECT_EQ(piped.code, 1);
  EXPECT_NE(piped.err.find("standard input: is empty"), std::string::npos) << piped.err;
  EXPECT_EQ(testutil::ReadBytes(target), before);
  ::alarm(0);
}

TEST(QlxMacroFile, AnEmptyMacroFileRoundTrips) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "empty.qlx", {});
  // A file with no records still dumps to text that load accepts.
  const Result dump = Qlx(dir, "dump " + Quote(dir / "empty.qlx"));
  ASSERT_EQ(dump.code, 0) << dump.err;
  testutil::WriteBytes(dir / "dump.txt", Bytes(dump.out.begin(), dump.out.end()));
  // out.qlx starts with one record, so loading the empty dump must truncate it to zero bytes.
  testutil::WriteBytes(dir / "out.qlx", testutil::Concat({testutil::SystemRecord(1)}));
  const Result load = Qlx(dir, "load " + Quote(dir / "dump.txt") + " " + Quote(dir / "out.qlx"));
  EXPECT_EQ(load.code, 0) << load.err;
  EXPECT_EQ(testutil::ReadBytes(dir / "out.qlx"), Bytes{});
}

TEST(QlxMacroFile, ListShowsEachMacroAndNeverCreatesTheFile) {
  testutil::TempDir dir;
  const std::string missing = dir / "missing.qlx";
  // Both commands refuse a missing file with exit code 1 and must not create it.
  for (const char* command : {"list ", "dump "}) {
    const Result r = Qlx(dir, command + Quote(missing));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(missing));
  }

  const auto records = OddFixture();
  // Only the system, odd, menu and trig records.
  testutil::WriteBytes(dir / "m.qlx", testutil::Concat({records.begin(), records.begin() + 4}));
  const Result r = Qlx(dir, "list " + Quote(dir / "m.qlx"));
  ASSERT_EQ(r.code, 0) << r.err;
  // The nickname bytes E9, 80 and 9F come out as the UTF-8 for é, € and Ÿ, i.e. read as cp1252.
  // The scope name's tab comes out as backslash-t. A Trigword macro shows its trigword where hot
  // keys show their name. Records with active 0 show "No".
  const std::string expected =
      "1\t" + store::HotKeyName(262) + "\tActivate Quillomat\tSYSTEM\tYes\n" +
      "2\tTimed Macro\tCaf\u00E9 \u20AC \u0178 \"quoted\" back\\slash\tWindow: "
      "C:\\Temp\\a\\tb\tNo\n" +
      "3\t" + store::HotKeyName(300) + "\tMenu\tPopup Menu\tYes\n" + "4\tsig!#$%\t" +
      std::string(50, 'n') + "\tProgram: " + std::string(30, 's') + "\tNo\n";
  EXPECT_EQ(r.out, expected);
}

TEST(QlxMacroFile, UsageAndHelp) {
  testutil::TempDir dir;
  // Each command's --help exits 0 and starts with its usage line. Three positional arguments are
  // too many for all of them: exit code 2 and one error line.
  for (const char* command : {"list", "dump", "load"}) {
    SCOPED_TRACE(command);
    const Result help = Qlx(dir, std::string(command) + " --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: qlx ") + command, 0), 0u) << help.out;
    const Result bad = Qlx(dir, std::string(command) + " a b c");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  }
}

}  // namespace
}  // namespace quillomat
