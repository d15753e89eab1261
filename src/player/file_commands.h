#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quillomat::player {

// The most of a text file that a macro reads ("<TFILE:", "<CLIPF:"). A capture longer than a
// macro is played from such a file, so the limit lies far beyond the 5000 characters of a
// macro (a whole day of recorded typing), while /dev/zero or a disk image cannot fill the
// memory: even a file that plays itself through every nested pass holds 32 times this at most.
inline constexpr size_t kMaxTextFileBytes = 4 * 1024 * 1024;

// The file work of a macro: the file commands (their results are ignored) and reading the
// files that "<TFILE:" plays and "<CLIPF:" copies.
class FileCommands {
 public:
  virtual ~FileCommands() = default;
  virtual void ChangeDir(const std::string& path) = 0;
  virtual void DeleteFile(const std::string& path) = 0;
  virtual void CopyFile(const std::string& from, const std::string& to) = 0;  // overwrites
  virtual void RenameFile(const std::string& from, const std::string& to) = 0;
  // The whole file as bytes; nothing when it cannot be opened, is not a regular file or is
  // larger than kMaxTextFileBytes.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Why the latest ReadFile gave nothing although something is at its path: "is a FIFO",
  // "is larger than 4 MiB", an error text. Empty after a file was read or when nothing is there.
  virtual std::string LastReadProblem() const { return {}; }
};

// On the real file system.
class DiskFileCommands : public FileCommands {
 public:
  void ChangeDir(const std::string& path) override;
  void DeleteFile(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void RenameFile(const std::string& from, const std::string& to) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  std::string LastReadProblem() const override { return last_problem_; }

 private:
  std::string last_problem_;
};

}  // namespace quillomat::player
