// The main window's widgets, wired to its logic on the simulated desktop.

#include "ui/main_win_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include "management/main_win.h"
#include "platform/sim/sim_capture_forms.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "startup/program.h"
#include "store/hotkey_catalogue.h"
#include "store/shared_index.h"
#include "ui/capture_views.h"
#include "ui/popup_menu_view.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;

// The program started on the simulated desktop with the given switches, its window shown.
struct MainWindow {
  // Members are built in declaration order, so `root` exists before `paths` is made from it, and
  // `sim` exists before the body hands `sim.View()` to the program. The root is named after the
  // process id under the test temp dir and is wiped first, so each window starts from an empty
  // home and config. The hook-library factory ignores its byte pointer and returns a simulated
  // library bound to the simulated event loop.
  explicit MainWindow(std::vector<std::string> arguments)
      : root(fs::path(testing::TempDir()) / ("gui_" + std::to_string(::getpid()))),
        paths{(root / "home").string(), (root / "config" / "QUILX.INI").string()} {
    fs::remove_all(root);
    program = std::make_unique<startup::Program>(
        sim.View(), paths,
        [&](uint8_t*) { return std::make_unique<sim::SimHookLibrary>(&sim.event_loop); },
        std::move(arguments));
  }
  // Every window in one process uses the same `gui_<pid>` root, so this removal also clears the
  // path the next window will use.
  ~MainWindow() { fs::remove_all(root); }

  // False (with a test failure) when the program did not come up.
  bool Start() {
    // Program::Start reports trouble as a value, and nullopt means it came up. The logic object is
    // built over that program, the view and the three simulated form providers, then attached to
    // the view. Only if FormCreate succeeds is the window shown.
    EXPECT_EQ(program->Start(), std::nullopt);
    main_win =
        std::make_unique<management::TMainWin>(*program, view, forms, menu_window, capture_forms);
    view.Attach(main_win.get(), false);
    if (!main_win->FormCreate()) return false;
    view.show();
    return true;
  }

  // Looks the action up by object name and gives nullptr when none matches, which is why tests
  // assert non-null before using an action.
  QAction* Action(const char* name) { return view.findChild<QAction*>(name); }

  // Field order matters both ways. Construction runs top to bottom, as the constructor relies on.
  // Destruction runs in reverse, so `main_win` goes before the view and forms it was given, and
  // `program` outlives both.
  fs::path root;
  startup::ProgramPaths paths;
  sim::SimPlatform sim;
  std::unique_ptr<startup::Program> program;
  ui::TMainWinView view;
  sim::SimPlaybackForms forms;
  sim::SimMenuWindow menu_window;
  sim::SimCaptureForms capture_forms;
  std::unique_ptr<management::TMainWin> main_win;
};

// "/BA" gives Browse All Mode. A fresh home already lists four macros; rows 1 and 3 are among
// them, and row 3's fourth column reads SYSTEM.
TEST(MainWinView, ShowsCaptionAndMacrosAndSavesOnClose) {
  MainWindow w({"/BA"});
  ASSERT_TRUE(w.Start());

  EXPECT_EQ(w.view.windowTitle(), "Quillomat 98 (QUILX)    (Browse All Mode)");
  ASSERT_EQ(w.view.list()->rowCount(), 4);
  EXPECT_EQ(w.view.list()->item(1, 1)->text(), "Ctrl+Alt+Shift+X");
  EXPECT_EQ(w.view.list()->item(1, 2)->text(), "Start / Stop Capture");
  EXPECT_EQ(w.view.list()->item(3, 3)->text(), "SYSTEM");
  ASSERT_NE(w.Action("Capture1"), nullptr);
  EXPECT_EQ(w.Action("Capture1")->text(), "&Capture");
  // In this mode Capture stays disabled; MenusInTheThreeModes shows the whole menu state per mode.
  EXPECT_FALSE(w.Action("Capture1")->isEnabled());
  w.view.SelectRow(2);
  EXPECT_FALSE(w.Action("Recapture1")->isEnabled());

  // Closing the view goes through the logic's close path. The settings file was deleted when the
  // window was built, so finding it now proves the close wrote it.
  w.view.close();
  EXPECT_TRUE(w.main_win->closing());
  EXPECT_TRUE(fs::exists(w.paths.settings_file));
}

// The home's Icons folder gets one real 16x16 yellow PNG and one file named .png that holds only
// text.
TEST(MainWinView, MacroTrayIconsShowTheirPicturesAndTheirMenuOnARightClick) {
  MainWindow w({});
  ASSERT_TRUE(w.Start());
  const fs::path icons = w.root / "home" / "Icons";
  fs::create_directories(icons);
  QImage star(16, 16, QImage::Format_ARGB32);
  star.fill(Qt::yellow);
  ASSERT_TRUE(star.save(QString::fromStdString((icons / "star.png").string())));
  std::ofstream(icons / "broken.png") << "not a picture";
  // Builds an active popup-menu macro with one menu item (macro 1) and the given tray picture.
  // With -1 WriteMacro stores it as a new record.
  auto add_menu = [&](const char* nickname, const char* icon) {
    store::MacroRecord menu;
    menu.nickname.Set(nickname);
    menu.activation.Set(9);
    menu.scope.Set(store::kScopePopupMenu);
    menu.active = 1;
    menu.trigword.Set("Y3 ");
    menu.icon_name.Set(icon);
    menu.SetMenuItems({1});
    return w.program->macro_file().WriteMacro(-1, menu);
  };
  add_menu("Star", "star.png");
  add_menu("Broken", "broken.png");
  // Writing to the macro file does not touch the view; FillList rebuilds the list and the tray
  // icons from the file.
  w.main_win->FillList();

  const auto& shown = w.view.macro_icons();
  // One tray icon per popup-menu macro, in the order they were written.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->toolTip(), "Star");
  EXPECT_EQ(shown[1]->toolTip(), "Broken");
  // The reference is the plain menu picture that MenuIcon gives for an empty icon name.
  const QImage menu_picture =
      ui::MenuIcon(activation::MenuIconKind::kMenu, "").pixmap(16, 16).toImage();
  // Pixel (8, 8) is the centre of the 16x16 picture, so a yellow pixel there means star.png was
  // loaded.
  EXPECT_EQ(shown[0]->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::yellow));
  // A picture that cannot be read shows the menu picture.
  EXPECT_EQ(shown[1]->icon().pixmap(16, 16).toImage(), menu_picture);

  // A left click does nothing; a right-click shows the menu once the click is handled.
  emit shown[0]->activated(QSystemTrayIcon::Trigger);
  // The Context activation does not show the menu at once; the menu window's list stays empty
  // until the queued work runs in processEvents.
  emit shown[0]->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(w.menu_window.shown().empty());
  QApplication::processEvents();
  ASSERT_EQ(w.menu_window.shown().size(), 1u);
  // The shown menu carries the record's items, here just macro 1.
  EXPECT_EQ(w.menu_window.shown()[0].items, std::vector<int>{1});
}

// Adds one active global macro, "Greeting", with activation value 7, then checks how Recapture and
// Capture behave from the user's side.
TEST(MainWinView, RecaptureRunsCaptureMacroAndCaptureOpensTheDefaults) {
  MainWindow w({});
  ASSERT_TRUE(w.Start());
  store::MacroRecord macro;
  macro.nickname.Set("Greeting");
  macro.activation.Set(7);
  macro.scope.Set(store::kScopeGlobal);
  macro.active = 1;
  macro.SetText("Hello");
  ASSERT_TRUE(w.program->macro_file().WriteMacro(-1, macro));
  w.main_win->FillList();

  ASSERT_NE(w.Action("Recapture1"), nullptr);
  EXPECT_EQ(w.Action("Recapture1")->text(), "Re&capture Macro");
  // Row 2 is a system macro, which Recapture refuses just as in Browse All Mode.
  w.view.SelectRow(2);  // a system macro
  EXPECT_FALSE(w.Action("Recapture1")->isEnabled());
  // SelectRow and SelectedMacro use the same number, 5, that the new macro ends up with.
  w.view.SelectRow(5);
  EXPECT_EQ(w.view.SelectedMacro(), 5);
  ASSERT_TRUE(w.Action("Recapture1")->isEnabled());

  // "Capture Macro" as the user sees it, started from its own button.
  bool started = false;
  // The simulated capture forms call this hook instead of showing a modal dialog. It wraps the
  // dialog's logic in a real view on the stack, so the view lives only for this call. The second
  // label names the selected macro's own key, HotKeyName(7), next to the fixed stop key. Clicking
  // "mouse" disables the "window" choice.
  w.capture_forms.on_capture_keys = [&](capture::TCaptureKeys& dialog) {
    ui::TCaptureKeysView keys(dialog);
    keys.show();
    EXPECT_EQ(keys.windowTitle(), "Capture Macro");
    EXPECT_EQ(keys.findChild<QLabel*>("stop_label")->text(),
              "Press Ctrl+Alt+Shift+X to end capture");
    EXPECT_EQ(keys.findChild<QLabel*>("second_label")->text().toStdString(),
              "Or Press " + store::HotKeyName(7) + " to end capture");
    EXPECT_EQ(keys.findChild<QLineEdit*>("nickname")->text(), "Greeting");
    keys.findChild<QCheckBox*>("mouse")->click();
    EXPECT_FALSE(keys.findChild<QRadioButton*>("window")->isEnabled());
    keys.findChild<QPushButton*>("start")->click();
    EXPECT_EQ(keys.result(), QDialog::Accepted);
    started = dialog.started();
  };
  // The hook runs within trigger(), so `started` is already set when trigger() returns.
  w.Action("Recapture1")->trigger();
  EXPECT_TRUE(started);
  EXPECT_TRUE(w.main_win->CaptureInProgress());
  // Recapture stays disabled while a capture is running.
  EXPECT_FALSE(w.Action("Recapture1")->isEnabled());
  w.main_win->EndCapture1Click();
  EXPECT_FALSE(w.main_win->CaptureInProgress());
  // Ending the capture keeps the macro that was being recaptured selected.
  EXPECT_EQ(w.view.SelectedMacro(), 5);

  bool defaults_opened = false;
  // The plain Capture command opens the capture defaults form, not the keys form.
  w.capture_forms.on_capture_defaults = [&](capture::TCaptureDefaults&) { defaults_opened = true; };
  ASSERT_TRUE(w.Action("Capture1")->isEnabled());
  w.Action("Capture1")->trigger();
  EXPECT_TRUE(defaults_opened);
  w.view.close();
}

// A menu as one line: items by text ("-" a separator), "(...)" when disabled, "[x]" checked,
// a submenu in braces; hidden items are left out.
std::string Dump(QMenu* menu) {
  std::string line;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    std::string item = action->isSeparator() ? "-" : action->text().toStdString();
    // Only a checkable action that is checked gets the mark; unchecked checkable items look like
    // plain ones.
    if (action->isCheckable() && action->isChecked()) item += "[x]";
    if (action->menu()) item += "{" + Dump(action->menu()) + "}";
    if (!action->isEnabled()) item = "(" + item + ")";
    line += (line.empty() ? "" : "|") + item;
  }
  return line;
}

// One line per bar entry, each ending in "\n". An entry with a submenu shows as "title: Dump". An
// entry without one, such as "&Remap", shows alone and is wrapped in parentheses when disabled.
std::string MenuBar(ui::TMainWinView& view) {
  std::string bar;
  for (QAction* action : view.menuBar()->actions()) {
    // A command on the bar itself: its text, "(...)" when disabled.
    if (!action->menu()) {
      const std::string text = action->text().toStdString();
      bar += (action->isEnabled() ? text : "(" + text + ")") + "\n";
      continue;
    }
    bar += action->text().toStdString() + ": " + Dump(action->menu()) + "\n";
  }
  return bar;
}

// Each block is its own scope, so one window is destroyed and its shared root removed before the
// next window clears and reuses that path.
TEST(MainWinView, MenusInTheThreeModes) {
  // Offscreen there is no notification area: "Place in System &Tray" cannot be used.
  const std::string normal =
      "&File: &New File|&Open File|-|O&utput Macro Information|&Print Macro List|Printer &Font|"
      "Printer &Setup|-|(&Hide Quillomat 98)|&Terminate Quillomat 98\n"
      "&Macros: &Add Macro|Cop&y Macro|-|&Scripting Editor|Modify &Directly|Re&capture Macro|"
      "Rena&me Macro|Acti&vate Macro|-|&Remove Macro|-|&Quick Info|-|&Import Macros|"
      "E&xport Macros|-|S&ort\n"
      "&Remap\n"
      "&Options: &Appearance|&Network|Trig&words|&Capture|&Scheduler{&Show Date && Time|"
      "&Alarm|&Timer "
      "Interval}|"
      "Screen Sa&ver{&Disable if using Timed Macros[x]}|(Place in System &Tray)|Start at &Login\n"
      "&Tools: Restore &Keyboard Hooks|Restore &Mouse Hooks|-|Mouse &Locator\n"
      "&Help: &Contents|&Tutorial / User Guide|-|&About\n";
  {
    MainWindow w({});
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(MenuBar(w.view), normal);
    // A system macro selected: it can be neither recaptured nor deactivated.
    w.view.SelectRow(1);
    EXPECT_EQ(Dump(w.view.findChild<QMenu*>("Macros1")),
              "&Add Macro|(Cop&y Macro)|-|(&Scripting Editor)|(Modify &Directly)|"
              "(Re&capture Macro)|Rena&me Macro|(Deacti&vate Macro)|-|(&Remove Macro)|-|"
              "&Quick Info|-|&Import Macros|E&xport Macros|-|S&ort");
    w.view.close();
  }
  {
    // "/B" leaves file opening, output and printing usable, and in Macros only Quick Info and
    // Sort. In Options only Scheduler and Start at Login stay usable, and Screen Saver turns into
    // a disabled submenu. Tools and Help do not change in any mode.
    MainWindow w({"/B"});
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(
        MenuBar(w.view),
        "&File: (&New File)|&Open File|-|O&utput Macro Information|&Print Macro List|"
        "Printer &Font|Printer &Setup|-|(&Hide Quillomat 98)|&Terminate Quillomat 98\n"
        "&Macros: (&Add Macro)|(Cop&y Macro)|-|(&Scripting Editor)|(Modify &Directly)|"
        "(Re&capture Macro)|(Rena&me Macro)|(Acti&vate Macro)|-|(&Remove Macro)|-|"
        "&Quick Info|-|(&Import Macros)|(E&xport Macros)|-|S&ort\n"
        "(&Remap)\n"
        "&Options: (&Appearance)|(&Network)|(Trig&words)|(&Capture)|&Scheduler{"
        "&Show Date && Time|&Alarm|"
        "&Timer Interval}|(Screen Sa&ver{(&Disable if using Timed Macros[x])})|"
        "(Place in System &Tray)|Start at &Login\n"
        "&Tools: Restore &Keyboard Hooks|Restore &Mouse Hooks|-|Mouse &Locator\n"
        "&Help: &Contents|&Tutorial / User Guide|-|&About\n");
    w.view.close();
  }
  {
    // "/BA" also disables Open, Output, Print, Printer Font and Setup, Quick Info, Sort and the
    // whole Scheduler submenu.
    MainWindow w({"/BA"});
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(
        MenuBar(w.view),
        "&File: (&New File)|(&Open File)|-|(O&utput Macro Information)|(&Print Macro List)|"
        "(Printer &Font)|(Printer &Setup)|-|(&Hide Quillomat 98)|&Terminate Quillomat 98\n"
        "&Macros: (&Add Macro)|(Cop&y Macro)|-|(&Scripting Editor)|(Modify &Directly)|"
        "(Re&capture Macro)|(Rena&me Macro)|(Acti&vate Macro)|-|(&Remove Macro)|-|"
        "(&Quick Info)|-|(&Import Macros)|(E&xport Macros)|-|(S&ort)\n"
        "(&Remap)\n"
        "&Options: (&Appearance)|(&Network)|(Trig&words)|(&Capture)|"
        "(&Scheduler{(&Show Date && Time)|(&Alarm)|"
        "(&Timer Interval)})|(Screen Sa&ver{(&Disable if using Timed Macros[x])})|"
        "(Place in System &Tray)|Start at &Login\n"
        "&Tools: Restore &Keyboard Hooks|Restore &Mouse Hooks|-|Mouse &Locator\n"
        "&Help: &Contents|&Tutorial / User Guide|-|&About\n");
    w.view.close();
  }
}

TEST(MainWinView, RecentFilesAndShowDateFollowTheLogic) {
  MainWindow w({});
  ASSERT_TRUE(w.Start());
  // `first` is the file that was open at start, the one that should later show as recent entry 1.
  const std::string first = w.program->settings().current_file;
  // Opening a second file appends a separator and "&1   " plus the previous file to the File menu,
  // and renames the caption after the new file's base name.
  w.main_win->OpenChosenFile((w.root / "two.qlx").string());
  QMenu* file = w.view.findChild<QMenu*>("File1");
  EXPECT_EQ(Dump(file),
            "&New File|&Open File|-|O&utput Macro Information|&Print Macro List|Printer &Font|"
            "Printer &Setup|-|(&Hide Quillomat 98)|&Terminate Quillomat 98|-|&1   " +
                first);
  EXPECT_EQ(w.view.windowTitle(), "Quillomat 98 (two)");
  // LastFile1 reopens that previous file, so the caption returns to QUILX.
  w.Action("LastFile1")->trigger();
  EXPECT_EQ(w.view.windowTitle(), "Quillomat 98 (QUILX)");

  w.Action("ShowDate1")->trigger();
  EXPECT_TRUE(w.Action("ShowDate1")->isChecked());
  // With Show Date on, the caption gets five spaces and then the clock text.
  EXPECT_TRUE(w.view.windowTitle().startsWith("Quillomat 98 (QUILX)     "));
  // The sample string only sets a length. Subtracting 4 lets the live date and time run up to four
  // characters shorter than the sample.
  EXPECT_GT(w.view.windowTitle().size(),
            QString("Quillomat 98 (QUILX)     1/1/26  0:00:00").size() - 4);
  w.view.close();
}

// Tool tips in findChildren order, with " (off)" added for a disabled button. That makes both
// order and enabled state part of the comparison.
std::vector<std::string> Hints(ui::TMainWinView& view) {
  std::vector<std::string> hints;
  for (QToolButton* button : view.tool_bar()->findChildren<QToolButton*>()) {
    hints.push_back(button->toolTip().toStdString() + (button->isEnabled() ? "" : " (off)"));
  }
  return hints;
}

TEST(MainWinView, CommandSurfacesAndAppearance) {
  MainWindow w({});
  ASSERT_TRUE(w.Start());
  // The layout is applied on resize events, so processEvents runs before any geometry is read.
  w.view.resize(640, 480);
  QApplication::processEvents();
  QWidget* area = w.view.centralWidget();
  EXPECT_TRUE(w.view.button_panel()->isVisible());
  EXPECT_FALSE(w.view.tool_bar()->isVisible());
  // With the button panel, the list keeps a 4 px margin and leaves the right side to the panel. In
  // a 640-wide area the list is 469 wide and ends at x 472, and the panel starts at x 479.
  EXPECT_EQ(w.view.list()->geometry(), QRect(4, 4, area->width() - 171, area->height() - 9));
  EXPECT_EQ(w.view.button_panel()->x(), area->width() - 161);
  auto* activate = w.view.findChild<QPushButton*>("ActivateMacroButton");
  EXPECT_EQ(activate->text(), "Acti&vate Macro");
  // The panel's three groups, with the panel's own texts for rename and remove.
  std::vector<std::string> panel;
  for (auto* group : w.view.button_panel()->findChildren<QGroupBox*>()) {
    std::string line = group->title().toStdString() + ":";
    for (auto* button : group->findChildren<QPushButton*>()) {
      line += " " + button->text().toStdString();
    }
    panel.push_back(line);
  }
  EXPECT_EQ(panel, (std::vector<std::string>{
                       "Create Macro: &Add Macro Cop&y Macro",
                       "Change Macro: &Scripting Editor Modify &Directly Re&capture Macro "
                       "Re&name Macro Acti&vate Macro",
                       "Delete Macro: R&emove Macro"}));
  store::MacroRecord macro;
  macro.nickname.Set("Greeting");
  macro.activation.Set(7);
  macro.scope.Set(store::kScopeGlobal);
  macro.active = 1;
  // The four starting rows make the new record number 5.
  ASSERT_EQ(w.program->macro_file().WriteMacro(-1, macro), 5);
  w.main_win->FillList();
  w.view.SelectRow(5);
  // Selecting an active macro turns the panel button to "Deacti&vate Macro".
  EXPECT_EQ(activate->text(), "Deacti&vate Macro");
  EXPECT_TRUE(activate->isEnabled());

  // "Appearance": a refused width keeps the dialog open on its field; then the tool bar.
  int step = 0;
  // The Appearance dialog runs its own event loop inside trigger(), so this step must run from a
  // timer. Until a modal QDialog is up it re-arms itself every 10 ms, which is why it is a named
  // std::function captured by reference. A width of 0 is refused with a message box and the dialog
  // stays open. Then 150 and "speed" are accepted.
  std::function<void()> drive = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, drive);
      return;
    }
    EXPECT_EQ(dialog->windowTitle(), "Appearance");
    auto* width2 = dialog->findChild<QLineEdit*>("width2");
    EXPECT_EQ(width2->text(), "168");
    width2->setText("0");
    dialog->findChild<QPushButton*>("OkButton")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w.sim.message_boxes.shown().back().text, "Invalid width specified.");
    width2->setText("150");
    dialog->findChild<QRadioButton*>("speed")->click();
    dialog->findChild<QPushButton*>("OkButton")->click();
    step = 1;
  };
  QTimer::singleShot(0, drive);
  w.Action("Appearance1")->trigger();
  // `step` is 1 only if the whole sequence ran before trigger() returned.
  EXPECT_EQ(step, 1);
  QApplication::processEvents();
  EXPECT_FALSE(w.view.button_panel()->isVisible());
  EXPECT_TRUE(w.view.tool_bar()->isVisible());
  // With the tool bar, the list starts at y 35 below it and takes nearly the full width. Column 2
  // now has the 150 entered in "width2".
  EXPECT_EQ(w.view.list()->geometry(), QRect(4, 35, area->width() - 12, area->height() - 40));
  EXPECT_EQ(w.view.list()->columnWidth(2), 150);
  EXPECT_EQ(Hints(w.view),
            (std::vector<std::string>{"New Macro File", "Open Macro File", "Add Macro",
                                      "Modify Macro Using Scripting Editor",
                                      "Modify Macro Directly", "Recapture Macro", "Rename Macro",
                                      "Copy Macro", "Deactivate Macro", "Delete Macro",
                                      "Import Macros", "Export Macros", "Print Macro List", "Appearance"}));
  // Hiding the panel also disables its buttons, so a hidden button cannot fire.
  EXPECT_FALSE(activate->isEnabled());  // the panel is hidden and disabled
  w.view.close();

  // In Browse Mode, switching the view to the tool bar directly shows every button disabled,
  // Appearance included. With nothing selected the hint reads "Activate Macro".
  MainWindow browsing({"/B"});
  ASSERT_TRUE(browsing.Start());
  browsing.view.SetUseSpeed(true);
  EXPECT_EQ(Hints(browsing.view),
            (std::vector<std::string>{"New Macro File (off)", "Open Macro File (off)",
                                      "Add Macro (off)",
                                      "Modify Macro Using Scripting Editor (off)",
                                      "Modify Macro Directly (off)", "Recapture Macro (off)",
                                      "Rename Macro (off)", "Copy Macro (off)",
                                      "Activate Macro (off)", "Delete Macro (off)",
                                      "Import Macros (off)", "Export Macros (off)",
                                      "Print Macro List (off)",
                                      "Appearance (off)"}));
  browsing.view.close();
}

TEST(MainWinView, AboutShowsTheProgramAndItsVersion) {
  MainWindow w({});
  ASSERT_TRUE(w.Start());
  bool seen = false;
  // The zero-delay timer fires inside the About dialog's own event loop. Clicking OK ends that
  // loop so trigger() returns, and `seen` proves the checks ran. A failed ASSERT here only leaves
  // the lambda.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->findChild<QLabel*>("product")->text(), "Quillomat 98");
    EXPECT_EQ(about->findChild<QLabel*>("version")->text(), "Version 1.0m");
    QPushButton* ok = about->findChild<QPushButton*>("OkButton");
    EXPECT_EQ(ok->text(), "&Ok");
    seen = true;
    ok->click();
  });
  w.Action("About1")->trigger();
  EXPECT_TRUE(seen);
  w.view.close();
}

}  // namespace
}  // namespace quillomat
