#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/event_loop.h"

namespace quillomat::posix {

// An event loop for a program without widgets (qlx): posted messages queue up and are handled
// on the thread that pumps; a wait sleeps until a message arrives, the program is asked to
// end, or the time is up.
class PosixEventLoop : public platform::EventLoop {
 public:
  PosixEventLoop();
  ~PosixEventLoop() override;
  PosixEventLoop(const PosixEventLoop&) = delete;
  PosixEventLoop& operator=(const PosixEventLoop&) = delete;

  void PumpOnce(int max_wait_ms) override;
  uint32_t TickCount() override;
  platform::LocalTime Now() override;
  void Post(const platform::PostedMessage& message) override;
  void SetMessageHandler(platform::MessageHandler handler) override;
  bool QuitRequested() override { return quit_requested_; }

  // A byte written here asks the program to end: a wait in PumpOnce returns at once and
  // QuitRequested() turns true. write(2) is all it takes, so a signal handler may do it.
  int QuitFd() const { return quit_pipe_[1]; }

 private:
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::deque<platform::PostedMessage> pending_;
  platform::MessageHandler handler_;
  // A byte in wake_pipe_ says that a message was posted; one in quit_pipe_, that the program
  // is to end.
  int wake_pipe_[2] = {-1, -1};
  int quit_pipe_[2] = {-1, -1};
  std::atomic<bool> quit_requested_{false};
};

}  // namespace quillomat::posix
