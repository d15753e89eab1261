/*
 * Tests the popup-menu code through its free helpers and through TDoAMenu. ChooseByKey and ItemKey
 * map typed characters to item positions. LayoutSize, RowLayout and PlaceMenu size and place the
 * window. FormShow turns a menu record plus the macros it lists into a MenuForm of rows or icon
 * buttons. Run shows the form in a simulated window and returns the choice. The fixture reads
 * macros through a lambda, so records added to `special` after Menu() is built still reach it.
 */
#include "activation/popup_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sim/sim_menu_window.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::activation {
namespace {

using store::MacroRecord;

// The menu's items are stored as macro numbers 1..items. Its option string goes in the trigger
// word, where ShowModeOf and IconSizeOf read it.
MacroRecord MenuRecord(int items, const std::string& options) {
  MacroRecord menu;
  menu.scope.Set(store::kScopePopupMenu);
  menu.trigword.Set(options);
  std::vector<uint16_t> numbers;
  // Numbering starts at 1 because the fixture's reader refuses 0.
  for (int i = 0; i < items; ++i) numbers.push_back(static_cast<uint16_t>(i + 1));
  menu.SetMenuItems(numbers);
  return menu;
}

// Macros 1..n, numbered in their nicknames; a few special ones by number.
class PopupMenuTest : public testing::Test {
 protected:
  // The first lambda fills a record for macro n and reports whether it could. "/icons" is the icon
  // folder. The second lambda stands in for a file-exists test over `files`.
  TDoAMenu Menu() {
    return TDoAMenu(
        [this](int n, MacroRecord& r) {
          // Numbers past `count` fail to read; TextModeAndUnreadableItems relies on this for an
          // item past the end.
          if (n < 1 || n > count) return false;
          auto it = special.find(n);
          if (it != special.end()) {
            r = it->second;
            return true;
          }
          // Any macro not in `special` is a plain GLOBAL one whose nickname and text both carry
          // its number.
          r = MacroRecord();
          r.nickname.Set("Macro " + std::to_string(n));
          r.scope.Set(store::kScopeGlobal);
          r.SetText("text of " + std::to_string(n));
          r.icon_name.Set("MAIN");
          return true;
        },
        "/icons", [this](const std::string& path) { return files.count(path) > 0; });
  }

  // `count` is how many macros the file holds, `special` overrides given numbers, `files` lists
  // the icon paths that exist, and `screen` is the display used for placement.
  int count = 40;
  std::map<int, MacroRecord> special;
  std::set<std::string> files;
  platform::ScreenSize screen{1024, 768};
};

// Digits give positions 0..9 and letters of either case give 10..35. A character outside those, or
// a position not below the item count, gives -1. For example, '9' with 9 items names position 9,
// but the last position is 8.
TEST(PopupMenuKeys, TypedCharacterChoosesByPosition) {
  struct Case {
    char typed;
    int items;
    int chosen;
  };
  const Case cases[] = {
      {'0', 1, 0},   {'9', 10, 9},  {'9', 9, -1},    {'A', 11, 10}, {'a', 11, 10},
      {'j', 20, 19}, {'J', 19, -1}, {'z', 36, 35},   {'Z', 40, 35}, {' ', 20, -1},
      {'-', 20, -1}, {'[', 40, -1}, {'\x1b', 5, -1}, {'0', 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseByKey(c.typed, c.items), c.chosen)
        << "'" << c.typed << "' with " << c.items << " items";
  }
  EXPECT_EQ(ItemKey(0), "0");
  EXPECT_EQ(ItemKey(9), "9");
  EXPECT_EQ(ItemKey(10), "A");
  EXPECT_EQ(ItemKey(35), "Z");
  // With 40 items, the last four have no key and can only be picked by clicking.
  EXPECT_EQ(ItemKey(36), "");  // no key reaches it
}

// The list-mode rows are 17 pixels. For 18 items the left list is 8 + 18 × 17 = 314 and the window
// 314 + 42 = 356. A 19th item adds a right column and widens the window to 604. The right column's
// height is capped at the left one's. Icon buttons are the icon size plus 4, nine to a row, plus
// 22 pixels. For ten 32-pixel icons that gives 2 × 36 + 22 = 94.
TEST(PopupMenuLayout, SizesByModeAndItemCount) {
  struct Case {
    MenuShowMode mode;
    int icon_size, items;
    MenuSize size;
  };
  const auto kList = MenuShowMode::kNicknameAndScope;
  const auto kIcons = MenuShowMode::kIcons;
  // Three 24-pixel icons still get a 112-pixel width, the width of four 28-pixel cells.
  const Case cases[] = {
      {kList, 16, 0, {300, 50, 8, 0}},      {kList, 16, 1, {300, 67, 25, 0}},
      {kList, 16, 18, {300, 356, 314, 0}},  {kList, 16, 19, {604, 356, 314, 25}},
      {kList, 16, 20, {604, 356, 314, 42}}, {MenuShowMode::kText, 64, 36, {604, 356, 314, 314}},
      {kList, 16, 40, {604, 356, 314, 314}},  // the right list scrolls inside the window
      {kIcons, 32, 10, {324, 94, 0, 0}},  // 9 + 1 buttons of 36 pixels
      {kIcons, 32, 9, {324, 58, 0, 0}},     {kIcons, 16, 8, {160, 42, 0, 0}},
      {kIcons, 16, 4, {80, 42, 0, 0}},      {kIcons, 24, 3, {112, 50, 0, 0}},
      {kIcons, 64, 19, {612, 226, 0, 0}},
  };
  for (const auto& c : cases) {
    const MenuSize s = LayoutSize(c.mode, c.icon_size, c.items);
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.icon_size) +
                 " " + std::to_string(c.items));
    EXPECT_EQ(s.width, c.size.width);
    EXPECT_EQ(s.height, c.size.height);
    EXPECT_EQ(s.left_list_height, c.size.left_list_height);
    EXPECT_EQ(s.right_list_height, c.size.right_list_height);
  }
}

// The second option character picks the mode: '1' text, '2' icons, anything else nickname and
// scope. The third picks the icon size: '1'..'4' give 24, 32, 48, 64, and anything else, space and
// '0' included, gives 16.
TEST(PopupMenuLayout, OptionsAndRowParts) {
  struct Case {
    std::string options;
    MenuShowMode mode;
    int icon_size;
  };
  const Case cases[] = {
      {"N1 ", MenuShowMode::kText, 16},
      {"Y20", MenuShowMode::kIcons, 16},
      {"N31", MenuShowMode::kNicknameAndScope, 24},
      {" 22", MenuShowMode::kIcons, 32},
      {"N 3", MenuShowMode::kNicknameAndScope, 48},
      {"N94", MenuShowMode::kNicknameAndScope, 64},
      {"N25", MenuShowMode::kIcons, 16},
      {"", MenuShowMode::kNicknameAndScope, 16},
  };
  for (const auto& c : cases) {
    const MacroRecord menu = MenuRecord(0, c.options);
    EXPECT_EQ(ShowModeOf(menu), c.mode) << c.options;
    EXPECT_EQ(IconSizeOf(menu), c.icon_size) << c.options;
  }
  // c = 41: half a cell rounds 20.5 to even; c = 43: 21.5 rounds to 22.
  const MenuRowLayout odd = RowLayout(290);
  EXPECT_EQ(odd.label_width, 20);
  EXPECT_EQ(odd.text_left, 22);
  EXPECT_DOUBLE_EQ(odd.text_max, 184.5);
  EXPECT_EQ(odd.scope_left, 207);
  EXPECT_EQ(RowLayout(301).label_width, 22);
  // At 10 pixels a character, 45.5 holds four characters but not five. "abc" at exactly 30 is kept
  // whole, so a fit may reach the limit.
  auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  EXPECT_EQ(ShortenFromEnd("abcdefghij", 45.5, width), "abcd");
  EXPECT_EQ(ShortenFromEnd("abc", 30, width), "abc");
}

// On a 1024 × 768 screen a 300 × 50 form is centred at ((1024 − 300) / 2, (768 − 50) / 2) for
// position -1. Otherwise it sits at the bottom, top 718, with its left edge at the position unless
// it would pass the right edge.
TEST(PopupMenuLayout, Placement) {
  struct Case {
    int position;
    int left, top;
  };
  const Case cases[] = {
      {-1, 362, 359},  // centred
      {100, 100, 718},
      {724, 724, 718},  // just fits
      {900, 600, 718},  // moved left by its width
  };
  for (const auto& c : cases) {
    MenuForm form;
    form.width = 300;
    form.height = 50;
    PlaceMenu(form, c.position, {1024, 768});
    EXPECT_EQ(form.left, c.left) << c.position;
    EXPECT_EQ(form.top, c.top) << c.position;
  }
  MenuForm wide;
  wide.width = 604;
  wide.height = 50;
  PlaceMenu(wide, 500, {800, 600});  // would pass the right edge, and 500 - 604 < 0
  EXPECT_EQ(wide.left, 0);
}

TEST_F(PopupMenuTest, TwentyItemsInListMode) {
  TDoAMenu menu = Menu();
  // These are set after Menu(); they still show because the reader looks `special` up on each
  // call.
  special[20].nickname.Set("   ");
  special[20].activation.Set(store::kTimedMacro);
  special[20].scope.Set(store::kScopeWindow);
  special[20].scope_name.Set("a window title longer than twenty");
  special[19].nickname.Set("  Padded  ");
  special[19].scope.Set(store::kScopePopupMenu);
  const MenuForm form = menu.FormShow(MenuRecord(20, "N3 "), -1, screen);
  EXPECT_EQ(form.caption, "Choose A Macro");
  ASSERT_EQ(form.left_rows.size(), 18u);
  ASSERT_EQ(form.right_rows.size(), 2u);
  EXPECT_EQ(form.left_rows[0].key, "0");
  EXPECT_EQ(form.left_rows[10].key, "A");
  EXPECT_EQ(form.left_rows[17].key, "H");
  EXPECT_EQ(form.left_rows[0].text, "Macro 1");
  EXPECT_EQ(form.left_rows[0].scope, "GLOBAL");
  EXPECT_EQ(form.right_rows[0].key, "I");
  // The nickname is trimmed of surrounding spaces.
  EXPECT_EQ(form.right_rows[0].text, "Padded");
  EXPECT_EQ(form.right_rows[0].scope, "Popup Menu");
  EXPECT_EQ(form.right_rows[1].key, "J");
  // A nickname of only spaces is replaced by the name of the macro's activation.
  EXPECT_EQ(form.right_rows[1].text, "Timed Macro");
  // A window scope shows the window title, cut to 20 characters.
  EXPECT_EQ(form.right_rows[1].scope, "a window title longe");
  EXPECT_EQ(form.text_heading, "Name");
  EXPECT_EQ(form.scope_heading, "Scope");
  EXPECT_EQ(form.prompt, "Double Click or Press Number or Letter");
  EXPECT_EQ(form.width, 604);
  EXPECT_EQ(form.height, 356);

  // Each Run takes the next queued answer.
  sim::SimMenuWindow window;
  window.Answer("key j");
  window.Answer("key k");
  window.Answer("cancel");
  // 'j' picks position 19, so the result is 20, the number of the twentieth item. 'k' names no
  // item among twenty, and cancel gives -1 too.
  EXPECT_EQ(menu.Run(MenuRecord(20, "N3 "), -1, screen, window), 20);
  EXPECT_EQ(menu.Run(MenuRecord(20, "N3 "), -1, screen, window), -1);
  EXPECT_EQ(menu.Run(MenuRecord(20, "N3 "), -1, screen, window), -1);
}

// With count 2, item 3 cannot be read. Text mode shows macro text instead of nicknames and has no
// scope column.
TEST_F(PopupMenuTest, TextModeAndUnreadableItems) {
  count = 2;
  special[2].SetText(std::string(300, 'x'));
  MacroRecord record = MenuRecord(3, "N1 ");  // item 3 is past the end of the file
  const MenuForm form = Menu().FormShow(record, 50, screen);
  ASSERT_EQ(form.left_rows.size(), 3u);
  EXPECT_EQ(form.left_rows[0].text, "text of 1");
  EXPECT_EQ(form.left_rows[0].scope, "");
  // The 300-character text is cut to 250.
  EXPECT_EQ(form.left_rows[1].text, std::string(250, 'x'));
  EXPECT_EQ(form.left_rows[2].key, "2");
  // An unreadable item keeps its row and key but has no text.
  EXPECT_EQ(form.left_rows[2].text, "");
  EXPECT_EQ(form.text_heading, "Macro Text");
  EXPECT_EQ(form.scope_heading, "");
  // Three rows give 8 + 3 × 17 = 59; the form is then 59 + 42 = 101 tall, so its top is 768 − 101.
  EXPECT_EQ(form.left_list_height, 59);
  EXPECT_EQ(form.left, 50);
  EXPECT_EQ(form.top, 768 - 101);
}

// The icon kind for each item follows from the expected kinds. "MAIN" gives a program icon and
// "MENU" a menu icon. A named file found under /icons is used as a file icon. A missing file falls
// back to a menu icon for a popup-menu macro and a program icon otherwise, and an empty name gives
// a program icon.
TEST_F(PopupMenuTest, IconModeGridAndPictures) {
  special[2].icon_name.Set("MENU");
  special[3].icon_name.Set("MINE.ICO");
  special[4].icon_name.Set("GONE.ICO");
  special[5].icon_name.Set("GONE.ICO");
  special[5].scope.Set(store::kScopePopupMenu);
  special[6].icon_name.Set("");
  for (int n : {2, 3, 4, 5, 6}) special[n].nickname.Set("tip " + std::to_string(n));
  files.insert("/icons/MINE.ICO");
  const MenuForm form = Menu().FormShow(MenuRecord(10, "N22"), -1, screen);
  EXPECT_TRUE(form.left_rows.empty());
  EXPECT_TRUE(form.prompt.empty());
  ASSERT_EQ(form.buttons.size(), 10u);
  EXPECT_EQ(form.width, 324);
  EXPECT_EQ(form.height, 94);
  // Buttons are 36 pixels for 32-pixel icons, so the ninth sits at 8 × 36 = 288 and the tenth
  // wraps to the second row.
  EXPECT_EQ(form.buttons[8].left, 288);
  EXPECT_EQ(form.buttons[8].top, 0);
  EXPECT_EQ(form.buttons[9].left, 0);
  EXPECT_EQ(form.buttons[9].top, 36);
  EXPECT_EQ(form.buttons[9].size, 36);
  const std::vector<MenuIconKind> kinds = {MenuIconKind::kProgram, MenuIconKind::kMenu,
                                           MenuIconKind::kFile,    MenuIconKind::kProgram,
                                           MenuIconKind::kMenu,    MenuIconKind::kProgram};
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(form.buttons[i].icon, kinds[i]) << i;
  EXPECT_EQ(form.buttons[2].icon_file, "/icons/MINE.ICO");
  EXPECT_EQ(form.buttons[0].tool_tip, "Macro 1");
  EXPECT_EQ(form.buttons[4].tool_tip, "tip 5");
}

}  // namespace
}  // namespace quillomat::activation
