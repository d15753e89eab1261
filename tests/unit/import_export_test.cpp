// "Export Macros" and "Import Macros": the sibling products' records read at their offsets and
// turned into macros, the list rows, the checks and messages of both dialogs in their order,
// the bytes an export writes, and import files that cannot be used.

#include "management/import_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "import_export_test_util.h"
#include "macro_file_test_util.h"
#include "main_win_test_util.h"
#include "management/direct_editors.h"
#include "platform/sim/sim_message_boxes.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

using platform::MessageResult;
using testutil::Bytes;
using testutil::TempDir;

// A fixed clock reading handed to the converters and to every MacroRecordsFile, so the
// last_modified of a converted or imported macro can be compared for exact equality.
constexpr double kNow = 46000.5;

// The record bytes of a macro.
Bytes RecordBytes(const store::MacroRecord& r) { return testutil::ToBytes(r); }

// One string per shown box, "title: text", in the order shown, so a test checks both the messages
// and their sequence.
std::vector<std::string> Texts(const sim::SimMessageBoxes& boxes) {
  std::vector<std::string> out;
  for (const auto& b : boxes.shown()) out.push_back(b.title + ": " + b.text);
  return out;
}

TEST(ImportReaders, Pw2RecordBecomesAMacroFieldByField) {
  testutil::Pw2 pw2;
  // Pw2 layout used here: a length-prefixed nickname at 0 and scope name at 51, activation and
  // scope as 16-bit values at 82 and 84, Active at 86, the option byte at 88, the text from 90,
  // and the schedule block from 5091.
  pw2.Str(0, "Open the log").Str(51, "Terminal").U16(82, 151).U16(84, store::kScopeWindow);
  pw2.b[86] = 1;
  pw2.b[88] = 0x5A;  // the option byte
  pw2.Text("hello<ENTER>");
  pw2.U16(5091, store::kDaily);
  for (int i = 0; i < 12; ++i) pw2.b[5093 + i] = static_cast<uint8_t>(i + 1);
  pw2.U16(5105, 720).U16(5108, 2001);
  pw2.b[5107] = 4;
  pw2.b[5110] = 1;
  pw2.b[5111] = 1;

  // In the macro record the fields move: activation to 93, Active to 97 and text to 100. The whole
  // schedule block shifts 23 bytes, so Pw2 offset 5091 lands at 5114 and 5111 at 5134.
  const Bytes r = RecordBytes(FromPw2(ReadPw2Record(pw2.b.data()), kNow));
  EXPECT_EQ(std::string(r.begin() + 1, r.begin() + 1 + r[0]), "Open the log");
  EXPECT_EQ(std::string(r.begin() + 52, r.begin() + 52 + r[51]), "Terminal");
  EXPECT_EQ(r[82], 0) << "no Trigword";
  EXPECT_EQ(r[93] | r[94] << 8, 151);
  EXPECT_EQ(r[95] | r[96] << 8, store::kScopeWindow);
  EXPECT_EQ(r[97], 1);
  EXPECT_EQ(r[98], 0x5A) << "the option byte follows Active";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[100])), "hello<ENTER>");
  EXPECT_EQ(std::string(r.begin() + 5102, r.begin() + 5102 + r[5101]), "MAIN");
  EXPECT_EQ(r[5114] | r[5115] << 8, store::kDaily);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r[5116 + i], i + 1) << "schedule block byte " << i;
  EXPECT_EQ(r[5128] | r[5129] << 8, 720);
  EXPECT_EQ(r[5130], 4);
  EXPECT_EQ(r[5131] | r[5132] << 8, 2001);
  EXPECT_EQ(r[5133], 1);
  EXPECT_EQ(r[5134], 1);
  // Conversion stamps last_modified with the time passed in.
  EXPECT_EQ(FromPw2(ReadPw2Record(pw2.b.data()), kNow).last_modified.Get(), kNow);
}

TEST(ImportReaders, TgwRecordBecomesAGlobalTrigwordMacroWithScheduleDefaults) {
  testutil::Tgw tgw;
  // Tgw layout used here: a length-prefixed trigword at 3 with room for 10 characters, Active at
  // 14, the option byte at 15, the text from 17, and the clipboard flag at 3018.
  tgw.Str(3, "btw");
  tgw.b[14] = 1;
  tgw.b[15] = 7;
  tgw.Text("by the way");
  tgw.b[3018] = 1;  // pasted through the clipboard

  const store::MacroRecord macro = FromTgw(ReadTgwRecord(tgw.b.data()), kNow);
  const Bytes r = RecordBytes(macro);
  // A Tgw macro has no nickname or scope name. Its scope becomes global and its activation the
  // trigword kind.
  EXPECT_EQ(r[0], 0) << "no nickname";
  EXPECT_EQ(r[51], 0) << "no scope name";
  EXPECT_EQ(macro.trigword.Get(), "btw");
  EXPECT_EQ(macro.activation.Get(), store::kTrigwordMacro);
  EXPECT_EQ(macro.scope.Get(), store::kScopeGlobal);
  EXPECT_EQ(r[97], 1);
  EXPECT_EQ(r[98], 7);
  // With the clipboard flag set, the text is wrapped as a paste through the clipboard.
  EXPECT_EQ(macro.Text(), "<BEGCLIP>by the way<ENDCLIP><CLIPP>");
  // A replacement text is only wrapped: its launch commands stay as they are.
  tgw.Text("<LAUNCH> /bin/ls");
  tgw.b[3018] = 0;
  EXPECT_EQ(FromTgw(ReadTgwRecord(tgw.b.data()), kNow).Text(), "<LAUNCH> /bin/ls");
  EXPECT_EQ(macro.icon_name.Get(), "MAIN");
  // Once, no days, 0:00, 1 January, 15 past, every 15 minutes, Sunday, 1998, PM, top-most.
  const Bytes schedule(r.begin() + 5114, r.begin() + 5135);
  EXPECT_EQ(schedule,
            (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 15, 15, 0, 1, 0xCE, 0x07, 1, 1}));
  EXPECT_EQ(macro.last_modified.Get(), kNow);
}

TEST(ImportReaders, StringsAndTextsStayInsideTheirFields) {
  testutil::Pw2 pw2;
  // b[0] is the nickname's length byte. 200 exceeds the field's 50 characters, so exactly 50 are
  // read.
  pw2.b[0] = 200;  // a length past the capacity reads as the capacity
  std::memset(&pw2.b[1], 'n', 50);
  std::memset(&pw2.b[90], 'x', 5001);  // no terminating NUL in the field
  // The text field covers 5000 bytes from offset 90, so the 5001st 'x' lies outside it and is not
  // read.
  const Pw2Record read = ReadPw2Record(pw2.b.data());
  EXPECT_EQ(read.nickname, std::string(50, 'n'));
  EXPECT_EQ(read.text, std::string(5000, 'x'));

  testutil::Tgw tgw;
  tgw.b[3] = 99;
  std::memset(&tgw.b[17], 'y', 3001);
  const TgwRecord t = ReadTgwRecord(tgw.b.data());
  // The Tgw trigword holds at most 10 characters and its text at most 3000, limited the same way.
  EXPECT_EQ(t.trigword.size(), 10u);
  EXPECT_EQ(t.text, std::string(3000, 'y'));
}

TEST(ImportReaders, LaunchTextsAreRewrittenAndClipboardTextsWrapped) {
  struct Case {
    std::string text;
    bool clipboard;
    std::string expected;
  };
  // long_folder is 300 characters. The input's first 23 characters are "<LAUNCH> /bin/ls<PARAM>",
  // so of the 255 that count, 232 are left for the folder.
  const std::string long_folder(300, 'f');
  // "<LAUNCH> program<PARAM>folder" becomes a change of directory to the folder followed by a
  // launch of the program. Without <PARAM> only the launch is written.
  const Case cases[] = {
      {"<LAUNCH> /usr/bin/gedit<PARAM>/home/ann", false,
       "<CHDIR:/home/ann><LAUNCH:/usr/bin/gedit>"},
      {"<LAUNCH> /usr/bin/xterm", false, "<LAUNCH:/usr/bin/xterm>"},
      // A rewritten launch is never wrapped.
      {"<LAUNCH> /usr/bin/xterm", true, "<LAUNCH:/usr/bin/xterm>"},
      // Only the first 255 characters count.
      {"<LAUNCH> /bin/ls<PARAM>" + long_folder, false,
       "<CHDIR:" + long_folder.substr(0, 255 - 23) + "><LAUNCH:/bin/ls>"},
      {"<LAUNCH>", false, "<LAUNCH:>"},
      {"plain text", true, "<BEGCLIP>plain text<ENDCLIP><CLIPP>"},
      {"plain text", false, "plain text"},
  };
  for (const Case& c : cases) {
    // truncated starts true, so each case proves that ImportedText clears it. A launch line cut at
    // 255 characters does not count as truncated.
    bool truncated = true;
    EXPECT_EQ(ImportedText(c.text, c.clipboard, &truncated), c.expected) << c.text;
    EXPECT_FALSE(truncated) << c.text;
  }
}

TEST(ImportReaders, AWrappedTextPastTheLimitLosesTheEndOfItsInnerText) {
  bool truncated = false;
  // The wrapper adds 25 characters (9 + 9 + 7), so 5000 inner characters would make 5025. The
  // inner text is cut to 4975 and both tags stay whole.
  const std::string wrapped = ImportedText(std::string(5000, 'a'), true, &truncated);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(wrapped.size(), 5000u);
  EXPECT_TRUE(wrapped.starts_with("<BEGCLIP>aaa"));
  EXPECT_TRUE(wrapped.ends_with("a<ENDCLIP><CLIPP>"));
  // Exactly filling the limit is no cut.
  ImportedText(std::string(5000 - 25, 'a'), true, &truncated);
  EXPECT_FALSE(truncated);
}

TEST(ImportKinds, TheEndingDecidesInAnyCase) {
  // The extension decides, compared without regard to case. A bare "QLX" with no dot has no kind.
  EXPECT_EQ(ImportKindOf("/x/a.QLX"), ImportKind::kQlx);
  EXPECT_EQ(ImportKindOf("a.qlx"), ImportKind::kQlx);
  EXPECT_EQ(ImportKindOf("b.Pw2"), ImportKind::kPw2);
  EXPECT_EQ(ImportKindOf("c.tgw"), ImportKind::kTgw);
  EXPECT_EQ(ImportKindOf("d.txt"), ImportKind::kNone);
  EXPECT_EQ(ImportKindOf("QLX"), ImportKind::kNone);
}

TEST(ListRows, ColumnsAreSeventhsRoundedHalfToEvenAndTheNicknameFitsThreeOfThem) {
  // A fixed width of 7 pixels per character makes the cut points predictable.
  const auto seven_per_char = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
  struct Case {
    int width, nickname_left, scope_left;
  };
  // c = 20: 50, 110. c = 5: 12.5 -> 12, 27.5 -> 28. c = 3: 7.5 -> 8, 16.5 -> 16.
  for (const Case& c : {Case{140, 50, 110}, Case{35, 12, 28}, Case{27, 8, 16}}) {
    // With c = width / 7, the nickname column starts at 2.5c and the scope column at 5.5c, rounded
    // half to even. The activation column starts at 2 for every width.
    const ListRowTexts row = ListRow(ListEntry{}, c.width, seven_per_char);
    EXPECT_EQ(row.activation_left, 2);
    EXPECT_EQ(row.nickname_left, c.nickname_left) << c.width;
    EXPECT_EQ(row.scope_left, c.scope_left) << c.width;
  }
  ListEntry e;
  e.nickname = "Nickname";
  e.activation = 151;
  EXPECT_EQ(ListRow(e, 35, seven_per_char).nickname, "Ni") << "3c = 15 pixels: two characters";
  EXPECT_EQ(ListRow(e, 700, seven_per_char).nickname, "Nickname");
  EXPECT_EQ(ListRow(e, 700, seven_per_char).activation, store::HotKeyName(151));
  // A default entry's scope shows as GLOBAL. A program scope shows the stored scope name instead
  // of a fixed word.
  EXPECT_EQ(ListRow(e, 700, seven_per_char).scope, "GLOBAL");
  e.scope = store::kScopePopupMenu;
  EXPECT_EQ(ListRow(e, 700, seven_per_char).scope, "POPUP MENU");
  e.scope = store::kScopeProgram;
  e.scope_name = "GEDIT";
  EXPECT_EQ(ListRow(e, 700, seven_per_char).scope, "GEDIT");
  // Timed and trigword macros show a label or the trigword in the activation column instead of a
  // hot-key name.
  e.activation = store::kTimedMacro;
  EXPECT_EQ(ListRow(e, 700, seven_per_char).activation, "Timed Macro");
  e.activation = store::kTrigwordMacro;
  e.trigword = "btw";
  EXPECT_EQ(ListRow(e, 700, seven_per_char).activation, "btw");
}

store::MacroRecord Macro(const std::string& name, uint16_t activation,
                         uint16_t scope = store::kScopeGlobal) {
  // Builds an active macro whose text is its nickname plus " text", so every test record has
  // distinct bytes.
  store::MacroRecord r;
  r.nickname.Set(name);
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.active = 1;
  r.SetText(name + " text");
  return r;
}

// The open file: the four system macros and count plain ones with hot keys from 300 on.
std::vector<store::MacroRecord> OpenRecords(int count) {
  auto records = testutil::SystemRecords();
  for (int i = 0; i < count; ++i) {
    // Hot keys cycle through 300 to 699, so more than 400 plain macros repeat one. 494 of them
    // give the 498-macro file used below.
    records.push_back(Macro("open " + std::to_string(i), static_cast<uint16_t>(300 + i % 400)));
  }
  return records;
}

class ImportTest : public testing::Test {
 protected:
  // A .QLX import file of these records.
  std::string QlxSource(const std::vector<store::MacroRecord>& records,
                        const std::string& name = "source.QLX") {
    // Writes the records back to back, the form a .QLX file holds them in.
    const std::string path = dir / name;
    testutil::WriteBytes(path, testutil::Concat(records));
    return path;
  }

  TempDir dir;
  sim::SimMessageBoxes boxes;
};

TEST_F(ImportTest, AQlxSourceListsAllButItsSystemMacrosAndImportsThemUnchanged) {
  auto source_records = testutil::SystemRecords();
  // Positions are 1-based places in the source file, and SYSTEM macros are left out of the list.
  // "first", at index 2, is position 3, and "second", after five earlier records, is position 6.
  source_records.insert(source_records.begin() + 2, Macro("first", 10));
  source_records.push_back(Macro("second", store::kTimedMacro));
  MacroRecordsFile open("", OpenRecords(0), [] { return kNow; });
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(QlxSource(source_records, "mixed.qlx")));
  ASSERT_EQ(form.entries().size(), 2u);
  EXPECT_EQ(form.entries()[0].nickname, "first");
  EXPECT_EQ(form.entries()[0].position, 3);
  EXPECT_EQ(form.entries()[1].position, 6);

  std::vector<bool> chosen{true, true};
  ASSERT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  EXPECT_TRUE(boxes.shown().empty());
  // Four system macros plus the two imported ones, each appended with its bytes unchanged.
  ASSERT_EQ(open.Count(), 6);
  EXPECT_EQ(RecordBytes(open.records()[4]), RecordBytes(source_records[2]));
  EXPECT_EQ(RecordBytes(open.records()[5]), RecordBytes(source_records[5]));
}

TEST_F(ImportTest, ClashingGlobalHotKeysAreDroppedWithOneMessagePerClashingMacro) {
  auto open_records = OpenRecords(0);
  // a and b hold hot key 151 in window and program scope.
  open_records.push_back(Macro("a", 151, store::kScopeWindow));
  open_records.push_back(Macro("b", 151, store::kScopeProgram));
  MacroRecordsFile open("", open_records, [] { return kNow; });
  TMyImport form(open, boxes);
  // An imported global 151 clashes with both open macros, so it gets two messages. The
  // window-scoped 151 raises none and stays chosen.
  ASSERT_TRUE(form.ReadImportFile(
      QlxSource({Macro("clash", 151), Macro("menu", 151, 4),
                 Macro("window", 151, store::kScopeWindow), Macro("free", 152)})));
  std::vector<bool> chosen{true, false, true, true};
  // Every box takes the next answer: the two clash messages, then No to the question.
  for (MessageResult a : {MessageResult::kOk, MessageResult::kOk, MessageResult::kNo}) {
    boxes.Answer(a);
  }
  // The clash unchecks its entry. No to the continue question then leaves the dialog open and
  // appends nothing.
  EXPECT_EQ(form.OkButtonClick(chosen), ImportResult::kStay);
  const std::string clash = "Warning: " + GlobalClashText(151);
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{clash, clash, "Warning: " + std::string(kContinueImport)}));
  EXPECT_EQ(boxes.shown().back().buttons, platform::MessageButtons::kYesNo);
  // Only the clashing choice is cleared, and the unchosen scope-4 entry stays unchosen.
  EXPECT_EQ(chosen, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(open.Count(), 6) << "No appends nothing";

  boxes.Clear();
  chosen = {true, true, true, true};  // unanswered boxes give OK and Yes
  EXPECT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  // This time the scope-4 entry is chosen too, clashes twice like the global one, and is dropped
  // as well.
  EXPECT_EQ(boxes.shown().size(), 5u) << "two clashes for each of two entries, the question";
  ASSERT_EQ(open.Count(), 8);
  EXPECT_EQ(open.records()[6].nickname.Get(), "window");
  EXPECT_EQ(open.records()[7].nickname.Get(), "free");
}

TEST_F(ImportTest, NothingChosenIsRefusedAndTheDialogStays) {
  auto open_records = OpenRecords(0);
  open_records.push_back(Macro("taken", 151));
  MacroRecordsFile open("", open_records, [] { return kNow; });
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(QlxSource({Macro("clash", 151), Macro("free", 152)})));
  // Only the clashing entry is chosen, so nothing is left after its clash message.
  std::vector<bool> chosen{true, false};  // the clash leaves nothing
  EXPECT_EQ(form.OkButtonClick(chosen), ImportResult::kStay);
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Warning: " + GlobalClashText(151),
                                                    "Error: " + std::string(kNothingToImport)}));
  // Four system macros plus "taken".
  EXPECT_EQ(open.Count(), 5);
}

TEST_F(ImportTest, With498OpenAndFiveChosenTheWarningNamesThreeAndTwoAreImported) {
  // Four system macros and 494 plain ones, two short of the 500 that the final count shows the
  // file can hold.
  MacroRecordsFile open("", OpenRecords(494), [] { return kNow; });
  ASSERT_EQ(open.Count(), 498);
  std::vector<store::MacroRecord> source;
  for (int i = 0; i < 6; ++i)
    source.push_back(Macro("new " + std::to_string(i), store::kTimedMacro));
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(QlxSource(source)));
  // Five are chosen but there is room for two, so the warning names the last three. After the
  // unscripted Yes to continue, only "new 1" and "new 2" are appended.
  std::vector<bool> chosen{false, true, true, true, true, true};
  EXPECT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{
                "Warning: The maximum capacity of macros per file will be exceeded. The last 3 "
                "macros selected will not be imported.",
                "Warning: " + std::string(kContinueImport)}));
  ASSERT_EQ(open.Count(), 500);
  EXPECT_EQ(form.appended(), 2);
  EXPECT_EQ(open.records()[498].nickname.Get(), "new 1");
  EXPECT_EQ(open.records()[499].nickname.Get(), "new 2");
}

TEST_F(ImportTest, Pw2AndTgwSourcesAreConvertedWithTheTimeOfTheImport) {
  testutil::Pw2 pw2;
  pw2.Str(0, "Launcher").U16(82, 160).U16(84, store::kScopeGlobal);
  pw2.b[86] = 1;
  // The launch text is rewritten the same way ImportedText does it.
  pw2.Text("<LAUNCH> /usr/bin/gedit<PARAM>/home/ann");
  const std::string pw2_path = dir / "keys.pw2";
  testutil::WriteBytes(pw2_path, pw2.b);
  MacroRecordsFile open("", OpenRecords(0), [] { return kNow; });
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(pw2_path));
  std::vector<bool> chosen{true};
  ASSERT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  EXPECT_EQ(open.records().back().Text(), "<CHDIR:/home/ann><LAUNCH:/usr/bin/gedit>");
  EXPECT_EQ(open.records().back().last_modified.Get(), kNow);

  testutil::Tgw one, two;
  one.Str(3, "btw").Text("by the way");
  two.Str(3, "omw").Text("on my way");
  // Two Tgw records back to back form one file, and the mixed-case ".TgW" still reads as Tgw.
  Bytes tgw_bytes = one.b;
  tgw_bytes.insert(tgw_bytes.end(), two.b.begin(), two.b.end());
  const std::string tgw_path = dir / "words.TgW";
  testutil::WriteBytes(tgw_path, tgw_bytes);
  ASSERT_TRUE(form.ReadImportFile(tgw_path));
  // Reading a second file replaces the list, so the Pw2 entry is gone.
  ASSERT_EQ(form.entries().size(), 2u);
  EXPECT_EQ(form.entries()[1].nickname, "");
  EXPECT_EQ(form.entries()[1].scope, store::kScopeGlobal);
  EXPECT_EQ(form.entries()[1].activation, store::kTrigwordMacro);
  EXPECT_EQ(form.entries()[1].trigword, "omw");
}

TEST_F(ImportTest, ATextCutToTheLimitGetsTheEditorsMessage) {
  testutil::Pw2 pw2;
  pw2.Str(0, "Long").U16(82, store::kTimedMacro).U16(84, store::kScopeGlobal);
  // With b[87] set, the imported text comes out with the clipboard wrapper, as its ending shows.
  pw2.b[87] = 1;
  // 4990 characters plus the 25-character wrapper exceed 5000, so the inner text is cut and
  // kMacroTooLong is shown, but the macro is still imported.
  std::memset(&pw2.b[90], 'z', 4990);
  const std::string path = dir / "long.PW2";
  testutil::WriteBytes(path, pw2.b);
  MacroRecordsFile open("", OpenRecords(0), [] { return kNow; });
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(path));
  std::vector<bool> chosen{true};
  ASSERT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Error: " + std::string(kMacroTooLong)}));
  const std::string text = open.records().back().Text();
  EXPECT_EQ(text.size(), 5000u);
  EXPECT_TRUE(text.ends_with("z<ENDCLIP><CLIPP>"));
}

// An open file whose writes fail after the first.
class FailingFile : public MacroRecordsFile {
 public:
  using MacroRecordsFile::MacroRecordsFile;
  // appends_ counts every call, so only the first reaches the base class. Later calls return false
  // and write nothing.
  bool Append(const store::MacroRecord& record) override {
    return ++appends_ == 1 && MacroRecordsFile::Append(record);
  }

 private:
  int appends_ = 0;
};

TEST_F(ImportTest, AnImportThatFailsPartWayKeepsWhatWasAppendedAndSaysSo) {
  FailingFile open("", OpenRecords(0), [] { return kNow; });
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(QlxSource({Macro("a", 10), Macro("b", 11), Macro("c", 12)})));
  std::vector<bool> chosen{true, true, true};
  // A failure part way still counts as an import: the first macro stays, appended() reports 1, and
  // one error says how far the import got.
  EXPECT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  EXPECT_EQ(form.appended(), 1);
  EXPECT_EQ(open.Count(), 5);
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{"Error: The import stopped after 1 of 3 macros.  The macros "
                                      "imported so far stay in the file."}));
}

TEST_F(ImportTest, ASourceThatCannotBeUsedIsRefusedAndTheListStaysAsItWas) {
  MacroRecordsFile open("", OpenRecords(0), [] { return kNow; });
  TMyImport form(open, boxes);
  ASSERT_TRUE(form.ReadImportFile(QlxSource({Macro("kept", 10)})));

  // Sources that cannot be used: a directory, a FIFO, an empty file, a file one byte past a whole
  // record, an unknown extension, and a QLX file whose second record holds a scope the reader
  // rejects.
  std::filesystem::create_directory(dir / "folder.QLX");
  ASSERT_EQ(mkfifo((dir / "pipe.PW2").c_str(), 0600), 0);
  testutil::WriteBytes(dir / "empty.TGW", {});
  // kPw2RecordSize + 1 bytes. The message gives the record size as 5141 and the file size as 5142.
  testutil::WriteBytes(dir / "short.PW2", Bytes(kPw2RecordSize + 1));
  testutil::WriteBytes(dir / "notes.txt", Bytes(10));
  auto strange = Macro("strange", 10);
  strange.scope.Set(27813);
  QlxSource({Macro("fine", 10), strange}, "strange.QLX");
  struct Case {
    std::string name, message;
  };
  // Open failures start with kImportNotOpened and two spaces, followed by the path and the reason.
  const std::string unable = "Error: " + std::string(kImportNotOpened) + "  ";
  const Case cases[] = {
      {"notes.txt", "Error: " + std::string(kImproperFileType)},
      {"missing.QLX", unable + (dir / "missing.QLX") + " does not exist."},
      {"folder.QLX", unable + (dir / "folder.QLX") + " is a directory."},
      {"pipe.PW2", unable + (dir / "pipe.PW2") + " is a FIFO."},
      {"empty.TGW", unable + (dir / "empty.TGW") + " is empty."},
      {"short.PW2", unable + (dir / "short.PW2") +
                        " is not a whole number of 5141-byte records (it has 5142 bytes)."},
      {"strange.QLX", unable + (dir / "strange.QLX") +
                          " is not a Quillomat file: its record 2 holds the scope 27813."},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    EXPECT_FALSE(form.ReadImportFile(dir / c.name)) << c.name;
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{c.message}) << c.name;
    // After every failed read, the entries from the last good read remain.
    ASSERT_EQ(form.entries().size(), 1u) << c.name;
    EXPECT_EQ(form.entries()[0].nickname, "kept") << c.name;
  }
  // Root can still read a file with mode 0, so the permission case runs only for other users.
  if (geteuid() != 0) {
    const std::string locked = QlxSource({Macro("locked", 10)}, "locked.QLX");
    ::chmod(locked.c_str(), 0);
    boxes.Clear();
    EXPECT_FALSE(form.ReadImportFile(locked));
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{unable + locked + ": Permission denied."});
  }
}

class ExportTest : public testing::Test {
 protected:
  TempDir dir;
  sim::SimMessageBoxes boxes;
};

TEST_F(ExportTest, TheChosenMacrosAreWrittenByteForByteInFileOrder) {
  auto records = OpenRecords(3);
  auto menu = Macro("menu", 200, store::kScopePopupMenu);
  menu.SetMenuItems({5, 7});  // numbers in the exporting file, copied as they are
  // Inserting the menu macro at index 1 makes it position 2 among eight records.
  records.insert(records.begin() + 1, menu);
  const std::string open_path = dir / "open.QLX";
  testutil::WriteBytes(open_path, testutil::Concat(records));
  MacroRecordsFile open(open_path, records, [] { return kNow; });
  TMyExport form(open, boxes);
  const auto& entries = form.FormShow();
  // Four entries: the menu macro and the three plain ones.
  ASSERT_EQ(entries.size(), 4u) << "no SYSTEM macro";
  EXPECT_EQ(entries[0].position, 2);
  EXPECT_EQ(entries[0].scope, store::kScopePopupMenu);

  int asked = 0;
  const std::string out = dir / "out.qlx";
  // Choices follow list order: the menu, not "open 0", then "open 1" and "open 2". The callback
  // supplies the target path and is called once.
  EXPECT_TRUE(form.SaveFileClick({true, false, true, true}, [&] {
    ++asked;
    return std::optional<std::string>(out);
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"ok: Export Complete"});
  // records 6 and 7 are "open 1" and "open 2". The new file holds the chosen records' bytes back
  // to back, in the open file's order.
  EXPECT_EQ(testutil::ReadBytes(out), testutil::Concat({menu, records[6], records[7]}));
}

TEST_F(ExportTest, NothingChosenACancelAndAFileThatCannotBeMadeWriteNothing) {
  const std::string open_path = dir / "open.QLX";
  const auto records = OpenRecords(2);
  testutil::WriteBytes(open_path, testutil::Concat(records));
  MacroRecordsFile open(open_path, records, [] { return kNow; });
  TMyExport form(open, boxes);
  form.FormShow();
  bool asked = false;
  // With nothing chosen, the error comes before the path callback is called.
  EXPECT_FALSE(form.SaveFileClick({false, false}, [&] {
    asked = true;
    return std::optional<std::string>();
  }));
  EXPECT_FALSE(asked);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Error: " + std::string(kNothingToExport)});

  boxes.Clear();
  // A callback that returns no path stands for a cancelled save dialog.
  EXPECT_FALSE(form.SaveFileClick({true, false}, [] { return std::optional<std::string>(); }));
  EXPECT_TRUE(boxes.shown().empty()) << "a cancelled save dialog does nothing";

  std::filesystem::create_directory(dir / "folder.QLX");
  // A directory, a path whose folders do not exist and the open file itself each fail with one
  // Error box starting with kExportNotCreated. An export onto the open file must leave its bytes
  // untouched.
  for (const std::string& target : {dir / "folder.QLX", dir / "no/such/folder.QLX", open_path}) {
    boxes.Clear();
    EXPECT_FALSE(form.ExportTo({true, true}, target)) << target;
    ASSERT_EQ(boxes.shown().size(), 1u) << target;
    EXPECT_EQ(boxes.shown()[0].title, "Error");
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(kExportNotCreated)) << boxes.shown()[0].text;
  }
  EXPECT_EQ(testutil::ReadBytes(open_path), testutil::Concat(records)) << "the open file is kept";
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.QLX"));
}

// The commands of the main window, on the program's open file.
class ImportExportCommandsTest : public testutil::MainWinFixture {
 protected:
  ImportExportCommandsTest() : MainWinFixture("import_export") {}
  void SetUp() override {
    // Starts the program with no arguments, then builds the main window and shows it before each
    // test.
    StartProgram({});
    CreateWindow();
    main_win_->FormShow();
  }
};

TEST_F(ImportExportCommandsTest, ImportAppendsToTheOpenFileAndTheListShowsTheMacros) {
  TempDir dir;
  testutil::Tgw tgw;
  tgw.Str(3, "btw").Text("by the way");
  tgw.b[14] = 1;
  const std::string path = dir / "words.TGW";
  testutil::WriteBytes(path, tgw.b);
  const int before = program_->index().Count();
  // The view's import hook plays the user's part: it reads the Tgw file, chooses its one entry and
  // presses OK.
  view_.on_import = [&](TMyImport& form) {
    ASSERT_TRUE(form.ReadImportFile(path));
    std::vector<bool> chosen{true};
    EXPECT_EQ(form.OkButtonClick(chosen), ImportResult::kImported);
  };
  main_win_->ImportClick();
  EXPECT_EQ(view_.import_shown, 1);
  ASSERT_EQ(program_->index().Count(), before + 1);
  // The new macro sits at position before + 1. The same number indexes the settings' trigword
  // table, and the list gains one row.
  EXPECT_EQ(program_->index().Activation(before + 1), store::kTrigwordMacro);
  EXPECT_EQ(program_->settings().trigwords[static_cast<size_t>(before + 1)], "btw");
  EXPECT_EQ(view_.rows.size(), static_cast<size_t>(before + 1));

  // The export lists the open file's macros but its SYSTEM ones.
  std::vector<ListEntry> listed;
  // Export lists only the imported macro, so the program's file held nothing but SYSTEM macros
  // before the import.
  view_.on_export = [&](TMyExport& form) { listed = form.FormShow(); };
  main_win_->ExportClick();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].trigword, "btw");
}

}  // namespace
}  // namespace quillomat::management
