/*
 * Reads and writes the 14-byte record of a macro file's companion lock file, in a fixed
 * little-endian layout that does not depend on the host. ReadLockFile takes a quick look under a
 * shared record lock, while LockedCompanion keeps the file open under the exclusive lock for one
 * read-check-write and releases it on destruction. A missing companion is created through
 * OpenCompanion, which tolerates another user creating it at the same moment, and is filled with
 * the default record under the exclusive lock.
 */
#include "store/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/outside_file.h"

namespace quillomat::store {

namespace {

// Writes the low bytes of value, least significant first: a counter of 258 in 4 bytes becomes 02
// 01 00 00.
void PutLe(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLe(const uint8_t* at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return value;
}

// Opens the companion as a regular file with the given flags; a missing one is created first
// (0666 less the umask) when create is set. A FIFO, device or directory is refused unopened.
platform::OutsideFile OpenCompanion(const std::string& path, int flags, bool create) {
  platform::OutsideFile file = platform::OpenOutsideFile(path, flags);
  if (file.status != platform::OutsideStatus::kMissing || !create) return file;
  // O_EXCL lets exactly one creator succeed, and O_NOFOLLOW refuses a symbolic link at the path.
  // The descriptor is closed at once and the file reopened through OpenOutsideFile, so the
  // regular-file checks apply to the result too.
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    file.status = platform::OutsideStatus::kRefused;
    file.error = std::string("cannot be created (") + std::strerror(errno) + ")";
    return file;
  }
  // Another user may have created it meanwhile: whoever did, it is opened as it is now.
  return platform::OpenOutsideFile(path, flags);
}

std::string SizeProblem(int64_t size) {
  return "holds " + platform::SizeText(static_cast<size_t>(size)) + " instead of " +
         platform::SizeText(kLockRecordSize);
}

}  // namespace

void LockRecord::ToBytes(uint8_t* out) const {
  PutLe(out, counter, 4);
  PutLe(out + 4, state, 2);
  uint64_t bits = 0;
  // The double's bit pattern is copied whole, so the heartbeat comes back bit for bit through
  // FromBytes.
  std::memcpy(&bits, &heartbeat, sizeof bits);
  PutLe(out + 6, bits, 8);
}

LockRecord LockRecord::FromBytes(const uint8_t* in) {
  LockRecord record;
  record.counter = static_cast<uint32_t>(GetLe(in, 4));
  record.state = static_cast<uint16_t>(GetLe(in + 4, 2));
  const uint64_t bits = GetLe(in + 6, 8);
  std::memcpy(&record.heartbeat, &bits, sizeof bits);
  return record;
}

std::string CompanionName(const std::string& macro_file) {
  // A path shorter than three characters is replaced whole, so "ab" gives "qla". Any capital among
  // the last three, or no letters at all, gives capitals: "work.Qlx" and "x.123" both end in
  // "QLA".
  const size_t keep = macro_file.size() >= 3 ? macro_file.size() - 3 : 0;
  bool lower = false, upper = false;
  for (size_t i = keep; i < macro_file.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(macro_file[i]);
    lower = lower || std::islower(c);
    upper = upper || std::isupper(c);
  }
  return macro_file.substr(0, keep) + (lower && !upper ? "qla" : "QLA");
}

CompanionRead ReadLockFile(const std::string& path, platform::RecordLocks* locks, int timeout_ms) {
  CompanionRead result;
  platform::OutsideFile file = OpenCompanion(path, O_RDONLY, false);
  if (file.status == platform::OutsideStatus::kMissing) {
    // Made under the exclusive lock, so that two users who find it missing make it once.
    LockedCompanion companion(path, locks, timeout_ms);
    if (!companion.usable()) {
      result.status = CompanionStatus::kUnreadable;
      result.error = companion.error();
      return result;
    }
    // Another user may have created and filled it between the open above and the lock; a full
    // record is then kept, not overwritten.
    if (auto record = companion.Read()) {
      result.record = *record;
      return result;
    }
    if (!companion.Write(LockRecord{})) {
      result.status = CompanionStatus::kUnreadable;
      result.error = companion.error();
      return result;
    }
    result.record = LockRecord{};
    result.created = true;
    return result;
  }
  if (file.status != platform::OutsideStatus::kOk) {
    result.status = CompanionStatus::kUnreadable;
    result.error = file.error;
    return result;
  }
  const int fd = file.fd.get();
  // Without a lock service, or when locking fails, the read goes ahead unlocked; only a timeout
  // stops it.
  const platform::LockOutcome outcome =
      locks ? locks->Lock(fd, platform::LockKind::kShared, timeout_ms)
            : platform::LockOutcome::kUnsupported;
  if (outcome == platform::LockOutcome::kTimedOut) {
    result.status = CompanionStatus::kUnreadable;
    result.error = "is locked by another user";
    return result;
  }
  struct stat st {};
  uint8_t bytes[kLockRecordSize];
  if (::fstat(fd, &st) != 0) {
    result.status = CompanionStatus::kUnreadable;
    result.error = std::strerror(errno);
  } else if (st.st_size != static_cast<off_t>(kLockRecordSize)) {
    result.status = CompanionStatus::kDamaged;
    result.error = SizeProblem(st.st_size);
  } else if (!platform::ReadAllAt(fd, bytes, sizeof bytes, 0)) {
    result.status = CompanionStatus::kUnreadable;
    // When ReadAllAt leaves errno at 0, a fixed text is used.
    result.error = errno ? std::strerror(errno) : "cannot be read";
  } else {
    result.record = LockRecord::FromBytes(bytes);
  }
  // Unlocked only when this call took the lock, on every path after it was taken.
  if (outcome == platform::LockOutcome::kHeld) locks->Unlock(fd);
  return result;
}

LockedCompanion::LockedCompanion(const std::string& path, platform::RecordLocks* locks,
                                 int timeout_ms)
    : locks_(locks) {
  platform::OutsideFile file = OpenCompanion(path, O_RDWR, true);
  if (file.status != platform::OutsideStatus::kOk) {
    error_ = file.error;
    return;
  }
  fd_ = std::move(file.fd);
  const platform::LockOutcome outcome =
      locks_ ? locks_->Lock(fd_.get(), platform::LockKind::kExclusive, timeout_ms)
             : platform::LockOutcome::kUnsupported;
  switch (outcome) {
    case platform::LockOutcome::kHeld:
      status_ = Status::kLocked;
      break;
    case platform::LockOutcome::kUnsupported:
      // Without a lock service the file is shared as it always was: read, check and write.
      status_ = Status::kUnlocked;
      break;
    case platform::LockOutcome::kTimedOut:
      status_ = Status::kBusy;
      error_ = "is locked by another user";
      // With the descriptor closed and the status neither kLocked nor kUnlocked, Read and Write
      // refuse and the destructor unlocks nothing.
      fd_.Close();
      break;
    case platform::LockOutcome::kFailed:
      status_ = Status::kUnusable;
      error_ = "cannot be locked";
      fd_.Close();
      break;
  }
}

LockedCompanion::~LockedCompanion() {
  // kLocked only follows a kHeld result from a non-null locks_, so the pointer is set here.
  if (status_ == Status::kLocked && fd_.get() >= 0) locks_->Unlock(fd_.get());
}

std::optional<LockRecord> LockedCompanion::Read() {
  if (!usable()) return std::nullopt;
  struct stat st {};
  // A freshly created empty file fails here with size 0, as does any damaged one.
  if (::fstat(fd_.get(), &st) != 0 || st.st_size != static_cast<off_t>(kLockRecordSize)) {
    return std::nullopt;
  }
  uint8_t bytes[kLockRecordSize];
  if (!platform::ReadAllAt(fd_.get(), bytes, sizeof bytes, 0)) return std::nullopt;
  return LockRecord::FromBytes(bytes);
}

bool LockedCompanion::Write(const LockRecord& record) {
  if (!usable()) return false;
  uint8_t bytes[kLockRecordSize];
  record.ToBytes(bytes);
  // In place, so that the record lock, which belongs to this file, keeps guarding it.
  if (!platform::WriteAllAt(fd_.get(), bytes, sizeof bytes, 0) ||
      ::ftruncate(fd_.get(), static_cast<off_t>(kLockRecordSize)) != 0) {
    error_ = std::string("cannot be written (") + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace quillomat::store
