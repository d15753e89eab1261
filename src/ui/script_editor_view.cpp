#include "ui/script_editor_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/window_chooser_view.h"

namespace quillomat::ui {

namespace {

using management::InsertionMode;
using management::ScopeChoice;

constexpr int kMinWidth = 320;

QIcon ProgramIcon() {
  const QIcon program = QApplication::windowIcon();
  return program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : program;
}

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
  const management::HeaderControls shown = form_.header().shown();
  auto* layout = new QVBoxLayout(this);

  // The header: nickname, icon, the wizard, what starts the macro, and its scope.
  auto* top = new QHBoxLayout;
  auto* names = new QGridLayout;
  auto* nickname_label = new QLabel("Nickname", this);
  nickname_ = Edit(this, "nickname", management::MacroHeader::kMaxNickname);
  nickname_->setText(qtp::ToQString(shown.nickname));
  nickname_label->setBuddy(nickname_);
  names->addWidget(nickname_label, 0, 0);
  names->addWidget(nickname_, 0, 1, 1, 3);
  icon_ = new QToolButton(this);
  icon_->setObjectName("icon");
  icon_->setIconSize(QSize(16, 16));
  icon_->setMinimumSize(36, 36);
  icon_->setToolTip("Icon (right-click: program default)");
  icon_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(icon_, &QToolButton::clicked, this, &TDoScriptingView::IconClick);
  connect(icon_, &QToolButton::customContextMenuRequested, this, &TDoScriptingView::IconReset);
  names->addWidget(new QLabel("Icon", this), 1, 0);
  names->addWidget(icon_, 1, 1, Qt::AlignLeft);
  auto* wizard = new QToolButton(this);
  wizard->setObjectName("wizard");
  wizard->setText("Command\nWi&zard");
  wizard->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
  wizard->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  connect(wizard, &QToolButton::clicked, this, &TDoScriptingView::OpenWizard);
  names->addWidget(wizard, 1, 2, 2, 1, Qt::AlignLeft);
  auto* started_by = new QWidget(this);
  auto* started_row = new QHBoxLayout(started_by);
  started_row->setContentsMargins(0, 0, 0, 0);
  switch (form_.header().kind()) {
    case management::EditorKind::kHotKey: {
      auto* label = new QLabel(qtp::ToQString(heading), started_by);
      label->setObjectName("heading");
      started_row->addWidget(label);
      break;
    }
    case management::EditorKind::kTimed: {
      started_row->addWidget(new QLabel("Timed Macros", started_by));
      QPushButton* schedule = Button(started_by, "schedule", "Se&t Schedule");
      connect(schedule, &QPushButton::clicked, this, [this] {
        if (services_.set_schedule) services_.set_schedule(this);
      });
      started_row->addWidget(schedule);
      break;
    }
    case management::EditorKind::kTrigword: {
      auto* label = new QLabel("Trigword", started_by);
      trigword_ = Edit(started_by, "trigword", management::MacroHeader::kMaxTrigword);
      trigword_->setText(qtp::ToQString(shown.trigword));
      label->setBuddy(trigword_);
      started_row->addWidget(label);
      started_row->addWidget(trigword_);
      break;
    }
  }
  started_row->addStretch();
  names->addWidget(started_by, 2, 0, 1, 2);
  names->setColumnStretch(3, 1);
  top->addLayout(names, 1);

  auto* scope = new QGroupBox("Scope", this);
  auto* scope_layout = new QVBoxLayout(scope);
  const char* scope_texts[3] = {"&Global", "&Window", "&Program"};
  const char* scope_names[3] = {"global", "window", "program"};
  for (int i = 0; i < 3; ++i) {
    scopes_[i] = new QRadioButton(scope_texts[i], scope);
    scopes_[i]->setObjectName(scope_names[i]);
    scope_layout->addWidget(scopes_[i]);
    connect(scopes_[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) UpdateCaption();
    });
  }
  scopes_[0]->setEnabled(form_.header().global_enabled());
  select_ = Button(scope, "select", "S&elect");
  connect(select_, &QPushButton::clicked, this, &TDoScriptingView::SelectClick);
  scope_layout->addWidget(select_);
  top->addWidget(scope);
  layout->addLayout(top);

  // The command list, the three ways of adding, the script and the line buttons.
  auto* middle = new QHBoxLayout;
  auto* command_column = new QVBoxLayout;
  command_column->addWidget(new QLabel("Commands", this));
  commands_ = new QListWidget(this);
  commands_->setObjectName("commands");
  for (const auto& [name, number] : management::CommandList()) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), commands_);
    item->setData(Qt::UserRole, number);
  }
  commands_->setMinimumWidth(commands_->fontMetrics().horizontalAdvance("Change Directory/Folder") +
                             40);
  connect(commands_, &QListWidget::itemDoubleClicked, this,
          [this] { Add(InsertionMode::kAddAtEnd); });
  command_column->addWidget(commands_, 1);
  middle->addLayout(command_column);

  auto* add_column = new QVBoxLayout;
  add_column->addStretch();
  QPushButton* add = Button(this, "add", "&Add");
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
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  script_->setFont(fixed);
  script_label->setBuddy(script_);
  connect(script_, &QListWidget::currentRowChanged, this, [this](int row) {
    form_.Select(row < 0 ? std::nullopt : std::optional<size_t>(row));
    const management::ScriptButtons b = form_.EnableDisable();
    up_->setEnabled(b.up);
    down_->setEnabled(b.down);
    edit_->setEnabled(b.edit);
    copy_->setEnabled(b.copy);
    delete_->setEnabled(b.remove);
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
    if (!Refused(this, services_.boxes, form_.DoCopyClick())) ShowScript();
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    if (!Refused(this, services_.boxes, form_.DoDeleteClick())) ShowScript();
  });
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

  auto* to_commands = new QShortcut(QKeySequence("Alt+M"), this);
  connect(to_commands, &QShortcut::activated, commands_, [this] { commands_->setFocus(); });

  scopes_[static_cast<int>(shown.scope) - 1]->setChecked(true);
  UpdateCaption();
  ShowIcon();
  ShowScript();
  setMinimumWidth(kMinWidth);
  const QSize size(settings_.script_width, settings_.script_height);
  resize(size.expandedTo(sizeHint()));
  if (settings_.script_left > 0 || settings_.script_top > 0) {
    move(settings_.script_left, settings_.script_top);
  } else {
    CentreOnScreen(this);
  }
  nickname_->setFocus();
}

TDoScriptingView::~TDoScriptingView() {
  settings_.script_left = x();
  settings_.script_top = y();
  settings_.script_width = width();
  settings_.script_height = height();
  if (save_settings_) save_settings_();
}

ScopeChoice TDoScriptingView::Scope() const {
  if (scopes_[1]->isChecked()) return ScopeChoice::kWindow;
  if (scopes_[2]->isChecked()) return ScopeChoice::kProgram;
  return ScopeChoice::kGlobal;
}

management::HeaderControls TDoScriptingView::Controls() const {
  management::HeaderControls controls;
  controls.nickname = qtp::FromQString(nickname_->text());
  controls.scope = Scope();
  if (trigword_) controls.trigword = qtp::FromQString(trigword_->text());
  return controls;
}

std::optional<int> TDoScriptingView::ChosenCommand() const {
  const QListWidgetItem* item = commands_->currentItem();
  if (!item || !item->isSelected()) return std::nullopt;
  return item->data(Qt::UserRole).toInt();
}

void TDoScriptingView::ShowScript() {
  const QSignalBlocker block(script_);
  script_->clear();
  for (const language::ScriptLine& line : form_.script()) {
    script_->addItem(qtp::ToQString(line.text));
  }
  const auto selected = form_.selected();
  script_->setCurrentRow(selected ? static_cast<int>(*selected) : -1);
  const management::ScriptButtons b = form_.EnableDisable();
  up_->setEnabled(b.up);
  down_->setEnabled(b.down);
  edit_->setEnabled(b.edit);
  copy_->setEnabled(b.copy);
  delete_->setEnabled(b.remove);
}

bool TDoScriptingView::AddALine(InsertionMode mode, int command) {
  const auto outcome = runner_.Run(command, nullptr, this);
  std::optional<management::LineOutcome> line;
  if (outcome) line = management::LineOutcome{outcome->command, outcome->params};
  form_.AddALine(mode, line);
  ShowScript();
  return outcome.has_value();
}

void TDoScriptingView::Add(InsertionMode mode) {
  const std::optional<int> command = ChosenCommand();
  if (Refused(this, services_.boxes, management::TDoScripting::CheckCommandChosen(command))) {
    return;
  }
  AddALine(mode, *command);
}

void TDoScriptingView::EditLine() {
  if (Refused(this, services_.boxes, form_.CheckLineSelected())) return;
  const language::ScriptParams preset = form_.SelectedParams();
  const auto outcome = runner_.Run(form_.SelectedCommand(), &preset, this);
  std::optional<management::LineOutcome> line;
  if (outcome) line = management::LineOutcome{outcome->command, outcome->params};
  form_.DoEditClick(line);
  ShowScript();
}

void TDoScriptingView::UpdateCaption() {
  setWindowTitle(qtp::ToQString(form_.Caption(Scope())));
  select_->setEnabled(Scope() != ScopeChoice::kGlobal);
}

void TDoScriptingView::SelectClick() {
  management::MacroHeader& header = form_.header();
  management::TDoSpecWind chooser(Scope() == ScopeChoice::kWindow
                                      ? management::TDoSpecWind::Mode::kWindow
                                      : management::TDoSpecWind::Mode::kProgram,
                                  header.scope_name(), header.top_most());
  TDoSpecWindView view(chooser, chooser.FillList(services_.windows, services_.processes),
                       services_.boxes, this);
  if (view.exec() == QDialog::Accepted && !chooser.result().empty()) {
    header.SetScope(chooser.result(), chooser.result_top_most());
    UpdateCaption();
  }
}

void TDoScriptingView::IconClick() {
  const QString path = QFileDialog::getOpenFileName(
      this, "Load in Icon", qtp::ToQString(form_.header().IconFile()),
      "Icons (*.ico *.ICO *.png *.PNG *.svg *.SVG)");
  if (path.isEmpty()) return;
  if (const auto refusal = form_.header().ChooseIcon(path.toStdString())) {
    services_.boxes.Show(refusal->title, refusal->text);
  }
  ShowIcon();
}

void TDoScriptingView::IconReset() {
  if (services_.boxes.Show("", management::kResetIcon, platform::MessageButtons::kYesNo) ==
      platform::MessageResult::kYes) {
    form_.header().ResetIcon();
    ShowIcon();
  }
}

void TDoScriptingView::ShowIcon() {
  const std::string file = form_.header().IconFile();
  const QPixmap picture = file.empty() ? QPixmap() : QPixmap(QString::fromStdString(file));
  icon_->setIcon(picture.isNull() ? ProgramIcon() : QIcon(picture));
}

void TDoScriptingView::OpenWizard() {
  TDoWizardView wizard(*this, services_.boxes, this);
  wizard.exec();
}

void TDoScriptingView::OkButtonClick() {
  if (Refused(this, services_.boxes, form_.OkButtonClick(Controls()))) return;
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
  const QStyle::StandardPixmap pictures[] = {
      QStyle::SP_FileDialogDetailedView, QStyle::SP_ArrowRight,      QStyle::SP_ComputerIcon,
      QStyle::SP_DriveNetIcon,           QStyle::SP_FileDialogInfoView, QStyle::SP_BrowserReload,
      QStyle::SP_MediaPause,             QStyle::SP_MessageBoxInformation, QStyle::SP_MediaSeekForward,
      QStyle::SP_BrowserStop,            QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarMinButton,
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
  CentreOnScreen(this);
}

void TDoWizardView::Choose(int command) {
  if (!editor_.AddALine(InsertionMode::kAddAtEnd, command)) return;
  if (boxes_.Show(management::kWizardContinueTitle, management::kWizardContinue,
                  platform::MessageButtons::kYesNo) == platform::MessageResult::kNo) {
    accept();
  }
}

}  // namespace quillomat::ui
