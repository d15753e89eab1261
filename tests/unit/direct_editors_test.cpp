// "Modify Hot Key" and "Enter Keystrokes": tokens at the caret within the 5000 characters, what
// "&Update" stores, the Trigword checks, the scope's caption and name, and the icon copied into
// the Icons folder.

#include "management/direct_editors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillomat {
namespace {

namespace fs = std::filesystem;
using management::EditorKind;
using management::ScopeChoice;
using management::TModHotKeys;

// InsertToken returns an empty optional on success. With the caret at 1 in "ab", the token goes
// between the letters and the caret moves past it: 1 + 7 = 8.
TEST(DirectEditorsTest, TokensGoInAtTheCaretWithinTheLimit) {
  management::EditText edit{"ab", 1};
  EXPECT_FALSE(management::InsertToken(edit, "<ENTER>"));
  EXPECT_EQ(edit.text, "a<ENTER>b");
  EXPECT_EQ(edit.caret, 8u);

  // 4996 characters plus "<F1>" reach exactly 5000 and are accepted; "<F10>" would make 5005, so
  // it is refused and the text stays at 5000.
  edit = {std::string(4996, 'x'), 4996};
  EXPECT_FALSE(management::InsertToken(edit, "<F1>"));
  const auto refusal = management::InsertToken(edit, "<F10>");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "Text exceeds maximum length.  Text not added.");
  EXPECT_EQ(edit.text.size(), 5000u);
}

// A tab is stored as "<TAB>" and the text is cut at 5000; truncated is set whenever the stored
// text reaches 5000, even with nothing cut. In the last row, 4998 + 5 = 5003 is cut back to 5000,
// leaving "<T".
TEST(DirectEditorsTest, UpdateStoresTabsAsTokensAndCutsAt5000) {
  struct Case {
    std::string typed, stored;
    bool truncated;
  } cases[] = {
      {"a\tb\t", "a<TAB>b<TAB>", false},
      {std::string(4999, 'y'), std::string(4999, 'y'), false},
      {std::string(5000, 'y'), std::string(5000, 'y'), true},
      {std::string(6000, 'z'), std::string(5000, 'z'), true},
      {std::string(4998, 'w') + "\t", std::string(4998, 'w') + "<T", true},
  };
  for (const Case& c : cases) {
    const management::StoredText stored = management::StoreText(c.typed);
    EXPECT_EQ(stored.text, c.stored);
    EXPECT_EQ(stored.truncated, c.truncated);
    // TModText's "&Update" must store exactly what StoreText gives and mark itself saved.
    management::TModText text(c.typed);
    text.UpdateButtonClick(c.typed);
    EXPECT_EQ(text.result(), c.stored);
    EXPECT_TRUE(text.saved());
  }
}

class ModHotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test runs apart, and remove_all clears anything left by an
    // earlier run.
    root_ = fs::temp_directory_path() / ("direct_editors_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Icons");
    fs::create_directories(root_ / "elsewhere");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Icons() const { return (root_ / "Icons").string(); }
  // Writes a small file outside the Icons folder, named as given, and returns its path.
  std::string Picture(const std::string& name) const {
    const fs::path path = root_ / "elsewhere" / name;
    std::ofstream(path) << "picture " << name;
    return path.string();
  }

  fs::path root_;
};

TEST_F(ModHotKeysTest, PresetsFromTheRecordAndTheAlsoGlobalRule) {
  store::MacroRecord record;
  record.nickname.Set("Letter");
  record.SetText("Dear Sir");
  record.scope.Set(store::kScopeGlobal);
  record.icon_name.Set("GONE.ICO");
  record.trigword.Set("dear");
  // With these constructor arguments, a record whose scope is global is shown with the Window
  // choice and the global choice disabled; GONE.ICO is not in the Icons folder, so the icon falls
  // back to "MAIN".
  TModHotKeys modify(record, EditorKind::kTrigword, true, true, Icons());
  EXPECT_EQ(modify.FormShow(),
            (management::ModHotKeysControls{{"Letter", ScopeChoice::kWindow, "dear"}, "Dear Sir"}));
  EXPECT_FALSE(modify.header().global_enabled());
  EXPECT_EQ(modify.header().icon_name(), "MAIN");  // its file is missing

  // With both flags false, nothing is preset from the record, and the header is top-most.
  TModHotKeys fresh(record, EditorKind::kHotKey, false, false, Icons());
  EXPECT_EQ(fresh.FormShow(), management::ModHotKeysControls{});
  EXPECT_TRUE(fresh.header().top_most());
  EXPECT_EQ(fresh.Caption(ScopeChoice::kGlobal), "Modify Hot Key  (GLOBAL)");
  // The caption keeps only the first 30 characters of the scope name: "A title of more than thirty
  // ch".
  fresh.header().SetScope("A title of more than thirty characters", false);
  EXPECT_EQ(fresh.Caption(ScopeChoice::kWindow),
            "Modify Hot Key  (Window Title: A title of more than thirty ch)");
  EXPECT_EQ(fresh.Caption(ScopeChoice::kProgram),
            "Modify Hot Key  (Program: A title of more than thirty ch)");
}

TEST_F(ModHotKeysTest, UpdateChecksTheTrigwordThenStoresTheRecord) {
  store::MacroRecord record;
  record.scope_name.Set("Old window");
  // scope_name and schedule_kind are preset to show that an update leaves fields the dialog did
  // not touch.
  record.schedule_kind.Set(store::kWeekly);
  TModHotKeys editor(record, EditorKind::kTrigword, true, false, Icons());
  management::ModHotKeysControls controls{{"Nick", ScopeChoice::kWindow, "  "}, "text\there"};
  // A trigword made only of blanks counts as missing; field names the control the refusal
  // concerns.
  auto refusal = editor.UpdateButtonClick(controls);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "No Trigword name was entered.");
  EXPECT_EQ(refusal->field, "trigword");
  controls.header.trigword = "bad word";
  refusal = editor.UpdateButtonClick(controls);
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->text.starts_with("The Trigword name has invalid characters"));
  // A refusal neither saves nor writes to the record.
  EXPECT_FALSE(editor.saved());
  EXPECT_EQ(record.nickname.Get(), "");

  // Surrounding blanks are trimmed before storing ("sig"), while the inner blank in "bad word" was
  // refused.
  controls.header.trigword = " sig ";
  EXPECT_FALSE(editor.UpdateButtonClick(controls));
  EXPECT_TRUE(editor.saved());
  EXPECT_EQ(record.nickname.Get(), "Nick");
  EXPECT_EQ(record.Text(), "text<TAB>here");
  EXPECT_EQ(record.scope.Get(), store::kScopeWindow);
  EXPECT_EQ(record.scope_name.Get(), "Old window");  // "Select" was not used
  EXPECT_EQ(record.trigword.Get(), "sig");
  EXPECT_EQ(record.icon_name.Get(), "MAIN");
  EXPECT_EQ(record.schedule_kind.Get(), store::kWeekly);
}

TEST_F(ModHotKeysTest, AnIconIsCopiedIntoTheIconsFolderOnceUnderAShortName) {
  store::MacroRecord record;
  management::MacroHeader editor(record, EditorKind::kHotKey, false, false, Icons());
  // A file without an image extension is refused.
  const auto refusal = editor.ChooseIcon(Picture("notes.txt"));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, "Invalid file type selected.");

  // A short name is copied into Icons unchanged.
  EXPECT_FALSE(editor.ChooseIcon(Picture("Star.PNG")));
  EXPECT_EQ(editor.icon_name(), "Star.PNG");
  EXPECT_TRUE(fs::exists(root_ / "Icons" / "Star.PNG"));
  // The same name again from another folder: the copy there is used, with the message.
  const auto again = editor.ChooseIcon(Picture("Star.PNG"));
  ASSERT_TRUE(again);
  // Finding the name already in Icons still sets the icon, but the message reports it.
  EXPECT_EQ(again->text, management::kIconExists);
  EXPECT_EQ(editor.icon_name(), "Star.PNG");
  // Chosen from the Icons folder itself: nothing is copied.
  EXPECT_FALSE(editor.ChooseIcon(Icons() + "/Star.PNG"));

  // A long name is shortened to six characters, then "~1", then the extension: "calend~1.svg".
  EXPECT_FALSE(editor.ChooseIcon(Picture("calendar-reminder.svg")));
  EXPECT_EQ(editor.icon_name(), "calend~1.svg");
  EXPECT_TRUE(fs::exists(root_ / "Icons" / "calend~1.svg"));
  const auto missing = editor.ChooseIcon((root_ / "elsewhere" / "none.ico").string());
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->text, "Icon could not be opened.");

  // After ResetIcon, no icon file remains chosen.
  editor.ResetIcon();
  EXPECT_EQ(editor.IconFile(), "");
}

}  // namespace
}  // namespace quillomat
