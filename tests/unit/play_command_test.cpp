// qlx play --dry-run, run as the built program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/macro_record.h"

namespace quillomat::cli {
namespace {

// Wraps the argument in single quotes so the shell passes it through unchanged; each embedded
// quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& arg) {
  std::string out = "'";
  for (const char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Exit code and standard output (standard error too with `with_errors`).
std::pair<int, std::string> Qlx(const std::vector<std::string>& args, bool with_errors = false) {
  // No X display: the desktop path must say so rather than touch a session's desktop.
  std::string command = std::string("env -u DISPLAY ") + QLX_PATH;
  // Every argument is quoted, so macro text with <, >, spaces or quotes reaches qlx as one word.
  for (const auto& arg : args) command += " " + ShellQuote(arg);
  // Without with_errors, standard error is discarded, so only standard output is compared.
  command += with_errors ? " 2>&1" : " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  char buffer[4096];
  // Reads until fread returns 0, so the whole output is collected, however long.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // A run ended by a signal, like a failed popen, reports -1, which no expected exit code matches.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// args are appended after "play --dry-run"; output is the exact standard output expected, one
// event per line.
struct DryRunCase {
  std::vector<std::string> args;
  const char* output;
};

class PlayDryRun : public ::testing::TestWithParam<DryRunCase> {};

TEST_P(PlayDryRun, PrintsTheseEvents) {
  std::vector<std::string> args = {"play", "--dry-run"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const auto [code, out] = Qlx(args);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, GetParam().output);
}

// The date case types the day of 2026-03-02 as the keys 0x30 and 0x32, "0" then "2". In the
// clipboard case the UTF-8 é (C3 A9) arrives as the single byte E9, and the backslash, tab, CR and
// LF are all shown escaped. In the window case "report" matches "Monthly Report"; the failed
// "<ACTIVATE:none>" skips the rest of the pass, so "y" is never typed.
INSTANTIATE_TEST_SUITE_P(
    Qlx, PlayDryRun,
    ::testing::Values(
        DryRunCase{{"<MMS:00100,00250>"}, "mouse 0x8001 6399 21333 0\n"},
        DryRunCase{{"--", "--"}, "key 0xBD down\nkey 0xBD up\nkey 0xBD down\nkey 0xBD up\n"},
        DryRunCase{{"A<ENTER>"},
                   "key 0x10 down\nkey 0x41 down\nkey 0x41 up\nkey 0x10 up\nkey 0x0D down\n"
                   "key 0x0D up\n"},
        DryRunCase{{"<SPEED:00.50><DELAY:00.25><MSD:0003>"}, "wait 125\nwait 1\n"},
        // The argument is UTF-8; the clipboard line shows the cp1252 byte.
        DryRunCase{{"<BEGCLIP>a\\b\t\xC3\xA9\r\n<ENDCLIP>"},
                   "clipboard a\\\\b\\t\\xE9\\r\\n\nwait 50\n"},
        DryRunCase{{"--screen", "800x600", "--answer", "abort", "<PAUSE:900,900>x"},
                   "pause 506 576 224x94 \"Pause\" \"\" abort\n"},
        DryRunCase{{"--window", "Editor", "--window", "Monthly Report",
                    "<ACTIVATE:report>x<ACTIVATE:none>y"},
                   "activate \"Monthly Report\"\nkey 0x58 down\nkey 0x58 up\n"},
        DryRunCase{{"--now", "2026-03-02 14:05:09", "<DD{Y}>"},
                   "key 0x30 down\nkey 0x30 up\nkey 0x32 down\nkey 0x32 up\n"},
        DryRunCase{{"<BEEP><WAV2:a \"b\".wav><HTTP:http://example.org/><COPYFILE:a;b><SWAP:x.qlx>"},
                   "bell\nwave \"a \\x22b\\x22.wav\" async\nopen \"http://example.org/\" \"\"\n"
                   "copy \"a\" \"b\"\nswap \"x.qlx\"\n"}));

// Writes a file of two records of kMacroRecordSize bytes each; --macro counts from 1, so "2" picks
// the "<PAUSE>x" record.
TEST(Qlx, PlaysAMacroOfAMacroFile) {
  const auto path = std::filesystem::temp_directory_path() / "play_command_test.qlx";
  std::vector<uint8_t> bytes(2 * store::kMacroRecordSize);
  store::MacroRecord first, second;
  first.SetText("a");
  second.nickname.Set("Greeting");
  second.activation.Set(0);
  second.SetText("<PAUSE>x");
  first.ToBytes(bytes.data());
  second.ToBytes(bytes.data() + store::kMacroRecordSize);
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before qlx reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

  const auto [code, out] = Qlx({"play", "--dry-run", "--file", path.string(), "--macro", "2"});
  EXPECT_EQ(code, 0);
  // Activation 0 shows in the pause caption as "Ctrl+A"; without --answer the pause continues and
  // "x" is typed.
  EXPECT_EQ(out,
            "pause 337 400 224x94 \"Pause (Ctrl+A)\" \"\" continue\nkey 0x58 down\n"
            "key 0x58 up\n");
  const auto missing = Qlx({"play", "--dry-run", "--file", path.string(), "--macro", "3"}, true);
  EXPECT_EQ(missing.first, 1);
  // A macro number past the last record ends with exit 1 and says how many records the file holds.
  EXPECT_NE(missing.second.find("holds 2 macros; there is no macro 3"), std::string::npos);
  std::filesystem::remove(path);
}

// A popup menu's text is its list of macro numbers: it is refused, not typed as keys.
TEST(Qlx, PlayRefusesAPopupMenu) {
  const auto path = std::filesystem::temp_directory_path() / "play_command_menu_test.qlx";
  std::vector<uint8_t> bytes(2 * store::kMacroRecordSize);
  store::MacroRecord text, menu;
  text.SetText("a");
  menu.scope.Set(store::kScopePopupMenu);
  menu.trigword.Set("N30");
  menu.SetMenuItems({1, 1});
  text.ToBytes(bytes.data());
  menu.ToBytes(bytes.data() + store::kMacroRecordSize);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  for (const bool dry_run : {true, false}) {
    std::vector<std::string> args = {"play", "--file", path.string(), "--macro", "2"};
    // Inserting at begin() + 1 keeps "play" as the first argument.
    if (dry_run) args.insert(args.begin() + 1, "--dry-run");
    const auto [code, out] = Qlx(args, true);
    // The real run gives the same message as the dry run rather than a display error, so the menu
    // is refused before any X display is opened.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "qlx play: macro 2 of '" + path.string() +
                       "' is a popup menu of macros 1, 1; qlx plays macro text, not menus: play "
                       "one of its macros\n");
  }
  std::filesystem::remove(path);
}

TEST(Qlx, VersionAndHelp) {
  const auto version = Qlx({"--version"});
  EXPECT_EQ(version.first, 0);
  // rfind with position 0 tests only whether the output starts with "qlx ".
  EXPECT_EQ(version.second.rfind("qlx ", 0), 0u) << version.second;
  const auto help = Qlx({"--help"});
  EXPECT_EQ(help.first, 0);
  EXPECT_NE(help.second.find("play macro text into the focused window of $DISPLAY"),
            std::string::npos)
      << help.second;
  EXPECT_NE(help.second.find("--version"), std::string::npos);
}

TEST(Qlx, PlayRefusesWhatItCannotDo) {
  const auto real = Qlx({"play", "a"}, true);
  EXPECT_EQ(real.first, 1);
  // DISPLAY is removed by Qlx, so the display named in the message is empty.
  EXPECT_EQ(real.second,
            "qlx play: cannot use the X display '' (is DISPLAY set, with the XTest and XKB "
            "extensions?)\n");
  // Exit 2 marks refused argument sets: --window without --dry-run, no text, two texts, a
  // zero-width screen, 30 February, and --file given together with text. A text file that cannot
  // be read exits 1 instead.
  EXPECT_EQ(Qlx({"play", "--window", "A", "a"}).first, 2);
  EXPECT_EQ(Qlx({"play", "--dry-run"}).first, 2);
  EXPECT_EQ(Qlx({"play", "--dry-run", "a", "b"}).first, 2);
  EXPECT_EQ(Qlx({"play", "--dry-run", "--screen", "0x5", "a"}).first, 2);
  EXPECT_EQ(Qlx({"play", "--dry-run", "--now", "2026-02-30 10:00:00", "a"}).first, 2);
  EXPECT_EQ(Qlx({"play", "--dry-run", "--file", "x.qlx", "a"}).first, 2);
  EXPECT_EQ(Qlx({"play", "--dry-run", "--text-file", "/no/such/file"}).first, 1);
  const auto help = Qlx({"play", "--help"});
  EXPECT_EQ(help.first, 0);
  EXPECT_NE(help.second.find("key 0xVK down|up"), std::string::npos);
}

TEST(Qlx, PlayReadsOnlyWhatATextFileCanHold) {
  ::alarm(60);  // a read that waits on the FIFO ends the suite as a failure, not a hang
  namespace fs = std::filesystem;
  // The process id in the name keeps concurrent runs of the suite out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("play_text_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const auto& [path, what] : {std::pair{(dir / "fifo").string(), "is a FIFO"},
                                   {(dir / "folder").string(), "is a directory"},
                                   {std::string("/dev/zero"), "is a device"}}) {
    const auto r = Qlx({"play", "--dry-run", "--text-file", path}, true);
    EXPECT_EQ(r.first, 1);
    // Each path that is not a regular file is refused with exit 1, and the message says what kind
    // of file it is.
    EXPECT_EQ(r.second, "qlx play: '" + path + "': " + what + "\n");
  }

  // A macro's 5000 characters and the Ctrl+Z that ends the file: no more is read.
  std::ofstream(dir / "full.txt", std::ios::binary) << std::string(5000, 'a') << '\x1A';
  const auto full = Qlx({"play", "--dry-run", "--text-file", (dir / "full.txt").string()}, true);
  EXPECT_EQ(full.first, 0);
  // 5001 bytes in all: the closing Ctrl+Z does not count toward the 5000-character limit.
  EXPECT_EQ(full.second.find("longer than 5000"), std::string::npos);
  fs::remove_all(dir);
  ::alarm(0);
}

}  // namespace
}  // namespace quillomat::cli
