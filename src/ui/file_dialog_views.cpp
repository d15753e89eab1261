/*
 * Builds the Qt dialogs for loading a macro file, inserting text from a text file and file
 * manipulation, each on the CommandDialogView frame and each holding a reference to its language
 * form. Each constructor adds its widgets to inputs(), hands the path input to BrowseInto and
 * fills the widgets from the preset. Controls() reads the widgets back into the form's control
 * struct. OkButtonClick gives those controls to the form and calls accept only when Passed
 * approves the result. In the file-manipulation dialog, the checked option sets the path label and
 * decides whether the new-name panel shows.
 */
#include "ui/file_dialog_views.h"

#include <QGroupBox>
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
using dialog_parts::OptionGroup;
using dialog_parts::SetEditText;

// --- Load A New Macro File --------------------------------------------------------------------

TDoSwapView::TDoSwapView(language::TDoSwap& form, const language::SwapControls& preset,
                         platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoSwap", language::TDoSwap::kCaption, language::TDoSwap::kHelpKeyword,
                        boxes, parent),
      form_(form) {
  // AddPathInput returns the label and the edit it added. Only the edit is kept as a member, but
  // the whole pair is passed to BrowseInto below.
  const dialog_parts::PathInput path = dialog_parts::AddPathInput(this, inputs(), "File Path/Name");
  path_ = path.edit;
  dialog_parts::BrowseInto(path, "Quillomat Files", "Quillomat (*.QLX)", "QLX");
  inputs()->addStretch();
  SetEditText(path_, preset.path);
}

language::SwapControls TDoSwapView::Controls() const { return {EditText(path_)}; }

void TDoSwapView::OkButtonClick() {
  // The form checks the path. accept closes the dialog only when Passed approves that result;
  // otherwise the dialog stays open with the entry unchanged.
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

// --- Load Text from a Text File ---------------------------------------------------------------

TDoTextInsertView::TDoTextInsertView(language::TDoTextInsert& form,
                                     const language::TextInsertControls& preset,
                                     platform::MessageBoxes& boxes, platform::Shell& shell,
                                     QWidget* parent)
    : CommandDialogView("TDoTextInsert", language::TDoTextInsert::kCaption,
                        language::TDoTextInsert::kHelpKeyword, boxes, parent),
      form_(form),
      shell_(shell) {
  const dialog_parts::PathInput path = dialog_parts::AddPathInput(this, inputs(), "File Path/Name");
  path_ = path.edit;
  auto* edit_file = Button(this, "edit_file", "&Edit Text File");
  auto* row = new QHBoxLayout;
  row->addWidget(edit_file);
  row->addStretch();
  inputs()->addLayout(row);
  inputs()->addStretch();
  dialog_parts::BrowseInto(path, "Text Files", "Text Files (*.TXT);;Any Files (*)", "TXT");
  // Runs the static EditButtonClick on the current path through the shell. Its result goes through
  // Passed, but the dialog stays open whatever the outcome.
  connect(edit_file, &QPushButton::clicked, this,
          [this] { Passed(language::TDoTextInsert::EditButtonClick(Controls(), shell_)); });
  SetEditText(path_, preset.path);
}

language::TextInsertControls TDoTextInsertView::Controls() const { return {EditText(path_)}; }

void TDoTextInsertView::OkButtonClick() {
  // Bridges the form's questions to a Yes/No message box. Only a Yes answer returns true, so any
  // other way of closing the box counts as no.
  auto ask = [this](const platform::FormQuestion& question) {
    return boxes_.Show(question.title, question.text, platform::MessageButtons::kYesNo) ==
           platform::MessageResult::kYes;
  };
  if (Passed(form_.OkButtonClick(Controls(), ask))) accept();
}

// --- File Manipulation ------------------------------------------------------------------------

TDoDOSFilesView::TDoDOSFilesView(language::TDoDOSFiles& form,
                                 const language::FileOpControls& preset,
                                 platform::MessageBoxes& boxes, QWidget* parent)
    : CommandDialogView("TDoDOSFiles", language::TDoDOSFiles::kCaption,
                        language::TDoDOSFiles::kHelpKeyword, boxes, parent),
      form_(form) {
  // Names and texts pair up by position with kinds_, so the radio at index i stands for FileOpKind
  // value i+1 (Cop&y File is index 1, kind 2).
  static constexpr const char* kNames[] = {"change_folder", "copy_file", "rename_file",
                                           "delete_file"};
  static constexpr const char* kTexts[] = {"Ch&ange Directory/Folder", "Cop&y File", "&Rename File",
                                           "&Delete File"};
  inputs()->addWidget(OptionGroup(this, "options", "File Commands", kinds_, kNames, kTexts,
                                  [this] { UpdatePanels(); }));

  const dialog_parts::PathInput path =
      dialog_parts::AddPathInput(this, inputs(), language::TDoDOSFiles::kFileLabel);
  path_label_ = path.label;
  path_ = path.edit;

  // The new-name label and edit sit in their own panel, so UpdatePanels can show or hide both with
  // one call. Zero margins add no inset beyond the other inputs.
  new_name_panel_ = new QWidget(this);
  new_name_panel_->setObjectName("new_name_panel");
  auto* panel = new QVBoxLayout(new_name_panel_);
  panel->setContentsMargins(0, 0, 0, 0);
  new_name_ = Edit(new_name_panel_, "new_name");
  new_name_->setMinimumWidth(dialog_parts::kPathEditWidth);
  auto* label = DialogLabel(new_name_panel_, "new_name_label", "New Name");
  label->setBuddy(new_name_);
  panel->addWidget(label);
  panel->addWidget(new_name_);
  inputs()->addWidget(new_name_panel_);
  inputs()->addStretch();

  // The folder change browses for a folder; the other commands for a file.
  dialog_parts::BrowseInto(path, "All Files", "All Files (*)", nullptr,
                           [this] { return kinds_[0]->isChecked(); });
  // SetControls ends with UpdatePanels, so the label and panel match the preset even when no
  // change signal fires for the checked radio.
  SetControls(preset);
}

language::FileOpControls TDoDOSFilesView::Controls() const {
  language::FileOpControls c;
  // CheckedOption gives the 1-based position of the checked radio, and zero leaves the struct's
  // default kind. Checking &Rename File, the third radio, gives 3, which is FileOpKind value 3.
  if (const int k = CheckedOption(kinds_)) c.kind = static_cast<language::FileOpKind>(k);
  c.path = EditText(path_);
  c.new_name = EditText(new_name_);
  return c;
}

void TDoDOSFilesView::SetControls(const language::FileOpControls& c) {
  // This is the inverse mapping: kind 1 checks kinds_[0], so c.kind must lie in 1 to 4.
  kinds_[static_cast<int>(c.kind) - 1]->setChecked(true);
  SetEditText(path_, c.path);
  SetEditText(new_name_, c.new_name);
  UpdatePanels();
}

void TDoDOSFilesView::UpdatePanels() {
  // The kind is read back from the radios rather than stored, so the label and panel follow
  // whatever is checked at call time.
  const auto kind = Controls().kind;
  path_label_->setText(kind == language::FileOpKind::kChangeFolder
                           ? language::TDoDOSFiles::kFolderLabel
                           : language::TDoDOSFiles::kFileLabel);
  // Only copy and rename take a second name. Controls still returns the new_name text while the
  // panel is hidden.
  new_name_panel_->setVisible(kind == language::FileOpKind::kCopy ||
                              kind == language::FileOpKind::kRename);
}

void TDoDOSFilesView::OkButtonClick() {
  if (Passed(form_.OkButtonClick(Controls()))) accept();
}

}  // namespace quillomat::ui
