#pragma once

#include <QDialog>
#include <functional>

#include "management/mouse_locator.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace quillomat::ui {

// The mouse locator: an always-on-top window that follows the pointer and shows where it is on
// the screen and in the window under it, in the units of "<MMS:" and "<MMW:". "&Copy Token"
// (the default button: Enter copies with the pointer anywhere, as long as the locator has the
// keyboard) puts the chosen token for the pointer's place on the clipboard. "&Hold" stops the
// following, so that the button can be reached with the mouse.
class TMouseLocatorView : public QDialog {
  Q_OBJECT

 public:
  // sample reads the pointer's place and the window under it, ignoring the given window (the
  // locator's own).
  using Sample = std::function<management::LocatorReading(WId own_window)>;
  TMouseLocatorView(Sample sample, bool window_token);

  const management::LocatorReading& reading() const { return reading_; }
  // The token that "&Copy Token" copies for the current reading.
  QString Token() const;
  // Reads the pointer now, shows it and, unless held, follows it.
  void Refresh();
  void CopyToken();

 private:
  void Show(const management::LocatorReading& reading);
  void Follow();

  Sample sample_;
  management::LocatorReading reading_;
  QLabel* screen_;
  QLabel* window_;
  QLabel* title_;
  QLabel* token_;
  QRadioButton* screen_token_;
  QRadioButton* window_token_;
  QCheckBox* hold_;
  QPushButton* copy_;
  QTimer* timer_;
};

}  // namespace quillomat::ui
