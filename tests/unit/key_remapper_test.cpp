// The key remap table, its file, the "Keyboard Remapper" forms and the main window's remap
// hook with the keyboard map following it.

#include "management/key_remapper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "macro_file_test_util.h"
#include "main_win_test_util.h"
#include "store/remap_file.h"

namespace quillomat {
namespace {

using management::TDoKeyflip;
using management::TDoSwapSpecial;
using platform::CharacterRemap;
using store::RemapGroup;
using store::RemapTable;

// The table holds 93 bytes: upper case at 0 to 25, lower case at 26 to 51, digits at 52 to 61, and
// 31 punctuation marks at 62 to 92. The remap file uses the same order, and a default entry maps
// its character to itself.
TEST(RemapTableTest, DefaultsAreTheIdentityInTheFileOrder) {
  const RemapTable& t = store::DefaultRemapTable();
  const std::string bytes(t.begin(), t.end());
  EXPECT_EQ(bytes,
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
            " !\"#$%&'()*+,-./:;<=>?@[\\]^_`}~");
  EXPECT_FALSE(store::SwapsInUse(t));
  RemapTable none = t;
  // Punctuation entry 30 is the 31st and last, "~". Setting it to 0 is enough to make the table
  // differ from the identity.
  none[store::PlaceOf(RemapGroup::kPunctuation).first + 30] = 0;  // "~" types nothing
  EXPECT_TRUE(store::SwapsInUse(none));
  // RemappedCharacters lists only the entries that differ, each as a pair of (character on the
  // key, character typed).
  EXPECT_EQ(store::RemappedCharacters(none), (std::vector<std::pair<uint8_t, uint8_t>>{{'~', 0}}));
}

// The remap file takes the macro file's name with "qlx" replaced by "qls" in the same letter case.
// When a name has no exact ".qlx" ending, ".QLS" is appended instead.
TEST(RemapTableTest, FileNameFollowsTheMacroFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"/h/work.qlx", "/h/work.qls"},
      {"/h/WORK.QLX", "/h/WORK.QLS"},
      {"/h/Work.Qlx", "/h/Work.Qls"},
      // Without the ending the remap file is never the macro file itself.
      {"/h/macros", "/h/macros.QLS"},
      {"/h/x.qlxx", "/h/x.qlxx.QLS"},
  };
  // The macro path is printed with a failure so the failing case can be identified.
  for (const auto& [macro, remap] : cases) EXPECT_EQ(store::RemapFileName(macro), remap) << macro;
}

// Each test gets its own directory, named by process id and test name, so parallel runs don't
// share files. The directory is cleared before creation so leftovers from an earlier run can't
// change results.
class RemapFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("remap_file_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(RemapFileTest, SavesAndLoadsOneRecord) {
  RemapTable table;
  store::InitKeyflip(table);
  // Entry 26 is lower-case "a", so "a" types "b".
  table[26] = 'b';
  const std::string path = (dir_ / "w.qls").string();
  ASSERT_TRUE(store::SaveKeyflip(path, table));
  const std::string bytes = testutil::ReadText(path);
  // The file is exactly the table's 93 bytes, with no header.
  ASSERT_EQ(bytes.size(), 93u);
  EXPECT_EQ(bytes[26], 'b');  // byte 27, counted from 1

  // Loading starts from the defaults, so equality with table proves the file's bytes replaced
  // them.
  RemapTable back = store::DefaultRemapTable();
  EXPECT_EQ(store::LoadKeyflip(path, back).status, store::RemapLoad::kLoaded);
  EXPECT_EQ(back, table);

  // A longer file is read as far as its first record.
  std::ofstream(path, std::ios::app) << "trailing";
  // Reset to the defaults so this second load must again bring "b" from the file.
  back = store::DefaultRemapTable();
  EXPECT_EQ(store::LoadKeyflip(path, back).status, store::RemapLoad::kLoaded);
  EXPECT_EQ(back, table);
}

// Each unusable file yields its own status and error text, and the table is left untouched.
TEST_F(RemapFileTest, UnusableFilesLeaveTheTableAlone) {
  std::ofstream(dir_ / "short.qls") << "ABC";
  std::filesystem::create_directory(dir_ / "dir.qls");
  // The FIFO has no writer, so the loader has to reject it by type rather than open it.
  ASSERT_EQ(mkfifo((dir_ / "fifo.qls").c_str(), 0600), 0);
  const struct {
    const char* name;
    store::RemapLoad status;
    const char* error_part;
  } cases[] = {
      {"missing.qls", store::RemapLoad::kMissing, ""},
      {"short.qls", store::RemapLoad::kTooShort, "holds 3 of the 93 bytes"},
      {"dir.qls", store::RemapLoad::kRefused, "is a directory"},
      // A FIFO with no writer would block a plain open for ever.
      {"fifo.qls", store::RemapLoad::kRefused, "is a FIFO"},
  };
  for (const auto& c : cases) {
    RemapTable table = store::DefaultRemapTable();
    // A non-default entry ensures that a load which silently reset the table to its defaults would
    // be caught.
    table[0] = 'Z';
    const RemapTable before = table;
    const auto result = store::LoadKeyflip((dir_ / c.name).string(), table);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << result.error;
    EXPECT_EQ(table, before) << c.name;
  }
  // A directory in the file's place is not replaced.
  EXPECT_FALSE(store::SaveKeyflip((dir_ / "dir.qls").string(), store::DefaultRemapTable()));
  // The failed save has left the directory in place.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "dir.qls"));
}

// The form edits the caller's table directly and calls the callback after each accepted change.
// The second constructor argument is false here and true for the browsing form below, which
// refuses edits.
TEST(KeyflipFormTest, GridsShowDefaultsAndCurrentCharacters) {
  RemapTable table = store::DefaultRemapTable();
  int applied = 0;
  TDoKeyflip form(table, false, [&] { ++applied; });
  // Four grids: upper case, lower case, digits and punctuation.
  ASSERT_EQ(TDoKeyflip::Grids().size(), 4u);
  EXPECT_EQ(TDoKeyflip::RowCount(RemapGroup::kUpper), 26);
  EXPECT_EQ(TDoKeyflip::RowCount(RemapGroup::kPunctuation), 31);
  EXPECT_EQ(TDoKeyflip::RowCount(RemapGroup::kNumeric), 10);
  // The default cells show each row's own character; punctuation row 0 is the blank.
  EXPECT_EQ(TDoKeyflip::DefaultCell(RemapGroup::kPunctuation, 0).text, " ");
  EXPECT_EQ(TDoKeyflip::DefaultCell(RemapGroup::kNumeric, 9).text, "9");

  // Lower-case row 0 is table entry 26.
  form.SetCharacter(RemapGroup::kLower, 0, 'b');
  EXPECT_EQ(table[26], 'b');
  EXPECT_EQ(form.CurrentCell(RemapGroup::kLower, 0).text, "b");
  // A changed printable character is shown bold, while a 0 is shown as "none" and not bold.
  EXPECT_TRUE(form.CurrentCell(RemapGroup::kLower, 0).bold);
  form.SetCharacter(RemapGroup::kNumeric, 1, 0);
  EXPECT_EQ(form.CurrentCell(RemapGroup::kNumeric, 1).text, "none");
  EXPECT_FALSE(form.CurrentCell(RemapGroup::kNumeric, 1).bold);
  // "none" opens the picker on the blank.
  EXPECT_EQ(form.PickerPreset(RemapGroup::kNumeric, 1), ' ');
  EXPECT_EQ(form.PickerPreset(RemapGroup::kLower, 0), 'b');
  EXPECT_TRUE(form.changed());
  // One call to the callback for each of the two accepted changes.
  EXPECT_EQ(applied, 2);

  // Control codes and rows outside a grid change nothing.
  form.SetCharacter(RemapGroup::kLower, 1, 7);
  form.SetCharacter(RemapGroup::kNumeric, 10, 'x');
  EXPECT_EQ(applied, 2);

  RemapTable browsed = store::DefaultRemapTable();
  // A browsing form is built without a callback.
  TDoKeyflip browse(browsed, true);
  EXPECT_FALSE(browse.CanEdit());
  browse.SetCharacter(RemapGroup::kUpper, 0, 'Q');
  EXPECT_FALSE(browse.changed());
  EXPECT_EQ(browsed, store::DefaultRemapTable());
}

// The picker is 8 rows of 28 columns, and a cell holds code row * 28 + column + 32. For example,
// (7, 27) gives 196 + 27 + 32 = 255, so the 224 cells span codes 32 to 255.
TEST(SwapSpecialFormTest, CellsCoverCodes32To255) {
  EXPECT_EQ(TDoSwapSpecial::CodeAt(0, 0), 32);
  EXPECT_EQ(TDoSwapSpecial::CodeAt(2, 9), 2 * 28 + 9 + 32);
  EXPECT_EQ(TDoSwapSpecial::CodeAt(7, 27), 255);
  // A preset of "b" (98) selects cell 98 - 32 = 66, which is row 2, column 10.
  TDoSwapSpecial picker('b');
  EXPECT_EQ(TDoSwapSpecial::CodeAt(picker.row(), picker.column()), 'b');
  // The result stays 0 until OK is clicked.
  EXPECT_EQ(picker.result(), 0);
  picker.Select(7, 27);
  // Row 8 is past the last row, so the selection stays at (7, 27).
  picker.Select(8, 0);  // outside: ignored
  picker.OkButtonClick();
  EXPECT_EQ(picker.result(), 255);
  // A preset of 0 selects cell (0, 0), code 32, the blank, which matches how "none" opens the
  // picker.
  TDoSwapSpecial blank(0);
  EXPECT_EQ(blank.row(), 0);
  EXPECT_EQ(blank.column(), 0);
}

class RemapMainWinTest : public testutil::MainWinFixture {
 protected:
  RemapMainWinTest() : MainWinFixture("remap") {}

  std::string RemapPath() const { return main_win_->remap_file(); }
  // Counts the hook-installing calls recorded by the fake hooks.
  int SwapHooks() const {
    int n = 0;
    for (const auto& call : hooks_->calls()) n += call == "QlxHookSwap";
    return n;
  }
  // What the remapper dialog does while open.
  void RemapWith(std::function<void(TDoKeyflip&)> edit) {
    view_.on_keyflip = std::move(edit);
    main_win_->MenuRemapClick();
  }
};

TEST_F(RemapMainWinTest, NewFileGetsDefaultsAndNoHook) {
  StartProgram({});
  CreateWindow();
  // The simulated keyboard map was restored once while the program started and the window was
  // created.
  EXPECT_EQ(sim_.keyboard_remap.restores(), 1);
  // A missing remap file is written with the default table.
  const std::string bytes = testutil::ReadText(RemapPath());
  const RemapTable& defaults = store::DefaultRemapTable();
  EXPECT_EQ(bytes, std::string(defaults.begin(), defaults.end()));
  EXPECT_FALSE(main_win_->KeysRemapped());
  EXPECT_EQ(SwapHooks(), 0);
  EXPECT_TRUE(sim_.keyboard_remap.current().empty());
}

TEST_F(RemapMainWinTest, RemappingInstallsAndRemovesTheHook) {
  StartProgram({});
  CreateWindow();
  // The simulated map is cleared so that only the remapper's own changes show up.
  sim_.keyboard_remap.Clear();
  RemapWith([](TDoKeyflip& form) { form.SetCharacter(RemapGroup::kLower, 0, 'b'); });
  EXPECT_EQ(testutil::ReadText(RemapPath())[26], 'b');
  EXPECT_TRUE(main_win_->KeysRemapped());
  EXPECT_EQ(SwapHooks(), 1);
  EXPECT_EQ(sim_.keyboard_remap.current(), (std::vector<CharacterRemap>{{'a', 'b'}}));

  // While remapped, a second change reaches the keyboard before the dialog closes.
  std::vector<CharacterRemap> seen_in_dialog;
  // With the hook already installed, the form's apply callback pushes the whole current remapping
  // to the keyboard at once. The earlier pair is therefore still present, and no second hook is
  // installed.
  RemapWith([&](TDoKeyflip& form) {
    form.SetCharacter(RemapGroup::kNumeric, 1, '!');
    seen_in_dialog = sim_.keyboard_remap.current();
  });
  EXPECT_EQ(seen_in_dialog, (std::vector<CharacterRemap>{{'a', 'b'}, {'1', '!'}}));
  EXPECT_EQ(SwapHooks(), 1);

  // Back to the defaults: the hook goes, the keyboard types its own characters.
  hooks_->ClearCalls();
  // Both entries are set back to their own characters, so the table equals the defaults again.
  RemapWith([](TDoKeyflip& form) {
    form.SetCharacter(RemapGroup::kLower, 0, 'a');
    form.SetCharacter(RemapGroup::kNumeric, 1, '1');
  });
  EXPECT_FALSE(main_win_->KeysRemapped());
  // Exactly one unhook call is recorded since the calls were cleared.
  EXPECT_EQ(std::count(hooks_->calls().begin(), hooks_->calls().end(), "QlxUnHook 4"), 1);
  EXPECT_TRUE(sim_.keyboard_remap.current().empty());
  const RemapTable& defaults = store::DefaultRemapTable();
  // The file is rewritten with the defaults.
  EXPECT_EQ(testutil::ReadText(RemapPath()), std::string(defaults.begin(), defaults.end()));
}

TEST_F(RemapMainWinTest, EachMacroFileHasItsOwnRemapping) {
  StartProgram({});
  CreateWindow();
  // Upper-case row 0, "A", is set to type nothing.
  RemapWith([](TDoKeyflip& form) { form.SetCharacter(RemapGroup::kUpper, 0, 0); });
  ASSERT_TRUE(main_win_->KeysRemapped());
  const std::string first_file = main_win_->current_file();

  const std::string other = paths_.program_dir + "/other.qlx";
  // The other macro file has no remap file yet, so it gets the defaults and no remapping.
  main_win_->SwapMacroFile(other);
  EXPECT_EQ(main_win_->remap_file(), paths_.program_dir + "/other.qls");
  EXPECT_FALSE(main_win_->KeysRemapped());
  EXPECT_TRUE(sim_.keyboard_remap.current().empty());

  // Swapping back reloads the first file's remap file and remaps again.
  main_win_->SwapMacroFile(first_file);
  EXPECT_TRUE(main_win_->KeysRemapped());
  EXPECT_EQ(sim_.keyboard_remap.current(), (std::vector<CharacterRemap>{{'A', 0}}));

  // Closing puts the user's map back.
  main_win_->FormClose();
  // The user's map is back after the form closes.
  EXPECT_TRUE(sim_.keyboard_remap.current().empty());
}

TEST_F(RemapMainWinTest, UnreadableRemapFileIsReportedAndRemapsNothing) {
  StartProgram({});
  CreateWindow();
  const std::string other = paths_.program_dir + "/bad.qlx";
  // A directory sits where the other macro file's remap file would be.
  std::filesystem::create_directory(paths_.program_dir + "/bad.qls");
  sim_.message_boxes.Clear();
  // A remapping is installed first, so the checks show that the failed load also removes it.
  RemapWith([](TDoKeyflip& form) { form.SetCharacter(RemapGroup::kLower, 0, 'b'); });
  // The load failure is reported in a single message box.
  main_win_->SwapMacroFile(other);
  ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
  EXPECT_NE(sim_.message_boxes.shown()[0].text.find("is a directory"), std::string::npos);
  EXPECT_FALSE(main_win_->KeysRemapped());
  EXPECT_TRUE(sim_.keyboard_remap.current().empty());

  // A short file: the same.
  std::filesystem::remove(paths_.program_dir + "/bad.qls");
  // Two bytes of the 93 needed.
  std::ofstream(paths_.program_dir + "/bad.qls") << "AB";
  sim_.message_boxes.Clear();
  main_win_->SwapMacroFile(other);
  ASSERT_EQ(sim_.message_boxes.shown().size(), 1u);
  EXPECT_NE(sim_.message_boxes.shown()[0].text.find("2 of the 93"), std::string::npos);
  EXPECT_FALSE(main_win_->KeysRemapped());
}

// In browse mode (/B) the remap command is disabled, and clicking it still opens no dialog.
TEST_F(RemapMainWinTest, BrowseModeOpensNoRemapper) {
  StartProgram({"/B"});
  CreateWindow();
  EXPECT_FALSE(view_.commands.remap.enabled);
  main_win_->MenuRemapClick();
  EXPECT_EQ(view_.keyflip_shown, 0);
}

// Lower-case row 25 is "z", so "z" types "y".
TEST_F(RemapMainWinTest, RestoringTheKeyboardHooksRestoresTheRemapping) {
  StartProgram({});
  CreateWindow();
  RemapWith([](TDoKeyflip& form) { form.SetCharacter(RemapGroup::kLower, 25, 'y'); });
  // The map is cleared before restoring the hooks, so the pair seen afterwards must have been sent
  // again by the restore.
  sim_.keyboard_remap.Clear();
  sim_.message_boxes.Answer(platform::MessageResult::kYes);
  main_win_->MenuKeyHooksClick();
  EXPECT_EQ(sim_.keyboard_remap.current(), (std::vector<CharacterRemap>{{'z', 'y'}}));
  EXPECT_TRUE(main_win_->KeysRemapped());
}

}  // namespace
}  // namespace quillomat
