/*
 * Builds the views of the two direct macro editors, the hot-key editor and the keystroke editor,
 * from two shared parts. TokenTextBox owns the macro text box, converting between macro text and
 * the box's text through MacroToBox and BoxToMacro. It inserts tokens from its key buttons, menus
 * and Miscellaneous list only after management::InsertToken accepts them at the caret.
 * MacroHeaderBox shows the nickname, icon, starter and scope of a management::MacroHeader, writes
 * icon and scope choices straight into that header and keeps the window title in step with the
 * scope. Command buttons reach the command dialogs through EditorServices::run_dialog and insert
 * the token it returns; Update copies the controls into the form before the editor closes.
 */
#include "ui/direct_editor_views.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/window_chooser_view.h"

namespace quillomat::ui {

namespace {

using management::ScopeChoice;

// Key buttons go six to a row: index 6, the seventh button, starts row 1 at column 0.
constexpr int kKeyColumns = 6;

// "&Edit"'s commands act on the focused text box or edit field only.
void AddEditMenu(QDialog* dialog, QMenuBar* bar) {
  QMenu* edit = bar->addMenu("&Edit");
  // Builds one handler from two, running the one that matches the type of the focused widget; any
  // other focused widget, or none, makes the command do nothing.
  auto on_focused = [dialog](auto line_edit, auto text_edit) {
    return [dialog, line_edit, text_edit] {
      QWidget* focused = dialog->focusWidget();
      if (auto* line = qobject_cast<QLineEdit*>(focused)) line_edit(line);
      if (auto* text = qobject_cast<QPlainTextEdit*>(focused)) text_edit(text);
    };
  };
  QObject::connect(edit->addAction("Cu&t"), &QAction::triggered, dialog,
                   on_focused([](QLineEdit* e) { e->cut(); }, [](QPlainTextEdit* e) { e->cut(); }));
  QObject::connect(
      edit->addAction("&Copy"), &QAction::triggered, dialog,
      on_focused([](QLineEdit* e) { e->copy(); }, [](QPlainTextEdit* e) { e->copy(); }));
  QObject::connect(
      edit->addAction("&Paste"), &QAction::triggered, dialog,
      on_focused([](QLineEdit* e) { e->paste(); }, [](QPlainTextEdit* e) { e->paste(); }));
  QObject::connect(edit->addAction("&Delete"), &QAction::triggered, dialog,
                   on_focused([](QLineEdit* e) { e->del(); },
                              [](QPlainTextEdit* e) { e->textCursor().removeSelectedText(); }));
}

QIcon ProgramIcon() {
  // The application's icon when one is set, otherwise the style's computer icon, so the icon
  // button never shows blank.
  const QIcon program = QApplication::windowIcon();
  return program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : program;
}

}  // namespace

// --- The text box and its token buttons --------------------------------------------------------

TokenTextBox::TokenTextBox(QDialog* dialog, platform::MessageBoxes& boxes,
                           const std::string& macro_text)
    : QObject(dialog), dialog_(dialog), boxes_(boxes) {
  // The text box and buttons are parented to the dialog and placed by the view; this object only
  // makes them and keeps the pointers.
  edit_ = new QPlainTextEdit(dialog);
  edit_->setObjectName("text");
  // Tab moves the focus on rather than typing a tab character.
  edit_->setTabChangesFocus(true);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The macro text is shown in box form; MacroText converts it back.
  edit_->setPlainText(qtp::ToQString(management::MacroToBox(macro_text)));

  keys_ = new QGridLayout;
  keys_->setSpacing(2);
  for (size_t i = 0; i < management::kKeyButtons.size(); ++i) {
    const management::TokenButton& key = management::kKeyButtons[i];
    // Each key button's object name is its token.
    QPushButton* button = Button(dialog, key.token, key.caption);
    // Without click focus, pressing a key button leaves the focus, and so the caret, in the text
    // box.
    button->setFocusPolicy(Qt::TabFocus);
    const std::string token = key.token;
    connect(button, &QPushButton::clicked, this, [this, token] { Insert(token); });
    keys_->addWidget(button, static_cast<int>(i) / kKeyColumns, static_cast<int>(i) % kKeyColumns);
  }

  misc_ = new QWidget(dialog);
  auto* misc_row = new QHBoxLayout(misc_);
  misc_row->setContentsMargins(0, 0, 0, 0);
  auto* misc_label = new QLabel("Miscellaneous", misc_);
  auto* list = new QComboBox(misc_);
  list->setObjectName("miscellaneous");
  for (const management::MiscEntry& entry : management::kMiscellaneous) list->addItem(entry.name);
  // No entry is current at first, so ok inserts nothing until one is chosen.
  list->setCurrentIndex(-1);
  misc_label->setBuddy(list);
  QPushButton* ok = Button(misc_, "misc_ok", "ok");
  connect(ok, &QPushButton::clicked, this, [this, list] {
    const int i = list->currentIndex();
    // The list was filled from kMiscellaneous in order, so its index picks the same entry.
    if (i >= 0) Insert(management::kMiscellaneous[static_cast<size_t>(i)].token);
  });
  misc_row->addWidget(misc_label);
  misc_row->addWidget(list, 1);
  misc_row->addWidget(ok);
}

void TokenTextBox::AddMenus(QMenuBar* bar) {
  QMenu* keys = bar->addMenu("&Keys");
  QMenu* fkeys = bar->addMenu("FKe&ys");
  for (const management::TokenButton& key : management::kKeyButtons) {
    const std::string token = key.token;
    // Tokens starting with <F and at most five characters, such as <F12>, go to FKeys; all others
    // go to Keys.
    QMenu* menu = token.starts_with("<F") && token.size() <= 5 ? fkeys : keys;
    connect(menu->addAction(key.menu_caption), &QAction::triggered, this,
            [this, token] { Insert(token); });
  }
}

std::string TokenTextBox::MacroText() const {
  return management::BoxToMacro(qtp::FromQString(edit_->toPlainText()));
}

void TokenTextBox::Insert(const std::string& token) {
  // The caret counts macro-text characters, where a line break is two.
  const QString box = edit_->toPlainText();
  QTextCursor cursor = edit_->textCursor();
  const int position = cursor.position();
  // The check sees the whole macro text and the caret as a macro-text offset, taken as the
  // converted length of the box text left of the caret: with ab, a line break, then c and the
  // caret after c, the box position is 4 and the macro offset 5.
  management::EditText text{MacroText(), management::BoxToMacro(qtp::FromQString(
                                             box.left(position))).size()};
  // A refused token is shown and nothing is inserted.
  if (const auto refusal = management::InsertToken(text, token)) {
    boxes_.Show(refusal->title, refusal->text);
    return;
  }
  // Setting the position collapses any selection, so the token goes in at the caret instead of
  // replacing selected text.
  cursor.setPosition(position);
  cursor.insertText(qtp::ToQString(management::MacroToBox(token)));
  edit_->setTextCursor(cursor);
  // The focus returns to the box after a button or menu click.
  edit_->setFocus();
}

// --- The editors' header ---------------------------------------------------------------------

MacroHeaderBox::MacroHeaderBox(QDialog* dialog, management::MacroHeader& header,
                               const EditorServices& services, const std::string& heading,
                               std::function<std::string(ScopeChoice)> caption)
    : QObject(dialog),
      dialog_(dialog),
      header_(header),
      services_(services),
      caption_(std::move(caption)) {
  // shown() gives the values the controls start with.
  const management::HeaderControls shown = header_.shown();
  names_ = new QGridLayout;
  auto* nickname_label = new QLabel("Nickname", dialog);
  nickname_ = Edit(dialog, "nickname", management::MacroHeader::kMaxNickname);
  nickname_->setText(qtp::ToQString(shown.nickname));
  nickname_label->setBuddy(nickname_);
  names_->addWidget(nickname_label, 0, 0);
  names_->addWidget(nickname_, 0, 1, 1, 3);
  icon_ = new QToolButton(dialog);
  icon_->setObjectName("icon");
  icon_->setIconSize(QSize(16, 16));
  icon_->setMinimumSize(36, 36);
  icon_->setToolTip("Icon (right-click: program default)");
  // The right-click request is taken as the reset command; no menu is shown.
  icon_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(icon_, &QToolButton::clicked, this, &MacroHeaderBox::IconClick);
  connect(icon_, &QToolButton::customContextMenuRequested, this, &MacroHeaderBox::IconReset);
  names_->addWidget(new QLabel("Icon", dialog), 1, 0);
  names_->addWidget(icon_, 1, 1, Qt::AlignLeft);
  auto* started_by = new QWidget(dialog);
  auto* started_row = new QHBoxLayout(started_by);
  started_row->setContentsMargins(0, 0, 0, 0);
  // trigword_ is made only for the trigword kind; Controls reads it only when it was made.
  switch (header_.kind()) {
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
        // When set_schedule is unset the button does nothing.
        if (services_.set_schedule) services_.set_schedule(dialog_);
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
  names_->addWidget(started_by, 2, 0, 1, 2);
  // Column 3 takes the spare width, so the nickname box spanning columns 1 to 3 grows while the
  // icon stays small.
  names_->setColumnStretch(3, 1);

  auto* scope = new QGroupBox("Scope", dialog);
  scope_box_ = scope;
  auto* scope_layout = new QVBoxLayout(scope);
  const char* scope_texts[3] = {"&Global", "&Window", "&Program"};
  const char* scope_names[3] = {"global", "window", "program"};
  // The options are in the order global, window, program, the same order Scope() reads.
  for (int i = 0; i < 3; ++i) {
    scopes_[i] = new QRadioButton(scope_texts[i], scope);
    scopes_[i]->setObjectName(scope_names[i]);
    scope_layout->addWidget(scopes_[i]);
    // Only the option turning on updates the title, so a switch between scopes updates it once.
    connect(scopes_[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) UpdateCaption();
    });
  }
  scopes_[0]->setEnabled(header_.global_enabled());
  select_ = Button(scope, "select", "S&elect");
  connect(select_, &QPushButton::clicked, this, &MacroHeaderBox::SelectClick);
  scope_layout->addWidget(select_);
  // The scope's value minus one indexes the options, matching the order Scope() reads.
  scopes_[static_cast<int>(shown.scope) - 1]->setChecked(true);
  UpdateCaption();
  ShowIcon();
}

// Anything but window or program counts as global.
ScopeChoice MacroHeaderBox::Scope() const {
  if (scopes_[1]->isChecked()) return ScopeChoice::kWindow;
  if (scopes_[2]->isChecked()) return ScopeChoice::kProgram;
  return ScopeChoice::kGlobal;
}

management::HeaderControls MacroHeaderBox::Controls() const {
  management::HeaderControls controls;
  controls.nickname = qtp::FromQString(nickname_->text());
  controls.scope = Scope();
  if (trigword_) controls.trigword = qtp::FromQString(trigword_->text());
  return controls;
}

void MacroHeaderBox::UpdateCaption() {
  dialog_->setWindowTitle(qtp::ToQString(caption_(Scope())));
  // Select is usable only for window or program scope.
  select_->setEnabled(Scope() != ScopeChoice::kGlobal);
}

void MacroHeaderBox::SelectClick() {
  management::MacroHeader& header = header_;
  // The chooser lists windows or programs according to the chosen scope and starts from the
  // header's scope name and top-most flag.
  management::TDoSpecWind chooser(Scope() == ScopeChoice::kWindow
                                      ? management::TDoSpecWind::Mode::kWindow
                                      : management::TDoSpecWind::Mode::kProgram,
                                  header.scope_name(), header.top_most());
  // FillList reads the open windows and processes once, before the chooser is shown.
  TDoSpecWindView view(chooser, chooser.FillList(services_.windows, services_.processes),
                       services_.boxes, dialog_);
  // An accepted chooser with an empty result leaves the header as it was.
  if (view.exec() == QDialog::Accepted && !chooser.result().empty()) {
    header.SetScope(chooser.result(), chooser.result_top_most());
    UpdateCaption();
  }
}

void MacroHeaderBox::IconClick() {
  // The file dialog opens at the current icon file; both letter cases are listed so that file
  // systems matching case still show the icons.
  const QString path = QFileDialog::getOpenFileName(
      dialog_, "Load in Icon", qtp::ToQString(header_.IconFile()),
      "Icons (*.ico *.ICO *.png *.PNG *.svg *.SVG)");
  // A cancelled file dialog leaves the icon as it was.
  if (path.isEmpty()) return;
  // A refused file is reported; the icon is redrawn either way from what the header now holds.
  if (const auto refusal = header_.ChooseIcon(path.toStdString())) {
    services_.boxes.Show(refusal->title, refusal->text);
  }
  ShowIcon();
}

void MacroHeaderBox::IconReset() {
  // Only Yes resets the icon.
  if (services_.boxes.Show("", management::kResetIcon, platform::MessageButtons::kYesNo) ==
      platform::MessageResult::kYes) {
    header_.ResetIcon();
    ShowIcon();
  }
}

void MacroHeaderBox::ShowIcon() {
  const std::string file = header_.IconFile();
  // An empty file name or a file that fails to load shows the program icon.
  const QPixmap picture = file.empty() ? QPixmap() : QPixmap(QString::fromStdString(file));
  icon_->setIcon(picture.isNull() ? ProgramIcon() : QIcon(picture));
}

// --- Modify Hot Key ------------------------------------------------------------------------------

TModHotKeysView::TModHotKeysView(management::TModHotKeys& form, EditorServices services,
                                 const std::string& heading, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(form),
      services_(std::move(services)) {
  setObjectName("TModHotKeys");
  // The text box comes first because the menus and the middle column use its widgets.
  text_box_ = new TokenTextBox(this, services_.boxes, form_.FormShow().text);

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  QMenu* file = bar->addMenu("&File");
  connect(file->addAction("&Update"), &QAction::triggered, this,
          &TModHotKeysView::UpdateButtonClick);
  // Exit rejects like Cancel, so nothing is written to the form.
  connect(file->addAction("E&xit"), &QAction::triggered, this, &QDialog::reject);
  AddEditMenu(this, bar);
  text_box_->AddMenus(bar);
  // Filled below with those command buttons that have a menu caption.
  QMenu* actions = bar->addMenu("&Actions");

  // The header: nickname and icon, what starts the macro, and its scope.
  header_ = new MacroHeaderBox(this, form_.header(), services_, heading,
                               [this](management::ScopeChoice scope) { return form_.Caption(scope); });
  auto* top = new QHBoxLayout;
  // The names grid takes the spare width; the scope box keeps its own.
  top->addLayout(header_->names(), 1);
  top->addWidget(header_->scope_box());
  layout->addLayout(top);

  // The text box beside the command buttons.
  auto* middle = new QHBoxLayout;
  auto* text_column = new QVBoxLayout;
  auto* text_label = new QLabel("Macro Te&xt", this);
  text_label->setBuddy(text_box_->edit());
  text_column->addWidget(text_label);
  text_column->addWidget(text_box_->edit(), 1);
  text_column->addLayout(text_box_->key_buttons());
  text_column->addWidget(text_box_->miscellaneous());
  middle->addLayout(text_column, 1);
  auto* commands = new QGroupBox("Commands", this);
  auto* command_grid = new QGridLayout(commands);
  command_grid->setSpacing(2);
  // Commands go two to a row: index 5 sits in row 2, column 1.
  for (size_t i = 0; i < management::kActionButtons.size(); ++i) {
    const management::ActionButton& action = management::kActionButtons[i];
    const int command = action.command;
    // Shared by the button and its menu entry: the command's dialog runs over this editor, and its
    // token is inserted at the caret unless it is empty (cancelled, or no run_dialog set).
    auto run = [this, command] {
      if (!services_.run_dialog) return;
      const std::string token = services_.run_dialog(command, this);
      if (!token.empty()) text_box_->Insert(token);
    };
    // The object name is action plus the command number, such as action12.
    QPushButton* button =
        Button(commands, ("action" + std::to_string(command)).c_str(), action.caption);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, run);
    command_grid->addWidget(button, static_cast<int>(i) / 2, static_cast<int>(i) % 2);
    if (action.menu_caption) {
      connect(actions->addAction(action.menu_caption), &QAction::triggered, this, run);
    }
  }
  middle->addWidget(commands);
  layout->addLayout(middle, 1);

  QPushButton* update = nullptr;
  // Cancel rejects; Update runs the form's checks and accepts only when they pass.
  QHBoxLayout* buttons = OkCancel(this, "update", "&Update", &update);
  buttons->addWidget(HelpButton(this, management::TModHotKeys::kHelpKeyword));
  connect(update, &QPushButton::clicked, this, &TModHotKeysView::UpdateButtonClick);
  layout->addLayout(buttons);

  // At least 760x540, larger when the contents need more.
  resize(sizeHint().expandedTo(QSize(760, 540)));
  CentreOnScreen(this);
  header_->nickname()->setFocus();
}

management::ModHotKeysControls TModHotKeysView::Controls() const {
  return {header_->Controls(), text_box_->MacroText()};
}

void TModHotKeysView::UpdateButtonClick() {
  // A refusal keeps the editor open with the named control focused.
  if (Refused(this, services_.boxes, form_.UpdateButtonClick(Controls()))) return;
  // When the form reports truncation the message is shown and the editor still closes.
  if (form_.truncated()) services_.boxes.Show(platform::kErrorTitle, management::kMacroTooLong);
  accept();
}

// --- Enter Keystrokes ------------------------------------------------------------------------

TModTextView::TModTextView(management::TModText& form, EditorServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(form),
      services_(std::move(services)) {
  setObjectName("TModText");
  setWindowTitle(management::TModText::kCaption);
  text_box_ = new TokenTextBox(this, services_.boxes, form_.FormShow());
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  QMenu* file = bar->addMenu("&File");
  // Connected to save below, together with the Update button.
  QAction* update_action = file->addAction("&Update");
  connect(file->addAction("E&xit"), &QAction::triggered, this, &QDialog::reject);
  AddEditMenu(this, bar);
  text_box_->AddMenus(bar);

  auto* label = new QLabel("&Keystrokes", this);
  label->setBuddy(text_box_->edit());
  layout->addWidget(label);
  layout->addWidget(text_box_->edit(), 1);
  layout->addLayout(text_box_->key_buttons());
  auto* row = new QHBoxLayout;
  QPushButton* symbols = Button(this, "symbols", "&Symbols");
  // Symbols opens the insert-symbol dialog and inserts the token it returns.
  connect(symbols, &QPushButton::clicked, this, [this] {
    if (!services_.run_dialog) return;
    const std::string token = services_.run_dialog(management::kInsertSymbol, this);
    if (!token.empty()) text_box_->Insert(token);
  });
  row->addWidget(symbols);
  row->addWidget(text_box_->miscellaneous(), 1);
  layout->addLayout(row);

  QPushButton* update = nullptr;
  QHBoxLayout* buttons = OkCancel(this, "update", "&Update", &update);
  buttons->addWidget(HelpButton(this, management::TModText::kHelpKeyword));
  layout->addLayout(buttons);
  auto save = [this] {
    // Nothing here keeps the dialog open: once the form has taken the text, the dialog accepts.
    form_.UpdateButtonClick(text_box_->MacroText());
    if (form_.truncated()) services_.boxes.Show(platform::kErrorTitle, management::kMacroTooLong);
    accept();
  };
  connect(update, &QPushButton::clicked, this, save);
  connect(update_action, &QAction::triggered, this, save);
  // At least 560x420, larger when the contents need more.
  resize(sizeHint().expandedTo(QSize(560, 420)));
  CentreOnScreen(this);
  text_box_->edit()->setFocus();
}

}  // namespace quillomat::ui
