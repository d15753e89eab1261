#pragma once

// Sharing one macro file between users: the companion lock file's protocol (who may change the
// file now, and whether the loaded copy is stale), its heartbeat, Auto Sync, and the "Network
// Considerations" form that edits the three settings.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms.h"
#include "platform/platform.h"
#include "startup/settings.h"
#include "store/lock_file.h"

namespace quillomat::management {

// The main window's timers for the protocol (ids apart from the window's other timers).
inline constexpr int kNetTimer = 20;   // heartbeat, while this program holds the lock
inline constexpr int kSyncTimer = 21;  // Auto Sync's minute tick
inline constexpr int kHeartbeatMs = 30000;
inline constexpr int kSyncTickMs = 60000;
// A holder whose heartbeat has not changed for this long is taken to be gone.
inline constexpr uint32_t kStaleLockMs = 60000;
// The longest wait for another user's read-check-write of the companion (it lasts a moment).
inline constexpr int kRecordLockWaitMs = 2000;
// A look at the companion (every second, and before hot keys) waits less: what it cannot read
// now it reads at the next look.
inline constexpr int kPeekWaitMs = 200;
inline constexpr int kReleaseLockWaitMs = 5000;

inline constexpr char kNetworkNoticeTitle[] = "Notice";
inline constexpr char kFileInUseText[] =
    "Macro File in use by another user.  Please try again later.";
inline constexpr char kFileChangedText[] =
    "Macro File has changed by another user.  Changed macro file will be reloaded after "
    "clicking \"ok\".";

// What the protocol asks of the main window.
class NetworkHost {
 public:
  virtual ~NetworkHost() = default;
  // Reads the macro file again with everything that depends on it (hot-key flags, list and its
  // selection, buttons, schedule, tray menu); false when that cannot be done now, because a
  // capture, a dialog, a playing macro or a popup menu holds macro numbers.
  virtual bool ReloadSharedFile() = 0;
  // The window's repeating timers kNetTimer and kSyncTimer.
  virtual void StartNetworkTimer(int id, int interval_ms) = 0;
  virtual void StopNetworkTimer(int id) = 0;
};

// What a look at the companion found.
enum class SharedFileState {
  kQuiet,             // the loaded copy is current and nobody else holds the lock
  kChangedElsewhere,  // another user has committed a change since the copy was loaded
  kHeldElsewhere,     // another user holds the lock (is changing the file now)
};

// One program's side of the protocol. Times come from the event loop: heartbeats from its wall
// clock, the stale-lock minute from its tick counter, so it runs on virtual time in tests.
class NetworkLock {
 public:
  NetworkLock(platform::Platform platform, startup::SettingsRecord& settings, NetworkHost& host)
      : platform_(platform), settings_(settings), host_(host) {}

  // The companion of that macro file becomes the one used; its record is read (a missing one is
  // created) and the loaded copy counts as matching its counter.
  void SetUpLockFile(const std::string& macro_file);
  // Before a change of the macro file: true (busy) when the change must not go ahead; the user
  // has been told why. False when network mode is off or the lock is now this program's. A
  // change made while the lock is already held (one command inside another) shares it.
  bool FileInUse();
  // After the change that FileInUse allowed: gives the lock back, raising the change counter
  // when changed. Nothing when this program does not hold the lock.
  void ReleaseSyncFile(bool changed);
  void NetTimerTimer();
  void SyncTimerTimer();
  // Starts or stops Auto Sync's timer as the settings say; reset_count starts its minutes anew.
  void UpdateSyncTimer(bool reset_count);

  // Reads the companion (its values are kept; an unusable one leaves the last values) and says
  // what it shows.
  SharedFileState Look();
  // After another user's committed change: the file is read again (after the notice when
  // announce) and true returned. False when the copy is current or cannot be reloaded now.
  bool ReloadIfChangedElsewhere(bool announce);

  bool holding() const { return depth_ > 0; }
  const std::string& companion() const { return companion_; }
  uint32_t known_counter() const { return known_; }
  const store::LockRecord& record() const { return record_; }
  int sync_minutes_counted() const { return minutes_; }

 private:
  // The last values read, updated from the companion when it can be read.
  void Refresh();
  void Refuse(const std::string& what);

  platform::Platform platform_;
  startup::SettingsRecord& settings_;
  NetworkHost& host_;

  std::string companion_;
  store::LockRecord record_;  // as last read or written
  uint32_t known_ = 1;        // the counter that the loaded copy of the file corresponds to
  // The heartbeat last seen from another holder, and the tick count when it was first seen.
  std::optional<double> seen_heartbeat_;
  uint32_t seen_at_ = 0;
  int depth_ = 0;               // commands under way that hold the lock
  bool changed_ = false;        // one of them changed the file
  std::string held_path_;       // the companion whose lock is held
  uint32_t taken_counter_ = 0;  // its counter when the lock was taken
  int minutes_ = 0;             // Auto Sync's minutes since the last reload
};

// "Network Considerations": the two check boxes and the minutes field.
struct NetworkControls {
  bool file_locking = false;  // "&File Locking of Macro Files": "Network Mode"
  bool auto_sync = false;     // "&Automatic Synchronization Updating": "Auto Sync"
  std::string minutes;        // "Synchronize every" ... "minutes": "Sync Minutes"

  bool operator==(const NetworkControls&) const = default;
};

// What closing the form changed, for the caller to follow.
struct NetworkChange {
  bool network_switched_on = false;    // the companion is to be set up
  bool auto_sync_switched_on = false;  // the minute count starts anew
};

class TNetworkConsiderations {
 public:
  static constexpr char kCaption[] = "Network Considerations";
  static constexpr int kMaxMinutesLength = 2;
  static constexpr char kInvalidMinutes[] = "Invalid number of minutes specified.";

  explicit TNetworkConsiderations(startup::SettingsRecord& settings) : settings_(settings) {}

  NetworkControls FormShow() const;
  // The second check box and the field are usable only while file locking is checked.
  static bool SyncUsable(const NetworkControls& controls) { return controls.file_locking; }
  // "&Ok": stores the settings; minutes of 0 switch Auto Sync off. A field that is not a whole
  // number from 0 to 99 is refused and nothing is stored.
  std::optional<platform::FormRefusal> OkButtonClick(const NetworkControls& controls);
  bool accepted() const { return accepted_; }
  const NetworkChange& change() const { return change_; }

 private:
  startup::SettingsRecord& settings_;
  bool accepted_ = false;
  NetworkChange change_;
};

}  // namespace quillomat::management
