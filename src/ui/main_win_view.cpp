/*
 * Presents a management::TMainWin as a Qt main window. It builds the menus, a tool bar and a
 * button panel, and each of their commands calls a TMainWin member through logic_. Each command
 * surface is paired with a MainCommands member, and ApplyCommands copies that member's text,
 * enabled and checked state onto it. The logic drives the window through the setters here (rows,
 * commands, geometry, timers, tray icons, dialogs), while Qt events (show, close, activation,
 * minimising, timers, tray clicks) go back to the logic. Until Attach sets logic_, the handlers
 * check logic_ and do nothing, though the first-paint callback scheduled in showEvent uses logic_
 * without checking. On X11, _NET_FRAME_EXTENTS turns the frame corner stored in the settings into
 * the client-area position and back, and several handlers defer their work with zero-delay timers
 * or queued connections so it runs after the current event.
 */
#include "ui/main_win_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include "platform/qt/qt_text.h"
#include "startup/desktop_files.h"
#include "ui/appearance_view.h"
#include "ui/import_export_views.h"
#include "ui/key_remapper_view.h"
#include "ui/macro_activation_views.h"
#include "ui/macro_grid.h"
#include "ui/menu_builder_view.h"
#include "ui/network_view.h"
#include "ui/popup_menu_view.h"
#include "ui/script_editor_view.h"
#include "ui/schedule_views.h"
#include "ui/system_keys_view.h"

// Xlib's macros clash with Qt's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace quillomat::ui {

using qtp::ToQString;

namespace {

// "About": the program's picture, its name and version.
void ShowAbout(QWidget* parent) {
  // The dialog lives on the stack and owns every widget created with it as parent, so they all go
  // when exec returns; parent is dereferenced below and must not be null.
  QDialog dialog(parent);
  dialog.setObjectName("TAboutBox");
  dialog.setWindowTitle("About");
  auto* picture = new QLabel(&dialog);
  picture->setObjectName("picture");
  // A window without an icon of its own falls back to the style's standard computer picture, so
  // the label always has a 48x48 pixmap.
  const QIcon icon = parent->windowIcon().isNull()
                         ? parent->style()->standardIcon(QStyle::SP_ComputerIcon)
                         : parent->windowIcon();
  picture->setPixmap(icon.pixmap(48, 48));
  auto* product = new QLabel("Quillomat 98", &dialog);
  product->setObjectName("product");
  QFont big = product->font();
  // Half as big again as the label's default font, e.g. 9 pt becomes 13.5 pt.
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  product->setFont(big);
  auto* version = new QLabel("Version 1.0m", &dialog);
  version->setObjectName("version");
  auto* ok = new QPushButton("&Ok", &dialog);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* text = new QVBoxLayout;
  text->addWidget(product);
  text->addWidget(version);
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(text);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(top);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();
  layout->addLayout(buttons);
  // A fixed-size constraint makes the dialog take exactly the layout's size hint and keeps the
  // user from resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  dialog.exec();
}

}  // namespace

// The grid is created with the window as parent and moved into the central area once the area
// exists.
TMainWinView::TMainWinView(QWidget* parent) : QMainWindow(parent), list_(new MacroGrid(this)) {
  setObjectName("TMainWin");
  // The window's area below the menu bar: the list with the tool bar above it or the button
  // panel beside it, placed by FormResize.
  auto* area = new QWidget(this);
  area->setObjectName("area");
  list_->setParent(area);
  // The filter lets eventFilter react to the area's resizes (layout) and paints (frame correction)
  // without subclassing the area.
  area->installEventFilter(this);
  setCentralWidget(area);
  // Selection changes go to the logic as a macro number through SelectionChanged, not as a row
  // index.
  connect(list_, &QTableWidget::itemSelectionChanged, this, &TMainWinView::SelectionChanged);
  // The row index is turned into a macro number through row_macros_, which SetRows fills in row
  // order; the bounds check covers a click that arrives while the rows and the vector disagree.
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (logic_ && row >= 0 && row < static_cast<int>(row_macros_.size())) {
      logic_->RowDoubleClick(row_macros_[static_cast<size_t>(row)]);
    }
  });
  // Losing the focus hides a program that runs from the tray.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            // Only the change to inactive is passed on, and only once a logic is attached.
            if (state == Qt::ApplicationInactive && logic_) logic_->AppDeactivate();
          });
  // The order matters: BuildCommandSurfaces ends in SetUseSpeed, whose ApplyCommands uses
  // actions_, last_files_ and sort_, which BuildMenus creates.
  BuildMenus();
  BuildCommandSurfaces();
  // The X11 platform tells when a notification area appears or goes (the logic also looks
  // every second).
  // The native interface is a QObject (its first and only base); its class is private to Qt.
  if (auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
      native && native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0) {
    // A string-based connection is needed because the signal's class cannot be named; the
    // indexOfSignal check keeps this from running on platforms whose native interface lacks the
    // signal.
    connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(TrayChanged()));
  }
}

// Forwards the platform's notification-area change to the logic's own tray check.
void TMainWinView::TrayChanged() {
  if (logic_) logic_->CheckTray();
}

// The action starts with empty text, which ApplyCommands later fills from commands_; the member
// pointer is captured and called on logic_ only when a logic is attached.
QAction* TMainWinView::AddCommand(QMenu* menu, const char* name,
                                  void (management::TMainWin::*command)()) {
  QAction* action = menu->addAction(QString(), this, [this, command] {
    if (logic_) (logic_->*command)();
  });
  action->setObjectName(name);
  return action;
}

void TMainWinView::BuildMenus() {
  using M = management::MainCommands;
  using W = management::TMainWin;
  // Besides creating the action, this helper records it with its MainCommands member, so every
  // later ApplyCommands sets its text, enabled state and check mark.
  auto add = [this](QMenu* menu, const char* name, void (W::*command)(),
                    management::CommandState M::*state) {
    QAction* action = AddCommand(menu, name, command);
    actions_.emplace_back(action, state);
    return action;
  };

  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("File1");
  add(file, "NewFile1", &W::NewFileClick, &M::new_file);
  add(file, "OpenFile1", &W::OpenFileClick, &M::open_file);
  file->addSeparator();
  add(file, "OutputMacroInformation1", &W::OutputClick, &M::output);
  add(file, "PrintMacroList1", &W::PrintClick, &M::print);
  add(file, "PrinterFont1", &W::PrinterFontClick, &M::printer_font);
  add(file, "PrinterSetup1", &W::PrinterSetupClick, &M::printer_setup);
  file->addSeparator();
  add(file, "Hide1", &W::HideClick, &M::hide);
  // The window's close box and this item end the program alike.
  QAction* terminate = file->addAction(QString(), this, [this] { close(); });
  terminate->setObjectName("Terminate1");
  actions_.emplace_back(terminate, &M::terminate);
  // The separator is kept in a member so ApplyCommands can hide it when no recent-file entry is
  // shown.
  last_files_separator_ = file->addSeparator();
  // There are five recent-file entries, matched by index to commands_.last_files; the logic
  // receives the entry number counted from 1, so the third entry sends 3.
  for (int k = 0; k < 5; ++k) {
    last_files_[k] = file->addAction(QString(), this, [this, k] {
      if (logic_) logic_->LastFileClick(k + 1);
    });
    last_files_[k]->setObjectName(QString("LastFile%1").arg(k + 1));
  }

  QMenu* macros = menuBar()->addMenu("&Macros");
  macros->setObjectName("Macros1");
  add(macros, "Add1", &W::AddClick, &M::add);
  add(macros, "Copy1", &W::CopyClick, &M::copy);
  macros->addSeparator();
  add(macros, "Scripting1", &W::ScriptingClick, &M::scripting);
  add(macros, "Modify1", &W::ModifyClick, &M::modify);
  add(macros, "Recapture1", &W::RecaptureClick, &M::recapture);
  add(macros, "Rename1", &W::RenameClick, &M::rename);
  add(macros, "Activate1", &W::DoActivate, &M::activate);
  macros->addSeparator();
  add(macros, "Remove1", &W::RemoveClick, &M::remove);
  macros->addSeparator();
  // The selected row's Quick Info, as a right-click on the row shows it.
  QAction* quick_info = macros->addAction(QString(), this, [this] {
    // The command runs only when the grid reports a selected row above zero, and DoInfo receives
    // that row value as the grid gives it.
    if (logic_ && list_->SelectedRow() > 0) logic_->list().DoInfo(list_->SelectedRow());
  });
  quick_info->setObjectName("QuickInfo1");
  actions_.emplace_back(quick_info, &M::quick_info);
  macros->addSeparator();
  add(macros, "Import1", &W::ImportClick, &M::import_macros);
  add(macros, "Export1", &W::ExportClick, &M::export_macros);
  macros->addSeparator();
  // Sort is not in actions_: its text is fixed here, and ApplyCommands enables it only when a
  // logic is attached and that logic is not browsing all macros.
  sort_ = macros->addAction("S&ort", this, [this] {
    if (logic_) logic_->list().SortOrderClick(SelectedMacro());
  });
  sort_->setObjectName("Sort1");

  // A command of its own on the menu bar.
  QAction* remap = menuBar()->addAction(QString(), this, [this] {
    if (logic_) logic_->MenuRemapClick();
  });
  remap->setObjectName("Remap1");
  actions_.emplace_back(remap, &M::remap);

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("Options1");
  add(options, "Appearance1", &W::AppearanceClick, &M::appearance);
  add(options, "Network1", &W::NetworkClick, &M::network);
  add(options, "Trigwords1", &W::TrigwordsClick, &M::trigwords);
  capture_ = add(options, "Capture1", &W::CaptureDefaultsClick, &M::capture);
  // The submenu's own action is registered, so the scheduler entry's text and enabled state come
  // from MainCommands::scheduler like any other command.
  QMenu* scheduler = options->addMenu(QString());
  scheduler->setObjectName("Scheduler1");
  actions_.emplace_back(scheduler->menuAction(), &M::scheduler);
  // As a checkable action, it gets its check mark from command.checked in ApplyCommands.
  add(scheduler, "ShowDate1", &W::ShowDateClick, &M::show_date)->setCheckable(true);
  add(scheduler, "Alarm1", &W::AlarmClick, &M::alarm);
  add(scheduler, "TimerInterval1", &W::TimerIntervalClick, &M::timer_interval);
  QMenu* screen_saver = options->addMenu(QString());
  screen_saver->setObjectName("ScreenSaver1");
  actions_.emplace_back(screen_saver->menuAction(), &M::screen_saver);
  add(screen_saver, "DisableScreenSaver1", &W::DisableScreenSaverClick, &M::disable_screen_saver)
      ->setCheckable(true);
  add(options, "UseTray1", &W::UseTrayClick, &M::use_tray)->setCheckable(true);
  // Start at Login is not tied to MainCommands: its check mark is read from desktop_ each time the
  // Options menu opens, and toggling it writes straight back through desktop_.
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
  add(tools, "RestoreKeyHooks1", &W::MenuKeyHooksClick, &M::restore_key_hooks);
  add(tools, "RestoreMouseHooks1", &W::MenuMouseHooksClick, &M::restore_mouse_hooks);
  tools->addSeparator();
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
  help->addSeparator();
  QAction* about = help->addAction(QString(), this, [this] { ShowAbout(this); });
  about->setObjectName("About1");
  actions_.emplace_back(about, &M::about);

  // Each of these menus asks the logic to RefreshCommands just before it opens.
  for (QMenu* menu : {file, macros, options, tools, help}) {
    connect(menu, &QMenu::aboutToShow, this, [this] {
      if (logic_) logic_->RefreshCommands();
    });
  }
  // Until the logic is attached, the browse modes are unknown: nothing can be used.
  for (auto& [action, state] : actions_) {
    // Before Attach, the texts come from the default-constructed commands_ and every registered
    // action is disabled.
    action->setEnabled(false);
    action->setText(ToQString((commands_.*state).text));
  }
  // Recent-file entries stay hidden until ApplyCommands finds non-empty texts for them.
  for (QAction* action : last_files_) action->setVisible(false);
  last_files_separator_->setVisible(false);
}

void TMainWinView::BuildCommandSurfaces() {
  using M = management::MainCommands;
  using W = management::TMainWin;
  QWidget* area = centralWidget();

  // The tool bar sits in the central area and FormResize gives it the area's full width at
  // kToolBarHeight.
  tool_bar_ = new QWidget(area);
  tool_bar_->setObjectName("SpeedBar");
  auto* bar = new QHBoxLayout(tool_bar_);
  bar->setContentsMargins(4, 2, 4, 2);
  bar->setSpacing(1);
  // Each tool button is recorded with its MainCommands member so that ApplyCommands can set its
  // tool tip and enabled state.
  auto tool = [&](const char* name, QStyle::StandardPixmap picture, void (W::*command)(),
                  management::CommandState M::*state) {
    auto* button = new QToolButton(tool_bar_);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    connect(button, &QToolButton::clicked, this, [this, command] {
      if (logic_) (logic_->*command)();
    });
    bar->addWidget(button);
    tool_buttons_.push_back({button, state});
  };
  tool("NewFileButton", QStyle::SP_FileIcon, &W::NewFileClick, &M::new_file);
  tool("OpenFileButton", QStyle::SP_DialogOpenButton, &W::OpenFileClick, &M::open_file);
  tool("AddButton", QStyle::SP_FileDialogNewFolder, &W::AddClick, &M::add);
  tool("ScriptingButton", QStyle::SP_FileDialogListView, &W::ScriptingClick, &M::scripting);
  tool("ModifyButton", QStyle::SP_FileDialogContentsView, &W::ModifyClick, &M::modify);
  tool("RecaptureButton", QStyle::SP_BrowserReload, &W::RecaptureClick, &M::recapture);
  tool("RenameButton", QStyle::SP_FileLinkIcon, &W::RenameClick, &M::rename);
  tool("CopyButton", QStyle::SP_FileDialogToParent, &W::CopyClick, &M::copy);
  tool("ActivateButton", QStyle::SP_DialogApplyButton, &W::DoActivate, &M::activate);
  tool("DeleteButton", QStyle::SP_TrashIcon, &W::RemoveClick, &M::remove);
  tool("ImportButton", QStyle::SP_ArrowDown, &W::ImportClick, &M::import_macros);
  tool("ExportButton", QStyle::SP_ArrowUp, &W::ExportClick, &M::export_macros);
  tool("PrintButton", QStyle::SP_FileDialogInfoView, &W::PrintClick, &M::print);
  tool("AppearanceButton", QStyle::SP_FileDialogDetailedView, &W::AppearanceClick, &M::appearance);
  bar->addStretch();

  panel_ = new QWidget(area);
  panel_->setObjectName("ButtonPanel");
  auto* panel = new QVBoxLayout(panel_);
  panel->setContentsMargins(0, 0, 0, 0);
  // Three framed groups with bold headings; a button's text is its command's unless the panel
  // gives it its own.
  QVBoxLayout* group_layout = nullptr;
  // Each call replaces group_layout with the new box's layout, so a button is added to the most
  // recently created group; group must run before the first button.
  auto group = [&](const char* title, const char* name) {
    auto* box = new QGroupBox(title, panel_);
    box->setObjectName(name);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    group_layout = new QVBoxLayout(box);
    panel->addWidget(box);
  };
  // The group's bold font would pass down to its buttons, so each button resets its font to normal
  // weight. An own_text, when given, replaces the command text on every ApplyCommands.
  auto button = [&](const char* name, void (W::*command)(), management::CommandState M::*state,
                    const char* own_text = nullptr) {
    auto* push = new QPushButton(group_layout->parentWidget());
    push->setObjectName(name);
    QFont normal = push->font();
    normal.setBold(false);
    push->setFont(normal);
    connect(push, &QPushButton::clicked, this, [this, command] {
      if (logic_) (logic_->*command)();
    });
    group_layout->addWidget(push);
    panel_buttons_.push_back({push, state, own_text});
  };
  group("Create Macro", "CreateMacroGroup");
  button("AddMacroButton", &W::AddClick, &M::add);
  button("CopyMacroButton", &W::CopyClick, &M::copy);
  group("Change Macro", "ChangeMacroGroup");
  button("ScriptingEditorButton", &W::ScriptingClick, &M::scripting);
  button("ModifyDirectlyButton", &W::ModifyClick, &M::modify);
  button("RecaptureMacroButton", &W::RecaptureClick, &M::recapture);
  button("RenameMacroButton", &W::RenameClick, &M::rename, "Re&name Macro");
  button("ActivateMacroButton", &W::DoActivate, &M::activate);
  group("Delete Macro", "DeleteMacroGroup");
  button("RemoveMacroButton", &W::RemoveClick, &M::remove, "R&emove Macro");
  panel->addStretch();
  // The window starts with the button panel shown and the tool bar hidden; this also runs the
  // first ApplyCommands and layout.
  SetUseSpeed(false);
}

// Enabled states depend on use_speed_, so commands are re-applied and the layout redone whenever
// the surface changes.
void TMainWinView::SetUseSpeed(bool use_speed) {
  use_speed_ = use_speed;
  tool_bar_->setVisible(use_speed);
  panel_->setVisible(!use_speed);
  ApplyCommands();
  FormResize();
}

void TMainWinView::FormResize() {
  // After closeEvent has run, resizes no longer lay out the widgets.
  if (closed_) return;
  QWidget* area = centralWidget();
  // The list's place comes from management::FormResize; negative sizes, which a very small area
  // can produce, are clamped to zero below.
  const management::ListPlace place =
      management::FormResize(area->width(), area->height(), use_speed_);
  list_->setGeometry(place.left, place.top, std::max(place.width, 0), std::max(place.height, 0));
  tool_bar_->setGeometry(0, 0, area->width(), management::kToolBarHeight);
  // The panel has a fixed width of 157 and runs 4 pixels short of the area's height, e.g. 396 for
  // a 400-pixel area.
  panel_->setGeometry(place.panel_left, 0, 157, area->height() - 4);
}

bool TMainWinView::eventFilter(QObject* watched, QEvent* event) {
  // Every resize of the central area lays out the list, tool bar and panel again.
  if (watched == centralWidget() && event->type() == QEvent::Resize) FormResize();
  // The first paint comes once the window manager has framed the window.
  if (watched == centralWidget() && event->type() == QEvent::Paint && frame_position_) {
    QTimer::singleShot(0, this, [this] { PlaceFrame(); });
  }
  // The base filter's answer is returned, so the area still receives every event.
  return QMainWindow::eventFilter(watched, event);
}

// The grid takes both fonts from the settings, with the row heights they need.
void TMainWinView::SetGridFonts(const startup::FontDescriptor&, const startup::FontDescriptor&) {
  // The font arguments are unused here; only the grid's row spacing is recalculated.
  list_->AdjustGridSpacing();
}

void TMainWinView::ShowAppearance(management::TDoAppear& form, platform::MessageBoxes& boxes) {
  // Like the other Show methods, this runs the view modally on the stack and returns once it is
  // closed.
  TDoAppearView view(form, boxes, this);
  view.exec();
}

void TMainWinView::ShowDoOutput(management::TDoOutput& form, platform::MessageBoxes& boxes) {
  TDoOutputView view(form, boxes, AskReportFile, this);
  view.exec();
}

bool TMainWinView::PrintMacroList(const std::string& macro_file,
                                  const std::vector<management::PrintRow>& rows,
                                  const startup::FontDescriptor& font,
                                  platform::MessageBoxes& boxes) {
  // The printer's own result is returned as is.
  return printer_.Print(this, boxes, macro_file, rows, font);
}

std::optional<startup::FontDescriptor> TMainWinView::AskPrinterFont(
    const startup::FontDescriptor& font) {
  return MacroListPrinter::AskFont(this, font);
}

void TMainWinView::ShowNetwork(management::TNetworkConsiderations& form,
                               platform::MessageBoxes& boxes) {
  TNetworkConsiderationsView view(form, boxes, this);
  view.exec();
}

// boxes, windows and processes are dereferenced, so they must be set before this is called. Both
// callbacks capture this, and set_schedule edits the logic's current macro.
EditorServices TMainWinView::Services() {
  EditorServices services{*editors_.boxes, *editors_.windows, *editors_.processes, nullptr,
                          nullptr};
  services.run_dialog = [this](int command, QWidget* parent) {
    return editors_.dialogs->Token(command, parent);
  };
  services.set_schedule = [this](QWidget* parent) {
    activation::TDoSchedule form(logic_->current_macro());
    TDoScheduleView view(form, *editors_.boxes, editors_.today(), parent);
    view.exec();
  };
  return services;
}

void TMainWinView::ShowModHotKeys(management::TModHotKeys& form, const std::string& heading) {
  // Without the dialogs provider the Services callbacks could not run, so the editor is not shown
  // at all.
  if (!editors_.dialogs) return;
  TModHotKeysView view(form, Services(), heading, this);
  view.exec();
}

void TMainWinView::ShowScripting(management::TDoScripting& form, const std::string& heading) {
  if (!editors_.dialogs) return;
  // The scripting view is created on the heap and destroyed when the function returns.
  auto view = std::make_unique<TDoScriptingView>(form, Services(), *editors_.dialogs,
                                                 *editors_.settings, editors_.save_settings,
                                                 heading, this);
  view->exec();
}

void TMainWinView::ShowSystemKeys(management::TSystemKeys& form, platform::MessageBoxes& boxes) {
  TSystemKeysView view(form, boxes, this);
  view.exec();
}

void TMainWinView::ShowAddNewHotKey(management::TAddNewHotKey& form) {
  if (!editors_.boxes) return;
  TAddNewHotKeyView view(form, *editors_.boxes, this);
  view.exec();
}

void TMainWinView::ShowCopyOrMove(management::TCopyOrMove& form) {
  if (!editors_.boxes) return;
  TCopyOrMoveView view(form, *editors_.boxes, this);
  view.exec();
}

void TMainWinView::ShowSchedule(store::MacroRecord& record) {
  // Both message boxes and the today callback are needed to build the schedule view.
  if (!editors_.boxes || !editors_.today) return;
  activation::TDoSchedule form(record);
  TDoScheduleView view(form, *editors_.boxes, editors_.today(), this);
  view.exec();
}

void TMainWinView::ShowBuildMenu(management::TDoBuildMenu& form) {
  if (!editors_.boxes) return;
  TDoBuildMenuView view(form, *editors_.boxes, this);
  view.exec();
}

void TMainWinView::ShowKeyflip(management::TDoKeyflip& form) {
  TDoKeyflipView view(form, this);
  view.exec();
}

void TMainWinView::ShowExport(management::TMyExport& form) {
  TMyExportView view(form, this);
  view.exec();
}

void TMainWinView::ShowImport(management::TMyImport& form) {
  TMyImportView view(form, this);
  view.exec();
}

// The commands are stored so that later changes of surface (SetUseSpeed) can apply them again.
void TMainWinView::SetCommands(const management::MainCommands& commands) {
  commands_ = commands;
  ApplyCommands();
}

void TMainWinView::ApplyCommands() {
  for (auto& [action, state] : actions_) {
    const management::CommandState& command = commands_.*state;
    // Every registered action takes its text and enabled state from its command; only checkable
    // ones also take the check mark.
    action->setText(ToQString(command.text));
    action->setEnabled(command.enabled);
    if (action->isCheckable()) action->setChecked(command.checked);
  }
  bool any_file = false;
  // A recent-file entry shows only with non-empty text, and the separator only if any entry shows;
  // for two known files, entries 1 and 2 are shown and 3 to 5 are hidden.
  for (int k = 0; k < 5; ++k) {
    const management::CommandState& command = commands_.last_files[static_cast<size_t>(k)];
    last_files_[k]->setVisible(!command.text.empty());
    last_files_[k]->setText(ToQString(command.text));
    last_files_[k]->setEnabled(command.enabled);
    any_file |= !command.text.empty();
  }
  last_files_separator_->setVisible(any_file);
  sort_->setEnabled(logic_ && !logic_->modes().browse_all);
  // The surface not chosen is hidden and disabled.
  for (const Button& b : tool_buttons_) {
    const management::CommandState& command = commands_.*b.state;
    b.button->setToolTip(ToQString(command.hint));
    // A tool button works only while the tool bar is in use; Open and Print additionally need
    // open_file_button and print_button.
    bool enabled = use_speed_ && command.enabled;
    if (b.state == &management::MainCommands::open_file) enabled &= commands_.open_file_button;
    if (b.state == &management::MainCommands::print) enabled &= commands_.print_button;
    b.button->setEnabled(enabled);
  }
  for (const Button& b : panel_buttons_) {
    const management::CommandState& command = commands_.*b.state;
    // A panel button works only while the panel is in use, the panel as a whole is enabled, and
    // its command is enabled.
    b.button->setText(b.own_text ? QString::fromUtf8(b.own_text) : ToQString(command.text));
    b.button->setEnabled(!use_speed_ && commands_.panel_enabled && command.enabled);
  }
}

void TMainWinView::SelectionChanged() {
  // The logic receives the selected macro's number, as the grid reports it.
  if (logic_) logic_->RowClick(SelectedMacro());
}

int TMainWinView::SelectedMacro() const { return list_->SelectedMacro(); }

TMainWinView::~TMainWinView() = default;

// The second argument is unused. logic must not be null: the list logic gets the Qt sort-order and
// quick-info dialogs, and the grid is bound to it.
void TMainWinView::Attach(management::TMainWin* logic, bool) {
  logic_ = logic;
  logic->list().set_forms(&list_forms_);
  list_->Attach(&logic->list());
}

// The tray icon is created once and afterwards only hidden or shown, so its menu and connections
// survive being hidden.
void TMainWinView::SetProgramTrayIcon(bool shown) {
  if (!shown) {
    if (tray_) tray_->hide();
    return;
  }
  if (!tray_) {
    // The application's icon is used when it has one, and otherwise the style's computer picture.
    const QIcon program_icon = QApplication::windowIcon();
    tray_ = new QSystemTrayIcon(
        program_icon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : program_icon,
        this);
    tray_->setObjectName("ProgramIcon");
    tray_->setToolTip("Quillomat 98");
    auto* menu = new QMenu(this);
    menu->setObjectName("TrayMenu");
    menu->addAction("&Open", this, [this] {
      if (logic_) logic_->SysTrayOpen();
    });
    menu->addAction("&Help", this, [this] {
      if (desktop_) desktop_->OpenHelp(management::kHelpContents);
    });
    menu->addSeparator();
    // The logic is marked as terminating before close(), so its FormClose, called from closeEvent,
    // runs with that mark set.
    menu->addAction("&Terminate and Unload", this, [this] {
      if (logic_) logic_->SetTerminating();
      close();
    });
    tray_->setContextMenu(menu);
    // Queued: the window may close the tray's own widget while it handles the click.
    connect(
        tray_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
          // Each release of the left button opens the window: the second click of a quick
          // pair as well.
          if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) &&
              logic_) {
            logic_->SysTrayOpen();
          }
        },
        Qt::QueuedConnection);
  }
  // Shown without a notification area, the icon appears when one does.
  tray_->show();
}

// All macro icons are rebuilt on each call, one per entry in icons.
void TMainWinView::SetMacroTrayIcons(const std::vector<management::MacroTrayIcon>& icons) {
  // Later: the old icons may be handling the click that led here.
  for (QSystemTrayIcon* old : macro_icons_) {
    old->hide();
    old->deleteLater();
  }
  macro_icons_.clear();
  for (const auto& icon : icons) {
    const QString file = QString::fromStdString(icon.icon_file);
    // A picture that cannot be read shows the menu picture.
    const bool own = icon.icon == activation::MenuIconKind::kFile && QImageReader(file).canRead();
    auto* tray = new QSystemTrayIcon(
        own ? QIcon(file) : MenuIcon(activation::MenuIconKind::kMenu, std::string()), this);
    // The object name carries the macro's number, e.g. MacroIcon7.
    tray->setObjectName(QString("MacroIcon%1").arg(icon.number));
    tray->setToolTip(ToQString(icon.tool_tip));
    const int n = icon.number;
    connect(tray, &QSystemTrayIcon::activated, this,
            [this, n](QSystemTrayIcon::ActivationReason reason) {
              // Only the context (right-button) click opens the macro's menu; the x position is
              // taken at the click, before the deferral.
              if (reason != QSystemTrayIcon::Context) return;
              // Where the click was; the menu opens once the click has been handled.
              const int x = QCursor::pos().x();
              QTimer::singleShot(0, this, [this, n, x] {
                if (logic_) logic_->MacroTrayIconClick(n, x);
              });
            });
    // Shown without a notification area, the icon appears when one does.
    tray->show();
    macro_icons_.push_back(tray);
  }
}

// X11 window identifiers fit in 32 bits, so the narrowing keeps the handle intact.
uint32_t TMainWinView::WindowHandle() { return static_cast<uint32_t>(winId()); }

bool TMainWinView::TraySupported() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TMainWinView::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

// The result is the system locale's short date, two spaces, then the current time.
std::string TMainWinView::DateTimeText() {
  const QLocale locale = QLocale::system();
  // The long time format without the time zone that some locales add.
  QString time_format = locale.timeFormat(QLocale::LongFormat);
  // The first expression drops zone letters together with the spaces before them, and the second
  // drops any that remain; e.g. "h:mm:ss AP t" becomes "h:mm:ss AP".
  time_format.remove(QRegularExpression("\\s*t+")).remove(QRegularExpression("t+"));
  const QString text = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + "  " +
                       QTime::currentTime().toString(time_format.trimmed());
  return qtp::FromQString(text);
}

std::optional<std::string> TMainWinView::AskMacroFile(bool new_file) {
  // Qt's own dialog is used rather than the platform's, with a fixed object name for each mode.
  QFileDialog dialog(this, new_file ? "New Quillomat File" : "Open Quillomat File");
  dialog.setObjectName(new_file ? "NewFileDialog" : "OpenFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The filter matches names in any case.
  dialog.setNameFilter("Quillomat (*.QLX)");
  // A name typed without a suffix receives one, e.g. "work" is returned as "work.QLX".
  dialog.setDefaultSuffix("QLX");
  if (new_file) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // With a logic attached, the dialog opens in the current macro file's folder.
  if (logic_) {
    dialog.setDirectory(QFileInfo(ToQString(logic_->current_file())).absolutePath());
  }
  // Cancelling, or accepting without a selection, yields nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return qtp::FromQString(dialog.selectedFiles().first());
}

void TMainWinView::HoldOffScreenSaver(bool hold) {
  // The X server's screen saver (and display power saving) is suspended for as long as this
  // connection asks for it; without an X connection (offscreen) there is none to hold off.
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  // screen_saver_held_ makes a repeated request for the same state do nothing.
  if (!x11 || !x11->display() || hold == screen_saver_held_) return;
  int event_base = 0, error_base = 0;
  // Without the screen-saver extension nothing is changed and the held state stays as it was.
  if (!XScreenSaverQueryExtension(x11->display(), &event_base, &error_base)) return;
  XScreenSaverSuspend(x11->display(), hold ? True : False);
  // The flush sends the request at once instead of waiting for the next round of events.
  XFlush(x11->display());
  screen_saver_held_ = hold;
}

void TMainWinView::CloseDialogs() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
      // Rejecting ends each visible dialog's exec with a rejected result, so any Show method that
      // is waiting returns.
      dialog->reject();
    }
  }
}

void TMainWinView::ShowTrigwordOptions(activation::TTrigwordOptions& form,
                                       platform::MessageBoxes& boxes) {
  TTrigwordOptionsView view(form, boxes, this);
  view.exec();
}

void TMainWinView::ShowSchedulerAlarm(activation::SchedulerAlarm& form,
                                      platform::MessageBoxes& boxes, platform::Sound& sound) {
  TSchedulerAlarmView view(form, boxes, sound, this);
  view.exec();
}

void TMainWinView::ShowSchedulerFrequency(activation::SchedulerFrequency& form,
                                          platform::MessageBoxes& boxes) {
  TSchedulerFrequencyView view(form, boxes, this);
  view.exec();
}

// row_macros_[r] holds the macro number shown in row r; it is rebuilt before the grid so both hold
// the same rows.
void TMainWinView::SetRows(const std::vector<management::MacroListRow>& rows) {
  row_macros_.clear();
  for (const auto& row : rows) row_macros_.push_back(row.number);
  // The rows are rebuilt without the selection telling the logic of each step.
  const QSignalBlocker blocker(list_);
  list_->SetRows(rows);
}

void TMainWinView::SetColumnWidths(int activation, int nickname, int scope) {
  list_->SetColumnWidths(activation, nickname, scope);
}

// For example, with left 100, top 50 and a frame 4 wide on the left with a 24-pixel title, the
// area ends up at (104, 74).
void TMainWinView::SetGeometry(const management::WindowGeometry& g) {
  // Left and Top place the window's frame, so that its title bar is on the screen at (0, 0);
  // Width and Height are its own area, which comes back exactly whatever frame the desktop
  // draws.
  resize(g.width, g.height);
  move(g.left, g.top);
  // The native window exists already (the hook library knows its handle), so the window
  // manager places its area there and puts the frame around it; once the frame is known, the
  // window moves so that the frame is where Left and Top say.
  frame_position_ = QPoint(g.left, g.top);
  PlaceFrame();
}

// Every move retries a pending frame correction, since the window manager reports the frame only
// after it has placed the window.
void TMainWinView::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  PlaceFrame();
}

// The correction waits until the window is visible and its frame is known; then frame_position_ is
// cleared, so each SetGeometry moves the window at most once here.
void TMainWinView::PlaceFrame() {
  if (!frame_position_ || !isVisible()) return;
  const std::optional<QMargins> frame = FrameExtents();
  if (!frame) return;
  const QPoint wanted = *frame_position_;
  frame_position_.reset();
  const QPoint area = wanted + QPoint(frame->left(), frame->top());
  // The window is moved only if the area is not already in place, which avoids a needless extra
  // move.
  if (geometry().topLeft() != area) setGeometry(QRect(area, size()));
}

// Without an X display the frame counts as zero, so the placement happens at once; nullopt means
// the frame is not known yet.
std::optional<QMargins> TMainWinView::FrameExtents() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return QMargins();
  Display* display = x11->display();
  // Only an existing atom is looked up; if no window manager has defined it, the frame cannot be
  // known.
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (extents == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<QMargins> margins;
  if (XGetWindowProperty(display, static_cast<Window>(winId()), extents, 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 4) {
    const auto* v = reinterpret_cast<const long*>(data);
    margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                       static_cast<int>(v[3]));
  }
  // Xlib allocated the property data, so it must be freed whether or not it was used.
  if (data) XFree(data);
  return margins;
}

// This is the inverse of SetGeometry: an area at (104, 74) with a 4 by 24 frame reports a corner
// at (100, 50), and width and height are the area's own.
management::WindowGeometry TMainWinView::Geometry() {
  // The frame's corner: the window's area less the frame the window manager reports.
  const QMargins frame = FrameExtents().value_or(QMargins());
  const QPoint corner = geometry().topLeft() - QPoint(frame.left(), frame.top());
  return {corner.x(), corner.y(), width(), height()};
}

// The hide is deferred so it runs after the current event rather than inside it.
void TMainWinView::HideWindow() {
  // Hiding from inside a paint would leave the paint half done; hide right after it.
  QTimer::singleShot(0, this, [this] { hide(); });
}

void TMainWinView::MinimizeApp() { showMinimized(); }

void TMainWinView::MaximizeWindow() { showMaximized(); }

void TMainWinView::ShowWindow(bool show) {
  // Back after a popup menu or a pause box, the window leaves the focus to the window a macro
  // types into (the window manager would otherwise focus it some moments later, in the middle
  // of the typing); BringToFront activates it where that is wanted.
  setAttribute(Qt::WA_ShowWithoutActivating, show);
  setVisible(show);
  // The attribute is cleared again at once, so later shows (such as BringToFront) activate the
  // window normally.
  setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TMainWinView::WaitUntilShown() {
  // Until the window manager has mapped it, the window may still take the focus from a
  // window activated after it.
  QElapsedTimer waited;
  waited.start();
  // Events are processed in 10 ms slices for at most one second, and only on the xcb platform; the
  // loop also stops if the window is hidden.
  while (isVisible() && windowHandle() && !windowHandle()->isExposed() &&
         waited.elapsed() < 1000 && QGuiApplication::platformName() == "xcb") {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

bool TMainWinView::WindowVisible() { return isVisible(); }

bool TMainWinView::Minimised() { return isMinimized(); }

void TMainWinView::RestoreApp() { showNormal(); }

void TMainWinView::BringToFront() {
  // Show, raise and activate, in that order, so a hidden window is mapped before it is raised and
  // given the focus.
  show();
  raise();
  activateWindow();
}

void TMainWinView::StartTimer(int id, int interval_ms, bool single_shot) {
  // The reference points into the map, so a timer created here is stored under its id; each id has
  // one timer that is reused for later starts.
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] {
      if (logic_) logic_->OnTimer(id);
    });
  }
  timer->setSingleShot(single_shot);
  // Starting a running timer restarts it with the new interval and single-shot setting.
  timer->start(interval_ms);
}

void TMainWinView::StopTimer(int id) {
  // Stopping an id that was never started does nothing.
  if (auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

void TMainWinView::closeEvent(QCloseEvent* event) {
  // Closing is handled once, and only with a logic attached: the timers stop first so none fires
  // while or after the logic closes.
  if (!closed_ && logic_) {
    closed_ = true;
    for (auto& [id, timer] : timers_) timer->stop();
    logic_->FormClose();
  }
  event->accept();
  // Any close, whether by the close box, Terminate or the tray menu, ends the application.
  QApplication::quit();
}

void TMainWinView::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow reaches the logic only on the first show with a logic attached; later shows pass
  // nothing on.
  if (!shown_once_ && logic_) {
    shown_once_ = true;
    logic_->FormShow();
    // The first paint follows the first show.
    QTimer::singleShot(0, this, [this] { logic_->FormPaint(); });
  }
}

void TMainWinView::changeEvent(QEvent* event) {
  // Activation is passed on only when the window has become active, not when it loses the focus.
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && logic_) {
    logic_->FormActivate();
  }
  // Minimised while running from the tray, the window goes to the tray; after the change has
  // been handled, not inside it.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && logic_) {
    QTimer::singleShot(0, this, [this] {
      // The state is checked again when the deferred call runs, so a window restored meanwhile is
      // not sent to the tray.
      if (logic_ && isMinimized()) logic_->WindowMinimised();
    });
  }
}

void TMainWinView::SetRecordingIcon(bool recording) {
  // Stopping the recording only hides the icon; the object is kept for the next recording.
  if (!recording) {
    if (recording_icon_) recording_icon_->hide();
    return;
  }
  // Without a notification area, no recording icon is created.
  if (!TraySupported()) return;
  if (!recording_icon_) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::darkRed);
    // A red dot with a dark red edge is drawn as the fallback picture, used when the installed
    // picture file is missing.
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

// The row is found by a linear search of row_macros_; an unknown number leaves the selection
// unchanged. No signal blocker is used, so a changed selection reaches the logic through
// SelectionChanged.
void TMainWinView::SelectRow(int n) {
  // The list may be sorted: find the macro's row by its number.
  for (int r = 0; r < static_cast<int>(row_macros_.size()); ++r) {
    if (row_macros_[static_cast<size_t>(r)] == n) {
      list_->selectRow(r);
      // Scrolling to the row's first cell brings the selected macro into view.
      list_->scrollToItem(list_->item(r, 0));
      return;
    }
  }
}

}  // namespace quillomat::ui
