/*
 * Builds the macro script editor and its wizard. The view holds no script of its own: each action
 * calls the TDoScripting form, then ShowScript redraws the list from the form's lines and
 * selection, and EnableLineButtons asks the form which line buttons apply. Lines come from
 * runner_.Run, which opens a command's dialog and yields its command and params, or nothing on
 * cancel, and that outcome goes to the form either way. The wizard adds lines by calling back into
 * the editor's AddALine. The window's place and size are read from settings at construction and
 * written back in the destructor.
 */
#include "ui/script_editor_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"

namespace quillomat::ui {

namespace {

using management::InsertionMode;
using management::ScopeChoice;

constexpr int kMinWidth = 320;

}  // namespace

TDoScriptingView::TDoScriptingView(management::TDoScripting& form, EditorServices services,
                                   CommandDialogRunner& runner, startup::SettingsRecord& settings,
                                   std::function<void()> save_settings, const std::string& heading,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(form),
      services_(std::move(services)),
      runner_(runner),
      settings_(settings),
      save_settings_(std::move(save_settings)) {
  setObjectName("TDoScripting");
  auto* layout = new QVBoxLayout(this);

  // The header: nickname, icon, the wizard, what starts the macro, and its scope.
  header_ = new MacroHeaderBox(this, form_.header(), services_, heading,
                               [this](ScopeChoice scope) { return form_.Caption(scope); });
  auto* wizard = new QToolButton(this);
  wizard->setObjectName("wizard");
  wizard->setText("Command\nWi&zard");
  wizard->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
  wizard->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  connect(wizard, &QToolButton::clicked, this, &TDoScriptingView::OpenWizard);
  // Places the wizard button in the header's names grid at row 1, column 2, spanning two rows.
  header_->names()->addWidget(wizard, 1, 2, 2, 1, Qt::AlignLeft);
  auto* top = new QHBoxLayout;
  top->addLayout(header_->names(), 1);
  top->addWidget(header_->scope_box());
  layout->addLayout(top);

  // The command list, the three ways of adding, the script and the line buttons.
  auto* middle = new QHBoxLayout;
  auto* command_column = new QVBoxLayout;
  command_column->addWidget(new QLabel("Commands", this));
  commands_ = new QListWidget(this);
  commands_->setObjectName("commands");
  // Each item stores its command number under UserRole; ChosenCommand reads it back.
  for (const auto& [name, number] : management::CommandList()) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), commands_);
    item->setData(Qt::UserRole, number);
  }
  // Sets the list's minimum width to the width of that label plus 40 pixels.
  commands_->setMinimumWidth(commands_->fontMetrics().horizontalAdvance("Change Directory/Folder") +
                             40);
  // A double click adds the command at the end, like the Add button.
  connect(commands_, &QListWidget::itemDoubleClicked, this,
          [this] { Add(InsertionMode::kAddAtEnd); });
  command_column->addWidget(commands_, 1);
  middle->addLayout(command_column);

  auto* add_column = new QVBoxLayout;
  add_column->addStretch();
  QPushButton* add = Button(this, "add", "&Add");
  // The two Insert buttons differ only by mnemonic (N and I) and tooltip.
  QPushButton* insert_before = Button(this, "insert_before", "I&nsert");
  insert_before->setToolTip("Insert before the selected line");
  QPushButton* insert_after = Button(this, "insert_after", "&Insert");
  insert_after->setToolTip("Insert after the selected line");
  connect(add, &QPushButton::clicked, this, [this] { Add(InsertionMode::kAddAtEnd); });
  connect(insert_before, &QPushButton::clicked, this,
          [this] { Add(InsertionMode::kInsertBefore); });
  connect(insert_after, &QPushButton::clicked, this, [this] { Add(InsertionMode::kInsertAfter); });
  add_column->addWidget(add);
  add_column->addWidget(insert_before);
  add_column->addWidget(insert_after);
  add_column->addStretch();
  middle->addLayout(add_column);

  auto* script_column = new QVBoxLayout;
  auto* script_label = new QLabel("Macro &Script", this);
  script_ = new QListWidget(this);
  script_->setObjectName("script");
  // A fixed-pitch font shows the indentation of blocks; the list is wide enough for a Text
  // line's 50 characters.
  script_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  script_->setMinimumWidth(script_->fontMetrics().horizontalAdvance(QString(58, 'x')));
  script_label->setBuddy(script_);
  // The form's selection follows the list; row -1 (no current row) clears it. ShowScript blocks
  // this signal so its redraw does not feed back here.
  connect(script_, &QListWidget::currentRowChanged, this, [this](int row) {
    form_.Select(row < 0 ? std::nullopt : std::optional<size_t>(row));
    EnableLineButtons();
  });
  connect(script_, &QListWidget::itemDoubleClicked, this, &TDoScriptingView::EditLine);
  script_column->addWidget(script_label);
  script_column->addWidget(script_, 1);
  middle->addLayout(script_column, 1);

  auto* line_column = new QVBoxLayout;
  up_ = Button(this, "up", "&Up");
  down_ = Button(this, "down", "&Down");
  edit_ = Button(this, "edit", "&Edit");
  copy_ = Button(this, "copy", "Cop&y");
  delete_ = Button(this, "delete", "De&lete");
  // Up and Down cannot be refused; the list is redrawn to show the move and the new selection.
  connect(up_, &QPushButton::clicked, this, [this] {
    form_.DoUpClick();
    ShowScript();
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    form_.DoDownClick();
    ShowScript();
  });
  connect(edit_, &QPushButton::clicked, this, &TDoScriptingView::EditLine);
  connect(copy_, &QPushButton::clicked, this, [this] {
    // Copy and Delete redraw only when the form accepts; a refusal leaves the list as it was.
    if (!Refused(this, services_.boxes, form_.DoCopyClick())) ShowScript();
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    if (!Refused(this, services_.boxes, form_.DoDeleteClick())) ShowScript();
  });
  // Pushes the line buttons down by the label's height so they start level with the script list.
  line_column->addSpacing(script_label->sizeHint().height());
  for (QPushButton* b : {up_, down_, edit_, copy_, delete_}) line_column->addWidget(b);
  line_column->addStretch();
  QPushButton* ok = Button(this, "ok", "&Ok");
  ok->setDefault(true);
  QPushButton* cancel = Button(this, "cancel", "&Cancel");
  connect(ok, &QPushButton::clicked, this, &TDoScriptingView::OkButtonClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  line_column->addWidget(ok);
  line_column->addWidget(cancel);
  line_column->addWidget(HelpButton(this, management::TDoScripting::kHelpKeyword));
  middle->addLayout(line_column);
  layout->addLayout(middle, 1);

  // Alt+M focuses the command list, whose label has no buddy mnemonic.
  auto* to_commands = new QShortcut(QKeySequence("Alt+M"), this);
  connect(to_commands, &QShortcut::activated, commands_, [this] { commands_->setFocus(); });

  // The list is filled before sizing so sizeHint accounts for it.
  ShowScript();
  setMinimumWidth(kMinWidth);
  const QSize size(settings_.script_width, settings_.script_height);
  // The saved size is grown to at least the size hint; e.g. a saved 0x0 gives the hint size.
  resize(size.expandedTo(sizeHint()));
  // A saved position is used only when either coordinate is positive; (0, 0) centres the window.
  if (settings_.script_left > 0 || settings_.script_top > 0) {
    move(settings_.script_left, settings_.script_top);
  } else {
    CentreOnScreen(this);
  }
  header_->nickname()->setFocus();
}

// Records the geometry whether the dialog was accepted or cancelled. The settings file is written
// only when a save function was given.
TDoScriptingView::~TDoScriptingView() {
  settings_.script_left = x();
  settings_.script_top = y();
  settings_.script_width = width();
  settings_.script_height = height();
  if (save_settings_) save_settings_();
}

management::HeaderControls TDoScriptingView::Controls() const { return header_->Controls(); }

std::optional<int> TDoScriptingView::ChosenCommand() const {
  const QListWidgetItem* item = commands_->currentItem();
  // A list can have a current item that is not selected; that counts as no choice.
  if (!item || !item->isSelected()) return std::nullopt;
  return item->data(Qt::UserRole).toInt();
}

void TDoScriptingView::ShowScript() {
  // clear and setCurrentRow would otherwise emit currentRowChanged and push temporary rows into
  // form_.Select.
  const QSignalBlocker block(script_);
  script_->clear();
  for (const language::ScriptLine& line : form_.script()) {
    script_->addItem(qtp::ToQString(line.text));
  }
  const auto selected = form_.selected();
  script_->setCurrentRow(selected ? static_cast<int>(*selected) : -1);
  // Called here because the blocked signal will not update the buttons.
  EnableLineButtons();
}

void TDoScriptingView::EnableLineButtons() {
  const management::ScriptButtons b = form_.EnableDisable();
  up_->setEnabled(b.up);
  down_->setEnabled(b.down);
  edit_->setEnabled(b.edit);
  copy_->setEnabled(b.copy);
  delete_->setEnabled(b.remove);
}

bool TDoScriptingView::AddALine(InsertionMode mode, int command) {
  // A null preset opens the command's dialog for a new line.
  const auto outcome = runner_.Run(command, nullptr, this);
  std::optional<management::LineOutcome> line;
  if (outcome) line = management::LineOutcome{outcome->command, outcome->params};
  // The form is called even on cancel, with an empty line.
  form_.AddALine(mode, line);
  ShowScript();
  // Returns true only when the dialog was confirmed; the wizard uses this to decide whether to ask
  // to continue.
  return outcome.has_value();
}

void TDoScriptingView::Add(InsertionMode mode) {
  const std::optional<int> command = ChosenCommand();
  if (Refused(this, services_.boxes, management::TDoScripting::CheckCommandChosen(command))) {
    return;
  }
  // The dereference relies on CheckCommandChosen refusing an empty choice, which returns above.
  AddALine(mode, *command);
}

void TDoScriptingView::EditLine() {
  if (Refused(this, services_.boxes, form_.CheckLineSelected())) return;
  // The command's dialog opens preset with the selected line's params, and a cancel passes an
  // empty line to DoEditClick.
  const language::ScriptParams preset = form_.SelectedParams();
  const auto outcome = runner_.Run(form_.SelectedCommand(), &preset, this);
  std::optional<management::LineOutcome> line;
  if (outcome) line = management::LineOutcome{outcome->command, outcome->params};
  form_.DoEditClick(line);
  ShowScript();
}

void TDoScriptingView::OpenWizard() {
  // Modal; the wizard adds lines to this editor while it is open.
  TDoWizardView wizard(*this, services_.boxes, this);
  wizard.exec();
}

void TDoScriptingView::OkButtonClick() {
  if (Refused(this, services_.boxes, form_.OkButtonClick(Controls()))) return;
  // The script was accepted but cut short, so the error is shown and the dialog still closes.
  if (form_.truncated()) services_.boxes.Show(platform::kErrorTitle, management::kMacroTooLong);
  accept();
}

// --- Scripting Wizard ----------------------------------------------------------------------

TDoWizardView::TDoWizardView(TDoScriptingView& editor, platform::MessageBoxes& boxes,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      editor_(editor),
      boxes_(boxes) {
  setObjectName("TDoWizard");
  setWindowTitle(management::kWizardTitle);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(management::kWizardHeading, this);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* grid = new QGridLayout;
  // One picture per wizard button, taken by position; there are sixteen, so kWizardButtons must
  // not hold more.
  const QStyle::StandardPixmap pictures[] = {
      QStyle::SP_FileDialogDetailedView, QStyle::SP_ArrowRight,      QStyle::SP_ComputerIcon,
      QStyle::SP_DriveNetIcon,           QStyle::SP_FileDialogInfoView, QStyle::SP_BrowserReload,
      QStyle::SP_MediaPause,             QStyle::SP_MessageBoxInformation, QStyle::SP_MediaSeekForward,
      QStyle::SP_MediaSkipForward,            QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarMinButton,
      QStyle::SP_DialogSaveButton,       QStyle::SP_MediaVolume,    QStyle::SP_DirIcon,
      QStyle::SP_MediaSeekBackward};
  for (size_t i = 0; i < management::kWizardButtons.size(); ++i) {
    const management::WizardButton& b = management::kWizardButtons[i];
    auto* button = new QToolButton(this);
    button->setObjectName(QString("wizard%1").arg(b.command));
    button->setText(b.label);
    button->setIcon(style()->standardIcon(pictures[i]));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int command = b.command;
    connect(button, &QToolButton::clicked, this, [this, command] { Choose(command); });
    // Two columns, filled row by row; e.g. button 5 goes to row 2, column 1.
    grid->addWidget(button, static_cast<int>(i) / 2, static_cast<int>(i) % 2);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* exit = Button(this, "exit", "E&xit");
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(exit);
  buttons->addWidget(HelpButton(this, management::kWizardHelpKeyword));
  layout->addLayout(buttons);
  // Fixes the size first so centring uses the final dimensions.
  adjustSize();
  CentreOnScreen(this);
}

void TDoWizardView::Choose(int command) {
  // A cancelled command dialog leaves the wizard open without asking.
  if (!editor_.AddALine(InsertionMode::kAddAtEnd, command)) return;
  // Answering No closes the wizard; Yes keeps it open for the next command.
  if (boxes_.Show(management::kWizardContinueTitle, management::kWizardContinue,
                  platform::MessageButtons::kYesNo) == platform::MessageResult::kNo) {
    accept();
  }
}

}  // namespace quillomat::ui
