// qlx list --sorted through the built binary.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "macro_file_test_util.h"
#include "qlx_test_util.h"
#include "store/hotkey_catalogue.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;

using Result = qlx_test::QlxResult;
using qlx_test::QlxInOwnFolders;
using qlx_test::Quote;

// Builds an active macro whose text is "x", so each of its listed lines ends in "Yes". The scope
// name and trigword stay empty unless a macro needs them.
store::MacroRecord Macro(uint16_t activation, uint16_t scope, const std::string& nickname,
                         const std::string& scope_name = "", const std::string& trigword = "") {
  store::MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.trigword.Set(trigword);
  r.active = 1;
  r.SetText("x");
  return r;
}

// The macro numbers of the listed lines, in order.
std::string Numbers(const std::string& out) {
  std::string numbers;
  size_t at = 0;
  while (at < out.size()) {
    numbers += out.substr(at, out.find('\t', at) - at) + " ";
    at = out.find('\n', at) + 1;
  }
  return numbers;
}

class QlxListSorted : public testing::Test {
 protected:
  // Four macros, each with a different activation kind and scope, so that every order key changes
  // the result. Record 1 is hot key Ctrl+B with global scope, 2 is timed with program scope, 3 is
  // a Trigword with window scope, and 4 is hot key Alt+Z with system scope.
  void SetUp() override {
    const uint16_t ctrl_b = static_cast<uint16_t>(store::HotKeyIndex("Ctrl+B"));
    const uint16_t alt_z = static_cast<uint16_t>(store::HotKeyIndex("Alt+Z"));
    testutil::WriteBytes(
        file_, testutil::Concat(
                   {Macro(ctrl_b, store::kScopeGlobal, "delta"),
                    Macro(store::kTimedMacro, store::kScopeProgram, "Alpha", "GEDIT"),
                    Macro(store::kTrigwordMacro, store::kScopeWindow, "charlie", "Notes", "sig"),
                    Macro(alt_z, store::kScopeSystem, "bravo", "1")}));
  }

  testutil::TempDir dir_;
  const std::string file_ = dir_ / "work.qlx";
};

TEST_F(QlxListSorted, FollowsTheSettingsOrTheGivenOrdersAndCreatesNoSettings) {
  // Without --sorted the list keeps the file's order.
  const Result plain = QlxInOwnFolders(dir_, "list " + Quote(file_));
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(Numbers(plain.out), "1 2 3 4 ");

  // No settings file: the default orders, hot keys by name first ("Alt+Z" before "Ctrl+B").
  const Result defaults = QlxInOwnFolders(dir_, "list " + Quote(file_) + " --sorted");
  ASSERT_EQ(defaults.code, 0) << defaults.err;
  EXPECT_EQ(Numbers(defaults.out), "4 1 3 2 ");
  EXPECT_NE(defaults.out.find("4\tAlt+Z\tbravo\tSYSTEM\tYes\n"), std::string::npos) << defaults.out;
  // Reading the default orders must leave dir_ without the config and home folders.
  EXPECT_FALSE(fs::exists(dir_ / "config"));
  EXPECT_FALSE(fs::exists(dir_ / "home"));

  // This is written only after the default run, so that run saw no settings. Primary Sort=213
  // orders by nickname, giving "2 4 3 1": Alpha, bravo, charlie, delta. It also shows that
  // --sorted is accepted before the file name.
  fs::create_directories(dir_ / "config/quillomat");
  std::ofstream(dir_ / "config/quillomat/QUILX.INI")
      << "[Misc]\nPrimary Sort=213\nActivation Sort=321\nScope Sort=54321\n";
  const Result settings = QlxInOwnFolders(dir_, "list --sorted " + Quote(file_));
  ASSERT_EQ(settings.code, 0) << settings.err;
  EXPECT_EQ(Numbers(settings.out), "2 4 3 1 ");

  struct {
    const char* sort;
    const char* numbers;
  } const given[] = {{"123,321,12345", "2 3 4 1 "},   // timed, Trigword, hot keys by name
                     {"312,123,54321", "4 2 3 1 "},   // system, program, window, global
                     {"312,123,12345", "1 3 2 4 "}};  // global, window, program, system
  // --sort wins over the settings file written above. Its three comma-separated groups are the
  // primary, activation and scope orders, each a permutation of 3, 3 and 5 digits.
  for (const auto& g : given) {
    const Result r = QlxInOwnFolders(dir_, "list " + Quote(file_) + " --sorted --sort " + g.sort);
    ASSERT_EQ(r.code, 0) << g.sort << r.err;
    EXPECT_EQ(Numbers(r.out), g.numbers) << g.sort;
  }
}

TEST_F(QlxListSorted, OrdersThatAreNoPermutationsAreUsageErrors) {
  // Each string breaks one rule: a group that is short, repeats a digit or holds an out-of-range
  // digit; too few or too many groups; --sort without a value or without --sorted; or an unknown
  // option.
  for (const char* args : {"--sorted --sort 12,123,12345", "--sorted --sort 113,123,12345",
                           "--sorted --sort 123,124,12345", "--sorted --sort 123,123,1234",
                           "--sorted --sort 123,123", "--sorted --sort 123,123,12345,1",
                           "--sorted --sort", "--sort 123,123,12345", "--sorted --sorter"}) {
    SCOPED_TRACE(args);
    const Result r = QlxInOwnFolders(dir_, "list " + Quote(file_) + " " + args);
    // Usage errors exit with 2, print nothing on standard output and print exactly one line on
    // standard error.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The help text must spell the value as "--sort P,A,S".
  const Result help = QlxInOwnFolders(dir_, "list --help");
  EXPECT_NE(help.out.find("--sort P,A,S"), std::string::npos);
}

}  // namespace
}  // namespace quillomat
