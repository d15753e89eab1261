#pragma once

// The hot-key list that the dialogs choosing a hot key share: owner-drawn lines of 18 pixels,
// the name at the left and its use from three fifths of the width. The field beside it that
// takes a hot key pressed anywhere is watched by ui/hot_key_field.h.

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

}  // namespace quillomat::ui
