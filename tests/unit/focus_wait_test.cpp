/*
 * Tests WaitForFocus against a simulated event loop and window list. The call returns true once
 * the target window holds the foreground, including when another window takes the focus partway
 * through the wait, and returns false once kFocusWaitMs has passed if the target can never be
 * activated. The fixture opens the target as its only window, and all elapsed time is read from
 * the simulated loop's clock.
 */
#include "platform/focus_wait.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_loop.h"

namespace quillomat::platform {
namespace {

struct FocusWaitTest : ::testing::Test {
  sim::SimEventLoop loop;
  sim::SimWindows windows;
  WindowId target = windows.Open("Receiver");
};

TEST_F(FocusWaitTest, AWindowThatKeepsTheFocusIsReadyAtOnce) {
  EXPECT_TRUE(WaitForFocus(windows, loop, target));
  EXPECT_LT(loop.ElapsedMs(), 100);
}

TEST_F(FocusWaitTest, TheFocusTakenByAWindowComingBackIsTakenBackBeforeTyping) {
  // The program's main window comes back a moment later and takes the focus (the window
  // manager focusing a newly shown window).
  loop.SetMessageHandler([&](const PostedMessage&) { windows.Open("Main window"); });
  loop.PostAt(5, {1, 0, 0});
  EXPECT_TRUE(WaitForFocus(windows, loop, target));
  EXPECT_EQ(windows.Foreground(), target);
  EXPECT_LE(loop.ElapsedMs(), static_cast<int64_t>(kFocusWaitMs));
}

TEST_F(FocusWaitTest, AWindowThatNeverGetsTheFocusEndsTheWaitAtItsBound) {
  windows.Open("In front");
  // With another window in front and the target refusing activation, no amount of waiting gives it
  // the focus.
  windows.Find(target)->refuses_activation = true;
  EXPECT_FALSE(WaitForFocus(windows, loop, target));
  EXPECT_GE(loop.ElapsedMs(), static_cast<int64_t>(kFocusWaitMs));
  EXPECT_LT(loop.ElapsedMs(), static_cast<int64_t>(kFocusWaitMs) + 50);
  // kNoWindow is refused as well.
  EXPECT_FALSE(WaitForFocus(windows, loop, kNoWindow));
}

}  // namespace
}  // namespace quillomat::platform
