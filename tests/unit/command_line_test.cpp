/*
 * Checks the startup switch parser. A table of argument lists goes through ProcessParams, and each
 * row is compared against two things: the effects the call returns and the changes it makes to a
 * SettingsRecord. A relative /F path is then checked for being made absolute. The second test
 * calls ReadFileSwitch directly with typed /F paths, expecting either the normalized path or a
 * refusal text, and calls FileSwitches over a whole argument list. Both tests work in a fresh
 * mkdtemp folder and remove it at the end.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillomat::startup {
namespace {

namespace fs = std::filesystem;

TEST(ProcessParam, SwitchTable) {
  std::string pattern = testing::TempDir() + "qlx-cmdline-XXXXXX";
  // mkdtemp overwrites the XXXXXX inside the string's own buffer, so pattern then names the folder
  // it made; on a null result the ASSERT stops the test before any path is built.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // The parser yields absolute paths, so the expected file_to_load values are built from an
  // absolute folder too.
  const std::string dir = fs::absolute(pattern).string();
  const std::string work = dir + "/Work.qlx";
  const std::string other = dir + "/other.qlx";
  // Work.qlx and other.qlx must exist as empty files for the rows that name an existing macro
  // file.
  std::ofstream(work) << "";
  std::ofstream(other) << "";

  struct Case {
    std::vector<std::string> args;
    std::string flags;  // H hide on first paint, B browse, A browse all, N network switched on
    std::string file_to_load = {};
    bool auto_sync = false;
    // 33 is the value preset into the settings before each call, so a row that keeps it asserts
    // that /SM left the minutes alone.
    int sync_minutes = 33;
    bool network_mode = false;
  };
  // Rows that give only args and flags expect no file, auto_sync off and 33 minutes. /SM takes 1
  // to 98 with leading zeros ("01" gives 1); 0, 99, a sign, trailing letters or an overflowing
  // number are ignored. Switch names match in any case, a longer word such as /HIDEX is ignored,
  // and a plain argument like "x" changes nothing. A later valid /F replaces an earlier one, while
  // a later unusable /F keeps the earlier file.
  const Case cases[] = {
      {{"/HIDE"}, "H"},
      {{"/hide"}, "H"},
      {{"/HIDEX"}, ""},
      {{"/b"}, "B"},
      {{"/Ba"}, "A"},
      {{"/bax"}, ""},
      {{"/s"}, "", "", true},
      {{"/sx"}, ""},
      {{"/SM"}, ""},
      {{"/SM0"}, ""},
      {{"/SM99"}, ""},
      {{"/SM5x"}, ""},
      {{"/SM-5"}, ""},
      {{"/SM99999999999999999999"}, ""},
      {{"/SM5"}, "", "", false, 5},
      {{"/sm98"}, "", "", false, 98},
      {{"/sm01"}, "", "", false, 1},
      {{"/n"}, "N", "", false, 33, true},
      // The path is kept as typed: names differing only in case are other files, and a new
      // name in an existing folder is a new macro file.
      {{"/f" + work}, "", work},
      {{"/F" + dir + "/WORK.QLX"}, "", dir + "/WORK.QLX"},
      {{"/f" + dir + "/missing.qlx"}, "", dir + "/missing.qlx"},
      {{"/F"}, ""},
      {{"/F" + dir}, ""},
      {{"/F" + dir + "/no/such/folder.qlx"}, ""},
      {{"/F" + work, "/f" + other}, "", other},
      {{"/F" + work, "/F" + dir + "/no/such/folder.qlx"}, "", work},
      {{"/F" + work, "/F" + dir}, "", work},
      {{"/HIDE", "/BA", "/N", "/S", "/SM7", "x"}, "HAN", "", true, 7, true},
  };
  for (const Case& c : cases) {
    // A fresh record for each row keeps one row's settings from leaking into the next.
    SettingsRecord settings;
    settings.auto_sync = false;
    settings.sync_minutes = 33;
    const CommandLineEffects effects = ProcessParams(c.args, settings);
    const std::string label = testing::PrintToString(c.args);
    CommandLineEffects expected;
    // The whole CommandLineEffects is compared, so any effect field not derived from the flags
    // must stay at its default.
    expected.hide_on_first_paint = c.flags.find('H') != std::string::npos;
    expected.browse = c.flags.find('B') != std::string::npos;
    expected.browse_all = c.flags.find('A') != std::string::npos;
    expected.network_mode_switched_on = c.flags.find('N') != std::string::npos;
    expected.file_to_load = c.file_to_load;
    EXPECT_EQ(effects, expected) << label;
    EXPECT_EQ(settings.auto_sync, c.auto_sync) << label;
    EXPECT_EQ(settings.sync_minutes, c.sync_minutes) << label;
    EXPECT_EQ(settings.network_mode, c.network_mode) << label;
  }

  // A relative path is made absolute, so the saved current file names it from any folder.
  const fs::path old_cwd = fs::current_path();
  // Moving into the temp folder makes "Work.qlx" resolve to the file created there.
  fs::current_path(dir);
  SettingsRecord settings;
  EXPECT_EQ(ProcessParam("/FWork.qlx", settings).file_to_load, work);
  // The working folder is restored before the folder is removed, so nothing runs afterwards from a
  // deleted folder.
  fs::current_path(old_cwd);
  fs::remove_all(dir);
}

// What cannot be a macro file is refused with the reason; the file in use then stays.
TEST(ReadFileSwitch, RefusesWhatCannotBeAMacroFile) {
  std::string pattern = testing::TempDir() + "qlx-fileswitch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = fs::absolute(pattern).string();
  // A named pipe is a path that exists but is not a regular file.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  // The link points at gone.qlx, which is never created, so it dangles.
  fs::create_symlink(dir + "/gone.qlx", dir + "/link.qlx");
  std::ofstream(dir + "/a.qlx") << "";

  struct Case {
    std::string typed;
    std::string path;
    std::string problem;
  };
  // On acceptance, path is the normalized form ("sub/../" collapses even though sub does not
  // exist) and problem is empty; on refusal, path is empty.
  const Case cases[] = {
      {dir + "/a.qlx", dir + "/a.qlx", ""},
      {dir + "/new.qlx", dir + "/new.qlx", ""},
      {dir + "/sub/../new.qlx", dir + "/new.qlx", ""},
      {"", "", "The /F switch names no macro file."},
      {dir, "", "\"" + dir + "\" is a folder, not a macro file."},
      {dir + "/", "", "\"" + dir + "/\" is a folder, not a macro file."},
      {dir + "/fifo", "", "\"" + dir + "/fifo\" is not a file that can hold macros."},
      {dir + "/link.qlx", "", "\"" + dir + "/link.qlx\" is a link to a file that does not exist."},
      {dir + "/none/x.qlx", "",
       "The macro file \"" + dir + "/none/x.qlx\" cannot be created: the folder \"" + dir +
           "/none\" does not exist."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadFileSwitch(c.typed), (FileSwitch{c.path, c.problem})) << c.typed;
  }
  // Only the /F switches are read, in order and one entry per switch; /HIDE is skipped and a bare
  // /F yields the no-name refusal.
  EXPECT_EQ(
      FileSwitches({"/HIDE", "/f" + dir + "/a.qlx", "/F"}),
      (std::vector<FileSwitch>{{dir + "/a.qlx", ""}, {"", "The /F switch names no macro file."}}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quillomat::startup
