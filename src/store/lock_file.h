#pragma once

// The companion lock file of a shared macro file: one 14-byte record beside it that every user
// of the file reads and writes. Offset 0: the change counter (32 bits, raised by one after each
// committed change); 4: the lock state (16 bits, 1 held, 2 free); 6: the holder's heartbeat
// (8-byte double, days since 30 December 1899), written when the lock is taken and every 30 s
// while it is held. All little-endian.
//
// Taking the lock is a read-check-write. So that two users can never both read "free" and
// both take it, the read-check-write runs under an advisory record lock on the companion
// (platform::RecordLocks), held for that step only, never while the user is asked anything.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/durable_file.h"
#include "platform/record_lock.h"

namespace quillomat::store {

inline constexpr size_t kLockRecordSize = 14;
inline constexpr uint16_t kLockHeld = 1;
inline constexpr uint16_t kLockFree = 2;

struct LockRecord {
  uint32_t counter = 1;
  uint16_t state = kLockFree;
  double heartbeat = 0;

  void ToBytes(uint8_t* out) const;
  static LockRecord FromBytes(const uint8_t* in);
  bool operator==(const LockRecord&) const = default;
};

// The macro file's path with its last three characters replaced by "QLA" ("qla" when they hold
// lower-case letters and no capitals, so "work.qlx" gets "work.qla").
std::string CompanionName(const std::string& macro_file);

enum class CompanionStatus {
  kOk,          // the record was read (or, for a missing companion, created)
  kDamaged,     // a regular file of another size than one record
  kUnreadable,  // not a regular file, or it cannot be opened, read or created
};

struct CompanionRead {
  CompanionStatus status = CompanionStatus::kOk;
  LockRecord record;  // kOk only
  std::string error;  // otherwise: what is wrong, as a message part ("is a directory")
  bool created = false;
};

// Reads the record under a shared record lock (waiting at most timeout_ms; after that, or
// without a lock service, it reads without one). A missing companion is created holding
// counter 1 and state free. Never follows a FIFO or opens a device.
CompanionRead ReadLockFile(const std::string& path, platform::RecordLocks* locks, int timeout_ms);

// The companion open for one read-check-write, with the exclusive record lock held until it
// goes out of scope. A missing companion is created empty first (Read then reports kDamaged
// with size 0, and the caller starts from its own values).
class LockedCompanion {
 public:
  enum class Status {
    kLocked,    // the record lock is held
    kUnlocked,  // the file system keeps no record locks: open, but without one
    kBusy,      // another user held the record lock for the whole wait
    kUnusable,  // it cannot be opened for writing (error says why)
  };

  LockedCompanion(const std::string& path, platform::RecordLocks* locks, int timeout_ms);
  ~LockedCompanion();
  LockedCompanion(const LockedCompanion&) = delete;
  LockedCompanion& operator=(const LockedCompanion&) = delete;

  Status status() const { return status_; }
  bool usable() const { return status_ == Status::kLocked || status_ == Status::kUnlocked; }
  const std::string& error() const { return error_; }
  // The record, or nothing when the file is not exactly one record long (damaged, or just
  // created): the caller then goes on from the values it last read.
  std::optional<LockRecord> Read();
  // Writes the record in place and cuts the file to one record. False (error set) on failure.
  bool Write(const LockRecord& record);

 private:
  platform::RecordLocks* locks_;
  platform::UniqueFd fd_;
  Status status_ = Status::kUnusable;
  std::string error_;
};

}  // namespace quillomat::store
