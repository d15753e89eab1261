/*
 * Builds the mouse and window command dialogs on CommandDialogView, plus a reusable WindowPanel
 * for choosing the current window or a window by title. Each dialog keeps its radio buttons in an
 * array indexed by the form's action or code number, starting at 1. The Check and Checked helpers
 * convert between that number and the buttons. Each constructor ends by setting the form's
 * defaults, Controls reads the widgets into the form's struct, and Ok accepts only when Passed
 * says the form took them. The mouse and launch dialogs show or hide panels whenever the checked
 * action changes.
 */
#include "ui/window_dialog_views.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

using dialog_parts::ChoiceEdit;
using dialog_parts::EditText;
using dialog_parts::Label;
using dialog_parts::Option;
using dialog_parts::Panel;
using dialog_parts::SetEditText;
using qtp::ToQString;

namespace {

// Makes the radio button of a choice the checked one; a choice without a button checks none.
template <size_t N>
void Check(QRadioButton* const (&buttons)[N], int choice) {
  // Auto-exclusivity is switched off while setting each button because an auto-exclusive radio
  // button cannot be unchecked directly; this lets a choice with no button, such as 0, leave every
  // button unchecked.
  for (size_t i = 0; i < N; ++i) {
    if (!buttons[i]) continue;
    buttons[i]->setAutoExclusive(false);
    buttons[i]->setChecked(static_cast<int>(i) == choice);
    buttons[i]->setAutoExclusive(true);
  }
}

template <size_t N>
int Checked(QRadioButton* const (&buttons)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (buttons[i] && buttons[i]->isChecked()) return static_cast<int>(i);
  }
  // With nothing checked the result is 0, which each caller treats as having no action.
  return 0;
}

}  // namespace

// --- "Mouse Commands" ------------------------------------------------------------------------

TDoMouseView::TDoMouseView(language::TDoMouse& form, platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoMouse", language::TDoMouse::kCaption, language::TDoMouse::kHelpKeyword,
                        boxes, parent),
      form_(form) {
  using language::TDoMouse;
  // The options in the order they are listed, with their action codes.
  static constexpr struct {
    // Action codes differ from listing order: Mouse Move is code 1 but is listed after the
    // middle-button entries.
    int action;
    const char* text;
  } kOptions[] = {
      {2, "&Left Button Click"},
      {3, "L&eft Button Double Click"},
      {4, "Le&ft Button Down"},
      {5, "Lef&t Button Up"},
      {6, "&Right Button Click"},
      {7, "R&ight Button Double Click"},
      {8, "Ri&ght Button Down"},
      {9, "Rig&ht Button Up"},
      {10, "&Middle Button Click"},
      {11, "Mi&ddle Button Double Click"},
      {12, "Middle B&utton Down"},
      {13, "Middle Button U&p"},
      {1, "Mouse Mo&ve"},
      {14, "Mouse &Wheel Forward"},
      {15, "Mouse Wheel &Backward"},
  };
  auto* body = new QHBoxLayout;
  auto* commands = Panel(this, "commands", "Commands");
  auto* command_list = new QVBoxLayout(commands);
  for (const auto& option : kOptions) {
    // Each button is stored at its action code and named after it, for example action14 for Mouse
    // Wheel Forward.
    actions_[option.action] = Option(commands, QString("action%1").arg(option.action), option.text);
    command_list->addWidget(actions_[option.action]);
    // Only the button being turned on triggers the update, so a change of action runs ShowPanels
    // once and not twice.
    connect(actions_[option.action], &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowPanels();
    });
  }
  body->addWidget(commands);

  auto* side = new QVBoxLayout;
  movement_ = Panel(this, "movement", "Movement");
  auto* movement = new QGridLayout(movement_);
  screen_ = Option(movement_, "screen", "Relative To &Screen");
  window_ = Option(movement_, "window", "Relative To Wi&ndow");
  x_ = Edit(movement_, "x", TDoMouse::kCoordinateLength);
  y_ = Edit(movement_, "y", TDoMouse::kCoordinateLength);
  for (QLineEdit* edit : {x_, y_})
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("000000") + 16);
  movement->addWidget(screen_, 0, 0, 1, 2);
  movement->addWidget(window_, 1, 0, 1, 2);
  movement->addWidget(Label(movement_, "X Pos", x_), 2, 0);
  movement->addWidget(x_, 2, 1, Qt::AlignLeft);
  movement->addWidget(Label(movement_, "Y Pos", y_), 3, 0);
  movement->addWidget(y_, 3, 1, Qt::AlignLeft);
  movement->setColumnStretch(1, 1);
  side->addWidget(movement_);

  wheel_ = Panel(this, "wheel", "Wheel");
  auto* wheel = new QGridLayout(wheel_);
  wheel_clicks_ = Edit(wheel_, "wheel_clicks", TDoMouse::kWheelLength);
  wheel_clicks_->setMaximumWidth(wheel_clicks_->fontMetrics().horizontalAdvance("0000") + 16);
  wheel->addWidget(Label(wheel_, "Wheel Clicks", wheel_clicks_), 0, 0);
  wheel->addWidget(wheel_clicks_, 0, 1, Qt::AlignLeft);
  wheel->setColumnStretch(1, 1);
  side->addWidget(wheel_);
  side->addStretch();
  body->addLayout(side);
  inputs()->addLayout(body);

  SetControls(TDoMouse::Defaults());
}

language::MouseControls TDoMouseView::Controls() const {
  // The values follow MouseControls' order: action, window-relative flag, x, y and wheel clicks.
  return {Checked(actions_), window_->isChecked(), EditText(x_), EditText(y_),
          EditText(wheel_clicks_)};
}

void TDoMouseView::SetControls(const language::MouseControls& c) {
  Check(actions_, c.action);
  (c.window_relative ? window_ : screen_)->setChecked(true);
  SetEditText(x_, c.x);
  SetEditText(y_, c.y);
  SetEditText(wheel_clicks_, c.wheel_clicks);
  // Panels are updated explicitly because Check fires no toggled signal when the same button stays
  // checked or when nothing is checked.
  ShowPanels();
}

void TDoMouseView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

QWidget* TDoMouseView::FirstInput() const {
  const int action = Checked(actions_);
  // With no action checked, focus goes to code 2, Left Button Click, which is listed first.
  return action ? actions_[action] : actions_[2];
}

void TDoMouseView::ShowPanels() {
  const int action = Checked(actions_);
  // The movement panel is shown only for Mouse Move (1), and the wheel panel only for the two
  // wheel codes (14 and 15); other actions show neither.
  movement_->setVisible(action == 1);
  wheel_->setVisible(action == 14 || action == 15);
}

// --- the "Window" panel ------------------------------------------------------------------------

WindowPanel::WindowPanel(QWidget* parent, const std::vector<std::string>& titles, int max_title,
                         const char* note) {
  box_ = Panel(parent, "window_panel", "Window");
  auto* grid = new QGridLayout(box_);
  current_ = Option(box_, "current_window", "Current &Window");
  specific_ = Option(box_, "specific_window", "Speci&fic Window");
  title_ = ChoiceEdit(box_, "title", titles, max_title);
  auto* options = new QHBoxLayout;
  options->addWidget(current_);
  options->addWidget(specific_);
  options->addStretch();
  grid->addLayout(options, 0, 0, 1, 2);
  grid->addWidget(Label(box_, "Window Title", title_), 1, 0);
  grid->addWidget(title_, 1, 1);
  auto* note_label = Label(box_, note);
  note_label->setObjectName("title_note");
  grid->addWidget(note_label, 2, 1);
  grid->setColumnStretch(1, 1);
  // The toggled signal also fires on unchecking, so the title is editable exactly while Specific
  // Window is checked.
  QObject::connect(specific_, &QRadioButton::toggled, title_, &QWidget::setEnabled);
}

language::WindowChoice WindowPanel::Choice() const {
  // The title is read even while disabled, so it is returned with a current-window choice too.
  return {current_->isChecked(), EditText(title_)};
}

void WindowPanel::SetChoice(const language::WindowChoice& choice) {
  (choice.current_window ? current_ : specific_)->setChecked(true);
  // Enabling is set directly because toggled does not fire when the chosen button is already
  // checked.
  title_->setEnabled(!choice.current_window);
  title_->setEditText(ToQString(choice.title));
}

// --- "Size or Position a Window" ---------------------------------------------------------------

TDoSizeItView::TDoSizeItView(language::TDoSizeIt& form, platform::MessageBoxes& boxes,
                             const language::WindowChoices& choices, QWidget* parent)
    : CommandDialogView("TDoSizeIt", language::TDoSizeIt::kCaption,
                        language::TDoSizeIt::kHelpKeyword, boxes, parent),
      form_(form),
      window_(this, choices.titles, language::TDoSizeIt::kTitleLength, "(Can be partial title)") {
  using language::TDoSizeIt;
  inputs()->addWidget(window_.box());

  auto* commands = Panel(this, "commands", "Commands");
  auto* grid = new QGridLayout(commands);
  resize_ = Option(commands, "resize", "&Resize Window");
  position_ = Option(commands, "position", "&Position Window");
  first_ = Edit(commands, "first", TDoSizeIt::kValueLength);
  second_ = Edit(commands, "second", TDoSizeIt::kValueLength);
  first_label_ = Label(commands, "Width", first_);
  second_label_ = Label(commands, "Height", second_);
  first_label_->setObjectName("first_label");
  second_label_->setObjectName("second_label");
  for (QLineEdit* edit : {first_, second_}) {
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("00000") + 16);
  }
  grid->addWidget(resize_, 0, 0);
  grid->addWidget(position_, 1, 0);
  grid->addWidget(first_label_, 0, 1, Qt::AlignRight);
  grid->addWidget(first_, 0, 2);
  grid->addWidget(second_label_, 1, 1, Qt::AlignRight);
  grid->addWidget(second_, 1, 2);
  grid->setColumnStretch(0, 1);
  inputs()->addWidget(commands);
  // The field labels switch between Width/Height and Left/Top whenever Position Window turns on or
  // off.
  connect(position_, &QRadioButton::toggled, this, &TDoSizeItView::Relabel);

  SetControls(TDoSizeIt::Defaults());
}

language::SizeItControls TDoSizeItView::Controls() const {
  // The kind is 2 for position and 1 for resize.
  return {window_.Choice(), position_->isChecked() ? 2 : 1, EditText(first_), EditText(second_)};
}

void TDoSizeItView::SetControls(const language::SizeItControls& c) {
  window_.SetChoice(c.window);
  (c.kind == 2 ? position_ : resize_)->setChecked(true);
  SetEditText(first_, c.first);
  SetEditText(second_, c.second);
  Relabel();
}

void TDoSizeItView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

QWidget* TDoSizeItView::FirstInput() const {
  // For the current window, focus goes to Resize; otherwise it goes to the panel's child named
  // title, the title entry.
  return window_.Choice().current_window ? static_cast<QWidget*>(resize_)
                                         : window_.box()->findChild<QWidget*>("title");
}

void TDoSizeItView::Relabel() {
  const bool position = position_->isChecked();
  first_label_->setText(position ? "Left" : "Width");
  second_label_->setText(position ? "Top" : "Height");
}

// --- "System Commands" ---------------------------------------------------------------------------

TDoSystemCommandView::TDoSystemCommandView(language::TDoSystemCommand& form,
                                           platform::MessageBoxes& boxes,
                                           const language::WindowChoices& choices, QWidget* parent)
    : CommandDialogView("TDoSystemCommand", language::TDoSystemCommand::kCaption,
                        language::TDoSystemCommand::kHelpKeyword, boxes, parent),
      form_(form),
      window_(this, choices.titles, language::TDoSystemCommand::kTitleLength,
              "(Can be partial title)") {
  using language::TDoSystemCommand;
  static constexpr const char* kOptions[] = {
      "&Maximize Window", "M&inimize Window",      "&Restore Window",   "C&lose Window",
      "&Hide Window",     "&Show Window (unhide)", "Shut Down &Program"};
  auto* commands = Panel(this, "commands", "Commands");
  auto* grid = new QGridLayout(commands);
  // Seven actions fill two columns of four from top to bottom: action 5 goes to row 0, column 1.
  for (int a = 1; a <= 7; ++a) {
    actions_[a] = Option(commands, QString("action%1").arg(a), kOptions[a - 1]);
    grid->addWidget(actions_[a], (a - 1) % 4, (a - 1) / 4);
  }
  inputs()->addWidget(commands);
  inputs()->addWidget(window_.box());

  SetControls(TDoSystemCommand::Defaults());
}

language::SystemCommandControls TDoSystemCommandView::Controls() const {
  return {Checked(actions_), window_.Choice()};
}

void TDoSystemCommandView::SetControls(const language::SystemCommandControls& c) {
  Check(actions_, c.action);
  window_.SetChoice(c.window);
}

void TDoSystemCommandView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

QWidget* TDoSystemCommandView::FirstInput() const {
  const int action = Checked(actions_);
  // With no action checked, focus goes to action 1.
  return actions_[action ? action : 1];
}

// --- "Activate/Launch Program" -------------------------------------------------------------------

TDoActiveView::TDoActiveView(language::TDoActive& form, platform::MessageBoxes& boxes,
                             const language::WindowChoices& choices, QWidget* parent)
    : CommandDialogView("TDoActive", language::TDoActive::kCaption,
                        language::TDoActive::kHelpKeyword, boxes, parent),
      form_(form) {
  using language::TDoActive;
  static constexpr const char* kOptions[] = {
      "&Activate Window Only", "&Launch Program Only", "La&unch Program and Activate Window",
      "Activate &Window if Running Otherwise Launch Program and Activate Window"};
  auto* action = Panel(this, "action", "Action");
  auto* action_list = new QVBoxLayout(action);
  // Actions 1 to 4 follow the order of kOptions.
  for (int a = 1; a <= 4; ++a) {
    actions_[a] = Option(action, QString("action%1").arg(a), kOptions[a - 1]);
    action_list->addWidget(actions_[a]);
    connect(actions_[a], &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowPanels();
    });
  }
  inputs()->addWidget(action);

  activate_panel_ = Panel(this, "activate_panel", "Activate Window");
  auto* activate = new QGridLayout(activate_panel_);
  title_ = ChoiceEdit(activate_panel_, "title", choices.titles, TDoActive::kTitleLength);
  activate->addWidget(Label(activate_panel_, "Window Title", title_), 0, 0);
  activate->addWidget(title_, 0, 1);
  activate->addWidget(Label(activate_panel_, "(May be partial title)"), 1, 1);
  activate->setColumnStretch(1, 1);
  inputs()->addWidget(activate_panel_);

  launch_panel_ = Panel(this, "launch_panel", "Launch Program");
  auto* launch = new QGridLayout(launch_panel_);
  // The program path and the parameters are both limited to the record string length.
  program_ = ChoiceEdit(launch_panel_, "program", choices.programs,
                        static_cast<int>(language::kRecordString));
  auto* browse = Button(launch_panel_, "browse", "&Browse");
  parameters_ = Edit(launch_panel_, "parameters", static_cast<int>(language::kRecordString));
  delay_ = Edit(launch_panel_, "delay", TDoActive::kDelayLength);
  delay_->setMaximumWidth(delay_->fontMetrics().horizontalAdvance("000") + 16);
  launch->addWidget(Label(launch_panel_, "Program Path/Name", program_), 0, 0);
  launch->addWidget(program_, 0, 1);
  launch->addWidget(browse, 0, 2);
  launch->addWidget(Label(launch_panel_, "Program Parameters", parameters_), 1, 0);
  launch->addWidget(parameters_, 1, 1, 1, 2);
  launch->addWidget(Label(launch_panel_, "Delay (in seconds)", delay_), 2, 0);
  launch->addWidget(delay_, 2, 1, Qt::AlignLeft);
  auto* note = Label(launch_panel_,
                     "If the program needs a default folder, put a \"Change Directory/Folder\" "
                     "command before this one.");
  note->setObjectName("folder_note");
  note->setWordWrap(true);
  launch->addWidget(note, 3, 0, 1, 3);
  launch->setColumnStretch(1, 1);
  inputs()->addWidget(launch_panel_);
  connect(browse, &QPushButton::clicked, this, &TDoActiveView::Browse);

  SetControls(TDoActive::Defaults());
}

language::ActiveControls TDoActiveView::Controls() const {
  return {Checked(actions_), EditText(title_), EditText(program_), EditText(parameters_),
          EditText(delay_)};
}

void TDoActiveView::SetControls(const language::ActiveControls& c) {
  Check(actions_, c.action);
  title_->setEditText(ToQString(c.title));
  program_->setEditText(ToQString(c.program));
  SetEditText(parameters_, c.parameters);
  SetEditText(delay_, c.delay);
  ShowPanels();
}

void TDoActiveView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

QWidget* TDoActiveView::FirstInput() const {
  // The form picks the first field by object name; findChild returns null when no child has that
  // name.
  return findChild<QWidget*>(language::TDoActive::FirstField(Controls()));
}

void TDoActiveView::ShowPanels() {
  const int action = Checked(actions_);
  // Action 1 shows only the activate panel and action 2 only the launch panel; actions 3, 4 and 0
  // show both.
  activate_panel_->setVisible(action != 2);
  launch_panel_->setVisible(action != 1);
}

void TDoActiveView::Browse() {
  // Linux programs carry no extension, so no default one is added, and all files are offered
  // first.
  if (auto file = dialog_parts::BrowseForFile(
          this, "", "All Files (*);;Executable (*.EXE);;Help Files (*.HLP)", nullptr,
          program_->currentText())) {
    // The combo's text changes only when the file dialog returns a file.
    program_->setEditText(*file);
  }
}

// --- "Pause Window" ------------------------------------------------------------------------------

TDoPausePosView::TDoPausePosView(language::TDoPausePos& form, platform::MessageBoxes& boxes,
                                 QWidget* parent)
    : CommandDialogView("TDoPausePos", language::TDoPausePos::kCaption,
                        language::TDoPausePos::kHelpKeyword, boxes, parent),
      form_(form) {
  using language::TDoPausePos;
  auto* kinds = new QHBoxLayout;
  basic_ = Option(this, "basic", "&Basic Pause");
  complex_ = Option(this, "complex", "Complex &Pause");
  kinds->addWidget(basic_);
  kinds->addWidget(complex_);
  kinds->addStretch();
  inputs()->addLayout(kinds);

  complex_panel_ = new QWidget(this);
  complex_panel_->setObjectName("complex_panel");
  auto* panel = new QVBoxLayout(complex_panel_);
  panel->setContentsMargins(0, 0, 0, 0);
  auto* location = Panel(complex_panel_, "location", "Location");
  auto* grid = new QGridLayout(location);
  top_ = Edit(location, "top", TDoPausePos::kCoordinateLength);
  left_ = Edit(location, "left", TDoPausePos::kCoordinateLength);
  for (QLineEdit* edit : {top_, left_}) {
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000") + 16);
  }
  grid->addWidget(Label(location, "Top Coordinate", top_), 0, 0);
  grid->addWidget(top_, 0, 1, Qt::AlignLeft);
  grid->addWidget(Label(location, "Left Coordinate", left_), 1, 0);
  grid->addWidget(left_, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  panel->addWidget(location);
  message_ = Edit(complex_panel_, "message", TDoPausePos::kMessageLength);
  message_->setMinimumWidth(message_->fontMetrics().averageCharWidth() * 50);
  panel->addWidget(Label(complex_panel_, "Message", message_));
  panel->addWidget(message_);
  inputs()->addWidget(complex_panel_);
  // The complex panel is visible exactly while Complex Pause is checked.
  connect(complex_, &QRadioButton::toggled, complex_panel_, &QWidget::setVisible);

  SetControls(TDoPausePos::Defaults());
}

language::PausePosControls TDoPausePosView::Controls() const {
  return {complex_->isChecked() ? 2 : 1, EditText(top_), EditText(left_), EditText(message_)};
}

void TDoPausePosView::SetControls(const language::PausePosControls& c) {
  (c.kind == 1 ? basic_ : complex_)->setChecked(true);
  // Visibility is set directly because toggled does not fire when the button is already checked.
  complex_panel_->setVisible(c.kind != 1);
  SetEditText(top_, c.top);
  SetEditText(left_, c.left);
  SetEditText(message_, c.message);
}

void TDoPausePosView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// Focus goes to whichever pause kind is checked.
QWidget* TDoPausePosView::FirstInput() const { return complex_->isChecked() ? complex_ : basic_; }

// --- "Keys Up Or Down" ---------------------------------------------------------------------------

TDoKeyUpDownView::TDoKeyUpDownView(language::TDoKeyUpDown& form, platform::MessageBoxes& boxes,
                                   QWidget* parent)
    : CommandDialogView("TDoKeyUpDown", language::TDoKeyUpDown::kCaption,
                        language::TDoKeyUpDown::kHelpKeyword, boxes, parent),
      form_(form) {
  using language::TDoKeyUpDown;
  static constexpr const char* kOptions[] = {
      "C&ontrol Key Down", "Co&ntrol Key Up", "&Alt Key Down", "A&lt Key Up",
      "&Shift Key Down",   "S&hift Key Up",   "&Win Key Down", "W&in Key Up"};
  auto* options = Panel(this, "options", "Options");
  auto* grid = new QGridLayout(options);
  // One row per key: down at the left, up at the right.
  for (int code = 1; code <= 8; ++code) {
    codes_[code] = Option(options, QString("code%1").arg(code), kOptions[code - 1]);
    // Codes fill the grid in pairs: code 3 goes to row 1, column 0 and code 4 to row 1, column 1.
    grid->addWidget(codes_[code], (code - 1) / 2, (code - 1) % 2);
  }
  inputs()->addWidget(options);

  SetControls(TDoKeyUpDown::Defaults());
}

language::KeyUpDownControls TDoKeyUpDownView::Controls() const { return {Checked(codes_)}; }

void TDoKeyUpDownView::SetControls(const language::KeyUpDownControls& c) { Check(codes_, c.code); }

void TDoKeyUpDownView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

QWidget* TDoKeyUpDownView::FirstInput() const {
  const int code = Checked(codes_);
  // With no code checked, focus goes to code 1, Control Key Down.
  return codes_[code ? code : 1];
}

}  // namespace quillomat::ui
