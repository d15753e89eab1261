// qlx schedule through the built binary.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "activation/scheduler.h"
#include "macro_file_test_util.h"
#include "qlx_test_util.h"

namespace quillomat {
namespace {

using Result = qlx_test::QlxResult;
using qlx_test::Qlx;

// A global timed macro given DefaultTimer's settings for a fixed moment, so the expected schedule
// text is the same on every run.
store::MacroRecord Timed(const std::string& nickname, bool active) {
  store::MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(store::kTimedMacro);
  r.scope.Set(store::kScopeGlobal);
  r.active = active ? 1 : 0;
  activation::DefaultTimer(r, {2026, 1, 5, 9, 0, 0, 0, 1});
  return r;
}

TEST(QlxSchedule, ListsTheTimedMacrosAndLeavesTheFileAlone) {
  testutil::TempDir dir;
  auto every = Timed("Backup \xE9", false);
  every.schedule_kind.Set(store::kEveryMinutes);
  every.interval.Set(20);
  auto trigword = Timed("Signature", true);
  // Only the activation changes, and the schedule fields stay, so the activation alone keeps this
  // macro out of the list.
  trigword.activation.Set(store::kTrigwordMacro);
  const auto bytes =
      testutil::Concat({testutil::SystemRecord(1), Timed("Standup", true), trigword, every});
  const std::string file = dir / "work.qlx";
  testutil::WriteBytes(file, bytes);

  const Result r = Qlx(dir, "schedule '" + file + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  // Only records 2 and 4, the timed ones, are listed, including the inactive one. The cp1252 byte
  // E9 comes out as UTF-8 C3 A9.
  EXPECT_EQ(r.out,
            "2\tStandup\tDaily at 12:00PM,Sun,Mon,Tue,Wed,Thu,Fri,Sat\n"
            "4\tBackup \xC3\xA9\tevery 20 minutes\n");
  // Listing must leave the file's bytes unchanged.
  EXPECT_EQ(testutil::ReadBytes(file), bytes);
}

TEST(QlxSchedule, UsageAndErrors) {
  testutil::TempDir dir;
  EXPECT_EQ(Qlx(dir, "schedule --help").code, 0);
  // No file and two files are both usage errors, exit code 2.
  EXPECT_EQ(Qlx(dir, "schedule").code, 2);
  EXPECT_EQ(Qlx(dir, "schedule a b").code, 2);
  const std::string missing = dir / "missing.qlx";
  const Result r = Qlx(dir, "schedule '" + missing + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing.qlx"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace quillomat
