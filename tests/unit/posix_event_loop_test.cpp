#include "platform/posix/posix_event_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "player_fixture.h"

namespace quillomat {
namespace {

TEST(PosixEventLoop, MessagesFromAnotherThreadWakeAWaitAndArriveInOrder) {
  posix::PosixEventLoop loop;
  std::vector<uint32_t> seen;
  loop.SetMessageHandler([&](const platform::PostedMessage& m) { seen.push_back(m.message); });
  std::thread poster([&] {
    for (uint32_t i = 1; i <= 3; ++i) loop.Post({i, 0, 0});
  });
  poster.join();
  const uint32_t before = loop.TickCount();
  loop.PumpOnce(10000);  // returns at once: messages are pending
  EXPECT_LT(loop.TickCount() - before, 5000u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));

  const uint32_t start = loop.TickCount();
  loop.PumpOnce(30);  // nothing arrives: the whole wait passes
  EXPECT_GE(loop.TickCount() - start, 30u);
  EXPECT_FALSE(loop.QuitRequested());
}

// A byte on the quit pipe (what a signal handler writes) wakes a wait and is remembered: a
// later wait does not block at all.
TEST(PosixEventLoop, AQuitRequestEndsAWaitAndStays) {
  posix::PosixEventLoop loop;
  std::thread requester([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const char byte = 1;
    ASSERT_EQ(write(loop.QuitFd(), &byte, 1), 1);
  });
  loop.PumpOnce(600000);
  requester.join();
  EXPECT_TRUE(loop.QuitRequested());
  loop.PumpOnce(600000);
  EXPECT_TRUE(loop.QuitRequested());
}

// A macro that holds Ctrl, Alt and Shift through a long wait: asked to end, the player
// leaves the wait at once, types nothing more, shows no abort message and lets every key go.
TEST(PosixEventLoop, AQuitRequestStopsAPlayingMacroAndLetsItsKeysGo) {
  for (const char* text : {"<CTLD><ALTD><SHFD><DELAY:60.00>x", "<CTLD><ALTD><SHFD><MSD:9999>x",
                           "<CTLD><ALTD><SHFD><DELAY:60.00>"}) {
    SCOPED_TRACE(text);
    sim::SimPlatform sim;
    posix::PosixEventLoop loop;
    platform::Platform view = sim.View();
    platform::Platform platform{
        loop,       view.message_boxes, view.input,     view.windows,       view.processes,
        view.shell, view.sound,         view.clipboard, view.named_objects, view.single_instance,
        view.locale};
    sim::SimPlaybackForms forms;
    player::RecordingHost host;
    player::DiskFileCommands files;
    player::Player player(platform, forms, host, files);
    std::thread requester([&loop] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const char byte = 1;
      ASSERT_EQ(write(loop.QuitFd(), &byte, 1), 1);
    });
    player.IntoProgram(text);
    requester.join();
    EXPECT_TRUE(loop.QuitRequested());
    EXPECT_TRUE(sim.input.HeldKeys().empty());
    bool typed_x = false;
    for (const auto& e : sim.input.events()) {
      typed_x |= e.kind == sim::SimInput::Event::kKey && e.vk == 'X';
    }
    EXPECT_FALSE(typed_x);
    EXPECT_TRUE(forms.messages().empty());
  }
}

}  // namespace
}  // namespace quillomat
