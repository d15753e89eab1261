#pragma once

// The hot-key list that the dialogs choosing a hot key share: owner-drawn lines of 18 pixels,
// the name at the left and its use from three fifths of the width; and the read-only field
// beside it that takes a hot key pressed anywhere while it has the focus.

#include <QObject>
#include <functional>
#include <vector>

#include "activation/hot_key_lines.h"

class QLineEdit;
class QListWidget;
class QWidget;

namespace quillomat::ui {

// A list named "hot_key_list" with the lines; a click shows the entry's name in field.
QListWidget* HotKeyList(QWidget* parent, const std::vector<activation::HotKeyLine>& lines,
                        QLineEdit* field);
// Selects line index (outside the list: nothing) and scrolls to it; its name shows in the field.
void SelectHotKeyLine(QListWidget* list, int index);
// The selected line, -1 when none is.
int SelectedHotKeyLine(const QListWidget* list);

// Calls focused when the field gets the focus and left when it loses it or goes.
class HotKeyFieldWatcher : public QObject {
 public:
  HotKeyFieldWatcher(QLineEdit* field, std::function<void()> focused, std::function<void()> left);
  ~HotKeyFieldWatcher() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* field_;
  std::function<void()> focused_, left_;
  bool held_ = false;
};

}  // namespace quillomat::ui
