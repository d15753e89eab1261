#pragma once

// Screenshots of the dialogs the gui tests open: with QUILLOMAT_SHOT_DIR set (a run under a real
// X server, QT_QPA_PLATFORM=xcb), each is saved there as NAME.png, to be looked at.

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace quillomat::ui {

inline void SaveShot(QWidget* window, const char* name) {
  const QString folder = qEnvironmentVariable("QUILLOMAT_SHOT_DIR");
  if (folder.isEmpty()) return;
  QApplication::processEvents();
  window->grab().save(QDir(folder).filePath(QString(name) + ".png"));
}

}  // namespace quillomat::ui
