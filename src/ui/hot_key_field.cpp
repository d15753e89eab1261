/*
 * Turns the focus changes of a read-only line edit into calls of two callbacks; held_ records that
 * focused has run without a matching left, so the calls always come in pairs.
 */
#include "ui/hot_key_field.h"

#include <QEvent>
#include <QLineEdit>

namespace quillomat::ui {

HotKeyFieldWatch::HotKeyFieldWatch(QLineEdit* field, std::function<void()> focused,
                                   std::function<void()> left)
    : QObject(field), field_(field), focused_(std::move(focused)), left_(std::move(left)) {
  field_->setReadOnly(true);
  field_->installEventFilter(this);
}

// Qt drops a destroyed filter by itself.
HotKeyFieldWatch::~HotKeyFieldWatch() {
  // A field destroyed while it still has the focus gets its left call here, ending whatever
  // focused began.
  if (held_ && left_) left_();
}

bool HotKeyFieldWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::FocusIn && !held_) {
      held_ = true;
      if (focused_) focused_();
    } else if (event->type() == QEvent::FocusOut && held_) {
      held_ = false;
      if (left_) left_();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillomat::ui
