#include "ui/main_win_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>

#include "platform/qt/qt_text.h"
#include "startup/desktop_files.h"
#include "ui/macro_grid.h"

namespace quillomat::ui {

using qtp::ToQString;

TMainWinView::TMainWinView(QWidget* parent) : QMainWindow(parent), list_(new MacroGrid(this)) {
  setObjectName("TMainWin");
  setCentralWidget(list_);
  connect(list_, &QTableWidget::itemSelectionChanged, this, &TMainWinView::UpdateCommands);
  BuildMenus();
}

void TMainWinView::BuildMenus() {
  QMenu* macros = menuBar()->addMenu("&Macros");
  macros->setObjectName("Macros1");
  recapture_ = macros->addAction("Re&capture Macro", this, [this] {
    if (const int n = SelectedMacro(); n > 0 && logic_) logic_->DoCapture(n);
  });
  recapture_->setObjectName("Recapture1");
  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("Options1");
  capture_ = options->addAction("&Capture", this, [this] {
    if (logic_) logic_->CaptureDefaultsClick();
  });
  capture_->setObjectName("Capture1");
  macros->addSeparator();
  QAction* sort = macros->addAction("S&ort", this, [this] {
    if (logic_) logic_->list().SortOrderClick(SelectedMacro());
  });
  sort->setObjectName("Sort1");
  QAction* login = options->addAction("Start at &Login");
  login->setObjectName("StartAtLogin1");
  login->setCheckable(true);
  connect(options, &QMenu::aboutToShow, this,
          [this, login] { login->setChecked(desktop_ && desktop_->StartsAtLogin()); });
  connect(login, &QAction::triggered, this, [this](bool on) {
    if (desktop_) desktop_->SetStartAtLogin(on);
  });
  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->setObjectName("Tools1");
  QAction* locator = tools->addAction("Mouse &Locator");
  locator->setObjectName("MouseLocator1");
  connect(locator, &QAction::triggered, this, [this] {
    if (desktop_) desktop_->StartMouseLocator();
  });
  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("Help1");
  QAction* contents = help->addAction("&Contents");
  contents->setObjectName("Contents1");
  connect(contents, &QAction::triggered, this, [this] {
    if (desktop_) desktop_->OpenHelp(management::kHelpContents);
  });
  QAction* guide = help->addAction("&Tutorial / User Guide");
  guide->setObjectName("Tutorial1");
  connect(guide, &QAction::triggered, this, [this] {
    if (desktop_) desktop_->ShowUserGuide();
  });
  for (QMenu* menu : {macros, options}) {
    connect(menu, &QMenu::aboutToShow, this, &TMainWinView::UpdateCommands);
  }
  UpdateCommands();
}

void TMainWinView::UpdateCommands() {
  const bool browsing = !logic_ || logic_->start_flags().browse || logic_->start_flags().browse_all;
  capture_->setEnabled(!browsing);
  findChild<QAction*>("Sort1")->setEnabled(!logic_ || !logic_->start_flags().browse_all);
  const int n = SelectedMacro();
  recapture_->setEnabled(logic_ && n > 0 && logic_->CanRecapture(n));
}

int TMainWinView::SelectedMacro() const { return list_->SelectedMacro(); }

TMainWinView::~TMainWinView() = default;

void TMainWinView::Attach(management::TMainWin* logic, bool use_tray) {
  logic_ = logic;
  logic->list().set_forms(&list_forms_);
  list_->Attach(&logic->list());
  UpdateCommands();
  if (!use_tray || !TraySupported()) return;
  const QIcon program_icon = QApplication::windowIcon();
  tray_ = new QSystemTrayIcon(
      program_icon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : program_icon, this);
  tray_->setToolTip("Quillomat 98");
  auto* menu = new QMenu(this);
  menu->addAction("&Open", this, &TMainWinView::OpenFromTray);
  menu->addAction("&Help", this, [this] {
    if (desktop_) desktop_->OpenHelp(management::kHelpContents);
  });
  menu->addSeparator();
  menu->addAction("&Terminate and Unload", this, [this] {
    logic_->SetTerminating();
    close();
  });
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) OpenFromTray();
  });
  tray_->show();
}

void TMainWinView::OpenFromTray() { BringToFront(); }

uint32_t TMainWinView::WindowHandle() { return static_cast<uint32_t>(winId()); }

bool TMainWinView::TraySupported() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TMainWinView::SetCaption(const std::string& caption) {
  setWindowTitle(ToQString(caption));
  // The caption follows the browse modes once the command line is applied.
  UpdateCommands();
}

void TMainWinView::SetRows(const std::vector<management::MacroListRow>& rows) {
  row_macros_.clear();
  for (const auto& row : rows) row_macros_.push_back(row.number);
  list_->SetRows(rows);
  UpdateCommands();
}

void TMainWinView::SetColumnWidths(int activation, int nickname, int scope) {
  list_->SetColumnWidths(activation, nickname, scope);
}

void TMainWinView::SetGeometry(const management::WindowGeometry& g) {
  // The window's own area, without the window manager's frame, so what is saved comes back
  // exactly, whatever frame the desktop draws.
  setGeometry(g.left, g.top, g.width, g.height);
}

management::WindowGeometry TMainWinView::Geometry() {
  const QRect area = geometry();
  return {area.left(), area.top(), area.width(), area.height()};
}

void TMainWinView::HideWindow() {
  // Hiding from inside a paint would leave the paint half done; hide right after it.
  QTimer::singleShot(0, this, [this] { hide(); });
}

void TMainWinView::MinimizeApp() { showMinimized(); }

void TMainWinView::MaximizeWindow() { showMaximized(); }

void TMainWinView::ShowWindow(bool show) { setVisible(show); }

bool TMainWinView::WindowVisible() { return isVisible(); }

bool TMainWinView::Minimised() { return isMinimized(); }

void TMainWinView::RestoreApp() { showNormal(); }

void TMainWinView::BringToFront() {
  show();
  raise();
  activateWindow();
}

void TMainWinView::StartTimer(int id, int interval_ms, bool single_shot) {
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] {
      if (logic_) logic_->OnTimer(id);
    });
  }
  timer->setSingleShot(single_shot);
  timer->start(interval_ms);
}

void TMainWinView::StopTimer(int id) {
  if (auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

void TMainWinView::closeEvent(QCloseEvent* event) {
  if (!closed_ && logic_) {
    closed_ = true;
    for (auto& [id, timer] : timers_) timer->stop();
    logic_->FormClose();
  }
  event->accept();
  QApplication::quit();
}

void TMainWinView::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_once_ && logic_) {
    shown_once_ = true;
    logic_->FormShow();
    // The first paint follows the first show.
    QTimer::singleShot(0, this, [this] { logic_->FormPaint(); });
  }
}

void TMainWinView::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && logic_) {
    logic_->FormActivate();
  }
}

void TMainWinView::SetRecordingIcon(bool recording) {
  if (!recording) {
    if (recording_icon_) recording_icon_->hide();
    return;
  }
  if (!TraySupported()) return;
  if (!recording_icon_) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::darkRed);
    painter.drawEllipse(2, 2, 12, 12);
    painter.end();
    // The program's own recording picture where it is installed (or built).
    const QString svg = desktop_ ? QString::fromStdString(startup::IconPath(
                                       desktop_->files().share_dir, "quillomat-recording"))
                                 : QString();
    recording_icon_ = new QSystemTrayIcon(QFile::exists(svg) ? QIcon(svg) : QIcon(picture), this);
    recording_icon_->setToolTip("Macro Is Recording");
    // Queued: ending the capture hides this icon, which deletes the tray's widget that is
    // still handling the click; the end (with its "Capture Complete") runs once it is done.
    connect(
        recording_icon_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
          if (reason == QSystemTrayIcon::Context && logic_) logic_->EndCapture1Click();
        },
        Qt::QueuedConnection);
  }
  recording_icon_->show();
}

void TMainWinView::SelectRow(int n) {
  // The list may be sorted: find the macro's row by its number.
  for (int r = 0; r < static_cast<int>(row_macros_.size()); ++r) {
    if (row_macros_[static_cast<size_t>(r)] == n) {
      list_->selectRow(r);
      list_->scrollToItem(list_->item(r, 0));
      return;
    }
  }
}

}  // namespace quillomat::ui
