// The readable text of qlx dump and load: names for values, sections without numbers, popup
// menus that name their macros.

#include <gtest/gtest.h>

#include <filesystem>

#include "macro_file_test_util.h"
#include "platform/local_time.h"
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

// Fills a LocalTime field by field, leaving the rest as LocalTime sets them by default, and
// converts it with ToDayCount, the day-count form that last_modified stores.
double Day(int year, int month, int day, int hour, int minute, int second) {
  platform::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return platform::ToDayCount(t);
}

// The string's bytes go to the file unchanged, with no line-ending conversion.
void WriteText(const std::string& path, const std::string& text) {
  testutil::WriteBytes(path, Bytes(text.begin(), text.end()));
}

// Each call overwrites in.txt and out.qlx in the same dir, so one test can load many texts in
// turn. The checks are EXPECT rather than ASSERT, so the records are still read back and compared
// after a failed load.
std::vector<MacroRecord> Load(const testutil::TempDir& dir, const std::string& text) {
  WriteText(dir / "in.txt", text);
  const Result r = Qlx(dir, "load " + Quote(dir / "in.txt") + " " + Quote(dir / "out.qlx"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return store::ReadMacroFileRecords(dir / "out.qlx").records;
}

// Every macro gets activation 151, which the catalogue calls Ctrl+Alt+H. Its text equals its
// nickname, so after a reload a record can be recognised by Text() even when its position has
// changed.
MacroRecord Named(const std::string& nickname) {
  MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(151);
  r.scope.Set(store::kScopeGlobal);
  r.active = 1;
  r.SetText(nickname);
  return r;
}

// Every system record is given the same last_modified value, so the dump text is fixed and can be
// compared whole. That includes the header comment with the path and the record count.
TEST(QlxTextForm, ANewMacroFileDumpsAsAShortReadableText) {
  testutil::TempDir dir;
  auto records = testutil::SystemRecords();
  for (auto& r : records) r.last_modified.Set(Day(2026, 12, 13, 13, 4, 48));
  testutil::WriteBytes(dir / "new.qlx", testutil::Concat(records));
  const Result dump = Qlx(dir, "dump " + Quote(dir / "new.qlx"));
  ASSERT_EQ(dump.code, 0) << dump.err;
  std::string expected = "# qlx dump of " + dir / "new.qlx" + ": 4 records\n" +
                         "qlx-dump 1\n"
                         "# One [macro] section per macro, in file order; \"qlx dump --help\" "
                         "explains the fields.\n";
  // These are the four system records in file order. Record i gets the hot key Ctrl+Alt+Shift with
  // the i-th letter of "WXYZ" and the scope_name i + 1.
  const char* names[] = {"Activate Quillomat", "Start / Stop Capture", "Resume Pause",
                         "Menu of Macros for Top Most Window"};
  for (int i = 0; i < 4; ++i) {
    expected += std::string("\n[macro]\n") + "nickname = \"" + names[i] + "\"\n" +
                "activation = Ctrl+Alt+Shift+" + "WXYZ"[i] + "\n" +
                "scope = SYSTEM\n"
                "scope_name = \"" +
                std::to_string(i + 1) + "\"\n" +
                "active = Yes\n"
                "last_modified = 2026-12-13T13:04:48\n";
  }
  // The comparison is on the whole output, so any extra blank line, field or change in field order
  // fails here.
  EXPECT_EQ(dump.out, expected);
}

// Each case must load to byte-identical records whether it is written with names or with numbers.
// Names are matched without regard to case ("ctrl+alt+h", "global", "YES").
TEST(QlxTextForm, NamesAndNumbersAreBothReadInAnyCase) {
  testutil::TempDir dir;
  const std::string head = "qlx-dump 1\n[macro]\nnickname = \"x\"\n";
  // Each pair: the same record written with names and with numbers.
  struct Case {
    std::string names, numbers;
  };
  // Each name case has a numbered twin: Timed Macro is 10000, TRIGWORD is 20000 and Weekly is 4.
  // day_flags names may be separated by commas or spaces and become seven 0/1 flags. A dated
  // last_modified with milliseconds must equal its day count.
  const Case cases[] = {
      {"activation = ctrl+alt+h\nscope = global\nactive = YES\n",
       "activation = 151\nscope = 1\nactive = 1\n"},
      {"activation = Timed Macro\nscope = window\nactive = no\ntop_most_only = Yes\n"
       "schedule_kind = every n minutes\ninterval = 15\n",
       "activation = 10000\nscope = 2\nactive = 0\ntop_most_only = 1\nschedule_kind = 6\n"
       "interval = 15\n"},
      {"activation = TRIGWORD\nscope = Program\nactive = Yes\nschedule_kind = Weekly\n"
       "day_of_week = sunday\npm = yes\nday_flags = Mon, wed Sunday\n",
       "activation = 20000\nscope = 3\nactive = 1\nschedule_kind = 4\nday_of_week = 1\npm = 1\n"
       "day_flags = 1 0 1 0 0 0 1\n"},
      {"activation = Ctrl+Alt+Shift+W\nscope = system\nactive = Yes\n"
       "last_modified = 2026-03-14 15:09:26.250\n",
       "activation = 262\nscope = 5\nactive = 1\nlast_modified = " +
           [] {
             char buf[64];
             platform::LocalTime t;
             t.year = 2026;
             t.month = 3;
             t.day = 14;
             t.hour = 15;
             t.minute = 9;
             t.second = 26;
             t.millisecond = 250;
             // %.17g prints enough significant digits for the double to read back exactly.
             // Otherwise the numbered form could store a slightly different value than the dated
             // form.
             std::snprintf(buf, sizeof buf, "%.17g", platform::ToDayCount(t));
             return std::string(buf);
           }() +
           "\n"},
      {"activation = ctrl+alt+m\nscope = POPUP MENU\nactive = Yes\nitems = 1, 7 65535\n",
       "activation = 156\nscope = 4\nactive = 1\nitems = 1 7 65535\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    const auto by_name = Load(dir, head + c.names);
    const auto by_number = Load(dir, head + c.numbers);
    ASSERT_EQ(by_name.size(), 1u);
    ASSERT_EQ(by_number.size(), 1u);
    // The records are compared as serialised bytes, so every field counts, including those the
    // text never mentions.
    EXPECT_EQ(testutil::ToBytes(by_name[0]), testutil::ToBytes(by_number[0]));
  }
  // These confirm that the numbers 151 and 156 used in the cases are the catalogue entries for the
  // names written beside them.
  EXPECT_EQ(store::HotKeyName(151), "Ctrl+Alt+H");
  EXPECT_EQ(store::HotKeyName(156), "Ctrl+Alt+M");
}

// Macros 2 and 4 share a nickname, so the menu names them by labels; macro 3 is in no menu.
std::vector<MacroRecord> MenuFixture() {
  // The menu is the sixth record, and its items are 1-based record positions. Item 99 points past
  // the end of the file, so the dump can only write it as a plain number.
  std::vector<MacroRecord> records = {Named("Alpha"), Named("Same"), Named("Removed"),
                                      Named("Same"), Named("Delta")};
  MacroRecord menu = Named("Menu");
  menu.scope.Set(store::kScopePopupMenu);
  menu.trigword.Set("N30");
  menu.SetMenuItems({1, 4, 5, 2, 99});
  records.push_back(menu);
  return records;
}

// The text with the section that starts with `first_line` taken out.
std::string WithoutSection(std::string text, const std::string& first_line) {
  // Removes the section and the blank line after it, so the following "[macro]" lands where the
  // removed one began. When the section is last, find returns npos, and the count then reaches
  // past the end, so erase removes the rest of the text.
  const size_t at = text.find("[macro]\n" + first_line);
  EXPECT_NE(at, std::string::npos) << first_line;
  const size_t next = text.find("\n[macro]", at);
  return text.erase(at, next - at + 1);
}

// A menu item is dumped by its macro's nickname when that nickname is unique. Otherwise it is
// dumped by a label such as "macro 4", and a number that names no record stays a number. This lets
// the text be edited without renumbering.
TEST(QlxTextForm, MenusKeepTheirMacrosWhenASectionIsRemovedOrMoved) {
  testutil::TempDir dir;
  testutil::WriteBytes(dir / "menu.qlx", testutil::Concat(MenuFixture()));
  const Result dump = Qlx(dir, "dump " + Quote(dir / "menu.qlx"));
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("items = \"Alpha\"\n"
                          "        \"macro 4\"\n"
                          "        \"Delta\"\n"
                          "        \"macro 2\"\n"
                          "        99\n"),
            std::string::npos)
      << dump.out;
  // The shared nickname makes the dump add a label line, ahead of the nickname, to the second
  // "Same" section.
  EXPECT_NE(dump.out.find("[macro]\nlabel = \"macro 2\"\nnickname = \"Same\"\n"),
            std::string::npos);

  // Without "Removed" the menu is macro 5 and its macros 1, 3, 4, 2.
  auto back = Load(dir, WithoutSection(dump.out, "nickname = \"Removed\""));
  // With the third section gone the positions shift: the later "Same" becomes 3, "Delta" becomes 4
  // and the menu becomes 5. The names therefore resolve to 1, 3, 4, 2, and 99 passes through.
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[4].MenuItems(), (std::vector<uint16_t>{1, 3, 4, 2, 99}));
  // Index 2 now holds the "Same" section that was fourth.
  EXPECT_EQ(back[2].Text(), "Same");
  EXPECT_EQ(back[3].nickname.Get(), "Delta");

  // "Delta" moved to the front: the menu follows it.
  std::string moved = WithoutSection(dump.out, "nickname = \"Delta\"");
  // The first "\n[macro]" is the blank line before the first section, so the new "Delta" section
  // goes in front of every macro. Its activation 7 differs from the dump's, so the loaded record
  // comes from this inserted section.
  moved.insert(moved.find("\n[macro]") + 1,
               "[macro]\nnickname = \"Delta\"\nactivation = 7\n"
               "scope = GLOBAL\nactive = Yes\n\n");
  back = Load(dir, moved);
  ASSERT_EQ(back.size(), 6u);
  // The order is now Delta, Alpha, Same, Removed, Same ("macro 4"), Menu. The label "macro 4"
  // still finds the second "Same", now at position 5, because labels are names and not positions.
  // That gives 2, 5, 1, 3, 99.
  EXPECT_EQ(back[5].MenuItems(), (std::vector<uint16_t>{2, 5, 1, 3, 99}));
}

// Every refused load must exit with 1 and start its message with "qlx load: line N: ". It must
// also leave no output file, nor anything else, in the target folder.
TEST(QlxTextForm, LoadRefusesNamesItCannotPlaceWithTheirLine) {
  testutil::TempDir dir;
  const std::string text =
      "qlx-dump 1\n"                           // 1
      "[macro]\n"                              // 2
      "nickname = \"Same\"\n"                  // 3
      "activation = Ctrl+Alt+H\n"              // 4
      "scope = GLOBAL\n"                       // 5
      "active = Yes\n"                         // 6
      "[macro]\n"                              // 7
      "label = \"second\"\n"                   // 8
      "nickname = \"Same\"\n"                  // 9
      "activation = 10000\n"                   // 10
      "scope = GLOBAL\n"                       // 11
      "active = Yes\n"                         // 12
      "last_modified = 2026-12-13T13:04:48\n"  // 13
      "[macro]\n"                              // 14
      "nickname = \"Menu\"\n"                  // 15
      "activation = Ctrl+Alt+M\n"              // 16
      "scope = Popup Menu\n"                   // 17
      "active = Yes\n"                         // 18
      "items = \"second\"\n"                   // 19
      "        \"Menu\"\n";                    // 20
  // from is replaced once in the good text, line is where the error must be reported, and message
  // is a piece that must appear in stderr.
  struct Case {
    std::string from, to;
    int line;
    std::string message;
  };
  // Errors about a whole section, such as a missing field or a wrong record header, point at the
  // section's "[macro]" or "[record N]" line. Deleting the activation line shifts later lines but
  // not that section's start.
  const Case cases[] = {
      {"        \"Menu\"", "        \"Nobody\"", 20,
       "items: no macro has the nickname or label \"Nobody\""},
      {"        \"Menu\"", "        \"Same\"", 20,
       "items: \"Same\" is the nickname or label of 2 macros (the sections at lines 2, 7)"},
      {"nickname = \"Menu\"", "label = \"second\"\nnickname = \"Menu\"", 15,
       "the label \"second\" is given on line 8 already"},
      {"scope = Popup Menu", "scope = Popup", 17,
       "scope: expected GLOBAL, Window, Program, Popup Menu, SYSTEM or a whole number"},
      {"activation = Ctrl+Alt+M", "activation = Ctrl+Alt+Ü", 16, "qlx catalogue"},
      {"active = Yes\nlast", "active = maybe\nlast", 12,
       "active: expected No, Yes or a whole number from 0 to 255"},
      {"13:04:48", "25:04:48", 13, "last_modified: no such date or time of day"},
      {"items = \"second\"", "items = \"second\" 2x", 19, "not 2x"},
      {"[macro]\nnickname = \"Menu\"", "[record 3]\nnickname = \"Menu\"", 14,
       "the record has no scope_name field"},
      {"[macro]\nnickname = \"Menu\"", "[record 2]\nnickname = \"Menu\"", 14,
       "expected [record 3]"},
      {"activation = Ctrl+Alt+H\n", "", 2, "the record has no activation field"},
  };
  WriteText(dir / "good.txt", text);
  // The unchanged text must load. Its menu items are the label "second" (record 2) and the menu's
  // own nickname (record 3).
  const Result good = Qlx(dir, "load " + Quote(dir / "good.txt") + " " + Quote(dir / "good.qlx"));
  ASSERT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(store::ReadMacroFileRecords(dir / "good.qlx").records.at(2).MenuItems(),
            (std::vector<uint16_t>{2, 3}));

  // The separate, empty out folder lets is_empty catch any file a failed load leaves behind, not
  // just the named output.
  std::filesystem::create_directory(dir / "out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string bad = text;
    // find takes the first match. The indented "        \"Menu\"" only matches the last items
    // line, not "nickname = \"Menu\"".
    const size_t at = bad.find(c.from);
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, c.from.size(), c.to);
    WriteText(dir / "bad.txt", bad);
    const Result r = Qlx(dir, "load " + Quote(dir / "bad.txt") + " " + Quote(dir / "out/new.qlx"));
    EXPECT_EQ(r.code, 1);
    const std::string prefix = "qlx load: line " + std::to_string(c.line) + ": ";
    EXPECT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out/new.qlx"));
    // This checks the folder as well as the file, so a leftover file under another name in out
    // also fails.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
  }
}

// The numbered form (--numbers) writes "[record N]" sections with every field as a number. These
// records get values such as -0, a fractional day count, hour 200 and active 2, and both the
// numbered and the readable dump must reproduce them byte for byte.
TEST(QlxTextForm, TheNumberedFormStillDumpsAndLoadsToTheSameBytes) {
  testutil::TempDir dir;
  std::vector<MacroRecord> records = MenuFixture();
  records[1].last_modified.Set(-0.0);
  records[2].last_modified.Set(46095.63155092592);
  records[3].hour = 200;
  records[3].day_flags[2] = 7;
  records[3].active = 2;
  records[4].activation.Set(719);
  records[4].scope.Set(9);
  testutil::WriteBytes(dir / "in.qlx", testutil::Concat(records));
  const Result numbers = Qlx(dir, "dump --numbers " + Quote(dir / "in.qlx"));
  ASSERT_EQ(numbers.code, 0) << numbers.err;
  // In the numbered form, empty strings are still written, the reserved bytes appear in hex and
  // menu items are plain positions.
  EXPECT_NE(numbers.out.find("\n[record 6]\nnickname = \"Menu\"\nscope_name = \"\"\n"
                             "trigword = \"N30\"\nactivation = 151\nscope = 4\nactive = 1\n"
                             "reserved1 = 00 00\nitems = 1 4 5 2 99\n"),
            std::string::npos)
      << numbers.out;
  const Result readable = Qlx(dir, "dump " + Quote(dir / "in.qlx"));
  ASSERT_EQ(readable.code, 0) << readable.err;
  // Values without a name stay numbers.
  for (const char* line : {"last_modified = -0\n", "hour = 200\n", "day_flags = 0 0 7 0 0 0 0\n",
                           "active = 2\n", "scope = 9\n"}) {
    EXPECT_NE(readable.out.find(line), std::string::npos) << line;
  }
  // Both texts must load back to exactly the records written, which includes the sign of -0.0 and
  // values out of the named ranges.
  for (const std::string& text : {numbers.out, readable.out}) {
    const auto back = Load(dir, text);
    ASSERT_EQ(back.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(testutil::ToBytes(back[i]), testutil::ToBytes(records[i])) << "record " << i + 1;
    }
  }
}

}  // namespace
}  // namespace quillomat
