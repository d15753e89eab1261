#pragma once

// A dialog's hot-key field: read-only, it shows the name of a hot key that is chosen by
// pressing it. While it has the focus the dialog holds the second window, so the hook library
// reports the hot keys pressed anywhere to it instead of playing them.

#include <QObject>
#include <functional>

class QLineEdit;

namespace quillomat::ui {

class HotKeyFieldWatch : public QObject {
  Q_OBJECT

 public:
  // focused runs when the field gains the focus, left when it loses it (and when the watch
  // ends while the field still had it). The watch is a child of the field.
  HotKeyFieldWatch(QLineEdit* field, std::function<void()> focused, std::function<void()> left);
  ~HotKeyFieldWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field_;
  std::function<void()> focused_, left_;
  bool held_ = false;
};

}  // namespace quillomat::ui
