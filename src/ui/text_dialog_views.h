#pragma once

// The command dialogs that put text into a macro, as Qt dialogs on the frame of
// ui/command_dialog_view.h: "Dates"/"Times" and "Insert Symbol" here; "Alt Keypad Sequence"
// (TDoDelayView) and "Set Sound" (TDoSoundView) serve the scheduler too and live in
// ui/schedule_views.h. Each view presets the direct-text defaults; a caller that changes a line
// sets the controls from the line's record before exec().

#include "language/text_dialogs.h"
#include "platform/message_boxes.h"
#include "ui/command_dialog_view.h"
#include "ui/schedule_views.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace quillomat::ui {

// "Dates" / "Times": a list of the formats, each row its format at the left and its sample from
// the middle.
class TDateOrTimeView : public CommandDialogView {
  Q_OBJECT

 public:
  TDateOrTimeView(language::TDateOrTime& form, platform::MessageBoxes& boxes,
                  QWidget* parent = nullptr);

  language::DateTimeControls Controls() const;
  void SetControls(const language::DateTimeControls& controls);

 protected:
  QWidget* FirstInput() const override;
  void showEvent(QShowEvent* event) override;

 private:
  void OkButtonClick() override;

  language::TDateOrTime& form_;
  QListWidget* formats_ = nullptr;
  QCheckBox* suppress_zeros_ = nullptr;
  QWidget* offset_ = nullptr;  // the days panel, dates only
  QLineEdit* days_ = nullptr;
  QRadioButton *future_, *past_;
};

// "Insert Symbol": the characters 128..255 in a 16 by 8 grid; "&Alt Keypad Sequence" opens the
// Alt keypad dialog and takes over its token.
class TDoSpecialView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoSpecialView(language::TDoSpecial& form, platform::MessageBoxes& boxes,
                 QWidget* parent = nullptr);

  language::SymbolControls Controls() const;
  void SetControls(const language::SymbolControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  void AltKeypadClick();

  language::TDoSpecial& form_;
  QTableWidget* grid_ = nullptr;
};

// The program's scale factor for sizes given in pixels: the screen's logical resolution
// against 96 dots per inch, never below 1.
double ScaleFactor(const QWidget* widget);

}  // namespace quillomat::ui
