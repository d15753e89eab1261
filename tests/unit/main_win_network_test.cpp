// The main window in network mode: its commands take the shared file's lock through the one
// hand-off, another user's change is announced and read in, a silent holder is taken over, a
// hot key reads a change in quietly, a capture holds the lock to its end, and Options > Network.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "macro_file_test_util.h"
#include "main_win_test_util.h"
#include "management/network_lock.h"
#include "startup/settings_file.h"
#include "store/lock_file.h"

namespace quillomat::management {
namespace {

namespace fs = std::filesystem;

class NetworkMainWinTest : public testutil::MainWinFixture {
 protected:
  NetworkMainWinTest() : MainWinFixture("network") {}

  void Start(std::vector<std::string> arguments = {"/N"}) {
    StartProgram(std::move(arguments));
    program_->settings().capture_prompt = false;
    program_->settings().capture_time = false;
    CreateWindow();
    main_win_->FormShow();
  }
  std::string Companion() const { return store::CompanionName(program_->settings().current_file); }
  store::LockRecord OnFile() const {
    const testutil::Bytes bytes = testutil::ReadBytes(Companion());
    if (bytes.size() != store::kLockRecordSize) return {0, 0, 0};
    return store::LockRecord::FromBytes(bytes.data());
  }
  void PutOnFile(const store::LockRecord& record) {
    testutil::Bytes bytes(store::kLockRecordSize);
    record.ToBytes(bytes.data());
    testutil::WriteBytes(Companion(), bytes);
  }
  // Another user adds a macro and commits it: the record at the end, the counter raised.
  void OtherUserAdds(const std::string& nickname) {
    store::MacroRecord macro;
    macro.nickname.Set(nickname);
    macro.activation.Set(40);
    macro.scope.Set(store::kScopeGlobal);
    macro.active = 1;
    macro.SetText("x");
    std::ofstream(program_->settings().current_file, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(testutil::ToBytes(macro).data()),
               store::kMacroRecordSize);
    store::LockRecord record = OnFile();
    ++record.counter;
    PutOnFile(record);
  }
  // A macro of this user's own, written before anyone shares the file.
  int AddOwnMacro() {
    store::MacroRecord macro;
    macro.nickname.Set("Mine");
    macro.activation.Set(41);
    macro.scope.Set(store::kScopeGlobal);
    macro.active = 1;
    macro.SetText("y");
    const int n = program_->macro_file().WriteMacro(-1, macro);
    main_win_->FillList();
    main_win_->RowClick(n);
    return n;
  }
  bool Active(int n) {
    store::MacroRecord record;
    return program_->macro_file().ReadMacro(n, record) && record.active == 1;
  }
};

const std::string kInUse = std::string("Error: ") + kFileInUseText;
const std::string kChanged = std::string("Notice: ") + kFileChangedText;

TEST_F(NetworkMainWinTest, SwitchSetsUpTheCompanionAndAutoSync) {
  Start();
  EXPECT_TRUE(program_->settings().network_mode);
  EXPECT_EQ(OnFile(), (store::LockRecord{1, store::kLockFree, 0}));
  EXPECT_EQ(view_.timers[kSyncTimer], kSyncTickMs);
  EXPECT_TRUE(view_.commands.network.enabled);
  EXPECT_EQ(view_.commands.network.text, "&Network");
}

TEST_F(NetworkMainWinTest, OffLeavesNoCompanion) {
  Start({});
  main_win_->RowClick(1);
  main_win_->DoActivate();
  EXPECT_FALSE(fs::exists(Companion()));
  EXPECT_FALSE(view_.timers.count(kSyncTimer));
}

// Another user's committed change: the next command is not done; the notice, the file read
// again (the new macro in the list); the repeated command is done and counted.
TEST_F(NetworkMainWinTest, CommandAfterAnotherUsersChangeIsRefusedAndTheFileReadAgain) {
  Start();
  const int n = AddOwnMacro();
  const size_t rows = view_.rows.size();
  // While the other user's change is on its way, the watch of the file leaves it alone.
  OtherUserAdds("Theirs");
  main_win_->OnTimer(kFileCheckTimer);
  EXPECT_EQ(view_.rows.size(), rows);
  EXPECT_TRUE(Messages().empty());

  main_win_->DoActivate();
  EXPECT_EQ(Messages(), std::vector<std::string>{kChanged});
  ASSERT_EQ(view_.rows.size(), rows + 1);
  EXPECT_TRUE(Active(n));
  EXPECT_EQ(main_win_->selected_macro(), n);
  EXPECT_EQ(OnFile().counter, 2u);
  EXPECT_EQ(OnFile().state, store::kLockFree);

  main_win_->DoActivate();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(Active(n));
  EXPECT_EQ(OnFile().counter, 3u);
  EXPECT_EQ(OnFile().state, store::kLockFree);
  EXPECT_FALSE(view_.timers.count(kNetTimer));
}

// A holder that shows no sign of life for a minute is taken over; until then nothing changes.
TEST_F(NetworkMainWinTest, BusyFileRefusesTheCommandUntilTheHolderIsStale) {
  Start();
  const int n = AddOwnMacro();
  PutOnFile({1, store::kLockHeld, 46000.25});
  main_win_->DoActivate();
  sim_.event_loop.Advance(kStaleLockMs - 1000);
  main_win_->DoActivate();
  EXPECT_EQ(Messages(), (std::vector<std::string>{kInUse, kInUse}));
  EXPECT_TRUE(Active(n));
  sim_.event_loop.Advance(1000);
  main_win_->DoActivate();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(Active(n));
  EXPECT_EQ(OnFile().counter, 2u);
  EXPECT_EQ(OnFile().state, store::kLockFree);
}

// Before a hot key plays, another user's change is read in without a word.
TEST_F(NetworkMainWinTest, HotKeyCheckReadsAChangeInQuietly) {
  Start();
  const size_t rows = view_.rows.size();
  EXPECT_FALSE(main_win_->ReloadIfChanged());
  OtherUserAdds("Theirs");
  EXPECT_TRUE(main_win_->ReloadIfChanged());
  EXPECT_EQ(view_.rows.size(), rows + 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(main_win_->ReloadIfChanged());
}

// A quick capture takes the lock when it starts and gives it back, counted, when it ends.
TEST_F(NetworkMainWinTest, CaptureHoldsTheLockToItsEnd) {
  Start();
  main_win_->StartCapture1Click();
  ASSERT_TRUE(main_win_->capture().InProgress());
  EXPECT_EQ(OnFile().state, store::kLockHeld);
  EXPECT_EQ(view_.timers[kNetTimer], kHeartbeatMs);
  main_win_->EndCapture1Click();
  EXPECT_FALSE(main_win_->capture().InProgress());
  EXPECT_EQ(OnFile().state, store::kLockFree);
  EXPECT_EQ(OnFile().counter, 2u);
  EXPECT_FALSE(view_.timers.count(kNetTimer));

  // A busy file refuses the capture (the lock check tells why) and adds nothing.
  PutOnFile({2, store::kLockHeld, 46000.25});
  const int count = program_->index().Count();
  main_win_->StartCapture1Click();
  EXPECT_FALSE(main_win_->capture().InProgress());
  EXPECT_EQ(program_->index().Count(), count);
  EXPECT_EQ(Messages(), std::vector<std::string>{kInUse});
}

TEST_F(NetworkMainWinTest, NetworkDialogStoresAndFollowsItsSettings) {
  Start({});
  view_.on_network = [](TNetworkConsiderations&) {};  // cancelled
  main_win_->NetworkClick();
  EXPECT_FALSE(fs::exists(paths_.settings_file));

  view_.on_network = [](TNetworkConsiderations& form) {
    ASSERT_FALSE(form.OkButtonClick({true, true, "4"}));
  };
  main_win_->NetworkClick();
  EXPECT_TRUE(fs::exists(Companion()));
  EXPECT_EQ(view_.timers[kSyncTimer], kSyncTickMs);
  startup::SettingsRecord saved;
  startup::LoadSettings(paths_.settings_file, paths_.program_dir, saved);
  EXPECT_TRUE(saved.network_mode);
  EXPECT_EQ(saved.sync_minutes, 4);

  view_.on_network = [](TNetworkConsiderations& form) {
    ASSERT_FALSE(form.OkButtonClick({true, true, "0"}));
  };
  main_win_->NetworkClick();
  EXPECT_FALSE(view_.timers.count(kSyncTimer));
  EXPECT_FALSE(program_->settings().auto_sync);
}

TEST_F(NetworkMainWinTest, BrowseModeHoldsOffTheNetworkDialog) {
  Start({"/B"});
  EXPECT_FALSE(view_.commands.network.enabled);
  int opened = 0;
  view_.on_network = [&](TNetworkConsiderations&) { ++opened; };
  main_win_->NetworkClick();
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace quillomat::management
