// The checks, presets and tokens of "Load A New Macro File", "Load Text from a Text File" and
// "File Manipulation", against real files in a folder of their own.

#include "language/file_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/sim_desktop.h"

namespace quillomat::language {
namespace {

namespace fs = std::filesystem;

// Builds the refusal a check expects: the "Error" caption, the message constant, and the name of
// the control that the dialog sends the focus back to.
FormRefusal Refusal(const char* text, const char* field) { return {"Error", text, field}; }

// Each test gets a new folder under /tmp holding work.qlx, notes.txt and an empty "sub" folder, so
// the existence checks run against the real file system.
class FileDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X's in place, so the buffer must be a writable array; its filled-in
    // name becomes dir_.
    char pattern[] = "/tmp/quillomat-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    macros_ = Make("work.qlx");
    text_ = Make("notes.txt");
    // "sub" gives the tests a path that exists but is a folder, which the file checks treat as
    // missing.
    fs::create_directory(dir_ + "/sub");
  }
  void TearDown() override {
    std::error_code ec;
    // The "closed" folder made by one test has only owner_read, so its permissions are restored
    // first or remove_all could not enter it; the error_code overload keeps this quiet when the
    // folder was never made.
    fs::permissions(dir_ + "/closed", fs::perms::owner_all, ec);
    fs::remove_all(dir_);
  }

  // Writes one line to a new file in the test folder and returns its full path; the contents don't
  // matter, only that the file exists.
  std::string Make(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is on
    // disk before Make returns.
    std::ofstream(path) << "text\n";
    return path;
  }

  std::string dir_, macros_, text_;
};

// The spaces around the typed path are trimmed, so the bare path appears both in the token and in
// the record's text.
TEST_F(FileDialogsTest, SwapNamesAnExistingMacroFile) {
  TDoSwap dialog;
  ASSERT_EQ(dialog.OkButtonClick({" " + macros_ + " "}), std::nullopt);
  EXPECT_EQ(dialog.result_token(), "<SWAP:" + macros_ + ">");
  EXPECT_EQ(dialog.result().text, macros_);

  // This file really exists, so it passes the existence check and is refused only because '>'
  // would close the token early.
  const std::string odd = Make("a>b.qlx");
  const struct {
    std::string path;
    const char* text;
  } refused[] = {
      {dir_ + "/missing.qlx", kMacroFileMissing},
      {dir_ + "/sub", kMacroFileMissing},
      {"", kMacroFileMissing},
      {odd, kTextEndsCommand},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    // A new dialog for each case, so a token left by an earlier click cannot hide a refusal that
    // should leave the token empty.
    TDoSwap refusing;
    EXPECT_EQ(refusing.OkButtonClick({c.path}), Refusal(c.text, "path"));
    EXPECT_EQ(refusing.result_token(), "");
  }
}

TEST_F(FileDialogsTest, TextInsertTakesAnExistingFileWithoutAsking) {
  TDoTextInsert dialog;
  std::vector<FormQuestion> asked;
  // Records every question the dialog asks; for an existing file none may be asked.
  auto ask = [&](const FormQuestion& q) {
    asked.push_back(q);
    return true;
  };
  ASSERT_EQ(dialog.OkButtonClick({text_}, ask), std::nullopt);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(dialog.result_token(), "<TFILE:" + text_ + ">");
  EXPECT_EQ(dialog.result().text, text_);
}

TEST_F(FileDialogsTest, TextInsertAsksAboutAMissingFile) {
  const std::string missing = dir_ + "/later.txt";
  const FormQuestion question{
      "Warning", "Specified Path and Program does not exist.  Do you wish to correct?"};
  std::vector<FormQuestion> asked;
  // answer(yes) makes a callback that records each question in the shared list and returns the
  // fixed answer, so the two dialogs below add to one count.
  auto answer = [&](bool yes) {
    return [&asked, yes](const FormQuestion& q) {
      asked.push_back(q);
      return yes;
    };
  };

  // Yes: back to the path box, with no further message.
  TDoTextInsert correcting;
  // Yes gives a refusal with an empty caption and text: no message box, only the focus sent back
  // to "path".
  EXPECT_EQ(correcting.OkButtonClick({missing}, answer(true)), (FormRefusal{"", "", "path"}));
  EXPECT_EQ(correcting.result_token(), "");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], question);

  // No: the path as typed.
  TDoTextInsert accepting;
  // The leading space is trimmed, the missing path is accepted as typed, and the question has now
  // been asked twice.
  EXPECT_EQ(accepting.OkButtonClick({" " + missing}, answer(false)), std::nullopt);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(accepting.result_token(), "<TFILE:" + missing + ">");
  EXPECT_EQ(accepting.result().text, missing);

  // Even with "no" as the answer, a path holding '>' is refused, because it could not be written
  // into the token.
  TDoTextInsert odd;
  EXPECT_EQ(odd.OkButtonClick({dir_ + "/a>b.txt"}, answer(false)),
            Refusal(kTextEndsCommand, "path"));
}

TEST_F(FileDialogsTest, EditTextFileOpensItWithTheDesktopsApplication) {
  sim::SimShell shell;
  // A missing file is refused before the shell is asked to open anything.
  EXPECT_EQ(TDoTextInsert::EditButtonClick({dir_ + "/missing.txt"}, shell),
            Refusal(kTextFileNotOpened, "path"));
  EXPECT_TRUE(shell.opened().empty());

  // Each space and quote in the name is escaped with a backslash.
  const std::string spaced = Make("my 'notes'.txt");
  ASSERT_EQ(TDoTextInsert::EditButtonClick({spaced}, shell), std::nullopt);
  ASSERT_EQ(shell.opened().size(), 1u);
  EXPECT_EQ(shell.opened()[0].target, "xdg-open");
  // One parameter however the name is spelt.
  EXPECT_EQ(shell.opened()[0].parameters, dir_ + "/my\\ \\'notes\\'.txt");

  // When the shell fails to start the application, an existing file still gives kEditorNotStarted.
  shell.SetFails(true);
  EXPECT_EQ(TDoTextInsert::EditButtonClick({text_}, shell), Refusal(kEditorNotStarted, "path"));
}

TEST_F(FileDialogsTest, FileManipulationTokensAndValues) {
  using K = FileOpKind;
  const struct {
    FileOpControls controls;
    std::string token;
    TFileOpRec values;
  } cases[] = {
      {{K::kChangeFolder, dir_ + "/sub/", ""}, "<CHDIR:" + dir_ + "/sub>", {1, dir_ + "/sub", ""}},
      {{K::kChangeFolder, " " + dir_ + "/sub ", "x"},
       "<CHDIR:" + dir_ + "/sub>",
       {1, dir_ + "/sub", ""}},
      {{K::kChangeFolder, dir_ + "/sub\\", ""}, "<CHDIR:" + dir_ + "/sub>", {1, dir_ + "/sub", ""}},
      {{K::kChangeFolder, "/", ""}, "<CHDIR:/>", {1, "/", ""}},
      {{K::kCopy, text_, " copy.txt "},
       "<COPYFILE:" + text_ + ";copy.txt>",
       {2, text_, "copy.txt"}},
      {{K::kCopy, text_, "a;b.txt"}, "<COPYFILE:" + text_ + ";a;b.txt>", {2, text_, "a;b.txt"}},
      {{K::kRename, text_, dir_ + "/old.txt"},
       "<RENFILE:" + text_ + ";" + dir_ + "/old.txt>",
       {3, text_, dir_ + "/old.txt"}},
      {{K::kDelete, text_, "ignored"}, "<DELFILE:" + text_ + ">", {4, text_, ""}},
  };
  // Confirming a change of folder must not change this process's working directory; the path is
  // compared again after all cases.
  const fs::path before = fs::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    TDoDOSFiles dialog;
    ASSERT_EQ(dialog.OkButtonClick(c.controls), std::nullopt);
    EXPECT_EQ(dialog.result_token(), c.token);
    EXPECT_EQ(dialog.result(), c.values);
  }
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FileDialogsTest, FileManipulationRefusalsInOrder) {
  using K = FileOpKind;
  // Real files with ';' and '>' in their names, and a folder with '>', let those cases get past
  // the existence checks and reach the character checks.
  const std::string semicolon = Make("a;b.txt");
  const std::string bracket = Make("a>b.txt");
  fs::create_directory(dir_ + "/a>b");
  const struct {
    FileOpControls controls;
    const char* text;
    const char* field;
  } cases[] = {
      // The new name is checked before the file.
      {{K::kCopy, dir_ + "/missing.txt", " "}, kNoNewName, "new_name"},
      {{K::kRename, text_, ""}, kNoNewName, "new_name"},
      {{K::kCopy, dir_ + "/missing.txt", "x"}, kTextFileMissing, "path"},
      {{K::kRename, dir_ + "/sub", "x"}, kTextFileMissing, "path"},
      {{K::kDelete, dir_ + "/missing.txt", ""}, kTextFileMissing, "path"},
      {{K::kDelete, "", ""}, kTextFileMissing, "path"},
      {{K::kCopy, semicolon, "x"}, kFirstNameHoldsSeparator, "path"},
      {{K::kRename, bracket, "x"}, kTextEndsCommand, "path"},
      {{K::kCopy, text_, "x>y"}, kTextEndsCommand, "new_name"},
      {{K::kDelete, bracket, ""}, kTextEndsCommand, "path"},
      {{K::kChangeFolder, dir_ + "/missing", ""}, kFolderMissing, "path"},
      {{K::kChangeFolder, text_, ""}, kFolderMissing, "path"},
      {{K::kChangeFolder, "", ""}, kFolderMissing, "path"},
      {{K::kChangeFolder, dir_ + "/a>b", ""}, kTextEndsCommand, "path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controls.path + " | " + c.controls.new_name);
    TDoDOSFiles dialog;
    EXPECT_EQ(dialog.OkButtonClick(c.controls), Refusal(c.text, c.field));
    EXPECT_EQ(dialog.result_token(), "");
  }
}

// A folder with only owner_read has no execute bit, so it cannot be entered and counts as missing.
TEST_F(FileDialogsTest, AFolderThatCannotBeEnteredIsRefused) {
  // The superuser ignores permission bits, so the refusal could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser enters every folder";
  fs::create_directory(dir_ + "/closed");
  fs::permissions(dir_ + "/closed", fs::perms::owner_read);
  TDoDOSFiles dialog;
  EXPECT_EQ(dialog.OkButtonClick({FileOpKind::kChangeFolder, dir_ + "/closed", ""}),
            Refusal(kFolderMissing, "path"));
}

TEST(FileDialogs, Presets) {
  EXPECT_EQ(TDoSwap::Defaults(), SwapControls{""});
  EXPECT_EQ(TDoSwap::FromRecord({"/m/work.qlx"}), SwapControls{"/m/work.qlx"});
  EXPECT_EQ(TDoTextInsert::Defaults(), TextInsertControls{""});
  EXPECT_EQ(TDoTextInsert::FromRecord({"/m/a.txt"}), TextInsertControls{"/m/a.txt"});
  // FromRecord maps kind numbers 1 to 4 back onto FileOpKind; for delete it drops whatever new
  // name the record still holds.
  EXPECT_EQ(TDoDOSFiles::Defaults(), (FileOpControls{FileOpKind::kChangeFolder, "", ""}));
  EXPECT_EQ(TDoDOSFiles::FromRecord({1, "/tmp", ""}),
            (FileOpControls{FileOpKind::kChangeFolder, "/tmp", ""}));
  EXPECT_EQ(TDoDOSFiles::FromRecord({2, "/a", "/b"}),
            (FileOpControls{FileOpKind::kCopy, "/a", "/b"}));
  EXPECT_EQ(TDoDOSFiles::FromRecord({3, "/a", "/b"}),
            (FileOpControls{FileOpKind::kRename, "/a", "/b"}));
  EXPECT_EQ(TDoDOSFiles::FromRecord({4, "/a", "stale"}),
            (FileOpControls{FileOpKind::kDelete, "/a", ""}));
}

}  // namespace
}  // namespace quillomat::language
