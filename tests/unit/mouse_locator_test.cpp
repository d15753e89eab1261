// The mouse locator's readings: the tokens it copies put the pointer back where it was when a
// macro plays them, and its window follows the pointer without covering it.

#include "management/mouse_locator.h"

#include <gtest/gtest.h>

#include "player_fixture.h"

namespace quillomat {
namespace {

using management::LocatorPoint;
using management::ReadLocator;

TEST(MouseLocator, ReadingsAndTokens) {
  const auto over_window = ReadLocator({340, 250}, LocatorPoint{100, 50}, "Editor");
  EXPECT_EQ(over_window.screen, (LocatorPoint{340, 250}));
  ASSERT_TRUE(over_window.in_window.has_value());
  EXPECT_EQ(*over_window.in_window, (LocatorPoint{240, 200}));
  EXPECT_EQ(over_window.ScreenToken(), "<MMS:00340,00250>");
  EXPECT_EQ(over_window.WindowToken(), "<MMW:00240,00200>");
  // Above a window's own area (on its title bar) the offset is negative.
  EXPECT_EQ(ReadLocator({120, 40}, LocatorPoint{100, 50}).WindowToken(), "<MMW:00020,-0010>");
  // Over the bare desktop there is no window token.
  const auto bare = ReadLocator({0, 1023}, std::nullopt);
  EXPECT_EQ(bare.ScreenToken(), "<MMS:00000,01023>");
  EXPECT_EQ(bare.WindowToken(), "");
}

// What the locator copies is what the player needs: played with the window in front where it
// was read, "<MMW:" moves the pointer exactly as "<MMS:" with the screen place does.
class LocatorPlayback : public player::PlayerTest {};

TEST_F(LocatorPlayback, WindowTokenPlaysToTheScreenPlace) {
  sim.input.SetScreen({1280, 1024});
  const platform::WindowId editor = sim.windows.Open("Editor");
  sim.windows.MoveResize(editor, 213, 177, 600, 400);
  const auto rect = sim.windows.Geometry(editor);
  ASSERT_TRUE(rect.has_value());
  const auto reading = ReadLocator({517, 391}, LocatorPoint{rect->left, rect->top}, "Editor");
  Play(reading.WindowToken());
  const std::string by_window = Keys();
  sim.input.Clear();
  Play(reading.ScreenToken());
  EXPECT_EQ(Keys(), by_window);
  EXPECT_FALSE(by_window.empty());
}

TEST(MouseLocator, WindowFollowsThePointerWithoutCoveringIt) {
  const management::LocatorRect screen{0, 0, 1280, 1024};
  struct Case {
    const char* where;
    LocatorPoint pointer;
    LocatorPoint place;
  };
  const Case cases[] = {
      {"below right", {100, 100}, {116, 116}},
      {"near the right edge: left of it", {1200, 100}, {1200 - 16 - 260, 116}},
      {"near the bottom: above it", {100, 1000}, {116, 1000 - 16 - 150}},
      {"bottom right corner", {1279, 1023}, {1279 - 16 - 260, 1023 - 16 - 150}},
      {"top left corner", {0, 0}, {16, 16}},
  };
  for (const auto& c : cases) {
    const LocatorPoint place = management::PlaceBesidePointer(c.pointer, 260, 150, screen);
    EXPECT_EQ(place, c.place) << c.where;
    const bool covers = c.pointer.x >= place.x && c.pointer.x < place.x + 260 &&
                        c.pointer.y >= place.y && c.pointer.y < place.y + 150;
    EXPECT_FALSE(covers) << c.where;
  }
  // A second screen to the right: the window stays on the pointer's screen.
  const LocatorPoint right =
      management::PlaceBesidePointer({1290, 10}, 260, 150, {1280, 0, 1024, 768});
  EXPECT_EQ(right, (LocatorPoint{1306, 26}));
}

}  // namespace
}  // namespace quillomat
