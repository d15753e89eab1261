#pragma once

#include <QElapsedTimer>
#include <QObject>

#include "platform/event_loop.h"

class QSocketNotifier;

namespace quillomat::qtp {

// The GUI thread's Qt event loop as the core sees it. Posted messages are queued events of
// a receiver object that lives on the GUI thread, so they arrive in order and never run on
// the thread that posted them.
class QtEventLoop : public QObject, public platform::EventLoop {
  Q_OBJECT

 public:
  QtEventLoop();
  ~QtEventLoop() override;

  void PumpOnce(int max_wait_ms) override;
  uint32_t TickCount() override;
  platform::LocalTime Now() override;
  void Post(const platform::PostedMessage& message) override;
  void SetMessageHandler(platform::MessageHandler handler) override;
  bool QuitRequested() override { return quit_requested_; }

  // A byte written here asks the program to end (write(2) is all it takes, so a signal
  // handler may do it). The request is seen at the next turn of whichever loop runs: every
  // Qt event loop ends (the main loop and those of open modal boxes, and no new one starts),
  // a wait in PumpOnce returns, and QuitRequested() turns true.
  int QuitFd() const { return quit_pipe_[1]; }

 private:
  void OnQuitByte();

  QElapsedTimer clock_;
  platform::MessageHandler handler_;
  int quit_pipe_[2] = {-1, -1};
  QSocketNotifier* quit_notifier_ = nullptr;
  bool quit_requested_ = false;
};

}  // namespace quillomat::qtp
