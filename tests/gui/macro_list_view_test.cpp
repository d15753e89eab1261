// The macro list's grid and dialogs, wired to the list logic on the simulated desktop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "activation/scheduler.h"
#include "management/main_win.h"
#include "platform/sim/sim_capture_forms.h"
#include "platform/sim/sim_hook_library.h"
#include "platform/sim/sim_menu_window.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "startup/program.h"
#include "startup/settings_file.h"
#include "store/hotkey_catalogue.h"
#include "ui/dialog_widgets.h"
#include "ui/macro_grid.h"
#include "ui/macro_list_views.h"
#include "ui/main_win_view.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;

// The hot key is given by its catalogue name. Window-scoped macros get the window name "Notes" and
// the rest an empty one. Every macro gets the same text, which the Quick Info test expects to see.
store::MacroRecord Macro(const char* hot_key, uint16_t scope, const std::string& nickname,
                         bool active = true) {
  store::MacroRecord r;
  r.nickname.Set(nickname);
  r.activation.Set(static_cast<uint16_t>(store::HotKeyIndex(hot_key)));
  r.scope.Set(scope);
  r.scope_name.Set(scope == store::kScopeWindow ? "Notes" : "");
  r.active = active ? 1 : 0;
  r.SetText("Hello<ENTER>");
  return r;
}

// Records what the list's dialogs were asked to show.
struct FakeListForms : management::MacroListForms {
  // Counts each call and lets the test play the dialog. With no handler it returns false, which
  // the sort-order test uses as a cancel.
  bool ShowSortOrder(management::TSortOrder& form) override {
    ++sort_orders;
    return on_sort_order ? on_sort_order(form) : false;
  }
  // Only the nickname of each Quick Info shown is kept, in order.
  void ShowQuickInfo(const management::TQuickInfo& info) override {
    quick_info.push_back(info.nickname);
  }
  std::string ShortDate(const platform::LocalTime&) override { return "today"; }

  int sort_orders = 0;
  std::function<bool(management::TSortOrder&)> on_sort_order;
  std::vector<std::string> quick_info;
};

// The program on the simulated desktop with four system macros and four of the user's, its
// window shown.
struct ListWindow {
  // The root is named by process id so that parallel test processes do not share a folder. It is
  // cleared first, so no settings file from an earlier run can shape the start.
  ListWindow()
      : root(fs::path(testing::TempDir()) / ("gui_list_" + std::to_string(::getpid()))),
        paths{(root / "home").string(), (root / "config" / "QUILX.INI").string()} {
    fs::remove_all(root);
    // The factory ignores its argument and makes a simulated hook library on the simulated event
    // loop.
    program = std::make_unique<startup::Program>(
        sim.View(), paths,
        [&](uint8_t*) { return std::make_unique<sim::SimHookLibrary>(&sim.event_loop); },
        std::vector<std::string>{});
    EXPECT_EQ(program->Start(), std::nullopt);
    // The four user macros are written after Start, so they follow the program's four system
    // macros. Their macro numbers come out as delta 5, alpha 6, charlie 7 and bravo 8, and
    // SelectRow/SelectedMacro use these numbers rather than grid rows. Alpha is the inactive,
    // window-scoped one.
    for (const auto& m : {Macro("Ctrl+B", store::kScopeGlobal, "delta"),
                          Macro("Alt+Z", store::kScopeWindow, "alpha", false),
                          Macro("Ctrl+Q", store::kScopeGlobal, "charlie"),
                          Macro("Alt+C", store::kScopeGlobal, "bravo")}) {
      EXPECT_TRUE(program->macro_file().WriteMacro(-1, m));
    }
    // The main window is built only after all eight macros exist, so FormCreate fills the grid
    // with every one of them.
    main_win =
        std::make_unique<management::TMainWin>(*program, view, forms, menu_window, capture_forms);
    view.Attach(main_win.get(), false);
    // The fake replaces the list's dialogs before FormCreate, so sort-order and Quick Info
    // requests reach the test.
    main_win->list().set_forms(&list_forms);
    EXPECT_TRUE(main_win->FormCreate());
    // A fixed size keeps header and row positions the same on each run.
    view.resize(640, 424);
    view.show();
  }
  ~ListWindow() {
    view.close();
    fs::remove_all(root);
  }

  ui::MacroGrid* grid() { return view.list(); }
  // The nicknames from the top row down.
  std::string Nicknames() {
    // Each nickname is cut to five characters plus a space, so "Menu" shows as "Menu" followed by
    // two spaces, as the expectations have it.
    std::string names;
    for (int r = 0; r < grid()->rowCount(); ++r) {
      names += grid()->item(r, 2)->text().toStdString().substr(0, 5) + " ";
    }
    return names;
  }
  // A right-button press on one place and its release on another.
  void RightClick(QWidget* press_in, QPoint press_at, QWidget* release_in, QPoint release_at) {
    QMouseEvent press(QEvent::MouseButtonPress, press_at, press_in->mapToGlobal(press_at),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(press_in, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, release_at, release_in->mapToGlobal(release_at),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(release_in, &release);
  }
  // The section's middle in header-viewport coordinates; sectionViewportPosition takes any
  // horizontal scroll into account.
  QPoint HeaderPoint(int column) {
    QHeaderView* header = grid()->horizontalHeader();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2};
  }
  QPoint RowPoint(int row, int column) {
    return grid()->visualItemRect(grid()->item(row, column)).center();
  }

  // Members are built in this order and destroyed in reverse. The paths exist before the program,
  // sim before the program that takes its view, and main_win is destroyed first, before the view
  // and forms it was given.
  fs::path root;
  startup::ProgramPaths paths;
  sim::SimPlatform sim;
  std::unique_ptr<startup::Program> program;
  ui::TMainWinView view;
  sim::SimPlaybackForms forms;
  sim::SimMenuWindow menu_window;
  sim::SimCaptureForms capture_forms;
  FakeListForms list_forms;
  std::unique_ptr<management::TMainWin> main_win;
};

TEST(MacroListView, RightClickOnTheHeaderSortsAndSavesOnceAndOnARowShowsQuickInfo) {
  ListWindow w;
  QWidget* header = w.grid()->horizontalHeader()->viewport();
  QWidget* rows = w.grid()->viewport();
  // Hot keys by name: "Alt+C", "Alt+Z", "Ctrl+Alt+Shift+W".."Z", "Ctrl+B", "Ctrl+Q".
  EXPECT_EQ(w.Nicknames(), "bravo alpha Activ Start Resum Menu  delta charl ");
  // Column 0 holds the row number, not the macro number: bravo is macro 8 yet shows "1".
  EXPECT_EQ(w.grid()->item(0, 0)->text(), "1");
  EXPECT_EQ(w.grid()->item(1, 3)->text(), "Window: Notes");
  w.view.SelectRow(7);  // "charlie"

  // Pressed on the header, released on a row: nothing.
  w.RightClick(header, w.HeaderPoint(2), rows, w.RowPoint(0, 2));
  // A press on the header released on a row neither sorts, saves settings nor shows Quick Info.
  EXPECT_FALSE(fs::exists(w.paths.settings_file));
  EXPECT_TRUE(w.list_forms.quick_info.empty());

  // Press and release on "Nickname" sort by it and save the settings. The selection follows
  // charlie (macro 7) to row 3.
  w.RightClick(header, w.HeaderPoint(2), header, w.HeaderPoint(2));
  EXPECT_EQ(w.Nicknames(), "Activ alpha bravo charl delta Menu  Resum Start ");
  EXPECT_EQ(w.view.SelectedMacro(), 7);
  EXPECT_EQ(w.grid()->selectedRanges().first().topRow(), 3);
  startup::SettingsRecord saved;
  ASSERT_TRUE(startup::LoadSettings(w.paths.settings_file, w.paths.program_dir, saved));
  // The digits name the sort columns, and the clicked column moves to the front: from "123" a
  // click on column 2 gives "213", and a later click on column 3 gives "321".
  EXPECT_EQ(saved.primary_sort, "213");

  // Again on "Nickname": the order already starts with it, so the file is not written again.
  fs::remove(w.paths.settings_file);
  // Nickname is already first in "213", so nothing changes and no file is written.
  w.RightClick(header, w.HeaderPoint(2), header, w.HeaderPoint(2));
  EXPECT_FALSE(fs::exists(w.paths.settings_file));
  // Column 0 sorts nothing; "Scope" sorts by scope, globals first.
  w.RightClick(header, w.HeaderPoint(0), header, w.HeaderPoint(0));
  EXPECT_FALSE(fs::exists(w.paths.settings_file));
  w.RightClick(header, w.HeaderPoint(3), header, w.HeaderPoint(3));
  EXPECT_EQ(w.program->settings().primary_sort, "321");
  EXPECT_EQ(w.grid()->item(0, 3)->text(), "GLOBAL");

  // A row: Quick Info for that row's macro whatever "Sort Header" says (the columns may
  // differ between press and release); with it off the header does nothing.
  w.program->settings().sort_header = false;
  w.RightClick(header, w.HeaderPoint(2), header, w.HeaderPoint(2));
  EXPECT_EQ(w.program->settings().primary_sort, "321");
  const std::string top = w.grid()->item(0, 2)->text().toStdString();
  // Pressed and released on the same row, even in different columns, the click shows Quick Info
  // for that row and makes its macro current; released on another row, nothing happens.
  w.RightClick(rows, w.RowPoint(0, 1), rows, w.RowPoint(0, 3));
  w.RightClick(rows, w.RowPoint(0, 1), rows, w.RowPoint(1, 1));  // another row: nothing
  EXPECT_EQ(w.list_forms.quick_info, std::vector<std::string>{top});
  EXPECT_EQ(w.main_win->current_macro().nickname.Get(), top);
}

TEST(MacroListView, SortOrderFromTheMenuReordersAndKeepsTheSelection) {
  ListWindow w;
  // SelectRow takes the macro number: 5 is delta, which sits in grid row 6.
  w.view.SelectRow(5);  // "delta"
  // The handler drives the real Sort Order view as a user would and reports whether it was
  // accepted.
  w.list_forms.on_sort_order = [](management::TSortOrder& form) {
    ui::TSortOrderView view(form);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Sort Order");
    auto* primary = view.findChild<QListWidget*>("primary");
    auto* up = view.findChild<QToolButton*>("primary_up");
    auto* down = view.findChild<QToolButton*>("primary_down");
    EXPECT_EQ(primary->item(0)->text(), "Activation");
    // Both arrows stay disabled until a row is chosen; once "Nickname" is moved to the top, "up"
    // is disabled again.
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    primary->setCurrentRow(1);  // "Nickname"
    EXPECT_TRUE(up->isEnabled());
    up->click();
    EXPECT_EQ(primary->item(0)->text(), "Nickname");
    EXPECT_EQ(primary->currentRow(), 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_EQ(view.findChild<QListWidget*>("scope")->count(), 5);
    view.findChild<QCheckBox*>("header")->setChecked(false);
    // "&Help" opens the page at the dialog's keyword and leaves the dialog open.
    std::vector<std::string> opened;
    // Help opens through a replaceable opener, which here records the keyword. It is reset
    // afterwards so no later test inherits it.
    ui::SetHelpOpener([&opened](std::string_view keyword) { opened.emplace_back(keyword); });
    view.findChild<QPushButton*>("help")->click();
    ui::SetHelpOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"Sort Order"});
    EXPECT_TRUE(view.isVisible());
    view.findChild<QPushButton*>("ok")->click();
    return view.result() == QDialog::Accepted;
  };
  QAction* sort = w.view.findChild<QAction*>("Sort1");
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->text(), "S&ort");
  sort->trigger();
  EXPECT_EQ(w.list_forms.sort_orders, 1);
  // Moving Nickname first gives the same "213" order as the header click did, and the cleared
  // checkbox is saved as sort_header false.
  EXPECT_EQ(w.Nicknames(), "Activ alpha bravo charl delta Menu  Resum Start ");
  EXPECT_EQ(w.view.SelectedMacro(), 5);
  startup::SettingsRecord saved;
  ASSERT_TRUE(startup::LoadSettings(w.paths.settings_file, w.paths.program_dir, saved));
  EXPECT_EQ(saved.primary_sort, "213");
  EXPECT_FALSE(saved.sort_header);

  // Cancelled: nothing changes, nothing is written.
  fs::remove(w.paths.settings_file);
  // Without a handler ShowSortOrder returns false, so the order and the settings file stay as they
  // were.
  w.list_forms.on_sort_order = nullptr;
  sort->trigger();
  EXPECT_FALSE(fs::exists(w.paths.settings_file));
  EXPECT_EQ(w.program->settings().primary_sort, "213");
}

TEST(MacroListView, TypeAheadColumnWidthsAndSpacing) {
  ListWindow w;
  ui::MacroGrid* grid = w.grid();
  grid->setFocus();
  auto type = [&](int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid, &press);
  };
  type(Qt::Key_C, "c");
  type(Qt::Key_T, "t");
  // Typed letters collect upper-cased, and the first row whose hot key starts with them is
  // selected.
  EXPECT_EQ(grid->type_ahead().text(), "CT");
  EXPECT_EQ(w.view.SelectedMacro(), 1);  // "Ctrl+Alt+Shift+W", the first "CT" row
  type(Qt::Key_R, "r");
  type(Qt::Key_L, "l");
  type(Qt::Key_Plus, "+");
  type(Qt::Key_Q, "q");
  EXPECT_EQ(w.view.SelectedMacro(), 7);
  // Backspace drops the last character; an arrow key clears the whole text.
  type(Qt::Key_Backspace, "\b");
  EXPECT_EQ(grid->type_ahead().text(), "CTRL+");
  type(Qt::Key_Down, "");
  EXPECT_EQ(grid->type_ahead().text(), "");
  // The new text "A" selects the first row starting with it, Alt+C, which is bravo, macro 8.
  type(Qt::Key_A, "a");
  EXPECT_EQ(w.view.SelectedMacro(), 8);

  // A column the user resizes keeps its width in the settings.
  grid->horizontalHeader()->resizeSection(2, 211);
  EXPECT_EQ(w.program->settings().col2_width, 211);
  w.view.SetColumnWidths(100, 150, 90);
  EXPECT_EQ(w.program->settings().col2_width, 211);
  EXPECT_EQ(grid->columnWidth(3), 90);

  // Rows 1.1 times the grid font's text height; a larger grid font makes them taller.
  const int row = grid->rowHeight(0);
  EXPECT_GT(row, 0);
  EXPECT_GT(grid->columnWidth(0), 0);
  // AdjustGridSpacing recomputes row heights from the grid font, so a size of 20 must give taller
  // rows.
  w.program->settings().grid_font.size = 20;
  grid->AdjustGridSpacing();
  EXPECT_GT(grid->rowHeight(0), row);
}

// A deactivated macro's cells are grey, its row number is not.
TEST(MacroListView, InactiveCellsAreGreyButNotTheRowNumber) {
  ListWindow w;
  ui::MacroGrid* grid = w.grid();
  // No selection, so the highlight colour cannot hide the text colours being counted.
  grid->clearSelection();
  const QImage image = grid->viewport()->grab().toImage();
  const QColor grey = grid->palette().color(QPalette::Disabled, QPalette::Text);
  const QColor text = grid->palette().color(QPalette::Active, QPalette::Text);
  // With equal colours the pixel counts below could not tell inactive from active.
  ASSERT_NE(grey, text);
  // Counts pixels exactly matching the colour inside one cell's rectangle of the grabbed image.
  auto count = [&](int row, int column, const QColor& color) {
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) n += image.pixelColor(x, y) == color;
    }
    return n;
  };
  // Row 2 ("alpha") is inactive, row 1 ("bravo") active.
  // (an edge pixel of the number's smoothing may happen to match the grey)
  EXPECT_GT(count(1, 0, text), 4 * count(1, 0, grey));
  // Alpha's columns 1 to 3 have grey text and none in the normal colour, while bravo's row has
  // normal text in each of them.
  for (int column = 1; column < 4; ++column) {
    EXPECT_GT(count(1, column, grey), 0) << column;
    EXPECT_EQ(count(1, column, text), 0) << column;
    EXPECT_GT(count(0, column, text), 0) << column;
  }
}

TEST(QuickInfoView, ShowsTheRowsOfEachKindOfMacro) {
  store::MacroRecord timed = Macro("Ctrl+A", store::kScopeProgram, "Backup");
  timed.activation.Set(store::kTimedMacro);
  timed.scope_name.Set("GEDIT");
  timed.top_most_only = 1;
  // The expected activation text is taken from GetSched(timed) itself, so the test does not depend
  // on how a schedule is written out.
  activation::DefaultTimer(timed, {2026, 1, 5, 9, 0, 0, 0, 1});
  store::MacroRecord trigword = Macro("Ctrl+A", store::kScopeWindow, "Signature", false);
  trigword.activation.Set(store::kTrigwordMacro);
  trigword.trigword.Set("sig");
  store::MacroRecord menu = Macro("Ctrl+M", store::kScopePopupMenu, "My menu");
  menu.icon_name.Set("MENU");
  // The labels are the activation row's label, then the activation, nickname, scope, active flag
  // and icon name. The text flag tells whether the macro text is shown, which it is not for a
  // popup menu.
  struct {
    store::MacroRecord macro;
    std::vector<QString> labels;  // row labels, then values
    bool text;
  } const cases[] = {
      {Macro("Ctrl+B", store::kScopeGlobal, "Greeting"),
       {"Hot Key:", "Ctrl+B", "Greeting", "GLOBAL", "Yes", "MAIN"},
       true},
      {timed,
       {"Timed Macro:", QString::fromStdString(activation::GetSched(timed)), "Backup",
        "GEDIT \"Program\" (Top Most Only)", "Yes", "MAIN"},
       true},
      {trigword,
       {"Trigword:", "sig", "Signature", "Notes \"Window\" (If Running)", "No", "MAIN"},
       true},
      {menu, {"Hot Key:", "Ctrl+M", "My menu", "Popup Menu", "Yes", "MENU"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.labels[2].toStdString());
    // The date function returns a fixed string, which the date label must show after "Last
    // Modified On".
    const management::TQuickInfo info(
        c.macro, "/nowhere", [](const std::string&) { return false; },
        [](const platform::LocalTime&) { return std::string("2026-01-05"); });
    ui::TQuickInfoView view(info);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Quick Info");
    EXPECT_EQ(view.findChild<QLabel*>("label_1")->text(), c.labels[0]);
    EXPECT_EQ(view.findChild<QLabel*>("label_2")->text(), "NickName:");
    EXPECT_EQ(view.findChild<QLabel*>("activation")->text(), c.labels[1]);
    EXPECT_EQ(view.findChild<QLabel*>("nickname")->text(), c.labels[2]);
    EXPECT_EQ(view.findChild<QLabel*>("scope")->text(), c.labels[3]);
    EXPECT_EQ(view.findChild<QLabel*>("active")->text(), c.labels[4]);
    EXPECT_EQ(view.findChild<QLabel*>("icon_name")->text(), c.labels[5]);
    EXPECT_EQ(view.findChild<QLabel*>("date")->text(), "Last Modified On 2026-01-05");
    EXPECT_FALSE(view.findChild<QLabel*>("icon")->pixmap().isNull());
    EXPECT_EQ(view.findChild<QPlainTextEdit*>("text")->isVisible(), c.text);
    EXPECT_EQ(view.findChild<QLabel*>("text_label")->text(), c.text ? "Macro Text:" : "");
    if (c.text) {
      EXPECT_EQ(view.findChild<QPlainTextEdit*>("text")->toPlainText(), "Hello<ENTER>");
    }
    view.findChild<QPushButton*>("ok")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace quillomat
