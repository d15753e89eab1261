/*
 * Queues posted messages under a mutex and hands them to the handler on the thread that calls
 * PumpOnce. Two non-blocking pipes let Post and a signal handler break into the poll that PumpOnce
 * waits in. Each pump drains both pipes, then swaps the whole queue out under the lock and runs
 * the handler unlocked. A handler may therefore post again without deadlock; what it posts waits
 * for the next pump, whose poll returns at once because of the wake byte.
 */
#include "platform/posix/posix_event_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <ctime>

namespace quillomat::posix {

namespace {

// The pipe is non-blocking, so read fails with EAGAIN once it is empty and the loop ends. One
// drain clears the bytes of many posts.
void Drain(int fd) {
  char buffer[64];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

// Each end is left at -1, so a second call closes nothing.
void ClosePipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

// start_ is the zero of TickCount.
PosixEventLoop::PosixEventLoop() : start_(std::chrono::steady_clock::now()) {
  // Without its pipes the loop still works: a wait then sleeps for its whole time.
  if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
  if (pipe2(quit_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) quit_pipe_[0] = quit_pipe_[1] = -1;
}

PosixEventLoop::~PosixEventLoop() {
  ClosePipe(wake_pipe_);
  ClosePipe(quit_pipe_);
}

void PosixEventLoop::PumpOnce(int max_wait_ms) {
  // It waits only when nothing is queued and no quit was seen; otherwise poll runs with 0 and only
  // collects the pipe bytes.
  bool wait = max_wait_ms > 0 && !quit_requested_;
  if (wait) {
    std::lock_guard lock(mutex_);
    wait = pending_.empty();
  }
  // A message posted after the check has written its byte: poll sees it.
  pollfd fds[2] = {{wake_pipe_[0], POLLIN, 0}, {quit_pipe_[0], POLLIN, 0}};
  poll(fds, 2, wait ? max_wait_ms : 0);
  if (fds[0].revents & POLLIN) Drain(wake_pipe_[0]);
  if (fds[1].revents & POLLIN) {
    Drain(quit_pipe_[0]);
    // Once set, this stays true, and every later pump polls without waiting.
    quit_requested_ = true;
  }
  std::deque<platform::PostedMessage> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapping takes every queued message at once and leaves pending_ empty for Post.
    ready.swap(pending_);
  }
  for (const auto& message : ready) {
    if (handler_) handler_(message);
  }
}

uint32_t PosixEventLoop::TickCount() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  // Milliseconds since construction, cut to 32 bits, so the value wraps after about 49.7 days
  // (2^32 ms).
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

platform::LocalTime PosixEventLoop::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // The milliseconds come from the same instant as the seconds, so the two agree. Month is 1 to
  // 12, the year is in full, and weekday 0 is Sunday.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec,
          static_cast<int>(ms.count()),
          tm.tm_wday};
}

void PosixEventLoop::Post(const platform::PostedMessage& message) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(message);
  }
  // A full pipe already holds a wake-up.
  const char byte = 1;
  // The write is non-blocking, so a full pipe makes it fail instead of blocking Post.
  [[maybe_unused]] auto n = write(wake_pipe_[1], &byte, 1);
}

void PosixEventLoop::SetMessageHandler(platform::MessageHandler handler) {
  handler_ = std::move(handler);
}

}  // namespace quillomat::posix
