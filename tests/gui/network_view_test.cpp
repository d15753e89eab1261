// "Network Considerations" as the user sees it: the synchronisation controls follow the file
// locking box, "&Ok" stores through the form, a bad number keeps the dialog open on the field.

#include "ui/network_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui_test_util.h"
#include "platform/sim/sim_message_boxes.h"
#include "shots.h"

namespace quillomat::ui {
namespace {

using management::TNetworkConsiderations;

// The seeded 15 minutes and the checked auto-sync box show even while file locking is off. Both
// controls stay disabled until locking is ticked.
TEST(NetworkViewTest, SyncFollowsLockingAndOkStoresTheSettings) {
  startup::SettingsRecord settings;
  settings.sync_minutes = 15;
  sim::SimMessageBoxes boxes;
  TNetworkConsiderations form(settings);
  TNetworkConsiderationsView view(form, boxes);
  view.show();
  EXPECT_EQ(view.windowTitle(), "Network Considerations");
  auto* locking = Child<QCheckBox>(view, "locking");
  auto* auto_sync = Child<QCheckBox>(view, "auto_sync");
  auto* minutes = Child<QLineEdit>(view, "minutes");
  ASSERT_TRUE(locking && auto_sync && minutes);
  EXPECT_EQ(locking->text(), "&File Locking of Macro Files");
  EXPECT_EQ(auto_sync->text(), "&Automatic Synchronization Updating");
  EXPECT_FALSE(locking->isChecked());
  EXPECT_TRUE(auto_sync->isChecked());
  EXPECT_EQ(minutes->text(), "15");
  EXPECT_FALSE(auto_sync->isEnabled());
  EXPECT_FALSE(minutes->isEnabled());
  SaveShot(&view, "network_considerations_off");

  locking->click();
  EXPECT_TRUE(auto_sync->isEnabled());
  EXPECT_TRUE(minutes->isEnabled());
  SaveShot(&view, "network_considerations");

  // "1x" is refused with the form's own message, and the dialog stays open with nothing stored.
  minutes->setText("1x");
  Child<QPushButton>(view, "OkButton")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, TNetworkConsiderations::kInvalidMinutes);
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(settings.network_mode);

  // Spaces around the number are accepted, and 0 minutes is stored as 0 with automatic sync
  // switched off.
  minutes->setText(" 0 ");
  Child<QPushButton>(view, "OkButton")->click();
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_TRUE(settings.network_mode);
  EXPECT_FALSE(settings.auto_sync);  // 0 minutes switch it off
  EXPECT_EQ(settings.sync_minutes, 0);
}

// Ticking locking and then cancelling leaves the settings as they were and the form not accepted.
TEST(NetworkViewTest, CancelStoresNothing) {
  startup::SettingsRecord settings;
  sim::SimMessageBoxes boxes;
  TNetworkConsiderations form(settings);
  TNetworkConsiderationsView view(form, boxes);
  view.show();
  Child<QCheckBox>(view, "locking")->click();
  Child<QPushButton>(view, "cancel")->click();
  EXPECT_EQ(view.result(), QDialog::Rejected);
  EXPECT_FALSE(settings.network_mode);
  EXPECT_FALSE(form.accepted());
}

}  // namespace
}  // namespace quillomat::ui
