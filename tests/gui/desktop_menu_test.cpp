// The main window's Help, Tools and Options items that reach the desktop: the help at its
// contents, the user guide's notice, the mouse locator and the start-at-login entry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <fstream>

#include "management/desktop_help.h"
#include "platform/sim/sim_platform.h"
#include "startup/desktop_files.h"
#include "ui/main_win_view.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;

// Fields are built in declaration order, so root and sim exist before help's constructor reads
// them. Help is destroyed after the view that holds a pointer to it.
struct DesktopMenus : ::testing::Test {
  DesktopMenus()
      : root(fs::path(testing::TempDir()) / ("desktop_menus_" + std::to_string(::getpid()))),
        help(sim.shell, sim.message_boxes,
             {"/usr/share/quillomat", "/usr/bin", "", startup::AutostartPathIn(root.string()),
              "/usr/bin/quillomat"}) {
    // Clears anything left under this process's folder name, so the autostart entry starts out
    // absent.
    fs::remove_all(root);
    view.SetDesktopHelp(&help);
  }
  // Removes the folder again, so an autostart entry written by a test does not outlive it.
  ~DesktopMenus() override { fs::remove_all(root); }

  QAction* Action(const char* name) { return view.findChild<QAction*>(name); }

  fs::path root;
  sim::SimPlatform sim;
  management::DesktopHelp help;
  ui::TMainWinView view;
};

TEST_F(DesktopMenus, HelpAndToolsItemsOpenThroughTheDesktop) {
  ASSERT_NE(Action("Contents1"), nullptr);
  Action("Contents1")->trigger();
  ASSERT_EQ(sim.shell.opened().size(), 1u);
  EXPECT_EQ(sim.shell.opened()[0].target, "file:///usr/share/quillomat/help/index.html#contents");

  ASSERT_NE(Action("MouseLocator1"), nullptr);
  Action("MouseLocator1")->trigger();
  ASSERT_EQ(sim.shell.opened().size(), 2u);
  EXPECT_EQ(sim.shell.opened()[1].target, "/usr/bin/quillomat-locator");

  ASSERT_NE(Action("Tutorial1"), nullptr);
  // The queued Cancel answers the notice. The shell count staying at two shows that Cancel keeps
  // the guide from opening.
  sim.message_boxes.Answer(platform::MessageResult::kCancel);
  Action("Tutorial1")->trigger();
  ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim.message_boxes.shown()[0].title, "User Manual Notice");
  EXPECT_EQ(sim.shell.opened().size(), 2u);
}

TEST_F(DesktopMenus, StartAtLoginIsACheckItemOverTheAutostartEntry) {
  QAction* login = Action("StartAtLogin1");
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->isCheckable());
  const std::string entry = startup::AutostartPathIn(root.string());
  // Triggering a checkable action flips its check state and runs the handler that writes or
  // removes the entry.
  login->trigger();  // checks it
  EXPECT_TRUE(startup::AutostartEnabled(entry));
  login->trigger();  // unchecks it
  EXPECT_FALSE(fs::exists(entry));
  // The check mark follows the entry when the menu opens, whoever changed it.
  ASSERT_EQ(startup::SetAutostart(entry, true, "/usr/bin/quillomat"), std::nullopt);
  QMenu* options = view.findChild<QMenu*>("Options1");
  ASSERT_NE(options, nullptr);
  // Emitting aboutToShow acts as opening the menu, which is when the check mark is read back from
  // the entry.
  emit options->aboutToShow();
  EXPECT_TRUE(login->isChecked());
  fs::remove(entry);
  emit options->aboutToShow();
  EXPECT_FALSE(login->isChecked());
}

}  // namespace
}  // namespace quillomat
