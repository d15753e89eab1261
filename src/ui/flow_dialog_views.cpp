#include "ui/flow_dialog_views.h"

#include <QFileDialog>
#include <QFileInfo>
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

using qtp::FromQString;
using qtp::ToQString;

// --- The shared frame -------------------------------------------------------------------------

CommandDialogView::CommandDialogView(const char* object_name, const char* caption,
                                     const char* help_keyword, platform::MessageBoxes& boxes,
                                     QWidget* parent)
    : QDialog(parent), boxes_(boxes) {
  setObjectName(object_name);
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QHBoxLayout(this);
  // Panels that are shown or hidden take the dialog's size with them.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  inputs_ = new QVBoxLayout;
  layout->addLayout(inputs_);
  auto* buttons = new QVBoxLayout;
  auto* ok = Button(this, "ok", "&Ok");
  ok->setDefault(true);
  auto* cancel = Button(this, "cancel", "&Cancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(HelpButton(this, help_keyword));
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CommandDialogView::Passed(const std::optional<platform::FormRefusal>& refusal) {
  if (!refusal) return true;
  if (!refusal->text.empty()) boxes_.Show(refusal->title, refusal->text);
  if (auto* field = findChild<QWidget*>(QString::fromStdString(refusal->field))) {
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  }
  return false;
}

void CommandDialogView::setVisible(bool visible) {
  // The window is made at the size of its inputs: made at the default size first and shrunk
  // afterwards, the window manager's answer to the first size can arrive last and stick.
  if (visible && layout()) layout()->activate();
  QDialog::setVisible(visible);
}

void CommandDialogView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

namespace dialog_parts {

QRadioButton* Option(QWidget* parent, const char* name, const char* text) {
  auto* option = new QRadioButton(QString::fromUtf8(text), parent);
  option->setObjectName(name);
  return option;
}

void SetEditText(QLineEdit* edit, const std::string& cp1252) {
  const QString text = ToQString(cp1252);
  if (text.size() > edit->maxLength()) edit->setMaxLength(text.size());
  edit->setText(text);
}

std::string EditText(const QLineEdit* edit) { return FromQString(edit->text()); }

QLabel* DialogLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  return label;
}

QHBoxLayout* LabelledRow(QLabel* label, QLineEdit* edit) {
  auto* row = new QHBoxLayout;
  label->setBuddy(edit);
  row->addWidget(label);
  row->addWidget(edit);
  return row;
}

PathInput AddPathInput(QWidget* parent, QVBoxLayout* layout, const char* label_text) {
  PathInput input;
  input.edit = Edit(parent, "path");
  input.edit->setMinimumWidth(dialog_parts::kPathEditWidth);
  input.label = DialogLabel(parent, "path_label", label_text);
  input.label->setBuddy(input.edit);
  input.browse = Button(parent, "browse", "&Browse");
  layout->addWidget(input.label);
  auto* row = new QHBoxLayout;
  row->addWidget(input.edit);
  row->addWidget(input.browse);
  layout->addLayout(row);
  return input;
}

QGroupBox* OptionGroup(QWidget* parent, const char* name, const char* title) {
  auto* group = new QGroupBox(QString::fromUtf8(title), parent);
  group->setObjectName(name);
  new QVBoxLayout(group);
  return group;
}

std::optional<QString> BrowseForFile(QWidget* parent, const char* title, const char* filters,
                                     const char* default_suffix, const QString& current,
                                     bool folder) {
  QFileDialog dialog(parent, QString::fromUtf8(title));
  dialog.setObjectName("BrowseDialog");
  // Qt's own dialog matches the filters' patterns in any letter case.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(filters));
    if (default_suffix) dialog.setDefaultSuffix(default_suffix);
  }
  const QFileInfo info(current.trimmed());
  if (!current.trimmed().isEmpty()) {
    dialog.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace dialog_parts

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
  delay_time_ = Edit(this, "delay_time", language::TDoDelay2::kSecondsLength);
  inputs()->addLayout(
      LabelledRow(DialogLabel(this, "delay_time_label", "Delay Time"), delay_time_));
  seconds_ = Option(this, "seconds", "Delay in Seconds");
  milliseconds_ = Option(this, "milliseconds", "Delay in Milliseconds");
  inputs()->addWidget(seconds_);
  inputs()->addWidget(milliseconds_);
  inputs()->addStretch();
  connect(seconds_, &QRadioButton::toggled, this, &TDoDelay2View::UpdateUnit);
  SetControls(preset);
}

language::Delay2Controls TDoDelay2View::Controls() const {
  return {EditText(delay_time_), milliseconds_->isChecked() ? language::DelayUnit::kMilliseconds
                                                            : language::DelayUnit::kSeconds};
}

void TDoDelay2View::SetControls(const language::Delay2Controls& c) {
  (c.unit == language::DelayUnit::kMilliseconds ? milliseconds_ : seconds_)->setChecked(true);
  UpdateUnit();
  SetEditText(delay_time_, c.delay_time);
}

void TDoDelay2View::UpdateUnit() {
  delay_time_->setMaxLength(milliseconds_->isChecked() ? language::TDoDelay2::kMillisecondsLength
                                                       : language::TDoDelay2::kSecondsLength);
}

void TDoDelay2View::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Repeat Options ---------------------------------------------------------------------------

TDoRepeatView::TDoRepeatView(language::TDoRepeat& form, const language::RepeatControls& preset,
                             platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoRepeat", language::TDoRepeat::kCaption,
                        language::TDoRepeat::kHelpKeyword, boxes, parent),
      form_(form) {
  static constexpr const char* kNames[] = {"start_repeat", "prompt_repeat", "end_repeat",
                                           "counter"};
  static constexpr const char* kTexts[] = {"&Start Repeat", "Start Repeat with &Prompt",
                                           "&End Repeat", "&Incremental Counter"};
  auto* options = OptionGroup(this, "options", "Options");
  for (int k = 0; k < 4; ++k) {
    kinds_[k] = Option(options, kNames[k], kTexts[k]);
    options->layout()->addWidget(kinds_[k]);
    connect(kinds_[k], &QRadioButton::toggled, this, &TDoRepeatView::UpdatePanel);
  }
  inputs()->addWidget(options);
  value_panel_ = new QWidget(this);
  value_panel_->setObjectName("value_panel");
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
  for (int k = 0; k < 4; ++k) {
    if (kinds_[k]->isChecked()) c.kind = static_cast<language::RepeatKind>(k + 1);
  }
  c.value = EditText(value_);
  return c;
}

void TDoRepeatView::SetControls(const language::RepeatControls& c) {
  kinds_[static_cast<int>(c.kind) - 1]->setChecked(true);
  SetEditText(value_, c.value);
  UpdatePanel();
}

void TDoRepeatView::UpdatePanel() {
  const auto kind = Controls().kind;
  value_panel_->setVisible(kind == language::RepeatKind::kStart ||
                           kind == language::RepeatKind::kCounter);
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
  static constexpr const char* kNames[] = {"keyboard_speed", "mouse_speed", "macro_speed"};
  static constexpr const char* kTexts[] = {"&Keyboard Speed", "&Mouse Speed", "M&acro Speed"};
  auto* options = OptionGroup(this, "options", "Options");
  for (int k = 0; k < 3; ++k) {
    kinds_[k] = Option(options, kNames[k], kTexts[k]);
    options->layout()->addWidget(kinds_[k]);
    connect(kinds_[k], &QRadioButton::toggled, this, &TDoSpeedView::UpdateLabel);
  }
  inputs()->addWidget(options);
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
  for (int k = 0; k < 3; ++k) {
    if (kinds_[k]->isChecked()) c.kind = static_cast<language::SpeedKind>(k + 1);
  }
  c.value = EditText(value_);
  return c;
}

void TDoSpeedView::SetControls(const language::SpeedControls& c) {
  kinds_[static_cast<int>(c.kind) - 1]->setChecked(true);
  SetEditText(value_, c.value);
  UpdateLabel();
}

void TDoSpeedView::UpdateLabel() {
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
  static constexpr const char* kNames[] = {"start_copy", "end_copy", "file_copy", "copy", "paste"};
  static constexpr const char* kTexts[] = {
      "&Start Clipboard Copy", "&End Clipboard Copy", "C&opy Text File To Clipboard",
      "&Issue Copy To Clipboard Command (CTRL+C)", "Issue &Paste From Clipboard Command (CTRL+V)"};
  auto* options = OptionGroup(this, "options", "Clipboard Options");
  for (int k = 0; k < 5; ++k) {
    kinds_[k] = Option(options, kNames[k], kTexts[k]);
    options->layout()->addWidget(kinds_[k]);
    connect(kinds_[k], &QRadioButton::toggled, this, &TDoClipboardView::UpdatePanel);
  }
  inputs()->addWidget(options);

  file_panel_ = new QWidget(this);
  file_panel_->setObjectName("file_panel");
  auto* panel = new QVBoxLayout(file_panel_);
  panel->setContentsMargins(0, 0, 0, 0);
  const dialog_parts::PathInput path =
      dialog_parts::AddPathInput(file_panel_, panel, "Text File Path/Name");
  path_ = path.edit;
  inputs()->addWidget(file_panel_);
  inputs()->addStretch();
  connect(path.browse, &QPushButton::clicked, this, [this] {
    if (auto file = dialog_parts::BrowseForFile(this, "Text Files", "Text Files (*.TXT)", "TXT",
                                                path_->text())) {
      path_->setText(*file);
    }
  });
  SetControls(preset);
}

language::ClipboardControls TDoClipboardView::Controls() const {
  language::ClipboardControls c;
  for (int k = 0; k < 5; ++k) {
    if (kinds_[k]->isChecked()) c.kind = static_cast<language::ClipKind>(k + 1);
  }
  c.path = EditText(path_);
  return c;
}

void TDoClipboardView::SetControls(const language::ClipboardControls& c) {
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

}  // namespace quillomat::ui
