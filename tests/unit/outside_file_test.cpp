// Reading files from outside: only regular files, only as far as the limit; and the temporary
// files of cut-short replacements.

#include "platform/outside_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "macro_file_test_util.h"
#include "platform/durable_file.h"

namespace quillomat::platform {
namespace {

namespace fs = std::filesystem;
using testutil::TempDir;

void WriteText(const std::string& path, const std::string& text) {
  testutil::WriteBytes(path, testutil::Bytes(text.begin(), text.end()));
}

// A reader that waits on a FIFO would hang the suite: the alarm ends it instead, as a failure.
class HangGuard {
 public:
  HangGuard() { ::alarm(20); }
  ~HangGuard() { ::alarm(0); }
};

TEST(OutsideFile, ReadsOnlyRegularFilesUpToTheLimit) {
  HangGuard guard;
  TempDir dir;
  WriteText(dir / "text", "0123456789");
  fs::create_symlink(dir / "text", dir / "link");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");

  struct Case {
    std::string path;
    size_t limit;
    OutsideStatus status;
    std::string bytes, error;
  };
  const Case cases[] = {
      {dir / "text", 10, OutsideStatus::kOk, "0123456789", ""},
      {dir / "link", 10, OutsideStatus::kOk, "0123456789", ""},
      {dir / "text", 9, OutsideStatus::kTooLarge, "", "is larger than 9 bytes"},
      {dir / "missing", 10, OutsideStatus::kMissing, "", "does not exist"},
      {dir / "text/below", 10, OutsideStatus::kMissing, "", "does not exist"},
      {dir / "folder", 10, OutsideStatus::kRefused, "", "is a directory"},
      {dir / "fifo", 10, OutsideStatus::kRefused, "", "is a FIFO"},
      {dir / "link-to-fifo", 10, OutsideStatus::kRefused, "", "is a FIFO"},
      {"/dev/zero", 10, OutsideStatus::kRefused, "", "is a device"},
      {"", 10, OutsideStatus::kMissing, "", "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
    const OutsideText text = ReadOutsideFile(c.path, c.limit);
    EXPECT_EQ(text.status, c.status);
    EXPECT_EQ(text.bytes, c.bytes);
    EXPECT_EQ(text.error, c.error);
  }

  // The start of a longer file, and what follows it is said.
  const OutsideText start = ReadOutsideFileStart(dir / "text", 4);
  EXPECT_EQ(start.status, OutsideStatus::kTooLarge);
  EXPECT_EQ(start.bytes, "0123");
  EXPECT_EQ(ReadOutsideFileStart(dir / "text", 10).bytes, "0123456789");

  // Opened for writing, a FIFO is refused the same way.
  const OutsideFile rw = OpenOutsideFile(dir / "fifo", O_RDWR);
  EXPECT_EQ(rw.status, OutsideStatus::kRefused);
  EXPECT_EQ(rw.error, "is a FIFO");
  EXPECT_LT(rw.fd.get(), 0);

  EXPECT_EQ(SizeText(4 * 1024 * 1024), "4 MiB");
  EXPECT_EQ(SizeText(64 * 1024), "64 KiB");
  EXPECT_EQ(SizeText(5002), "5002 bytes");
}

TEST(OutsideFile, ReadsAtMostTheLimitFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "abcdef", 6), 6);
  // The writer stays open: a reader that wanted the end would wait for ever.
  HangGuard guard;
  const OutsideText text = ReadAtMost(fds[0], 4);
  EXPECT_EQ(text.status, OutsideStatus::kTooLarge);
  EXPECT_EQ(text.bytes, "abcd");
  ::close(fds[1]);
  const OutsideText rest = ReadAtMost(fds[0], 4);
  EXPECT_EQ(rest.status, OutsideStatus::kOk);
  EXPECT_EQ(rest.bytes, "f");  // one byte went to tell that more followed
  ::close(fds[0]);
}

TEST(DurableFile, AReplacementRemovesWhatCutShortWritesLeftAndNothingElse) {
  HangGuard guard;
  TempDir dir;
  const std::string target = dir / "file.qlx";
  WriteText(target, "old");
  const std::string stale[] = {".qlx-tmp-a1B2c3", ".qlx-tmp-ZZZZZZ"};
  for (const auto& name : stale) WriteText(dir / name, std::string(1000, 'x'));
  ::chmod((dir / stale[1]).c_str(), 0200);  // its permissions were set before it was cut short

  // A writer that is still filling its file holds the lock on it.
  const std::string live = dir / ".qlx-tmp-LIVE01";
  WriteText(live, "half");
  UniqueFd live_fd(::open(live.c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_EQ(::flock(live_fd.get(), LOCK_EX), 0);

  // Only that name pattern, only regular files, never through a link.
  const std::string kept[] = {".qlx-tmp-abc",    ".qlx-tmp-abcdefg", "x.qlx-tmp-abcdef",
                              ".qlx-tmp-ab-def", ".qlx-tmp-LINK01",  ".qlx-tmp-FIFO01",
                              ".qlx-tmp-DIR001"};
  for (int i = 0; i < 4; ++i) WriteText(dir / kept[i], "keep");
  WriteText(dir / "linked", "keep");
  fs::create_symlink(dir / "linked", dir / kept[4]);
  ASSERT_EQ(::mkfifo((dir / kept[5]).c_str(), 0600), 0);
  fs::create_directory(dir / kept[6]);
  // Another user's file (can be made only as root).
  const std::string foreign = dir / ".qlx-tmp-OTHER1";
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    WriteText(foreign, "theirs");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }

  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(
      target, [](int fd) { return WriteAll(fd, "new", 3); }, &error))
      << error;
  EXPECT_EQ(testutil::ReadBytes(target), (testutil::Bytes{'n', 'e', 'w'}));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
  EXPECT_EQ(testutil::ReadBytes(live), (testutil::Bytes{'h', 'a', 'l', 'f'}));
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name))) << name;
  EXPECT_TRUE(fs::exists(dir / "linked"));
  if (as_root) {
    EXPECT_TRUE(fs::exists(foreign));
  }

  // Once its writer is gone, the left-over goes at the next write.
  live_fd.Close();
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1);
  EXPECT_FALSE(fs::exists(live));
}

TEST(DurableFile, ATargetThatIsNotAFileIsRefusedWithWhatItIs) {
  HangGuard guard;
  TempDir dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const auto& [name, what] : {std::pair{"folder", "is a directory"}, {"fifo", "is a FIFO"}}) {
    std::string error;
    EXPECT_FALSE(ReplaceFileAtomically(
        dir / name, [](int fd) { return WriteAll(fd, "x", 1); }, &error));
    EXPECT_EQ(error, "cannot replace " + dir / name + ": " + what);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

}  // namespace
}  // namespace quillomat::platform
