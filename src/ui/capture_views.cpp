/*
 * Qt views for the three capture dialogs, plus the option-box set that two of them share.
 * BuildOptionBoxes creates the boxes into a CaptureOptionBoxes. Set loads values into them, Get
 * reads them back, and ApplyEnabling asks capture::EnablingFor which boxes stay enabled. Each view
 * calls Set before ReapplyOnClicks, so no rule runs on half-loaded options. "Capture Complete" is
 * placed at fixed pixel positions, and ShowPart swaps the hot-key and trigword parts, moving Ok
 * and Cancel and resizing the dialog. QtCaptureForms builds each view on the stack and runs it
 * modally.
 */
#include "ui/capture_views.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/hot_key_field.h"
#include "ui/hot_key_list.h"

namespace quillomat::ui {

using capture::CaptureOptions;
using qtp::FromQString;
using qtp::ToQString;

namespace {

// "Capture Complete" is laid out by hand: its buttons and height follow the macro type.
constexpr int kCompleteWidth = 424;
// ShowPart places Ok and Cancel at these sizes along the right edge.
constexpr int kButtonWidth = 76, kButtonHeight = 22;

// Creates a box of type Box with UTF-8 text and gives it the object name, which the form logic
// uses as the field name.
template <typename Box>
Box* Named(QWidget* parent, const char* name, const char* text) {
  auto* box = new Box(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  return box;
}

QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);  // "<ALT>" and key names are never markup
  return label;
}

// The option boxes of both option dialogs in two columns; the prompt box only when asked.
QLayout* BuildOptionBoxes(QDialog* dialog, CaptureOptionBoxes& b, bool with_prompt) {
  // The returned layout is attached to nothing yet; the caller adds it to its own layout.
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  b.keys = Named<QCheckBox>(dialog, "keys", "Capture &Keystrokes");
  b.double_alt = Named<QCheckBox>(dialog, "double_alt", "Capture &Double <ALT> for Menus");
  left->addWidget(b.keys);
  left->addWidget(b.double_alt);
  b.mouse = Named<QCheckBox>(dialog, "mouse", "Capture &Mouse");
  left->addWidget(b.mouse);
  // Screen and Window share this group box, so they are exclusive only with each other; the speed
  // and scope buttons get their own boxes below.
  auto* relative = new QGroupBox("Relative to", dialog);
  relative->setObjectName("relative_to");
  auto* relative_layout = new QHBoxLayout(relative);
  b.screen = Named<QRadioButton>(relative, "screen", "Sc&reen");
  b.window = Named<QRadioButton>(relative, "window", "&Window");
  relative_layout->addWidget(b.screen);
  relative_layout->addWidget(b.window);
  left->addWidget(relative);
  b.window_size = Named<QCheckBox>(dialog, "window_size", "Capture Window Si&ze");
  left->addWidget(b.window_size);
  left->addStretch();

  b.time = Named<QCheckBox>(dialog, "time", "Captur&e At");
  right->addWidget(b.time);
  auto* speeds = new QGroupBox(dialog);
  speeds->setObjectName("speeds");
  auto* speeds_layout = new QVBoxLayout(speeds);
  // Label s (0..3) stands for speed s + 1, and its object name is speed1..speed4.
  static constexpr const char* kSpeeds[] = {"&Actual Speed", "&Half Speed", "Do&uble Speed",
                                            "&Quadruple Speed"};
  for (int s = 0; s < 4; ++s) {
    b.speeds[s] = new QRadioButton(kSpeeds[s], speeds);
    b.speeds[s]->setObjectName(QString("speed%1").arg(s + 1));
    speeds_layout->addWidget(b.speeds[s]);
  }
  right->addWidget(speeds);
  // A null prompt tells Set to skip it and makes Get report prompt as false, which is how "Capture
  // Macro" works without the box.
  b.prompt = nullptr;
  if (with_prompt) {
    b.prompt = Named<QCheckBox>(dialog, "prompt", "P&rompt on Capture");
    right->addWidget(b.prompt);
  }
  auto* scope = new QGroupBox("Scope", dialog);
  scope->setObjectName("scope");
  auto* scope_layout = new QHBoxLayout(scope);
  b.global = Named<QRadioButton>(scope, "global", "&Global");
  b.program = Named<QRadioButton>(scope, "program", "&Program");
  scope_layout->addWidget(b.global);
  scope_layout->addWidget(b.program);
  right->addWidget(scope);
  right->addStretch();
  return columns;
}

// Connected after the values are in, so the rules see a whole set of options.
void ReapplyOnClicks(QDialog* dialog, CaptureOptionBoxes& b) {
  // The casts give the initializer list a single element type, since the list mixes check boxes
  // and a radio button.
  for (QAbstractButton* box :
       {static_cast<QAbstractButton*>(b.keys), static_cast<QAbstractButton*>(b.mouse),
        static_cast<QAbstractButton*>(b.window), static_cast<QAbstractButton*>(b.time)}) {
    // b is the dialog's boxes_ui_ member, and the dialog is the context object, so the connection
    // ends with the dialog. Window's toggled also fires when Screen is picked, because the two are
    // exclusive.
    QObject::connect(box, &QAbstractButton::toggled, dialog, [&b] { b.ApplyEnabling(); });
  }
}

}  // namespace

// --- The option boxes -------------------------------------------------------------------------

void CaptureOptionBoxes::Set(const CaptureOptions& o) {
  keys->setChecked(o.keys);
  double_alt->setChecked(o.double_alt);
  mouse->setChecked(o.mouse);
  (o.relative_to_screen ? screen : window)->setChecked(true);
  window_size->setChecked(o.window_size);
  time->setChecked(o.time);
  // A speed outside 1..4, such as 0 or 7, falls back to Actual Speed (index 0). Speed 3 selects
  // index 2, Double Speed.
  speeds[(o.speed >= 1 && o.speed <= 4 ? o.speed : 1) - 1]->setChecked(true);
  if (prompt) prompt->setChecked(o.prompt);
  (o.global ? global : program)->setChecked(true);
  // The rules run once here because the toggled connections do not exist yet while the values are
  // set.
  ApplyEnabling();
}

CaptureOptions CaptureOptionBoxes::Get() const {
  CaptureOptions o;
  o.keys = keys->isChecked();
  o.double_alt = double_alt->isChecked();
  o.mouse = mouse->isChecked();
  o.relative_to_screen = screen->isChecked();
  o.window_size = window_size->isChecked();
  o.time = time->isChecked();
  // Speed stays 1 if no speed button is checked.
  o.speed = 1;
  for (int s = 0; s < 4; ++s) {
    if (speeds[s]->isChecked()) o.speed = s + 1;
  }
  o.prompt = prompt && prompt->isChecked();
  o.global = global->isChecked();
  return o;
}

void CaptureOptionBoxes::ApplyEnabling() {
  // Get reads checked states whether or not a box is enabled, so a disabled box still feeds its
  // value into EnablingFor.
  const capture::OptionEnabling e = capture::EnablingFor(Get());
  double_alt->setEnabled(e.double_alt);
  screen->setEnabled(e.relative_to);
  window->setEnabled(e.relative_to);
  window_size->setEnabled(e.window_size);
  for (QRadioButton* speed : speeds) speed->setEnabled(e.speeds);
}

// --- Capture Defaults -------------------------------------------------------------------------

TCaptureDefaultsView::TCaptureDefaultsView(capture::TCaptureDefaults& form,
                                           platform::MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  setObjectName("TCaptureDefaults");
  setWindowTitle(capture::TCaptureDefaults::kCaption);
  auto* layout = new QVBoxLayout(this);
  // The prompt box is included in this dialog.
  layout->addLayout(BuildOptionBoxes(this, boxes_ui_, true));
  QPushButton* ok = nullptr;
  layout->addLayout(OkCancel(this, "ok", "&Ok", &ok));
  boxes_ui_.Set(form_.FormShow());
  // This comes after Set, so Set's setChecked calls do not trigger the rules one box at a time.
  ReapplyOnClicks(this, boxes_ui_);
  connect(ok, &QPushButton::clicked, this, [this] {
    // On a refusal the dialog stays open.
    if (!Refused(this, boxes_, form_.OkButtonClick(Options()))) accept();
  });
}

// --- Capture Macro ----------------------------------------------------------------------------

TCaptureKeysView::TCaptureKeysView(capture::TCaptureKeys& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setObjectName("TCaptureKeys");
  setWindowTitle(capture::TCaptureKeys::kCaption);
  const capture::CaptureKeysForm shown = form_.FormShow();
  auto* layout = new QVBoxLayout(this);
  auto* activation = PlainLabel(this, "activation", ToQString(form_.request().activation_text));
  QFont bold = activation->font();
  bold.setBold(true);
  activation->setFont(bold);
  layout->addWidget(activation);
  layout->addWidget(PlainLabel(this, "stop_label", ToQString(shown.stop_label)));
  auto* second = PlainLabel(this, "second_label", ToQString(shown.second_label));
  // The second line is hidden when its text is empty.
  second->setVisible(!shown.second_label.empty());
  layout->addWidget(second);

  layout->addLayout(BuildOptionBoxes(this, boxes_ui_, false));
  auto* nickname_row = new QHBoxLayout;
  // The nickname length limit is the same one "Capture Complete" uses.
  nickname_ = Edit(this, "nickname", static_cast<int>(capture::TCapComplete::kMaxNickname));
  nickname_->setText(ToQString(shown.nickname));
  auto* nickname_label = PlainLabel(this, "nickname_label", "NickName");
  nickname_label->setBuddy(nickname_);
  nickname_row->addWidget(nickname_label);
  nickname_row->addWidget(nickname_);
  layout->addLayout(nickname_row);
  QPushButton* start = nullptr;
  layout->addLayout(OkCancel(this, "start", "&Start Capture", &start));

  boxes_ui_.Set(shown.options);
  // This runs after Set, so it overrides the options' scope: Program ends up checked, Global
  // cannot be picked, and Get reports global as false.
  if (shown.program_forced) {
    boxes_ui_.program->setChecked(true);
    boxes_ui_.global->setEnabled(false);
  }
  ReapplyOnClicks(this, boxes_ui_);
  // Start never checks for a refusal. The form gets the choice first, then the dialog closes.
  connect(start, &QPushButton::clicked, this, [this] {
    form_.StartCaptureClick(Choice());
    accept();
  });
  // The size is fixed before centring, so CentreOnScreen works from the final size.
  adjustSize();
  CentreOnScreen(this);
}

capture::CaptureKeysChoice TCaptureKeysView::Choice() const {
  return {boxes_ui_.Get(), boxes_ui_.program->isChecked(), FromQString(nickname_->text())};
}

// --- Capture Complete -------------------------------------------------------------------------

TCapCompleteView::TCapCompleteView(capture::TCapComplete& form, platform::MessageBoxes& boxes,
                                   QWidget* parent)
    : QDialog(parent, kOnTopDialog), form_(form), boxes_(boxes) {
  using capture::TCapComplete;
  setObjectName("TCapComplete");
  setWindowTitle(TCapComplete::kCaption);

  auto* heading = PlainLabel(this, "heading", TCapComplete::kHeading);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignHCenter);
  // The width is 424 - 16 = 408, which leaves an 8-pixel margin on each side.
  heading->setGeometry(8, 6, kCompleteWidth - 16, 18);
  auto* prompt = PlainLabel(this, "prompt", TCapComplete::kPrompt);
  prompt->setAlignment(Qt::AlignHCenter);
  prompt->setGeometry(8, 26, kCompleteWidth - 16, 18);

  auto* type = new QGroupBox("Macro Type", this);
  type->setObjectName("macro_type");
  type->setGeometry(8, 48, 140, 60);
  hot_keys_ = Named<QRadioButton>(type, "hot_keys", "&Hot Keys");
  trigwords_ = Named<QRadioButton>(type, "trigwords", "&Trigwords");
  hot_keys_->setGeometry(10, 18, 120, 18);
  trigwords_->setGeometry(10, 38, 120, 18);
  auto* scope = new QGroupBox("Scope", this);
  scope->setObjectName("scope");
  scope->setGeometry(156, 48, 140, 60);
  global_ = Named<QRadioButton>(scope, "global", "&Global");
  program_ = Named<QRadioButton>(scope, "program", "&Program");
  global_->setGeometry(10, 18, 120, 18);
  program_->setGeometry(10, 38, 120, 18);

  PlainLabel(this, "nickname_label", "NickName")->setGeometry(8, 112, 200, 16);
  nickname_ = Edit(this, "nickname", static_cast<int>(TCapComplete::kMaxNickname));
  nickname_->setGeometry(8, 128, 200, 24);

  trigword_part_ = new QWidget(this);
  trigword_part_->setObjectName("trigword_part");
  // The trigword part sits to the right of the 200-wide nickname field: x 216, width 424 - 224 =
  // 200.
  trigword_part_->setGeometry(216, 112, kCompleteWidth - 224, 40);
  PlainLabel(trigword_part_, "trigword_label", "Trigword Name")->setGeometry(0, 0, 200, 16);
  trigword_ = Edit(trigword_part_, "trigword", static_cast<int>(TCapComplete::kMaxTrigword));
  trigword_->setGeometry(0, 16, 120, 24);

  hot_key_part_ = new QWidget(this);
  hot_key_part_->setObjectName("hot_key_part");
  // The hot-key part starts below the nickname row. ShowPart's height decides how much of the
  // dialog shows.
  hot_key_part_->setGeometry(0, 156, kCompleteWidth, 258);
  PlainLabel(hot_key_part_, "hot_key_label", TCapComplete::kHotKeyFieldLabel)
      ->setGeometry(8, 0, kCompleteWidth - 16, 16);
  // Shows the chosen hot key's name; the keys pressed in it come from the hook library.
  hot_key_ = Edit(hot_key_part_, "hot_key", 64);
  // On focus, the form is handed SelectHotKey so it can move the list's selection by index;
  // leaving the field tells the form separately.
  new HotKeyFieldWatch(
      hot_key_,
      [this, &form = form_] { form.HotKeyFieldFocused([this](int i) { SelectHotKey(i); }); },
      [&form = form_] { form.HotKeyFieldLeft(); });
  hot_key_->setGeometry(8, 18, 220, 24);
  PlainLabel(hot_key_part_, "select_label", "Select Hot Key")
      ->setGeometry(8, 48, kCompleteWidth - 16, 16);
  // The list is filled from the form's lines and linked to the hot-key field.
  list_ = HotKeyList(hot_key_part_, form_.Lines(), hot_key_);
  list_->setGeometry(8, 66, kCompleteWidth - 16, 190);

  ok_ = Button(this, "ok", "&Ok");
  ok_->setDefault(true);
  cancel_ = Button(this, "cancel", "&Cancel");

  // The preset is applied only after every widget exists, because SelectHotKey and ShowPart use
  // list_, ok_ and cancel_.
  const capture::CapCompleteControls preset = form_.FormShow();
  (preset.hot_keys ? hot_keys_ : trigwords_)->setChecked(true);
  (preset.global ? global_ : program_)->setChecked(true);
  nickname_->setText(ToQString(preset.nickname));
  trigword_->setText(ToQString(preset.trigword));
  SelectHotKey(preset.hot_key);
  // ShowPart is called directly because the toggled connection is made below, after the radio
  // buttons are already set.
  ShowPart(preset.hot_keys);

  // Picking Trigwords unchecks Hot Keys, which emits false, so one connection covers both choices.
  connect(hot_keys_, &QRadioButton::toggled, this, &TCapCompleteView::ShowPart);
  connect(ok_, &QPushButton::clicked, this, &TCapCompleteView::OkButtonClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  CentreOnScreen(this);
}

capture::CapCompleteControls TCapCompleteView::Controls() const {
  capture::CapCompleteControls c;
  c.hot_keys = hot_keys_->isChecked();
  c.global = global_->isChecked();
  c.nickname = FromQString(nickname_->text());
  c.hot_key = SelectedHotKeyLine(list_);
  c.trigword = FromQString(trigword_->text());
  return c;
}

void TCapCompleteView::ShowPart(bool hot_keys) {
  using capture::TCapComplete;
  hot_key_part_->setVisible(hot_keys);
  trigword_part_->setVisible(!hot_keys);
  const int top = hot_keys ? TCapComplete::kHotKeysButtonsTop : TCapComplete::kTrigwordsButtonsTop;
  const int height =
      hot_keys ? TCapComplete::kHotKeysClientHeight : TCapComplete::kTrigwordsClientHeight;
  // Ok goes at x = 424 - 2 * 84 = 256 and Cancel at 424 - 84 = 340, each 76 wide, leaving 8 pixels
  // on the right.
  ok_->setGeometry(kCompleteWidth - 2 * (kButtonWidth + 8), top, kButtonWidth, kButtonHeight);
  cancel_->setGeometry(kCompleteWidth - (kButtonWidth + 8), top, kButtonWidth, kButtonHeight);
  // Fixing the size to the chosen part's height crops away the space the hidden part would need.
  setFixedSize(kCompleteWidth, height);
}

void TCapCompleteView::SelectHotKey(int index) {
  SelectHotKeyLine(list_, index);  // the selection shows its name in the field
}

void TCapCompleteView::OkButtonClick() {
  const capture::CapCompleteControls controls = Controls();
  bool accepted = true;
  // The question is asked only when the form returns one. Any answer other than kNo counts as
  // accepted.
  if (const auto question = form_.OkQuestion(controls)) {
    accepted = boxes_.Show(question->title, question->text, platform::MessageButtons::kYesNo) !=
               platform::MessageResult::kNo;
  }
  // controls is read once, so the question and the click see the same values.
  if (!Refused(this, boxes_, form_.OkButtonClick(controls, accepted))) accept();
}

// --- The forms --------------------------------------------------------------------------------

void QtCaptureForms::ShowCaptureDefaults(capture::TCaptureDefaults& dialog) {
  // The view lives on the stack, and exec() returns only after it closes.
  TCaptureDefaultsView view(dialog, boxes_);
  view.exec();
}

void QtCaptureForms::ShowCaptureKeys(capture::TCaptureKeys& dialog) {
  TCaptureKeysView view(dialog);
  view.exec();
  // When the form does not report started() after the dialog closes, it is told Cancelled.
  if (!dialog.started()) dialog.Cancelled();
}

void QtCaptureForms::ShowCapComplete(capture::TCapComplete& dialog) {
  TCapCompleteView view(dialog, boxes_);
  // The dialog is shown, raised and activated before the modal loop starts, so it comes to the
  // front with focus.
  view.show();
  view.raise();
  view.activateWindow();
  view.exec();
}

}  // namespace quillomat::ui
