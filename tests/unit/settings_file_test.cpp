/*
 * These tests load and save the program's settings file, and check the profile parser that reads
 * it. Each fixture test works in its own temporary folder, writes either raw file text or a
 * SettingsRecord, and compares what LoadSettings and SaveSettings give back. LoadSettings fills a
 * record from a path and falls back to the given folder for the default macro file; it returns
 * false when the path cannot be read. SaveSettings writes CR LF lines and keeps unknown keys and
 * sections where they were. Further cases cover a write cut short, a blocked folder, a FIFO, an
 * oversized file, a device and a symbolic link.
 */
#include "startup/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "macro_file_test_util.h"
#include "startup/profile_file.h"

namespace quillomat::startup {
namespace {

namespace fs = std::filesystem;

void WriteAll(const std::string& path, const std::string& text) {
  // Binary mode keeps line endings exactly as given. The stream is a temporary, so the file is
  // closed and complete before the next statement reads it.
  std::ofstream(path, std::ios::binary) << text;
}

class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place and returns null on failure, which is why it gets a
    // writable buffer; each test gets a fresh folder, so no file carries over from one test to the
    // next.
    std::string pattern = testing::TempDir() + "qlx-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ini_ = dir_ + "/QUILX.INI";
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The record as read from the given file text.
  SettingsRecord LoadText(const std::string& text) {
    WriteAll(ini_, text);
    SettingsRecord s;
    // EXPECT_TRUE records a failed load but still returns the record, so the case that called it
    // can go on to report its own field.
    EXPECT_TRUE(LoadSettings(ini_, dir_, s));
    return s;
  }

  std::string dir_;
  std::string ini_;
};

// Every field is moved away from its default, so a key that is not saved or not read shows up as a
// mismatch.
TEST_F(SettingsFileTest, EveryKeyRoundTrips) {
  const std::string macro_file = dir_ + "/work.qlx";
  // The current file must exist, or loading would replace it with the default path.
  WriteAll(macro_file, "");

  SettingsRecord s;
  s.system_menu = 3;
  s.sort_header = false;
  s.primary_sort = "321";
  s.activation_sort = "213";
  s.scope_sort = "54321";
  s.last_date_format = 7;
  s.last_time_format = 4;
  s.suppress_zeros_in_date = false;
  s.suppress_zeros_in_time = false;
  s.show_date = true;
  s.use_tray = true;
  s.disable_screen_saver = false;
  s.current_file = macro_file;
  // Leading and trailing blanks and enclosing quotes would be stripped on reading, so saving has
  // to protect them for these names to come back intact.
  s.last_files = {"/a/one.qlx", " two with blanks.qlx ", "\"quoted\"", "'single'", "/e/five.qlx"};
  s.capture_double_alt = false;
  s.capture_keys = false;
  s.capture_mouse = false;
  s.capture_relative_to_screen = false;
  s.capture_time = false;
  s.capture_prompt = false;
  s.capture_window_size = false;
  s.capture_global = false;
  s.capture_speed = 4;
  s.solitary_usage = true;
  s.case_sensitive = false;
  s.use_suffix = true;
  s.prefix_keys = ";,";
  s.width = 800;
  s.height = 600;
  s.left = -8;
  s.top = 25;
  s.col1_width = 90;
  s.col2_width = 200;
  s.col3_width = 150;
  s.use_speed = true;
  s.grid_title_font = {"DejaVu Sans", 14, 255, true, true, true, true};
  s.grid_font = {"Liberation Mono", 9, 0x80000005LL, true, false, true, false};
  s.print_list_font = {"Courier New", 11, 16711680, false, true};  // no underline/strikeout keys
  s.script_width = 700;
  s.script_height = 500;
  s.script_left = 30;
  s.script_top = 40;
  s.network_mode = true;
  s.auto_sync = false;
  s.sync_minutes = 25;
  s.use_wave_file = true;
  s.wave_file_wait = true;
  s.wave_file = "/usr/share/sounds/ding \xE9.wav";
  s.timer_seconds = 60;

  ASSERT_TRUE(SaveSettings(ini_, s));
  SettingsRecord loaded;
  // Loading with a different default folder shows that an existing current file is kept rather
  // than replaced by the default.
  ASSERT_TRUE(LoadSettings(ini_, "/elsewhere", loaded));
  EXPECT_EQ(loaded, s);
}

TEST_F(SettingsFileTest, FirstStartGivesDefaultsAndCloseCreatesTheFile) {
  SettingsRecord loaded;
  loaded.width = 1;  // whatever the record held before is replaced
  // A missing file still counts as a successful load and leaves every field at its default.
  EXPECT_TRUE(LoadSettings(ini_, dir_, loaded));
  SettingsRecord expected;
  expected.current_file = dir_ + "/QUILX.QLX";
  EXPECT_EQ(loaded, expected);

  const std::string nested = dir_ + "/config/quillomat/QUILX.INI";
  // The folders on the way to the path do not exist yet, so saving has to create them.
  ASSERT_TRUE(SaveSettings(nested, loaded));
  const std::string text = testutil::ReadText(nested);
  // rfind at position 0 returning 0 means the text starts with this block.
  EXPECT_EQ(text.rfind("[Misc]\r\nSystem Menu=1\r\nSort Header=Yes\r\nPrimary Sort=123\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\r\nCase Sensative=Yes\r\n"), std::string::npos);
  // An empty line comes before each section header after the first.
  EXPECT_NE(text.find("\r\n\r\n[Scheduler]\r\n"), std::string::npos);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_EQ(text[i - 1], '\r') << "bare LF at " << i;
    }
  }
}

// Each case loads one small file and converts a single field to text. Timer seconds outside 1 to
// 60 fall back to 10. Only "Yes", in any case, reads as true. Texts are cut at fixed lengths: two
// prefix keys, three or five sort digits, 254, 249 or 149 characters.
TEST_F(SettingsFileTest, ReadRulesAndLimits) {
  const std::string long_text(300, 'x');
  struct Case {
    std::string ini;
    std::function<std::string(const SettingsRecord&)> field;
    std::string expected;
  };
  auto timer = [](const SettingsRecord& s) { return std::to_string(s.timer_seconds); };
  auto tray = [](const SettingsRecord& s) { return std::string(s.use_tray ? "true" : "false"); };
  auto width = [](const SettingsRecord& s) { return std::to_string(s.width); };
  const Case cases[] = {
      {"[Scheduler]\nTimer Seconds=0\n", timer, "10"},
      {"[Scheduler]\nTimer Seconds=61\n", timer, "10"},
      {"[Scheduler]\nTimer Seconds=60\n", timer, "60"},
      {"[Scheduler]\nTimer Seconds=-5\n", timer, "10"},
      {"[Misc]\nUse Tray=yes\n", tray, "true"},
      {"[Misc]\nUse Tray=1\n", tray, "false"},
      {"[Misc]\nUse Tray=Yess\n", tray, "false"},
      {"[Misc]\nUse Tray=\n", tray, "false"},
      {"[Trigwords]\nPrefix Keys=;;;\n", [](auto& s) { return s.prefix_keys; }, ";;"},
      {"[Misc]\nPrimary Sort=4321\n", [](auto& s) { return s.primary_sort; }, "432"},
      {"[Misc]\nActivation Sort=31\n", [](auto& s) { return s.activation_sort; }, "31"},
      {"[Misc]\nScope Sort=1234567\n", [](auto& s) { return s.scope_sort; }, "12345"},
      {"[Misc]\nLast File 2=" + long_text + "\n", [](auto& s) { return s.last_files[1]; },
       std::string(254, 'x')},
      {"[Scheduler]\nWave File=" + long_text + "\n", [](auto& s) { return s.wave_file; },
       std::string(249, 'x')},
      {"[Grid Font]\nFont Name=" + long_text + "\n", [](auto& s) { return s.grid_font.name; },
       std::string(149, 'x')},
      // Ordinary keys read 14 characters: the digits after them are never seen.
      {"[Main Window]\nWidth=000000000000001234\n", width, "0"},
      {"[Main Window]\nWidth=12abc\n", width, "12"},
      {"[Main Window]\nWidth=abc\n", width, "640"},
      {"[Main Window]\nWidth=\n", width, "640"},
      {"[Main Window]\nLeft=-4\n", [](auto& s) { return std::to_string(s.left); }, "-4"},
      {"[Main Window]\nWidth=99999999999999\n", width,
       std::to_string(std::numeric_limits<int>::max())},
      {"[Misc]\nCurrent File=\n", [](auto& s) { return s.current_file; }, "@/QUILX.QLX"},
      {"[Misc]\nCurrent File=/no/such/file.qlx\n", [](auto& s) { return s.current_file; },
       "@/QUILX.QLX"},
  };
  for (const Case& c : cases) {
    std::string expected = c.expected;
    // An expected value that starts with "@" stands for this test's folder followed by the rest of
    // the value.
    if (expected.rfind("@", 0) == 0) expected = dir_ + expected.substr(1);
    EXPECT_EQ(c.field(LoadText(c.ini)), expected) << c.ini;
  }
}

// Section and key names match without regard to case, also for bytes above 127. Only the first
// occurrence of a key, or of a section, is read. Spaces around names and values are trimmed, and
// one pair of matching quotes is removed. CR, LF or CR LF end a line, the first '=' splits it, and
// a leading BOM is skipped.
TEST(ProfileFile, ReadsAsWindowsProfileFiles) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the key is missing
  };
  const Case cases[] = {
      {"[MISC]\nsystem menu=3\n", "Misc", "System Menu", "3"},
      {"[Misc]\nSystem Menu=2\nSYSTEM MENU=3\n", "Misc", "System Menu", "2"},
      {"[Misc]\nA=1\n[misc]\nSystem Menu=3\n", "Misc", "System Menu", nullptr},
      {"  [ Misc ]  \n   Wave File   =   x.wav   \n", "Misc", "Wave File", "x.wav"},
      {"[Misc]\nK=\"  a b  \"\n", "Misc", "K", "  a b  "},
      {"[Misc]\nK='q'\n", "Misc", "K", "q"},
      {"[Misc]\nK=\"\"q\"\"\n", "Misc", "K", "\"q\""},
      {"[Misc]\nK=\"q'\n", "Misc", "K", "\"q'"},
      {"[Misc]\nK=\"\n", "Misc", "K", "\""},
      {"[Misc]\r\nK=crlf\r\nL=2\r\n", "Misc", "K", "crlf"},
      {"[Misc]\rK=cr\r", "Misc", "K", "cr"},
      {"[Misc]\nK=a=b\n", "Misc", "K", "a=b"},
      {"[Misc]\n;K=comment\nK=real\n", "Misc", "K", "real"},
      {"[Misc]\nK\n", "Misc", "K", nullptr},
      {"K=outside\n[Misc]\n", "Misc", "K", nullptr},
      {"\xEF\xBB\xBF[Misc]\nK=bom\n", "Misc", "K", "bom"},
      {"[\xC9t\xE9]\nK=e\n", "\xE9T\xC9", "k", "e"},
  };
  for (const Case& c : cases) {
    ProfileFile file;
    file.Parse(c.text);
    const auto value = file.Get(c.section, c.key, 100);
    if (c.expected == nullptr) {
      EXPECT_FALSE(value) << c.text;
    } else {
      EXPECT_EQ(value.value_or("<missing>"), c.expected) << c.text;
    }
  }
}

// A known key is rewritten in the same line with the file's own spelling of its name. Missing keys
// of a section are added after its last key line, unknown lines stay where they were, and new
// sections are added at the end.
TEST_F(SettingsFileTest, SaveKeepsWhatItDoesNotKnowInPlace) {
  WriteAll(ini_,
           "; written by hand\n"
           "[misc]\n"
           "system menu = 2\n"
           "Their Key = keep me\n"
           "this line is no key\n"
           "\n"
           "[Other Tool]\n"
           "A=1\n"
           "[Network]\n"
           "Sync Minutes=5");
  SettingsRecord s;
  ASSERT_TRUE(LoadSettings(ini_, dir_, s));
  EXPECT_EQ(s.system_menu, 2);
  s.system_menu = 3;
  ASSERT_TRUE(SaveSettings(ini_, s));

  const std::string text = testutil::ReadText(ini_);
  const std::string head =
      "; written by hand\r\n"
      "[misc]\r\n"
      "system menu=3\r\n"
      "Their Key = keep me\r\n"
      "Sort Header=Yes\r\n";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  const auto odd_line = text.find(
      "\r\nthis line is no key\r\n\r\n[Other Tool]\r\nA=1\r\n[Network]\r\n"
      "Sync Minutes=5\r\nNetwork Mode=No\r\n");
  EXPECT_NE(odd_line, std::string::npos) << text;
  EXPECT_LT(text.find("Last File 5="), odd_line);
  EXPECT_GT(text.find("[Capture]"), odd_line);  // new sections go at the end
}

TEST_F(SettingsFileTest, ValueIsOneLine) {
  // A line break in a held text must not smuggle a key into the file.
  SettingsRecord s;
  // Saving stops the value at the line break, so "Timer Seconds=1" never becomes a key and the
  // timer keeps its default of 10.
  s.wave_file = "a.wav\r\nTimer Seconds=1";
  ASSERT_TRUE(SaveSettings(ini_, s));
  SettingsRecord loaded;
  ASSERT_TRUE(LoadSettings(ini_, dir_, loaded));
  EXPECT_EQ(loaded.wave_file, "a.wav");
  EXPECT_EQ(loaded.timer_seconds, 10);
}

TEST_F(SettingsFileTest, CurrentFileNamingADeletedFileFallsBack) {
  const std::string macro_file = dir_ + "/mine.qlx";
  WriteAll(macro_file, "");
  SettingsRecord s;
  s.current_file = macro_file;
  ASSERT_TRUE(SaveSettings(ini_, s));
  SettingsRecord loaded;
  LoadSettings(ini_, dir_, loaded);
  EXPECT_EQ(loaded.current_file, macro_file);

  fs::remove(macro_file);
  // The same record is loaded again after the file is gone; the current file falls back to the
  // default in the given folder.
  LoadSettings(ini_, dir_, loaded);
  EXPECT_EQ(loaded.current_file, dir_ + "/QUILX.QLX");
}

TEST_F(SettingsFileTest, FailedSaveReportsFailureAndKeepsTheOldFile) {
  SettingsRecord s;
  s.width = 777;
  ASSERT_TRUE(SaveSettings(ini_, s));
  const std::string before = testutil::ReadText(ini_);

  // A write that runs out of room half-way (file size limit; works for root too).
  s.width = 888;
  // A file size limit of 100 bytes makes the write fail partway through. SIGXFSZ is ignored so
  // that the process gets an error instead of being killed, and both settings are restored before
  // anything is checked.
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  small.rlim_cur = 100;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = SaveSettings(ini_, s);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(testutil::ReadText(ini_), before);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  // The folder should hold only the original settings file, so no partial file may remain.
  EXPECT_EQ(entries, 1) << "temporary file left behind";

  // A folder that cannot be created (a file stands in its way).
  EXPECT_FALSE(SaveSettings(ini_ + "/QUILX.INI", s));
  EXPECT_EQ(testutil::ReadText(ini_), before);

  // A settings file that exists but cannot be read is neither read nor overwritten.
  const std::string dir_in_the_way = dir_ + "/blocked.ini";
  fs::create_directory(dir_in_the_way);
  SettingsRecord loaded;
  // A folder stands at the settings path: loading fails, leaves the defaults (width 640), and
  // saving refuses to replace it.
  EXPECT_FALSE(LoadSettings(dir_in_the_way, dir_, loaded));
  EXPECT_EQ(loaded.width, 640);
  EXPECT_FALSE(SaveSettings(dir_in_the_way, s));
  EXPECT_TRUE(fs::is_directory(dir_in_the_way));
}

TEST_F(SettingsFileTest, WhatIsNoSettingsFileIsNeitherReadNorReplaced) {
  ::alarm(20);  // a read that waits on the FIFO ends the suite as a failure, not a hang
  const std::string fifo = dir_ + "/fifo.ini", huge = dir_ + "/huge.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WriteAll(huge, "[Main Window]\r\nWidth=900\r\n");
  fs::resize_file(huge, ProfileFile::kMaxProfileBytes + 1);  // sparse: costs no disk
  struct Case {
    std::string path, error;
  };
  // Each path is rejected with its own message, the record stays at its defaults, and saving does
  // not touch it; the checks after the loop confirm that the FIFO and the large file are
  // unchanged.
  for (const Case& c : {Case{fifo, "is a FIFO"}, Case{huge, "is larger than 1 MiB"},
                        Case{"/dev/null", "is a device"}}) {
    SCOPED_TRACE(c.path);
    SettingsRecord loaded;
    std::string error;
    EXPECT_FALSE(LoadSettings(c.path, dir_, loaded, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(loaded.width, 640);
    EXPECT_FALSE(SaveSettings(c.path, loaded));
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(fs::file_size(huge), ProfileFile::kMaxProfileBytes + 1);
  ::alarm(0);
}

TEST_F(SettingsFileTest, SaveWritesThroughALink) {
  const std::string real = dir_ + "/real.ini";
  WriteAll(real, "[Mine]\nX=1\n");
  fs::create_symlink(real, ini_);
  // Saving through a link rewrites the file it points to and leaves the link in place; the unknown
  // section stays first, now with CR LF line endings.
  ASSERT_TRUE(SaveSettings(ini_, SettingsRecord{}));
  EXPECT_TRUE(fs::is_symlink(ini_));
  EXPECT_EQ(testutil::ReadText(real).rfind("[Mine]\r\nX=1\r\n", 0), 0u);
}

}  // namespace
}  // namespace quillomat::startup
