/*
 * A Qt dialog over the TDoBuildMenu form, which holds all of the menu's state. The constructor
 * seeds the fields once from FormShow. After that, each click or selection is handed to the form,
 * and Refresh redraws both lists and the buttons' enabled states from what the form then reports.
 * Selection signals that Refresh itself raises are ignored through refreshing_. Ok passes the
 * fields back through Controls to form_.Ok. Cancel, Exit and closing reject without telling the
 * form anything.
 */
#include "ui/menu_builder_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "ui/dialog_widgets.h"
#include "ui/popup_menu_view.h"

namespace quillomat::ui {

using activation::MenuShowMode;
using management::TDoBuildMenu;

namespace {
// The width the column widths are worked out from: 3*270/7 gives 115 for Activation and 2*270/7
// gives 77 for NickName. The lists themselves are not given this width.
constexpr int kListWidth = 270;
}  // namespace

TDoBuildMenuView::TDoBuildMenuView(TDoBuildMenu& form, platform::MessageBoxes& boxes,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(form),
      boxes_(boxes) {
  setObjectName("TDoBuildMenu");
  setWindowTitle(TDoBuildMenu::kCaption);
  const management::BuildMenuControls& shown = form_.FormShow();

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  connect(bar->addMenu("&File")->addAction("E&xit"), &QAction::triggered, this, &QDialog::reject);

  auto* heading = new QLabel(qtp::ToQString(form_.heading()), this);
  heading->setObjectName("heading");
  heading->setAlignment(Qt::AlignCenter);
  heading->setAutoFillBackground(true);
  heading->setStyleSheet("background: #000080; color: white; font-weight: bold; padding: 4px;");
  layout->addWidget(heading);

  // Nickname, icon, icon size and tray option; what the menu shows.
  auto* top = new QHBoxLayout;
  auto* fields = new QGridLayout;
  auto* nickname_label = new QLabel("Nickname", this);
  nickname_ = Edit(this, "nickname", management::MacroHeader::kMaxNickname);
  nickname_->setText(qtp::ToQString(shown.nickname));
  nickname_label->setBuddy(nickname_);
  fields->addWidget(nickname_label, 0, 0);
  fields->addWidget(nickname_, 0, 1, 1, 3);
  icon_ = new QToolButton(this);
  icon_->setObjectName("icon");
  icon_->setIconSize(QSize(16, 16));
  icon_->setMinimumSize(36, 36);
  icon_->setToolTip("Icon (right-click: program default)");
  icon_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(icon_, &QToolButton::clicked, this, &TDoBuildMenuView::IconClick);
  connect(icon_, &QToolButton::customContextMenuRequested, this, &TDoBuildMenuView::IconReset);
  fields->addWidget(new QLabel("Icon", this), 1, 0);
  fields->addWidget(icon_, 1, 1, Qt::AlignLeft);
  icon_size_ = new QComboBox(this);
  icon_size_->setObjectName("icon_size");
  for (int size : management::kMenuIconSizes) icon_size_->addItem(QString("%1 x %1").arg(size));
  // The combo's entries follow kMenuIconSizes in order, so the form's icon_size is an index into
  // that table, not a pixel size; Controls hands back currentIndex the same way.
  icon_size_->setCurrentIndex(shown.icon_size);
  auto* size_label = new QLabel("Icon Size", this);
  size_label->setBuddy(icon_size_);
  fields->addWidget(size_label, 1, 2, Qt::AlignRight);
  fields->addWidget(icon_size_, 1, 3);
  tray_ = new QCheckBox("&Place in System Tray", this);
  tray_->setObjectName("tray");
  tray_->setChecked(shown.tray);
  fields->addWidget(tray_, 2, 1, 1, 3);
  top->addLayout(fields, 1);
  auto* show = new QGroupBox("What To Show On Popup Menu", this);
  auto* show_layout = new QVBoxLayout(show);
  const char* show_texts[3] = {"&First Part of Macro", "&Icons", "&Nickname and Scope"};
  const char* show_names[3] = {"first_part", "icons", "nickname_and_scope"};
  for (int i = 0; i < 3; ++i) {
    shows_[i] = new QRadioButton(show_texts[i], show);
    shows_[i]->setObjectName(show_names[i]);
    show_layout->addWidget(shows_[i]);
  }
  // The mode's value less one picks the radio button, so this needs the modes numbered 1 to 3 in
  // the order of show_texts, which Controls maps back in the same order.
  shows_[static_cast<int>(shown.show) - 1]->setChecked(true);
  top->addWidget(show);
  layout->addLayout(top);

  // The two lists with the buttons between them, and the buttons on the right.
  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Available Macros", this));
  available_ = List("available");
  left->addWidget(available_);
  middle->addLayout(left, 1);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  insert_before_ = Button(this, "insert_before", "I&nsert");
  insert_after_ = Button(this, "insert_after", "&Insert");
  add_ = Button(this, "add", "&Add");
  remove_ = Button(this, "remove", "&Remove");
  for (QPushButton* b : {insert_before_, insert_after_, add_, remove_}) moves->addWidget(b);
  moves->addStretch();
  middle->addLayout(moves);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Macros in Menu", this));
  menu_ = List("menu");
  right->addWidget(menu_);
  middle->addLayout(right, 1);
  auto* side = new QVBoxLayout;
  up_ = Button(this, "up", "&Up");
  down_ = Button(this, "down", "&Down");
  auto* ok = Button(this, "ok", "&Ok");
  ok->setDefault(true);
  auto* cancel = Button(this, "cancel", "&Cancel");
  for (QPushButton* b : {up_, down_}) side->addWidget(b);
  side->addStretch();
  side->addWidget(ok);
  side->addWidget(cancel);
  side->addWidget(HelpButton(this, TDoBuildMenu::kHelpKeyword));
  middle->addLayout(side);
  layout->addLayout(middle, 1);

  // Each move goes through Move, which shows the form's refusal if there is one and refreshes
  // either way; a double-click on an available macro acts as Add.
  connect(insert_before_, &QPushButton::clicked, this,
          [this] { Move(&TDoBuildMenu::InsertBefore); });
  connect(insert_after_, &QPushButton::clicked, this, [this] { Move(&TDoBuildMenu::InsertAfter); });
  connect(add_, &QPushButton::clicked, this, [this] { Move(&TDoBuildMenu::Add); });
  connect(available_, &QTreeWidget::itemDoubleClicked, this, [this] { Move(&TDoBuildMenu::Add); });
  connect(remove_, &QPushButton::clicked, this, [this] { Move(&TDoBuildMenu::Remove); });
  // Up and Down report no refusal, so the view only redraws.
  connect(up_, &QPushButton::clicked, this, [this] {
    form_.Up();
    Refresh();
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    form_.Down();
    Refresh();
  });
  // Refresh clears and refills the lists, which raises this signal; without the refreshing_ guard
  // those changes would be fed back to the form and start another Refresh. With no current item,
  // indexOfTopLevelItem yields -1.
  connect(available_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (refreshing_) return;
    form_.SelectAvailable(available_->indexOfTopLevelItem(available_->currentItem()));
    Refresh();
  });
  connect(menu_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (refreshing_) return;
    form_.SelectMenu(menu_->indexOfTopLevelItem(menu_->currentItem()));
    Refresh();
  });
  connect(ok, &QPushButton::clicked, this, &TDoBuildMenuView::OkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  ShowIcon();
  Refresh();
  resize(760, 440);
  CentreOnScreen(this);
}

// The event filter goes on the viewport because a tree widget's mouse presses arrive there, not at
// the widget itself.
QTreeWidget* TDoBuildMenuView::List(const char* name) {
  auto* list = new QTreeWidget(this);
  list->setObjectName(name);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHeaderLabels({"Activation", "NickName", "Scope"});
  // Three sevenths for the activation, two for each of the others, within the list's width.
  list->header()->setStretchLastSection(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setColumnWidth(0, 3 * kListWidth / 7);
  list->setColumnWidth(1, 2 * kListWidth / 7);
  list->viewport()->installEventFilter(this);
  return list;
}

// Only right-button presses and releases are handled; everything else passes on. Returning true
// for both means a right click never moves the selection.
bool TDoBuildMenuView::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (!press && event->type() != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  // Only the two viewports are filtered, so anything that is not the available list's viewport is
  // the menu list's.
  QTreeWidget* list = watched == available_->viewport() ? available_ : menu_;
  const QTreeWidgetItem* item = list->itemAt(mouse->position().toPoint());
  // The macro number is the one Refresh stored on the row; a spot below the last row gives 0.
  const int number = item ? item->data(0, Qt::UserRole).toInt() : 0;
  if (press) {
    right_pressed_ = number;
  } else if (number != 0 && number == right_pressed_) {
    right_pressed_ = 0;
    boxes_.Show(management::kMenuQuickInfoTitle, form_.QuickInfo(number));
  }
  return true;
}

void TDoBuildMenuView::Refresh() {
  refreshing_ = true;
  // Each row keeps its macro number in column 0 under Qt::UserRole; eventFilter reads it from
  // there. A negative selected leaves the list with no current item.
  auto fill = [this](QTreeWidget* list, const std::vector<int>& numbers, int selected) {
    list->clear();
    for (int n : numbers) {
      const management::BuildMenuRow row = form_.Row(n);
      auto* item =
          new QTreeWidgetItem(list, {qtp::ToQString(row.activation), qtp::ToQString(row.nickname),
                                     qtp::ToQString(row.scope)});
      item->setData(0, Qt::UserRole, n);
    }
    if (selected >= 0) list->setCurrentItem(list->topLevelItem(selected));
  };
  fill(available_, form_.available(), form_.available_row());
  fill(menu_, form_.menu(), form_.menu_row());
  // The form decides which moves are possible for the present selections; the view only mirrors
  // that.
  const management::BuildMenuButtons b = form_.Buttons();
  add_->setEnabled(b.add);
  insert_before_->setEnabled(b.insert_before);
  insert_after_->setEnabled(b.insert_after);
  remove_->setEnabled(b.remove);
  up_->setEnabled(b.up);
  down_->setEnabled(b.down);
  refreshing_ = false;
}

// move is a member of the form that returns a refusal or nothing. The lists are redrawn whether or
// not it was refused.
void TDoBuildMenuView::Move(std::optional<platform::FormRefusal> (TDoBuildMenu::*move)()) {
  if (const auto refusal = (form_.*move)()) boxes_.Show(refusal->title, refusal->text);
  Refresh();
}

void TDoBuildMenuView::IconClick() {
  const QString path =
      QFileDialog::getOpenFileName(this, "Load in Icon", qtp::ToQString(form_.IconFile()),
                                   "Icons (*.ico *.ICO *.png *.PNG *.svg *.SVG)");
  // An empty path means the file dialog was cancelled; the icon is left as it was.
  if (path.isEmpty()) return;
  if (const auto refusal = form_.ChooseIcon(path.toStdString())) {
    boxes_.Show(refusal->title, refusal->text);
  }
  // The icon is shown again even after a refusal, so the button shows whatever icon the form now
  // holds.
  ShowIcon();
}

// Reached through the icon button's context menu, which is the right click; only a Yes answer
// resets the icon.
void TDoBuildMenuView::IconReset() {
  if (boxes_.Show("", management::kMenuResetIcon, platform::MessageButtons::kYesNo) ==
      platform::MessageResult::kYes) {
    form_.ResetIcon();
    ShowIcon();
  }
}

void TDoBuildMenuView::ShowIcon() {
  const std::string file = form_.IconFile();
  // With no icon file, the program's default menu icon is shown instead of a file's.
  icon_->setIcon(MenuIcon(
      file.empty() ? activation::MenuIconKind::kMenu : activation::MenuIconKind::kFile, file));
}

management::BuildMenuControls TDoBuildMenuView::Controls() const {
  management::BuildMenuControls c;
  c.nickname = qtp::FromQString(nickname_->text());
  c.tray = tray_->isChecked();
  // If neither of the first two buttons is checked, the mode falls to kNicknameAndScope.
  c.show = shows_[0]->isChecked()   ? MenuShowMode::kText
           : shows_[1]->isChecked() ? MenuShowMode::kIcons
                                    : MenuShowMode::kNicknameAndScope;
  c.icon_size = icon_size_->currentIndex();
  return c;
}

// The dialog is accepted straight after the form takes the controls.
void TDoBuildMenuView::OkClick() {
  form_.Ok(Controls());
  accept();
}

}  // namespace quillomat::ui
