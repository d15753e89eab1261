#pragma once

// The command dialogs for the mouse, windows, programs, the pause box and held keys as Qt
// dialogs, on the frame of ui/command_dialog_view.h. Each copies its control values into the
// form of language/window_dialogs.h and back; a successful "&Ok" closes it with the form's
// result token set. Each opens with the defaults of a new command; the script editor presets it
// with SetControls() for a line it adds or changes.

#include <string>
#include <vector>

#include "language/window_dialogs.h"
#include "platform/message_boxes.h"
#include "ui/command_dialog_view.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quillomat::ui {

// "Mouse Commands".
class TDoMouseView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoMouseView(language::TDoMouse& form, platform::MessageBoxes& boxes, QWidget* parent = nullptr);

  language::MouseControls Controls() const;
  void SetControls(const language::MouseControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  void ShowPanels();

  language::TDoMouse& form_;
  QRadioButton* actions_[16] = {};  // by action code, 1..15
  QGroupBox *movement_, *wheel_;
  QRadioButton *screen_, *window_;
  QLineEdit *x_, *y_, *wheel_clicks_;
};

// The "Window" panel of the next two: the window in front, or one picked or typed by title.
class WindowPanel {
 public:
  WindowPanel(QWidget* parent, const std::vector<std::string>& titles, int max_title,
              const char* note);

  QGroupBox* box() const { return box_; }
  QRadioButton* first_option() const { return current_; }
  language::WindowChoice Choice() const;
  void SetChoice(const language::WindowChoice& choice);

 private:
  QGroupBox* box_;
  QRadioButton *current_, *specific_;
  QComboBox* title_;
};

// "Size or Position a Window".
class TDoSizeItView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoSizeItView(language::TDoSizeIt& form, platform::MessageBoxes& boxes,
                const language::WindowChoices& choices, QWidget* parent = nullptr);

  language::SizeItControls Controls() const;
  void SetControls(const language::SizeItControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  void Relabel();

  language::TDoSizeIt& form_;
  WindowPanel window_;
  QRadioButton *resize_, *position_;
  QLabel *first_label_, *second_label_;
  QLineEdit *first_, *second_;
};

// "System Commands".
class TDoSystemCommandView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoSystemCommandView(language::TDoSystemCommand& form, platform::MessageBoxes& boxes,
                       const language::WindowChoices& choices, QWidget* parent = nullptr);

  language::SystemCommandControls Controls() const;
  void SetControls(const language::SystemCommandControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  language::TDoSystemCommand& form_;
  QRadioButton* actions_[8] = {};  // 1..7
  WindowPanel window_;
};

// "Activate/Launch Program".
class TDoActiveView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoActiveView(language::TDoActive& form, platform::MessageBoxes& boxes,
                const language::WindowChoices& choices, QWidget* parent = nullptr);

  language::ActiveControls Controls() const;
  void SetControls(const language::ActiveControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  void ShowPanels();
  void Browse();

  language::TDoActive& form_;
  QRadioButton* actions_[5] = {};  // 1..4
  QGroupBox *activate_panel_, *launch_panel_;
  QComboBox *title_, *program_;
  QLineEdit *parameters_, *delay_;
};

// "Pause Window".
class TDoPausePosView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoPausePosView(language::TDoPausePos& form, platform::MessageBoxes& boxes,
                  QWidget* parent = nullptr);

  language::PausePosControls Controls() const;
  void SetControls(const language::PausePosControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  language::TDoPausePos& form_;
  QRadioButton *basic_, *complex_;
  QWidget* complex_panel_;
  QLineEdit *top_, *left_, *message_;
};

// "Keys Up Or Down".
class TDoKeyUpDownView : public CommandDialogView {
  Q_OBJECT

 public:
  TDoKeyUpDownView(language::TDoKeyUpDown& form, platform::MessageBoxes& boxes,
                   QWidget* parent = nullptr);

  language::KeyUpDownControls Controls() const;
  void SetControls(const language::KeyUpDownControls& controls);

 protected:
  QWidget* FirstInput() const override;

 private:
  void OkButtonClick() override;
  language::TDoKeyUpDown& form_;
  QRadioButton* codes_[9] = {};  // 1..8
};

}  // namespace quillomat::ui
