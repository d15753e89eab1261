#include "platform/qt/qt_event_loop.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

namespace quillomat::qtp {

QtEventLoop::QtEventLoop() {
  clock_.start();
  if (pipe2(quit_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    quit_pipe_[0] = quit_pipe_[1] = -1;
    return;
  }
  quit_notifier_ = new QSocketNotifier(quit_pipe_[0], QSocketNotifier::Read, this);
  connect(quit_notifier_, &QSocketNotifier::activated, this, [this] { OnQuitByte(); });
}

QtEventLoop::~QtEventLoop() {
  delete quit_notifier_;
  for (int fd : quit_pipe_) {
    if (fd >= 0) close(fd);
  }
}

void QtEventLoop::OnQuitByte() {
  char buffer[64];
  while (read(quit_pipe_[0], buffer, sizeof buffer) > 0) {
  }
  quit_requested_ = true;
  // Ends the main loop and every nested one (a modal box's), wherever this arrives; an event
  // loop started after this returns at once.
  QCoreApplication::exit(0);
}

void QtEventLoop::PumpOnce(int max_wait_ms) {
  if (max_wait_ms <= 0 || quit_requested_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // Block until something arrives or the wait is over; the timer bounds the wait.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(max_wait_ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

uint32_t QtEventLoop::TickCount() { return static_cast<uint32_t>(clock_.elapsed()); }

platform::LocalTime QtEventLoop::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(),   d.month(),  d.day(),  t.hour(),
          t.minute(), t.second(), t.msec(), d.dayOfWeek() % 7};
}

void QtEventLoop::Post(const platform::PostedMessage& message) {
  QMetaObject::invokeMethod(
      this,
      [this, message] {
        if (handler_) handler_(message);
      },
      Qt::QueuedConnection);
}

void QtEventLoop::SetMessageHandler(platform::MessageHandler handler) {
  handler_ = std::move(handler);
}

}  // namespace quillomat::qtp
