/*
 * Builds the "Add Macro" and "Copy Hot Key" / "Move Hot Key" dialogs with fixed pixel geometry and
 * ties them to the management forms that hold the logic. Each constructor lays out its widgets and
 * reads the form's preset from FormShow. It checks the matching radio button and then calls
 * ShowKind or ShowTarget, which ask the form for a layout and show, hide, enable and resize the
 * widgets to match. Controls gathers the current widget values into the form's control struct. A
 * button click passes that struct to the form's question and then to its click handler through
 * AskThenClick, and the dialog accepts only when no refusal comes back.
 */
#include "ui/macro_activation_views.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "capture/capture_dialogs.h"
#include "platform/qt/qt_text.h"
#include "ui/command_dialog_view.h"
#include "ui/dialog_widgets.h"
#include "ui/hot_key_field.h"
#include "ui/hot_key_list.h"

namespace quillomat::ui {

using management::AddButton;
using management::AddKind;
using management::CopyTarget;
using qtp::FromQString;
using qtp::ToQString;

namespace {

constexpr int kAddWidth = 380;
constexpr int kCopyWidth = 380;
constexpr int kButtonWidth = 120, kButtonHeight = 25;

// Creates a child label with an object name and absolute geometry. Both dialogs use fixed
// positions, not layouts.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  return label;
}

// The caller sets the geometry afterwards, so that each button's place follows its index in the
// group.
QRadioButton* Radio(QWidget* parent, const char* name, const char* text) {
  auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
  radio->setObjectName(name);
  return radio;
}

// Asks the question, if any, and hands its answer on; true when the dialog may close.
template <class Question, class Click>
bool AskThenClick(QDialog* dialog, platform::MessageBoxes& boxes, const Question& question,
                  Click click) {
  // With no question the click goes ahead as accepted. Any box result other than kNo, not just
  // kYes, counts as acceptance.
  bool accepted = true;
  if (question) {
    accepted = boxes.Show(question->title, question->text, platform::MessageButtons::kYesNo) !=
               platform::MessageResult::kNo;
  }
  // The form's click result goes to Refused together with the dialog and the boxes, and the dialog
  // may close only when Refused returns false.
  return !Refused(dialog, boxes, click(accepted));
}

}  // namespace

// --- "Add Macro" ------------------------------------------------------------------------------

TAddNewHotKeyView::TAddNewHotKeyView(management::TAddNewHotKey& form, platform::MessageBoxes& boxes,
                                     QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  setObjectName("AddNewHotKey");
  setWindowTitle(management::TAddNewHotKey::kCaption);

  // Radio button k corresponds to AddKind k. The constructor indexes kinds_ by the preset kind,
  // and Controls maps the checked option back the same way.
  auto* type = new QGroupBox("Macro Type", this);
  type->setObjectName("macro_type");
  type->setGeometry(8, 4, 160, 112);
  const char* names[4] = {"hot_keys", "trigwords", "timed", "popup_menu"};
  const char* texts[4] = {"&Hot Keys", "T&rigwords", "&Timed Macro", "&Popup Menu"};
  for (int k = 0; k < 4; ++k) {
    kinds_[k] = Radio(type, names[k], texts[k]);
    // Rows are 22 pixels apart from y 20, so the four buttons sit at 20, 42, 64 and 86 inside the
    // 112-high group.
    kinds_[k]->setGeometry(12, 20 + 22 * k, 140, 20);
  }

  // The buttons form a right-hand column: 380 - 120 - 8 = 252, with tops at 8, 38, 68 and 98.
  const int left = kAddWidth - kButtonWidth - 8;
  scripting_ = Button(this, "scripting", "&Scripting Editor");
  direct_ = Button(this, "direct", "&Enter Directly");
  capture_ = Button(this, "capture", "&Capture Macro");
  abort_ = Button(this, "abort", "&Abort");
  scripting_->setDefault(true);
  int top = 8;
  for (QPushButton* button : {scripting_, direct_, capture_, abort_}) {
    button->setGeometry(left, top, kButtonWidth, kButtonHeight);
    top += 30;
  }

  hot_key_part_ = new QWidget(this);
  hot_key_part_->setObjectName("hot_key_part");
  // The hot key part is 419 - 122 = 297 pixels high. It overlaps the trigword part at y 120, and
  // ShowKind decides which of the two is visible.
  hot_key_part_->setGeometry(0, 122, kAddWidth, 419 - 122);
  Label(hot_key_part_, "hot_key_label", capture::TCapComplete::kHotKeyFieldLabel,
        QRect(8, 0, kAddWidth - 16, 16));
  // Shows the chosen hot key's name; the keys pressed in it come from the hook library.
  hot_key_ = Edit(hot_key_part_, "hot_key", 64);
  hot_key_->setReadOnly(true);
  hot_key_->setGeometry(8, 18, 220, 24);
  Label(hot_key_part_, "select_label", "Select Hot Key", QRect(8, 48, kAddWidth - 16, 16));
  list_ = HotKeyList(hot_key_part_, form_.Lines(), hot_key_);
  // The list fills the part below its label: 419 - 122 - 66 - 8 = 223 pixels high, leaving an
  // 8-pixel margin at the bottom.
  list_->setGeometry(8, 66, kAddWidth - 16, 419 - 122 - 66 - 8);
  // When the hot key field gains focus, the form receives a callback that selects a given line in
  // the list. Leaving the field tells the form so.
  new HotKeyFieldWatch(
      hot_key_,
      [this] { form_.HotKeyFieldFocused([this](int index) { SelectHotKeyLine(list_, index); }); },
      [this] { form_.HotKeyFieldLeft(); });

  trigword_part_ = new QWidget(this);
  trigword_part_->setObjectName("trigword_part");
  trigword_part_->setGeometry(0, 120, kAddWidth, 40);
  Label(trigword_part_, "trigword_label", "Trigword Name", QRect(8, 0, 200, 16));
  // The edit's length limit comes from the form's kMaxTrigword, so the dialog cannot accept a
  // longer name than the logic allows.
  trigword_ =
      Edit(trigword_part_, "trigword", static_cast<int>(management::TAddNewHotKey::kMaxTrigword));
  trigword_->setGeometry(8, 16, 120, 22);

  const management::AddControls preset = form_.FormShow();
  // preset.kind is used directly as an index into kinds_, so it must lie in 0..3.
  kinds_[static_cast<int>(preset.kind)]->setChecked(true);
  trigword_->setText(ToQString(preset.trigword));
  SelectHotKeyLine(list_, preset.hot_key);
  // ShowKind is called by hand because the toggled signals are connected only afterwards. Checking
  // the preset therefore triggers nothing during construction.
  ShowKind();

  for (QRadioButton* kind : kinds_)
    connect(kind, &QRadioButton::toggled, this, [this](bool on) {
      // toggled fires for both the button being unchecked and the one being checked. Reacting only
      // to the one turned on runs ShowKind once per change of kind.
      if (on) ShowKind();
    });
  connect(scripting_, &QPushButton::clicked, this, [this] { Click(AddButton::kScripting); });
  connect(direct_, &QPushButton::clicked, this, [this] { Click(AddButton::kDirect); });
  connect(capture_, &QPushButton::clicked, this, [this] { Click(AddButton::kCapture); });
  connect(abort_, &QPushButton::clicked, this, &QDialog::reject);
  CentreOnScreen(this);
}

management::AddControls TAddNewHotKeyView::Controls() const {
  management::AddControls c;
  // CheckedOption returns a 1-based index, with 0 meaning none is checked. In that case c.kind
  // keeps its default value, and otherwise option 1 becomes AddKind 0.
  if (const int k = dialog_parts::CheckedOption(kinds_)) c.kind = static_cast<AddKind>(k - 1);
  c.hot_key = SelectedHotKeyLine(list_);
  c.trigword = FromQString(trigword_->text());
  return c;
}

void TAddNewHotKeyView::ShowKind() {
  // The form decides from the kind which parts are shown, the caption of the direct button, which
  // buttons are enabled and the dialog's height. The width stays at kAddWidth.
  const management::AddLayout layout = management::AddLayoutFor(Controls().kind);
  hot_key_part_->setVisible(layout.hot_key_part);
  trigword_part_->setVisible(layout.trigword_part);
  direct_->setText(QString::fromUtf8(layout.direct_caption.c_str()));
  capture_->setEnabled(layout.capture_enabled);
  scripting_->setEnabled(layout.scripting_enabled);
  setFixedSize(kAddWidth, layout.client_height);
}

void TAddNewHotKeyView::Click(AddButton button) {
  // The controls are read once, so the question and the click handler both see the same values.
  const management::AddControls c = Controls();
  if (AskThenClick(this, boxes_, form_.Question(button, c),
                   [&](bool accepted) { return form_.ButtonClick(button, c, accepted); })) {
    accept();
  }
}

// --- "Copy Hot Key" / "Move Hot Key" ----------------------------------------------------------

TCopyOrMoveView::TCopyOrMoveView(management::TCopyOrMove& form, platform::MessageBoxes& boxes,
                                 QWidget* parent)
    : QDialog(parent), form_(form), boxes_(boxes) {
  setObjectName("CopyOrMove");
  setWindowTitle(ToQString(form_.Caption()));

  auto* heading =
      Label(this, "heading", ToQString(form_.heading()), QRect(8, 8, kCopyWidth - 16, 30));
  heading->setAlignment(Qt::AlignCenter);
  heading->setAutoFillBackground(true);
  QPalette colours = heading->palette();
  // The heading is white bold text on navy. setAutoFillBackground is needed for the Window colour
  // to be painted behind the label.
  colours.setColor(QPalette::Window, QColor(0, 0, 128));
  colours.setColor(QPalette::WindowText, Qt::white);
  heading->setPalette(colours);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* choices = new QGroupBox(this);
  choices->setObjectName("choices");
  choices->setGeometry(8, 42, kCopyWidth - 16, 46);
  const char* names[3] = {"hot_key_choice", "trigword_choice", "timed_choice"};
  const char* texts[3] = {"&Hot Key", "&Trigword", "&Timed Macro"};
  for (int k = 0; k < 3; ++k) {
    targets_[k] = Radio(choices, names[k], texts[k]);
    // The targets sit side by side 118 pixels apart, at x 12, 130 and 248. Target k corresponds to
    // CopyTarget k, as in Controls.
    targets_[k]->setGeometry(12 + 118 * k, 14, 110, 20);
  }

  hot_key_part_ = new QWidget(this);
  hot_key_part_->setObjectName("hot_key_part");
  hot_key_part_->setGeometry(0, 94, kCopyWidth, 296);
  hot_key_ = Edit(hot_key_part_, "hot_key", 64);
  hot_key_->setReadOnly(true);
  hot_key_->setGeometry(8, 0, 220, 24);
  Label(hot_key_part_, "hot_key_note", management::TCopyOrMove::kHotKeyNote,
        QRect(236, 4, kCopyWidth - 244, 16));
  list_ = HotKeyList(hot_key_part_, form_.Lines(), hot_key_);
  list_->setGeometry(8, 30, kCopyWidth - 16, 264);
  new HotKeyFieldWatch(
      hot_key_,
      [this] { form_.HotKeyFieldFocused([this](int index) { SelectHotKeyLine(list_, index); }); },
      [this] { form_.HotKeyFieldLeft(); });

  trigword_part_ = new QWidget(this);
  trigword_part_->setObjectName("trigword_part");
  trigword_part_->setGeometry(0, 96, kCopyWidth, 26);
  Label(trigword_part_, "trigword_label", "Trigword Name", QRect(8, 4, 100, 16));
  trigword_ =
      Edit(trigword_part_, "trigword", static_cast<int>(management::TCopyOrMove::kMaxTrigword));
  trigword_->setGeometry(112, 0, 120, 24);

  ok_ = Button(this, "ok", "&Ok");
  ok_->setDefault(true);
  cancel_ = Button(this, "cancel", "&Cancel");
  help_ = HelpButton(this, form_.HelpKeyword());

  const management::CopyOrMoveControls preset = form_.FormShow();
  // preset.target indexes targets_ directly and must be 0..2. As in the Add dialog, the signals
  // are connected after the preset is checked, and ShowTarget is called by hand.
  targets_[static_cast<int>(preset.target)]->setChecked(true);
  ShowTarget();
  for (QRadioButton* target : targets_) {
    connect(target, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ShowTarget();
    });
  }
  connect(ok_, &QPushButton::clicked, this, &TCopyOrMoveView::OkButtonClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  CentreOnScreen(this);
}

management::CopyOrMoveControls TCopyOrMoveView::Controls() const {
  management::CopyOrMoveControls c;
  if (const int k = dialog_parts::CheckedOption(targets_)) {
    // A result of 0, meaning none is checked, leaves c.target at its default. Otherwise option k
    // maps to CopyTarget k - 1.
    c.target = static_cast<CopyTarget>(k - 1);
  }
  c.hot_key = SelectedHotKeyLine(list_);
  c.trigword = FromQString(trigword_->text());
  return c;
}

void TCopyOrMoveView::ShowTarget() {
  const management::CopyOrMoveLayout layout = management::CopyOrMoveLayoutFor(Controls().target);
  hot_key_part_->setVisible(layout.hot_key_part);
  trigword_part_->setVisible(layout.trigword_part);
  const int width = 80, height = 23;
  // Ok, Cancel and Help are 80 wide with 8-pixel gaps, right-aligned: x = 116, 204 and 292 for a
  // width of 380. Only their top moves with the target.
  ok_->setGeometry(kCopyWidth - 3 * (width + 8), layout.buttons_top, width, height);
  cancel_->setGeometry(kCopyWidth - 2 * (width + 8), layout.buttons_top, width, height);
  help_->setGeometry(kCopyWidth - (width + 8), layout.buttons_top, width, height);
  setFixedSize(kCopyWidth, layout.client_height);
}

void TCopyOrMoveView::OkButtonClick() {
  const management::CopyOrMoveControls c = Controls();
  // The Ok path follows Click in the Add dialog: ask, pass on the answer, and accept only if
  // Refused reports nothing.
  if (AskThenClick(this, boxes_, form_.OkQuestion(c),
                   [&](bool accepted) { return form_.OkButtonClick(c, accepted); })) {
    accept();
  }
}

}  // namespace quillomat::ui
