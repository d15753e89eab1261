// The live objects of a running instance (shared blocks, mutexes, the instance marker) in the
// user's runtime folder, with real files: keyed by X server, refused in a folder that is not
// the user's own, never used through a planted entry, and never left held by a crash.

#include "platform/posix/posix_named_objects.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/posix/posix_single_instance.h"
#include "platform/posix/runtime_folder.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_platform.h"
#include "startup/program.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;
using posix::DisplayKey;
using posix::PosixNamedObjects;
using posix::PosixSingleInstance;
using posix::RuntimePlace;

// This uid receives the folders and files in the root-only cases, and it is quoted in the expected
// error text.
constexpr uid_t kOtherUser = 65534;

// Local forms of display 1 all give "_1": a leading zero and a screen number are dropped. A host
// equal to the machine's own name, in any case, counts as local. Other hosts are lowercased and
// their ':' escaped. Text that is not a display name is percent-escaped whole, '_' included, so it
// cannot look like a host key or contain '/'.
TEST(DisplayKey, NamesTheServerNotTheText) {
  const struct {
    const char* display;
    const char* key;
  } cases[] = {
      // This machine's display 1, however it is reached and whichever screen.
      {":1", "_1"},
      {":1.0", "_1"},
      {":01.2", "_1"},
      {"unix:1", "_1"},
      {"unix/:1", "_1"},
      {"localhost:1", "_1"},
      {"tcp/localhost:1.0", "_1"},
      {"127.0.0.1:1", "_1"},
      {"[::1]:1", "_1"},
      {"desk7:1", "_1"},  // the machine's own name
      {":0", "_0"},
      {":10", "_10"},
      // Other machines' servers.
      {"other:1", "other_1"},
      {"Other.example:1.0", "other.example_1"},
      {"[fe80::2]:1", "fe80%3A%3A2_1"},
      // Not display names: kept apart, and never a path.
      {"", "none"},
      {":1x", "%3A1x"},
      {"/tmp/x:0", "%2Ftmp%2Fx%3A0"},
      {"a_1", "a%5F1"},
  };
  // "Desk7" is passed as this machine's own name.
  for (const auto& c : cases) EXPECT_EQ(DisplayKey(c.display, "Desk7"), c.key) << c.display;
}

// Each test gets a folder named by process id and test name, cleared first of anything an earlier
// run left.
class RuntimeFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) /
            ("runtime_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A folder of this user, mode 0700.
  fs::path PrivateFolder(const std::string& name) {
    const fs::path folder = root_ / name;
    fs::create_directory(folder);
    // The mode is set after creation, because the mode given at creation is reduced by the umask.
    chmod(folder.c_str(), 0700);
    return folder;
  }
  // With an empty machine name, only the local spellings of a display count as this machine.
  static RuntimePlace Place(const fs::path& folder, bool fallback, const char* display = ":5") {
    return {folder.string(), fallback, DisplayKey(display, "")};
  }
  static std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

// Each case builds a bad runtime folder and starts the program with the real named objects but
// simulated everything else. The start must fail fatally with exactly one System Error box naming
// the problem. Nothing may appear in the folder afterwards.
TEST_F(RuntimeFolderTest, AFolderThatIsNotTheUsersOwnIsRefusedByName) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const struct {
    const char* what;
    bool fallback;
    std::function<void(const fs::path&)> make;
    const char* wrong;
  } cases[] = {
      {"the /tmp folder, made first by another user", true,
       [](const fs::path& f) {
         fs::create_directory(f);
         chmod(f.c_str(), 0700);
         ASSERT_EQ(chown(f.c_str(), kOtherUser, kOtherUser), 0);
       },
       " belongs to another user (uid 65534)."},
      {"a runtime folder of another user", false,
       [](const fs::path& f) {
         fs::create_directory(f);
         chmod(f.c_str(), 0700);
         ASSERT_EQ(chown(f.c_str(), kOtherUser, kOtherUser), 0);
       },
       " belongs to another user (uid 65534)."},
      {"a folder everybody may write in", true,
       [](const fs::path& f) {
         fs::create_directory(f);
         chmod(f.c_str(), 0777);
       },
       " has mode 0777; it must be 0700, open to its owner only."},
      {"a link to a private folder", true,
       [this](const fs::path& f) { fs::create_directory_symlink(PrivateFolder("target"), f); },
       " is a symbolic link."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root_ / "run";
    fs::remove_all(folder);
    fs::remove_all(root_ / "target");
    c.make(folder);
    const std::string problem = "The runtime folder " + folder.string() + c.wrong;

    sim::SimPlatform sim;
    PosixNamedObjects objects(Place(folder, c.fallback));
    platform::Platform platform = sim.View();
    // Only the named objects are real; the message box and the hook library come from the
    // simulation.
    startup::Program program(
        {platform.event_loop, platform.message_boxes, platform.input, platform.windows,
         platform.processes, platform.shell, platform.sound, platform.clipboard, objects,
         platform.single_instance, platform.locale},
        {(root_ / "home").string(), (root_ / "QUILX.INI").string()},
        [&sim](uint8_t*) { return std::make_unique<sim::SimHookLibrary>(&sim.event_loop); }, {});
    EXPECT_EQ(program.Start(), startup::kExitFatal);
    ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
    EXPECT_EQ(sim.message_boxes.shown()[0].title, "System Error");
    EXPECT_EQ(sim.message_boxes.shown()[0].text, problem + "  Quillomat will terminate.");

    // Nothing is made there, whoever asks.
    EXPECT_EQ(objects.CreateBlock("QLBA1KGR", 64), nullptr);
    EXPECT_EQ(objects.CreateMutex("QL88aveR"), nullptr);
    PosixSingleInstance marker(Place(folder, c.fallback));
    marker.Claim();
    // For the link case, the folder it points at is checked, since that is where files would land.
    EXPECT_TRUE(Entries(fs::is_symlink(folder) ? root_ / "target" : folder).empty());
  }
}

// Under umask 0277 a plain mkdir would give 0500; the result must still be exactly 0700 and usable
// for blocks.
TEST_F(RuntimeFolderTest, AMissingFallbackFolderIsMadePrivate) {
  const mode_t old_mask = umask(0277);  // a umask that would leave the owner no write access
  PosixNamedObjects objects(Place(root_ / "run", true));
  EXPECT_EQ(objects.Problem(), "");
  umask(old_mask);
  struct stat st {};
  ASSERT_EQ(lstat((root_ / "run").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_NE(objects.CreateBlock("QLBA1KGR", 64), nullptr);
}

// An entry is planted at each object's path before use: a link, a foreign or hard-linked file, or
// a pipe. The outside file must keep its bytes. The path must end as a regular file of ours with
// one link, and a block must start zeroed.
TEST_F(RuntimeFolderTest, APlantedEntryIsReplacedNeverFollowedOrUsed) {
  const fs::path folder = PrivateFolder("run");
  const fs::path outside = root_ / "outside";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> plant;
  } plants[] = {
      {"a symbolic link to a file", [&](const fs::path& at) { fs::create_symlink(outside, at); }},
      {"a file of another user",
       [&](const fs::path& at) {
         fs::copy_file(outside, at);
         // Without root the copy stays this user's, and only the copy itself is planted.
         if (geteuid() == 0) {
           ASSERT_EQ(chown(at.c_str(), kOtherUser, kOtherUser), 0);
         }
       }},
      {"a second name of another file",
       [&](const fs::path& at) { fs::create_hard_link(outside, at); }},
      {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
  };
  const std::string kept(64, 'k');
  for (const auto& plant : plants) {
    for (const char* object : {"QLBA1KGR", "QL88aveR", "lock"}) {
      SCOPED_TRACE(std::string(plant.what) + " at " + object);
      fs::remove_all(folder);
      PrivateFolder("run");
      fs::remove(outside);
      std::ofstream(outside, std::ios::binary) << kept;
      // The file name is "quillomat-", the display key "_5" of the default ":5", then the object
      // name.
      const fs::path at = folder / ("quillomat-_5." + std::string(object));
      plant.plant(at);

      PosixNamedObjects objects(Place(folder, false));
      PosixSingleInstance marker(Place(folder, false));
      // The lock must still be claimable once, and a second claim must fail.
      if (std::string(object) == "lock") {
        EXPECT_TRUE(marker.Claim());
        EXPECT_FALSE(PosixSingleInstance(Place(folder, false)).Claim());
      } else if (std::string(object) == "QL88aveR") {
        EXPECT_NE(objects.CreateMutex(object), nullptr);
      } else {
        auto block = objects.CreateBlock(object, 64);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block->Data()), 64), std::string(64, '\0'));
        // Writing 'w' through the block shows it is not mapped onto the outside file, which is
        // read again below.
        std::fill_n(block->Data(), 64, 'w');
      }
      EXPECT_EQ(Read(outside), kept);
      struct stat st {};
      ASSERT_EQ(lstat(at.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_uid, geteuid());
      EXPECT_EQ(st.st_nlink, 1u);
    }
  }
}

// Spellings of the same server share one lock and one set of blocks; another display gets its own
// of each.
TEST_F(RuntimeFolderTest, OneServerHasOneInstanceAndOneSetOfBlocks) {
  const fs::path folder = PrivateFolder("run");
  PosixSingleInstance first(Place(folder, false, ":7"));
  EXPECT_EQ(first.LockPath(), (folder / "quillomat-_7.lock").string());
  ASSERT_TRUE(first.Claim());
  for (const char* same : {":7.0", "unix:7", "localhost:7.1"}) {
    EXPECT_FALSE(PosixSingleInstance(Place(folder, false, same)).Claim()) << same;
  }
  PosixSingleInstance other(Place(folder, false, ":8"));
  EXPECT_TRUE(other.Claim());
  // Once released, the lock can be claimed again through a different spelling of display 7.
  first.Release();
  EXPECT_TRUE(PosixSingleInstance(Place(folder, false, ":7.0")).Claim());

  PosixNamedObjects seven(Place(folder, false, ":7")), seven_again(Place(folder, false, ":7.0")),
      eight(Place(folder, false, ":8"));
  auto a = seven.CreateBlock("QLBA1KGR", 16);
  auto b = seven_again.CreateBlock("QLBA1KGR", 16);
  auto c = eight.CreateBlock("QLBA1KGR", 16);
  ASSERT_TRUE(a && b && c);
  a->Data()[3] = 42;
  EXPECT_EQ(b->Data()[3], 42);
  EXPECT_EQ(c->Data()[3], 0);
}

// A child claims the lock, a block and a mutex, then reports over a pipe. While it lives, a
// restart cannot claim the lock. After SIGKILL, with no cleanup by the child, the claim succeeds,
// the mutex can be made, and the block still holds the child's 7.
TEST_F(RuntimeFolderTest, AnInstanceKilledHoldingEverythingBlocksNoRestart) {
  const fs::path folder = PrivateFolder("run");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PosixSingleInstance marker(Place(folder, false));
    PosixNamedObjects objects(Place(folder, false));
    auto block = objects.CreateBlock("QLBA1KGR", 16);
    auto mutex = objects.CreateMutex("QL88aveR");
    // _exit leaves the child without running gtest's or the parent's teardown.
    if (!marker.Claim() || !block || !mutex) _exit(1);
    block->Data()[0] = 7;
    (void)!write(ready[1], "r", 1);
    // The child keeps everything held until it is killed.
    for (;;) pause();
  }
  // With its write end closed, the parent's read returns end of file if the child fails, instead
  // of blocking.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  PosixSingleInstance restart(Place(folder, false));
  EXPECT_FALSE(restart.Claim());
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  EXPECT_TRUE(restart.Claim());
  PosixNamedObjects objects(Place(folder, false));
  EXPECT_NE(objects.CreateMutex("QL88aveR"), nullptr);
  auto block = objects.CreateBlock("QLBA1KGR", 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Data()[0], 7);  // opened as it was left
}

}  // namespace
}  // namespace quillomat
