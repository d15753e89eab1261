/*
 * Builds the Qt dialogs for delay, repeat, speed, clipboard, remark and web commands on the
 * CommandDialogView frame. Every view follows one cycle. The constructor lays its widgets into
 * inputs() and ends by applying the preset. SetControls pushes a control struct into the widgets
 * and then refreshes whatever depends on the chosen option, and Controls reads the widgets back.
 * Option groups report their choice as a 1-based position that is cast straight to the language
 * enum. OkButtonClick passes Controls to the form and accepts only when Passed approves, and
 * FirstInput returns the visible value box or else the checked option.
 */
#include "ui/flow_dialog_views.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialog_widgets.h"

namespace quillomat::ui {

using dialog_parts::CheckedOption;
using dialog_parts::DialogLabel;
using dialog_parts::EditText;
using dialog_parts::LabelledRow;
using dialog_parts::Option;
using dialog_parts::OptionGroup;
using dialog_parts::SetEditText;

// --- Set Delay --------------------------------------------------------------------------------

TDoDelay2View::TDoDelay2View(language::TDoDelay2& form, const language::Delay2Controls& preset,
                             platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoDelay2", language::TDoDelay2::kCaption,
                        language::TDoDelay2::kHelpKeyword, boxes, parent),
      form_(form) {
  // The edit starts with the seconds limit. UpdateUnit swaps in the milliseconds limit when that
  // unit is chosen.
  delay_time_ = Edit(this, "delay_time", language::TDoDelay2::kSecondsLength);
  inputs()->addLayout(
      LabelledRow(DialogLabel(this, "delay_time_label", "Delay Time"), delay_time_));
  seconds_ = Option(this, "seconds", "Delay in Seconds");
  milliseconds_ = Option(this, "milliseconds", "Delay in Milliseconds");
  inputs()->addWidget(seconds_);
  inputs()->addWidget(milliseconds_);
  inputs()->addStretch();
  // Switching between the two units turns seconds_ on or off, so this one connection covers
  // changes in both directions.
  connect(seconds_, &QRadioButton::toggled, this, &TDoDelay2View::UpdateUnit);
  SetControls(preset);
}

language::Delay2Controls TDoDelay2View::Controls() const {
  // Any state other than milliseconds checked, including neither radio checked, reads as seconds.
  return {EditText(delay_time_), milliseconds_->isChecked() ? language::DelayUnit::kMilliseconds
                                                            : language::DelayUnit::kSeconds};
}

void TDoDelay2View::SetControls(const language::Delay2Controls& c) {
  (c.unit == language::DelayUnit::kMilliseconds ? milliseconds_ : seconds_)->setChecked(true);
  // The unit's limit is set before the text arrives. QLineEdit cuts text to the max length in
  // force, so setting a millisecond value under the seconds limit could drop characters.
  UpdateUnit();
  SetEditText(delay_time_, c.delay_time);
}

void TDoDelay2View::UpdateUnit() {
  delay_time_->setMaxLength(milliseconds_->isChecked() ? language::TDoDelay2::kMillisecondsLength
                                                       : language::TDoDelay2::kSecondsLength);
}

void TDoDelay2View::OkButtonClick() {
  // accept runs only when Passed approves the form's check of these controls; otherwise the dialog
  // stays open as it is.
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Repeat Options ---------------------------------------------------------------------------

TDoRepeatView::TDoRepeatView(language::TDoRepeat& form, const language::RepeatControls& preset,
                             platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoRepeat", language::TDoRepeat::kCaption,
                        language::TDoRepeat::kHelpKeyword, boxes, parent),
      form_(form) {
  // Positions map to RepeatKind values 1 to 4, so Start Repeat with &Prompt, at index 1, is kind
  // 2.
  static constexpr const char* kNames[] = {"start_repeat", "prompt_repeat", "end_repeat",
                                           "counter"};
  static constexpr const char* kTexts[] = {"&Start Repeat", "Start Repeat with &Prompt",
                                           "&End Repeat", "&Incremental Counter"};
  inputs()->addWidget(
      OptionGroup(this, "options", "Options", kinds_, kNames, kTexts, [this] { UpdatePanel(); }));
  value_panel_ = new QWidget(this);
  value_panel_->setObjectName("value_panel");
  // Value, label and row live in one panel so that UpdatePanel can hide them together.
  value_ = Edit(value_panel_, "value", language::TDoRepeat::kValueLength);
  value_label_ = DialogLabel(value_panel_, "value_label", language::TDoRepeat::kCountLabel);
  auto* row = LabelledRow(value_label_, value_);
  row->setContentsMargins(0, 0, 0, 0);
  value_panel_->setLayout(row);
  inputs()->addWidget(value_panel_);
  inputs()->addStretch();
  SetControls(preset);
}

language::RepeatControls TDoRepeatView::Controls() const {
  language::RepeatControls c;
  // With no radio checked, the struct's default kind is kept and the value is still read.
  if (const int k = CheckedOption(kinds_)) c.kind = static_cast<language::RepeatKind>(k);
  c.value = EditText(value_);
  return c;
}

void TDoRepeatView::SetControls(const language::RepeatControls& c) {
  // c.kind must lie in 1 to 4. UpdatePanel runs last so that panel and label match the preset even
  // when no toggle fires.
  kinds_[static_cast<int>(c.kind) - 1]->setChecked(true);
  SetEditText(value_, c.value);
  UpdatePanel();
}

void TDoRepeatView::UpdatePanel() {
  const auto kind = Controls().kind;
  // Only the plain start (a count) and the counter (a width) take a value, and the other two
  // options hide the panel.
  value_panel_->setVisible(kind == language::RepeatKind::kStart ||
                           kind == language::RepeatKind::kCounter);
  // The same edit serves as both count and width. Only its label changes, and its text is kept
  // across switches.
  value_label_->setText(kind == language::RepeatKind::kCounter ? language::TDoRepeat::kWidthLabel
                                                               : language::TDoRepeat::kCountLabel);
}

void TDoRepeatView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Speed ------------------------------------------------------------------------------------

TDoSpeedView::TDoSpeedView(language::TDoSpeed& form, const language::SpeedControls& preset,
                           platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoSpeed", language::TDoSpeed::kCaption, language::TDoSpeed::kHelpKeyword,
                        boxes, parent),
      form_(form) {
  // Positions map to SpeedKind values 1 to 3, so M&acro Speed, at index 2, is kind 3.
  static constexpr const char* kNames[] = {"keyboard_speed", "mouse_speed", "macro_speed"};
  static constexpr const char* kTexts[] = {"&Keyboard Speed", "&Mouse Speed", "M&acro Speed"};
  inputs()->addWidget(
      OptionGroup(this, "options", "Options", kinds_, kNames, kTexts, [this] { UpdateLabel(); }));
  value_ = Edit(this, "value", language::TDoSpeed::kValueLength);
  value_label_ = DialogLabel(this, "value_label", language::TDoSpeed::kDelayLabel);
  // Room for the longer of the two labels, so that relabelling never moves the box.
  value_label_->setMinimumWidth(
      value_label_->fontMetrics().horizontalAdvance(language::TDoSpeed::kDelayLabel));
  inputs()->addLayout(LabelledRow(value_label_, value_));
  inputs()->addStretch();
  SetControls(preset);
}

language::SpeedControls TDoSpeedView::Controls() const {
  language::SpeedControls c;
  // As in the other views, zero from CheckedOption leaves the struct's default kind.
  if (const int k = CheckedOption(kinds_)) c.kind = static_cast<language::SpeedKind>(k);
  c.value = EditText(value_);
  return c;
}

void TDoSpeedView::SetControls(const language::SpeedControls& c) {
  kinds_[static_cast<int>(c.kind) - 1]->setChecked(true);
  SetEditText(value_, c.value);
  UpdateLabel();
}

void TDoSpeedView::UpdateLabel() {
  // Macro speed takes a factor, while keyboard and mouse speed take a delay, in the same edit.
  value_label_->setText(Controls().kind == language::SpeedKind::kMacro
                            ? language::TDoSpeed::kFactorLabel
                            : language::TDoSpeed::kDelayLabel);
}

void TDoSpeedView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Clipboard --------------------------------------------------------------------------------

TDoClipboardView::TDoClipboardView(language::TDoClipboard& form,
                                   const language::ClipboardControls& preset,
                                   platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoClipboard", language::TDoClipboard::kCaption,
                        language::TDoClipboard::kHelpKeyword, boxes, parent),
      form_(form) {
  // C&opy Text File To Clipboard, at index 2, is the only option that names a file, and
  // UpdatePanel tests kinds_[2] directly rather than the enum.
  static constexpr const char* kNames[] = {"start_copy", "end_copy", "file_copy", "copy", "paste"};
  static constexpr const char* kTexts[] = {
      "&Start Clipboard Copy", "&End Clipboard Copy", "C&opy Text File To Clipboard",
      "&Issue Copy To Clipboard Command (CTRL+C)", "Issue &Paste From Clipboard Command (CTRL+V)"};
  inputs()->addWidget(OptionGroup(this, "options", "Clipboard Options", kinds_, kNames, kTexts,
                                  [this] { UpdatePanel(); }));

  file_panel_ = new QWidget(this);
  file_panel_->setObjectName("file_panel");
  auto* panel = new QVBoxLayout(file_panel_);
  panel->setContentsMargins(0, 0, 0, 0);
  // The path input goes into the panel's own layout, so hiding the panel hides the whole path
  // input.
  const dialog_parts::PathInput path =
      dialog_parts::AddPathInput(file_panel_, panel, "Text File Path/Name");
  path_ = path.edit;
  dialog_parts::BrowseInto(path, "Text Files", "Text Files (*.TXT)", "TXT");
  inputs()->addWidget(file_panel_);
  inputs()->addStretch();
  SetControls(preset);
}

language::ClipboardControls TDoClipboardView::Controls() const {
  language::ClipboardControls c;
  if (const int k = CheckedOption(kinds_)) c.kind = static_cast<language::ClipKind>(k);
  // The path is read even when the panel is hidden, so the form gets whatever text is left there.
  c.path = EditText(path_);
  return c;
}

void TDoClipboardView::SetControls(const language::ClipboardControls& c) {
  // c.kind must lie in 1 to 5. UpdatePanel then shows the file panel only when the preset is the
  // file copy.
  kinds_[static_cast<int>(c.kind) - 1]->setChecked(true);
  SetEditText(path_, c.path);
  UpdatePanel();
}

void TDoClipboardView::UpdatePanel() { file_panel_->setVisible(kinds_[2]->isChecked()); }

void TDoClipboardView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Remark -----------------------------------------------------------------------------------

TDoRemarkView::TDoRemarkView(language::TDoRemark& form, const language::RemarkControls& preset,
                             platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoRemark", language::TDoRemark::kCaption,
                        language::TDoRemark::kHelpKeyword, boxes, parent),
      form_(form) {
  comment_ = Edit(this, "comment", language::TDoRemark::kCommentLength);
  // The remark edit shares the path-edit width constant, which gives a long comment the same room
  // as a path.
  comment_->setMinimumWidth(dialog_parts::kPathEditWidth);
  auto* label = DialogLabel(this, "comment_label", "Comment");
  label->setBuddy(comment_);
  inputs()->addWidget(label);
  inputs()->addWidget(comment_);
  inputs()->addStretch();
  SetEditText(comment_, preset.comment);
}

language::RemarkControls TDoRemarkView::Controls() const { return {EditText(comment_)}; }

void TDoRemarkView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Internet Web Site / Internet FTP ---------------------------------------------------------

TDoWebStuffView::TDoWebStuffView(language::TDoWebStuff& form, const language::WebControls& preset,
                                 platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoWebStuff", form.caption(), form.help_keyword(), boxes, parent),
      form_(form) {
  // Caption, help keyword and label all come from the form instance rather than from class
  // constants, so this one view serves whichever web form it is given.
  address_ = Edit(this, "address");
  address_->setMinimumWidth(dialog_parts::kPathEditWidth);
  auto* label = DialogLabel(this, "address_label", form.label());
  label->setBuddy(address_);
  inputs()->addWidget(label);
  inputs()->addWidget(address_);
  inputs()->addStretch();
  SetEditText(address_, preset.address);
}

language::WebControls TDoWebStuffView::Controls() const { return {EditText(address_)}; }

void TDoWebStuffView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// The count or width when the option has one, else the option itself.
QWidget* TDoRepeatView::FirstInput() const {
  // isVisibleTo checks visibility relative to this dialog, so it gives the right answer before the
  // dialog is shown, when isVisible would still be false.
  if (value_->isVisibleTo(this)) return value_;
  for (QRadioButton* kind : kinds_) {
    if (kind->isChecked()) return kind;
  }
  // This is reached only when no radio is checked, and then the first option is returned.
  return kinds_[0];
}

QWidget* TDoClipboardView::FirstInput() const {
  // The order matches the repeat view: the path when the file option shows it, else the checked
  // radio, else the first one.
  if (path_->isVisibleTo(this)) return path_;
  for (QRadioButton* kind : kinds_) {
    if (kind->isChecked()) return kind;
  }
  return kinds_[0];
}

}  // namespace quillomat::ui
