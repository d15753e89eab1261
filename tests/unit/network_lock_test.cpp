// Sharing a macro file: the companion lock file's record, and the protocol between users on
// virtual time (each user a program of its own: its own clock, boxes and lock), down to the
// damaged companion and two processes taking the real record lock as fast as they can.

#include "management/network_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "macro_file_test_util.h"
#include "platform/posix/posix_record_locks.h"
#include "platform/sim/sim_platform.h"

namespace quillomat::management {
namespace {

using testutil::Bytes;
using testutil::TempDir;

// What the main window does for the protocol: reloads (counted, and refused when told) and
// timers that fire on the user's virtual clock.
class TestHost : public NetworkHost {
 public:
  explicit TestHost(sim::SimEventLoop& loop) : loop_(loop) {}
  bool ReloadSharedFile() override {
    ++reloads;
    return reload_allowed;
  }
  void StartNetworkTimer(int id, int interval_ms) override {
    timers[id] = {interval_ms, loop_.ElapsedMs() + interval_ms};
  }
  void StopNetworkTimer(int id) override { timers.erase(id); }
  bool Running(int id) const { return timers.count(id) > 0; }

  // Moves the clock on by ms, firing each timer whenever it falls due.
  void Run(int64_t ms, NetworkLock& lock) {
    const int64_t until = loop_.ElapsedMs() + ms;
    for (;;) {
      auto next = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->second.due <= until && (next == timers.end() || it->second.due < next->second.due))
          next = it;
      }
      if (next == timers.end()) break;
      const int id = next->first;
      loop_.Advance(next->second.due - loop_.ElapsedMs());
      next->second.due += next->second.interval;
      if (id == kNetTimer) lock.NetTimerTimer();
      if (id == kSyncTimer) lock.SyncTimerTimer();
    }
    loop_.Advance(until - loop_.ElapsedMs());
  }

  struct Timer {
    int interval = 0;
    int64_t due = 0;
  };
  std::map<int, Timer> timers;
  int reloads = 0;
  bool reload_allowed = true;

 private:
  sim::SimEventLoop& loop_;
};

// One user: a program with its own clock (started at its own second, so that two users'
// heartbeats differ), message boxes and settings, in network mode.
struct User {
  explicit User(int start_second) : sim{}, host(sim.event_loop) {
    sim.event_loop.SetNow({2026, 12, 13, 9, 0, start_second, 0, 0});
    settings.network_mode = true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : sim.message_boxes.shown()) texts.push_back(box.title + ": " + box.text);
    return texts;
  }

  sim::SimPlatform sim;
  startup::SettingsRecord settings;
  TestHost host;
  NetworkLock lock{sim.View(), settings, host};
};

store::LockRecord OnFile(const std::string& path) {
  const Bytes bytes = testutil::ReadBytes(path);
  EXPECT_EQ(bytes.size(), store::kLockRecordSize) << path;
  if (bytes.size() != store::kLockRecordSize) return {};
  return store::LockRecord::FromBytes(bytes.data());
}

const std::string kInUse = std::string("Error: ") + kFileInUseText;
const std::string kChanged = std::string("Notice: ") + kFileChangedText;

TEST(LockFile, RecordIsFourteenLittleEndianBytes) {
  const store::LockRecord record{0x01020304, store::kLockHeld, 46000.5};
  uint8_t bytes[store::kLockRecordSize];
  record.ToBytes(bytes);
  uint8_t heartbeat[8];
  const double value = 46000.5;
  std::memcpy(heartbeat, &value, 8);
  EXPECT_EQ(Bytes(bytes, bytes + 6), (Bytes{0x04, 0x03, 0x02, 0x01, 0x01, 0x00}));
  EXPECT_EQ(Bytes(bytes + 6, bytes + 14), Bytes(heartbeat, heartbeat + 8));
  EXPECT_EQ(store::LockRecord::FromBytes(bytes), record);
}

TEST(LockFile, CompanionNameReplacesTheLastThreeCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/QUILX.QLX", "/d/QUILX.QLA"}, {"/d/work.qlx", "/d/work.qla"},
      {"/d/Work.Qlx", "/d/Work.QLA"},   {"/d/MACROS", "/d/MACQLA"},
      {"/d/macros", "/d/macqla"},       {"ab", "qla"},
  };
  for (const auto& [file, companion] : cases) EXPECT_EQ(store::CompanionName(file), companion);
}

TEST(NetworkLock, MissingCompanionIsCreatedFreeWithCounterOne) {
  TempDir dir;
  User a(0);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  EXPECT_EQ(a.lock.companion(), dir / "shared.qla");
  EXPECT_EQ(OnFile(dir / "shared.qla"), (store::LockRecord{1, store::kLockFree, 0}));
  EXPECT_EQ(a.lock.known_counter(), 1u);
}

TEST(NetworkLock, OffTakesNothing) {
  TempDir dir;
  User a(0);
  a.settings.network_mode = false;
  a.lock.SetUpLockFile(dir / "shared.qlx");
  EXPECT_FALSE(a.lock.FileInUse());
  EXPECT_FALSE(a.lock.holding());
  a.lock.ReleaseSyncFile(true);
  EXPECT_EQ(OnFile(dir / "shared.qla").counter, 1u);
}

// A commits a change; B's next change is refused with the notice, B reads the file again, and
// B's repeated command goes ahead.
TEST(NetworkLock, ChangeOfAnotherUserIsAnnouncedAndReadAgain) {
  TempDir dir;
  User a(0), b(7);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  b.lock.SetUpLockFile(dir / "shared.qlx");

  ASSERT_FALSE(a.lock.FileInUse());
  EXPECT_TRUE(a.host.Running(kNetTimer));
  const store::LockRecord held = OnFile(dir / "shared.qla");
  EXPECT_EQ(held.state, store::kLockHeld);
  EXPECT_EQ(held.heartbeat, platform::ToDayCount(a.sim.event_loop.Now()));
  a.lock.ReleaseSyncFile(true);
  EXPECT_FALSE(a.host.Running(kNetTimer));
  EXPECT_EQ(OnFile(dir / "shared.qla"), (store::LockRecord{2, store::kLockFree, held.heartbeat}));
  EXPECT_EQ(a.lock.known_counter(), 2u);

  EXPECT_EQ(b.lock.Look(), SharedFileState::kChangedElsewhere);
  EXPECT_TRUE(b.lock.FileInUse());
  EXPECT_EQ(b.Texts(), std::vector<std::string>{kChanged});
  EXPECT_EQ(b.host.reloads, 1);
  EXPECT_EQ(b.lock.known_counter(), 2u);
  EXPECT_EQ(OnFile(dir / "shared.qla").state, store::kLockFree);

  EXPECT_FALSE(b.lock.FileInUse());
  b.lock.ReleaseSyncFile(false);  // cancelled: the counter stays
  EXPECT_EQ(OnFile(dir / "shared.qla").counter, 2u);
  EXPECT_EQ(a.lock.Look(), SharedFileState::kQuiet);
}

// A reload that cannot be done now (a dialog holds macro numbers) leaves the copy stale, so
// the next command announces it again.
TEST(NetworkLock, RefusedReloadKeepsTheCopyStale) {
  TempDir dir;
  User a(0), b(7);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  b.lock.SetUpLockFile(dir / "shared.qlx");
  ASSERT_FALSE(a.lock.FileInUse());
  a.lock.ReleaseSyncFile(true);
  b.host.reload_allowed = false;
  EXPECT_TRUE(b.lock.FileInUse());
  EXPECT_EQ(b.lock.known_counter(), 1u);
  b.host.reload_allowed = true;
  EXPECT_TRUE(b.lock.FileInUse());
  EXPECT_EQ(b.Texts(), (std::vector<std::string>{kChanged, kChanged}));
  EXPECT_FALSE(b.lock.FileInUse());
}

// A holds the lock and keeps it alive; B is refused. When A stops beating (a crash), B takes
// the lock over on the first attempt a full minute after it first saw the last heartbeat.
TEST(NetworkLock, LiveHolderBlocksAndSilentHolderIsTakenOverAfterAMinute) {
  TempDir dir;
  User b(7);
  b.lock.SetUpLockFile(dir / "shared.qlx");
  auto a = std::make_unique<User>(0);
  a->lock.SetUpLockFile(dir / "shared.qlx");
  ASSERT_FALSE(a->lock.FileInUse());

  EXPECT_TRUE(b.lock.FileInUse());
  EXPECT_EQ(b.lock.Look(), SharedFileState::kHeldElsewhere);
  // A's heartbeat every 30 s: each new one starts B's minute again.
  for (int beat = 0; beat < 4; ++beat) {
    const double before = OnFile(dir / "shared.qla").heartbeat;
    a->host.Run(kHeartbeatMs, a->lock);
    EXPECT_GT(OnFile(dir / "shared.qla").heartbeat, before);
    b.host.Run(kHeartbeatMs, b.lock);
    EXPECT_TRUE(b.lock.FileInUse()) << beat;
  }
  // A is gone: the heartbeat B saw last stays.
  a.reset();
  b.host.Run(kStaleLockMs - 1, b.lock);
  EXPECT_TRUE(b.lock.FileInUse());
  b.host.Run(1, b.lock);
  EXPECT_FALSE(b.lock.FileInUse());
  EXPECT_EQ(b.Texts(), std::vector<std::string>(6, kInUse));
  EXPECT_EQ(OnFile(dir / "shared.qla").heartbeat, platform::ToDayCount(b.sim.event_loop.Now()));
  b.lock.ReleaseSyncFile(true);
  EXPECT_EQ(OnFile(dir / "shared.qla"),
            (store::LockRecord{2, store::kLockFree, platform::ToDayCount(b.sim.event_loop.Now())}));
}

// A program that was silent for a minute (its lock taken over) gives back only its change:
// the new holder keeps the lock, and the counter counts both changes.
TEST(NetworkLock, ReleaseAfterATakeoverLeavesTheNewHolderAlone) {
  TempDir dir;
  User a(0), b(7);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  b.lock.SetUpLockFile(dir / "shared.qlx");
  ASSERT_FALSE(a.lock.FileInUse());
  EXPECT_TRUE(b.lock.FileInUse());
  b.host.Run(kStaleLockMs, b.lock);
  ASSERT_FALSE(b.lock.FileInUse());
  const double b_heartbeat = OnFile(dir / "shared.qla").heartbeat;

  a.lock.ReleaseSyncFile(true);
  EXPECT_EQ(OnFile(dir / "shared.qla"), (store::LockRecord{2, store::kLockHeld, b_heartbeat}));
  // A's late heartbeat would not revive its lock either.
  a.lock.NetTimerTimer();
  EXPECT_EQ(OnFile(dir / "shared.qla").heartbeat, b_heartbeat);
  b.lock.ReleaseSyncFile(true);
  EXPECT_EQ(OnFile(dir / "shared.qla").counter, 3u);
  EXPECT_EQ(OnFile(dir / "shared.qla").state, store::kLockFree);
  EXPECT_EQ(b.lock.Look(), SharedFileState::kChangedElsewhere);  // B never read A's change
}

// One command inside another shares the lock; it goes back once, counting any change.
TEST(NetworkLock, NestedChangesShareOneLock) {
  TempDir dir;
  User a(0);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  ASSERT_FALSE(a.lock.FileInUse());
  ASSERT_FALSE(a.lock.FileInUse());
  a.lock.ReleaseSyncFile(true);
  EXPECT_EQ(OnFile(dir / "shared.qla").state, store::kLockHeld);
  a.lock.ReleaseSyncFile(false);
  EXPECT_EQ(OnFile(dir / "shared.qla"),
            (store::LockRecord{2, store::kLockFree, platform::ToDayCount(a.sim.event_loop.Now())}));
  a.lock.ReleaseSyncFile(true);  // nothing held: nothing written
  EXPECT_EQ(OnFile(dir / "shared.qla").counter, 2u);
}

// Another user in the middle of the read-check-write for the whole wait: busy, never a hang.
// Without a lock service on the share, the file is used as it always was.
TEST(NetworkLock, RecordLockOutcomes) {
  TempDir dir;
  User a(0);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  a.sim.record_locks.outcome = platform::LockOutcome::kTimedOut;
  EXPECT_TRUE(a.lock.FileInUse());
  EXPECT_EQ(a.Texts(), std::vector<std::string>{kInUse});
  EXPECT_EQ(a.sim.record_locks.last_timeout_ms, kRecordLockWaitMs);
  // A look waits less, and a companion it cannot read now leaves the values held.
  EXPECT_EQ(a.lock.Look(), SharedFileState::kQuiet);
  EXPECT_EQ(a.sim.record_locks.last_timeout_ms, kPeekWaitMs);
  a.sim.record_locks.outcome = platform::LockOutcome::kUnsupported;
  EXPECT_FALSE(a.lock.FileInUse());
  a.lock.ReleaseSyncFile(true);
  EXPECT_EQ(OnFile(dir / "shared.qla").counter, 2u);
  a.sim.record_locks.outcome = platform::LockOutcome::kHeld;
  ASSERT_FALSE(a.lock.FileInUse());
  a.lock.ReleaseSyncFile(false);
  EXPECT_FALSE(a.sim.record_locks.nested);
  EXPECT_EQ(a.sim.record_locks.held, 0);  // each read-check-write let go of its record lock
}

// Auto Sync reads the file again every "Sync Minutes"; 0 minutes or Auto Sync off never.
TEST(NetworkLock, AutoSyncReloadsEverySyncMinutes) {
  TempDir dir;
  User a(0), b(7);
  a.lock.SetUpLockFile(dir / "shared.qlx");
  b.lock.SetUpLockFile(dir / "shared.qlx");
  b.settings.auto_sync = true;
  b.settings.sync_minutes = 3;
  b.lock.UpdateSyncTimer(true);
  ASSERT_TRUE(b.host.Running(kSyncTimer));
  ASSERT_FALSE(a.lock.FileInUse());
  a.lock.ReleaseSyncFile(true);
  b.host.Run(2 * kSyncTickMs, b.lock);
  EXPECT_EQ(b.host.reloads, 0);
  b.host.Run(kSyncTickMs, b.lock);
  EXPECT_EQ(b.host.reloads, 1);
  // The copy now matches the counter: no notice at the next change.
  EXPECT_FALSE(b.lock.FileInUse());
  b.lock.ReleaseSyncFile(false);
  // A reload that cannot be done now is tried again the next minute.
  b.host.reload_allowed = false;
  b.host.Run(3 * kSyncTickMs, b.lock);
  EXPECT_EQ(b.host.reloads, 2);
  b.host.reload_allowed = true;
  b.host.Run(kSyncTickMs, b.lock);
  EXPECT_EQ(b.host.reloads, 3);
  EXPECT_TRUE(b.Texts().empty());

  for (auto [auto_sync, minutes] : {std::pair{true, 0}, std::pair{false, 3}}) {
    User c(9);
    c.settings.auto_sync = auto_sync;
    c.settings.sync_minutes = minutes;
    c.lock.SetUpLockFile(dir / "shared.qlx");
    c.lock.UpdateSyncTimer(true);
    EXPECT_FALSE(c.host.Running(kSyncTimer));
    c.host.timers[kSyncTimer] = {kSyncTickMs, kSyncTickMs};  // a tick left over
    c.host.Run(10 * kSyncTickMs, c.lock);
    EXPECT_EQ(c.host.reloads, 0);
    EXPECT_FALSE(c.host.Running(kSyncTimer));
  }
}

// The network dialog: "Sync Minutes" 0 switches Auto Sync off; switching network mode on asks
// for the companion; a field that is no number is refused with nothing stored.
TEST(NetworkLock, NetworkConsiderationsForm) {
  startup::SettingsRecord settings;
  settings.auto_sync = false;
  TNetworkConsiderations form(settings);
  EXPECT_EQ(form.FormShow(), (NetworkControls{false, false, "10"}));
  EXPECT_FALSE(TNetworkConsiderations::SyncUsable(form.FormShow()));

  const auto refusal = form.OkButtonClick({true, true, "x5"});
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, "minutes");
  EXPECT_FALSE(settings.network_mode);
  EXPECT_FALSE(form.accepted());

  EXPECT_FALSE(form.OkButtonClick({true, true, " 5 "}));
  EXPECT_TRUE(settings.network_mode && settings.auto_sync);
  EXPECT_EQ(settings.sync_minutes, 5);
  EXPECT_TRUE(form.change().network_switched_on);
  EXPECT_TRUE(form.change().auto_sync_switched_on);

  TNetworkConsiderations again(settings);
  EXPECT_FALSE(again.OkButtonClick({true, true, "0"}));
  EXPECT_FALSE(settings.auto_sync);
  EXPECT_EQ(settings.sync_minutes, 0);
  EXPECT_FALSE(again.change().network_switched_on);
}

// A companion that is damaged counts as read with the last values held; one that is no
// regular file (a directory, a FIFO) refuses the change with the reason, and nothing hangs.
TEST(NetworkLock, DamagedOrUnusableCompanion) {
  ::alarm(20);  // a FIFO opened for reading would hang the suite: the alarm fails it instead
  TempDir dir;
  {
    User a(0);
    a.lock.SetUpLockFile(dir / "short.qlx");
    ASSERT_FALSE(a.lock.FileInUse());
    a.lock.ReleaseSyncFile(true);  // counter 2 held in memory
    for (const Bytes& damaged : {Bytes{1, 2, 3}, Bytes{}, Bytes(100, 7)}) {
      testutil::WriteBytes(dir / "short.qla", damaged);
      EXPECT_EQ(a.lock.Look(), SharedFileState::kQuiet);
      EXPECT_EQ(a.lock.record().counter, 2u);
      // Taking the lock writes a whole record again from the values held.
      ASSERT_FALSE(a.lock.FileInUse());
      EXPECT_EQ(OnFile(dir / "short.qla").counter, 2u);
      a.lock.ReleaseSyncFile(false);
      EXPECT_EQ(OnFile(dir / "short.qla").state, store::kLockFree);
    }
    EXPECT_TRUE(a.Texts().empty());
  }
  std::filesystem::create_directory(dir / "folder.qla");
  ASSERT_EQ(::mkfifo((dir / "fifo.qla").c_str(), 0600), 0);
  for (const char* name : {"folder", "fifo"}) {
    User a(0);
    a.lock.SetUpLockFile(dir / (std::string(name) + ".qlx"));
    EXPECT_EQ(a.lock.record(), store::LockRecord{});
    EXPECT_EQ(a.lock.Look(), SharedFileState::kQuiet);
    EXPECT_TRUE(a.lock.FileInUse());
    ASSERT_EQ(a.Texts().size(), 1u);
    const std::string kind = name == std::string("folder") ? "is a directory" : "is a FIFO";
    EXPECT_EQ(a.Texts()[0], "Error: The lock file " + a.lock.companion() + " " + kind +
                                ", so the shared macro file cannot be changed now.");
    EXPECT_FALSE(a.lock.holding());
  }
  ::alarm(0);
}

// Two processes take and give back the lock as fast as they can, through the real record lock
// on a real file. While holding it each adds one to a number in a file (read, then write: two
// holders at once would lose an addition) and marks its presence with a file that only one can
// create. Nothing may be held twice or lost.
TEST(NetworkLock, TwoProcessesNeverHoldTheLockTwice) {
  constexpr int kHolds = 1000;
  TempDir dir;
  const std::string number = dir / "number", inside = dir / "inside";
  testutil::WriteBytes(number, Bytes{'0'});
  {
    User setup(0);
    setup.lock.SetUpLockFile(dir / "shared.qlx");
  }

  auto child = [&](int start_second) {
    posix::PosixRecordLocks locks;
    User user(start_second);
    platform::Platform platform = user.sim.View();
    platform.record_locks = &locks;
    NetworkLock lock(platform, user.settings, user.host);
    lock.SetUpLockFile(dir / "shared.qlx");
    int holds = 0, refused = 0;
    while (holds < kHolds) {
      user.sim.message_boxes.Clear();
      if (lock.FileInUse()) {
        ++refused;
        continue;
      }
      const int mark = ::open(inside.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
      if (mark < 0) _exit(2);  // held twice
      ::close(mark);
      std::ifstream in(number);
      long value = 0;
      in >> value;
      in.close();
      std::ofstream(number, std::ios::trunc) << value + 1;
      ::unlink(inside.c_str());
      lock.ReleaseSyncFile(true);
      ++holds;
      ::sched_yield();  // the other process gets its chance at once
    }
    std::cout << "[ stress   ] process " << ::getpid() << ": " << holds << " holds, " << refused
              << " refusals (busy or changed)" << std::endl;
    _exit(0);
  };

  const auto start = std::chrono::steady_clock::now();
  pid_t pids[2];
  for (int i = 0; i < 2; ++i) {
    pids[i] = ::fork();
    ASSERT_GE(pids[i], 0);
    if (pids[i] == 0) child(10 * i);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the lock was held twice";
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream in(number);
  long value = 0;
  in >> value;
  EXPECT_EQ(value, 2 * kHolds);
  EXPECT_EQ(OnFile(dir / "shared.qla").counter, 1u + 2 * kHolds);
  EXPECT_EQ(OnFile(dir / "shared.qla").state, store::kLockFree);
  std::cout << "[ stress   ] " << 2 * kHolds << " holds in " << seconds << " s\n";
}

}  // namespace
}  // namespace quillomat::management
