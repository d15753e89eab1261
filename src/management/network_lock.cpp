#include "management/network_lock.h"

#include "language/command_dialogs.h"
#include "platform/local_time.h"
#include "platform/message_boxes.h"

namespace quillomat::management {

void NetworkLock::SetUpLockFile(const std::string& macro_file) {
  companion_ = store::CompanionName(macro_file);
  seen_heartbeat_.reset();
  Refresh();
  known_ = record_.counter;
}

void NetworkLock::Refresh() {
  if (companion_.empty()) return;
  const store::CompanionRead read =
      store::ReadLockFile(companion_, platform_.record_locks, kPeekWaitMs);
  // An unusable companion counts as read with the values held: nothing is concluded from it.
  if (read.status != store::CompanionStatus::kOk) return;
  // While this program holds the lock, its own record (with its heartbeat) stays the one kept.
  if (depth_ > 0 && companion_ == held_path_) return;
  record_ = read.record;
}

void NetworkLock::Refuse(const std::string& what) {
  platform_.message_boxes.Show(platform::kErrorTitle,
                               "The lock file " + companion_ + " " + what +
                                   ", so the shared macro file cannot be changed now.");
}

bool NetworkLock::FileInUse() {
  if (!settings_.network_mode) return false;
  if (depth_ > 0) {
    ++depth_;
    return false;
  }
  if (companion_.empty()) return false;

  enum class Outcome { kTaken, kBusy, kChanged } outcome;
  {
    // The read, the check and the write are one step for every user of the file: the record
    // lock is held for that step only, and let go before anything is shown.
    store::LockedCompanion file(companion_, platform_.record_locks, kRecordLockWaitMs);
    if (file.status() == store::LockedCompanion::Status::kBusy) {
      outcome = Outcome::kBusy;
    } else if (!file.usable()) {
      Refuse(file.error());
      return true;
    } else {
      if (auto read = file.Read()) record_ = *read;
      const uint32_t now_ticks = platform_.event_loop.TickCount();
      outcome = Outcome::kTaken;
      if (record_.state == store::kLockHeld) {
        if (seen_heartbeat_ != record_.heartbeat) {
          seen_heartbeat_ = record_.heartbeat;
          seen_at_ = now_ticks;
          outcome = Outcome::kBusy;
        } else if (now_ticks - seen_at_ < kStaleLockMs) {
          outcome = Outcome::kBusy;
        }
        // Otherwise the holder has not shown a sign of life for a minute: it is gone.
      } else if (record_.counter != known_) {
        outcome = Outcome::kChanged;
      }
      if (outcome == Outcome::kTaken) {
        store::LockRecord taken = record_;
        taken.state = store::kLockHeld;
        taken.heartbeat = platform::ToDayCount(platform_.event_loop.Now());
        if (!file.Write(taken)) {
          Refuse(file.error());
          return true;
        }
        record_ = taken;
        seen_heartbeat_.reset();
        taken_counter_ = taken.counter;
        held_path_ = companion_;
        depth_ = 1;
        changed_ = false;
      }
    }
  }
  switch (outcome) {
    case Outcome::kTaken:
      host_.StartNetworkTimer(kNetTimer, kHeartbeatMs);
      return false;
    case Outcome::kBusy:
      platform_.message_boxes.Show(platform::kErrorTitle, kFileInUseText);
      return true;
    case Outcome::kChanged:
      platform_.message_boxes.Show(kNetworkNoticeTitle, kFileChangedText);
      // The user repeats the command on the fresh file.
      if (host_.ReloadSharedFile()) known_ = record_.counter;
      return true;
  }
  return true;
}

void NetworkLock::ReleaseSyncFile(bool changed) {
  if (depth_ == 0) return;
  changed_ = changed_ || changed;
  if (--depth_ > 0) return;
  host_.StopNetworkTimer(kNetTimer);
  store::LockedCompanion file(held_path_, platform_.record_locks, kReleaseLockWaitMs);
  std::optional<store::LockRecord> read = file.usable() ? file.Read() : std::nullopt;
  const store::LockRecord on_file = read ? *read : record_;
  store::LockRecord released = on_file;
  released.counter = on_file.counter + (changed_ ? 1 : 0);
  // A holder that took the lock over meanwhile (this program was silent for a minute) keeps
  // it; the change is counted all the same.
  if (on_file.state == store::kLockHeld && on_file.heartbeat == record_.heartbeat) {
    released.state = store::kLockFree;
  }
  if (!file.Write(released)) {
    platform_.message_boxes.Show(
        platform::kErrorTitle,
        "The lock file " + held_path_ + " " + file.error() +
            ", so the shared macro file stays locked; other users can take it over in a minute.");
    return;
  }
  // The copy is current unless someone else changed the file while the lock was not ours.
  if (held_path_ == companion_) {
    if (on_file.counter == taken_counter_) known_ = released.counter;
    record_ = released;
  }
}

void NetworkLock::NetTimerTimer() {
  if (depth_ == 0) {
    host_.StopNetworkTimer(kNetTimer);
    return;
  }
  store::LockedCompanion file(held_path_, platform_.record_locks, kRecordLockWaitMs);
  if (!file.usable()) return;  // the next beat tries again
  store::LockRecord beat = file.Read().value_or(record_);
  // A lock that another user has taken over is not this program's to keep alive.
  if (beat.state != store::kLockHeld || beat.heartbeat != record_.heartbeat) return;
  beat.heartbeat = platform::ToDayCount(platform_.event_loop.Now());
  if (file.Write(beat)) record_ = beat;
}

void NetworkLock::UpdateSyncTimer(bool reset_count) {
  if (reset_count) minutes_ = 0;
  if (settings_.network_mode && settings_.auto_sync && settings_.sync_minutes > 0) {
    host_.StartNetworkTimer(kSyncTimer, kSyncTickMs);
  } else {
    host_.StopNetworkTimer(kSyncTimer);
  }
}

void NetworkLock::SyncTimerTimer() {
  if (!settings_.network_mode || !settings_.auto_sync || settings_.sync_minutes <= 0) {
    host_.StopNetworkTimer(kSyncTimer);
    return;
  }
  if (++minutes_ < settings_.sync_minutes) return;
  // Not while this program changes the file, nor while macro numbers are held: the next minute
  // tries again.
  if (depth_ > 0) return;
  Refresh();
  const uint32_t counter = record_.counter;
  if (!host_.ReloadSharedFile()) return;
  minutes_ = 0;
  known_ = counter;
}

SharedFileState NetworkLock::Look() {
  Refresh();
  if (record_.counter != known_) return SharedFileState::kChangedElsewhere;
  const bool mine = depth_ > 0 && held_path_ == companion_;
  if (record_.state == store::kLockHeld && !mine) return SharedFileState::kHeldElsewhere;
  return SharedFileState::kQuiet;
}

bool NetworkLock::ReloadIfChangedElsewhere(bool announce) {
  if (!settings_.network_mode || companion_.empty()) return false;
  if (Look() != SharedFileState::kChangedElsewhere) return false;
  const uint32_t counter = record_.counter;
  if (announce) platform_.message_boxes.Show(kNetworkNoticeTitle, kFileChangedText);
  if (!host_.ReloadSharedFile()) return announce;
  known_ = counter;
  return true;
}

NetworkControls TNetworkConsiderations::FormShow() const {
  return {settings_.network_mode, settings_.auto_sync, std::to_string(settings_.sync_minutes)};
}

std::optional<platform::FormRefusal> TNetworkConsiderations::OkButtonClick(
    const NetworkControls& controls) {
  const std::optional<int> minutes = language::WholeNumber(controls.minutes);
  if (!minutes || *minutes < 0 || *minutes > 99) {
    return platform::FormRefusal{platform::kErrorTitle, kInvalidMinutes, "minutes"};
  }
  change_ = {};
  change_.network_switched_on = controls.file_locking && !settings_.network_mode;
  const bool auto_sync = controls.auto_sync && *minutes != 0;
  change_.auto_sync_switched_on = auto_sync && !settings_.auto_sync;
  settings_.network_mode = controls.file_locking;
  settings_.auto_sync = auto_sync;
  settings_.sync_minutes = *minutes;
  accepted_ = true;
  return std::nullopt;
}

}  // namespace quillomat::management
