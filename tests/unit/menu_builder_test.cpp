/*
 * Exercises the menu-building form against an in-memory file of six macros. The form is given the
 * record to fill, whether it is modifying an existing menu, a hot key label, a callback that
 * fetches macro n, the macro count and a directory for copied icons. Each test drives it as a
 * dialog would: FormShow first, then selections, moves and Ok, reading the menu and available
 * lists back after each step. Ok writes into the fixture's shared record, so later checks and
 * later builders in the same test start from what an earlier Ok stored.
 */
#include "management/menu_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "activation/scheduler.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

using activation::MenuShowMode;

// Six macros: 1..3 global hot keys, 4 a system macro, 5 a Popup Menu, 6 a Trigword macro.
struct MenuBuilderTest : ::testing::Test {
  // Macro n is file[n - 1]. The count given to the form is the size when Builder is called, so a
  // record pushed later (as in the quick-info test) must be added first.
  std::vector<store::MacroRecord> file;
  // The form reads this record in modify mode and writes it on Ok. Every Builder in a test shares
  // it.
  store::MacroRecord record;
  // Each process gets its own icon directory, so runs in parallel never see each other's copied
  // icons. The destructor removes it.
  std::filesystem::path icons =
      std::filesystem::temp_directory_path() / ("menu_builder_icons_" + std::to_string(getpid()));

  MenuBuilderTest() {
    auto add = [&](const char* nickname, int activation, int scope) {
      store::MacroRecord r;
      r.nickname.Set(nickname);
      r.activation.Set(static_cast<uint16_t>(activation));
      r.scope.Set(static_cast<uint16_t>(scope));
      file.push_back(r);
    };
    add("One", 151, store::kScopeGlobal);
    add("Two", 153, store::kScopeGlobal);
    add("Three", 154, store::kScopeGlobal);
    add("System", 155, store::kScopeSystem);
    add("Menu", 156, store::kScopePopupMenu);
    // With the Trigword activation, the row and QuickInfo show the trigword in place of a hot key
    // name.
    add("Sig", store::kTrigwordMacro, store::kScopeGlobal);
    file.back().trigword.Set("qqsig");
  }
  ~MenuBuilderTest() override { std::filesystem::remove_all(icons); }

  TDoBuildMenu Builder(bool modify) {
    return TDoBuildMenu(
        record, modify, "Ctrl + Alt + M",
        [this](int n, store::MacroRecord& r) {
          // Numbers outside 1..size report failure. This is how a stored item past the file, such
          // as 9 in the modify test, gets dropped.
          if (n < 1 || n > static_cast<int>(file.size())) return false;
          r = file[n - 1];
          return true;
        },
        static_cast<int>(file.size()), icons.string());
  }
};

TEST_F(MenuBuilderTest, ANewMenuOffersEveryMacroButTheSystemOnesAndRefusesMovesWithoutASelection) {
  auto form = Builder(false);
  EXPECT_EQ(form.FormShow(), BuildMenuControls{});
  EXPECT_EQ(form.icon_name(), "MENU");
  // Macro 4 is a system macro, so it is left out. The rest stay in number order.
  EXPECT_EQ(form.available(), (std::vector<int>{1, 2, 3, 5, 6}));
  EXPECT_TRUE(form.menu().empty());
  EXPECT_EQ(form.Buttons(), BuildMenuButtons{});
  const platform::FormRefusal refusal{"Error", "No macro selected.  Please select one.", ""};
  EXPECT_EQ(form.Add(), refusal);
  EXPECT_EQ(form.InsertBefore(), refusal);
  EXPECT_EQ(form.InsertAfter(), refusal);
  EXPECT_EQ(form.Remove(), refusal);
  const BuildMenuRow row = form.Row(6);
  EXPECT_EQ(row.activation, "qqsig");
  EXPECT_EQ(row.nickname, "Sig");
  EXPECT_EQ(row.scope, "GLOBAL");
  EXPECT_EQ(form.Row(5).scope, "Popup Menu");
  EXPECT_EQ(form.Row(1).activation, store::HotKeyName(151));
}

TEST_F(MenuBuilderTest, MovesKeepTheSelectionsWhereTheNextMoveWantsThem) {
  auto form = Builder(false);
  form.SelectAvailable(0);
  ASSERT_EQ(form.InsertAfter(), std::nullopt);  // empty menu: at the top
  EXPECT_EQ(form.menu(), (std::vector<int>{1}));
  EXPECT_EQ(form.available_row(), 0);  // now macro 2
  form.SelectMenu(-1);
  ASSERT_EQ(form.InsertAfter(), std::nullopt);  // no menu row: after the first
  form.SelectMenu(-1);
  ASSERT_EQ(form.InsertBefore(), std::nullopt);  // no menu row: at the top
  // Trace: {1}; then 2 goes after the first row, giving {1, 2}; then 3 goes at the top, giving {3,
  // 1, 2}. The inserted row becomes the menu selection.
  EXPECT_EQ(form.menu(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(form.menu_row(), 0);
  form.SelectAvailable(1);  // the last available, macro 6
  ASSERT_EQ(form.Add(), std::nullopt);
  EXPECT_EQ(form.menu(), (std::vector<int>{3, 1, 2, 6}));
  EXPECT_EQ(form.menu_row(), 3);
  EXPECT_EQ(form.available(), (std::vector<int>{5}));
  EXPECT_EQ(form.available_row(), 0);  // the previous position, as the last one went
  form.SelectMenu(1);
  ASSERT_EQ(form.InsertBefore(), std::nullopt);
  EXPECT_EQ(form.menu(), (std::vector<int>{3, 5, 1, 2, 6}));
  EXPECT_EQ(form.available_row(), -1);
  // With nothing left to offer, the available selection is -1 and Add is disabled.
  EXPECT_FALSE(form.Buttons().add);

  // Removing puts the macro back in number order and selects it there.
  form.SelectMenu(0);
  ASSERT_EQ(form.Remove(), std::nullopt);
  EXPECT_EQ(form.available(), (std::vector<int>{3}));
  form.SelectMenu(3);  // the last row, macro 6
  ASSERT_EQ(form.Remove(), std::nullopt);
  EXPECT_EQ(form.available(), (std::vector<int>{3, 6}));
  EXPECT_EQ(form.available_row(), 1);
  EXPECT_EQ(form.menu(), (std::vector<int>{5, 1, 2}));
  EXPECT_EQ(form.menu_row(), 2);  // the previous row

  // Up and Down swap with the neighbour; the ends disable them.
  EXPECT_EQ(form.Buttons(), (BuildMenuButtons{true, true, true, true, true, false}));
  form.Up();
  form.Up();
  EXPECT_EQ(form.menu(), (std::vector<int>{2, 5, 1}));
  EXPECT_EQ(form.menu_row(), 0);
  EXPECT_FALSE(form.Buttons().up);
  // Up at the top changes nothing. Down then swaps rows 0 and 1, so {2, 5, 1} becomes {5, 2, 1}.
  form.Up();
  form.Down();
  EXPECT_EQ(form.menu(), (std::vector<int>{5, 2, 1}));
}

TEST_F(MenuBuilderTest, OkStoresTheMenuAsAPopupMenuRecord) {
  auto form = Builder(false);
  // Row 1 of {1, 2, 3, 5, 6} is macro 2. Row 1 of what remains, {1, 3, 5, 6}, is macro 3. The
  // items are therefore {2, 3}.
  for (int i = 0; i < 2; ++i) {
    form.SelectAvailable(1);
    ASSERT_EQ(form.Add(), std::nullopt);
  }
  // Going by these cases, the options are stored in trigword as Y or N for the tray, then a digit
  // for the show mode, then the size. kIcons at 2 gives "Y22"; kText at 0 gives "N10".
  form.Ok({"Tools", true, MenuShowMode::kIcons, 2});
  EXPECT_TRUE(form.saved());
  EXPECT_TRUE(form.tray_changed());  // a new menu with a tray icon
  EXPECT_EQ(record.nickname.Get(), "Tools");
  EXPECT_EQ(record.scope.Get(), store::kScopePopupMenu);
  EXPECT_EQ(record.active, 1);
  EXPECT_EQ(record.icon_name.Get(), "MENU");
  EXPECT_EQ(record.trigword.Get(), "Y22");
  // The item count and the macro numbers, unsigned 16-bit little-endian.
  const unsigned char expected[] = {2, 0, 2, 0, 3, 0};
  EXPECT_EQ(0, std::memcmp(record.macro_text, expected, sizeof expected));

  const struct {
    BuildMenuControls controls;
    const char* options;
  } cases[] = {
      {{"", false, MenuShowMode::kText, 0}, "N10"},
      {{"", false, MenuShowMode::kNicknameAndScope, 4}, "N34"},
  };
  for (const auto& c : cases) {
    store::MacroRecord other;
    // Each case starts from an empty record. With nothing selected, the menu it saves has no
    // items.
    record = other;
    auto again = Builder(false);
    again.Ok(c.controls);
    EXPECT_EQ(record.trigword.Get(), c.options);
    EXPECT_FALSE(again.tray_changed());
    EXPECT_TRUE(record.MenuItems().empty());  // an empty menu can be saved
  }
}

TEST_F(MenuBuilderTest, ModifyShowsTheStoredMenuAndDropsItemsPastTheFile) {
  // file[4] is the Menu macro itself, so 5 still appears among the available macros while it is
  // edited.
  record = file[4];
  record.trigword.Set("Y24");
  record.icon_name.Set("GONE.ICO");  // missing: the default menu icon
  record.SetMenuItems({6, 9, 2});
  auto form = Builder(true);
  EXPECT_EQ(form.FormShow(), (BuildMenuControls{"Menu", true, MenuShowMode::kIcons, 4}));
  EXPECT_EQ(form.icon_name(), "MENU");
  EXPECT_EQ(form.menu(), (std::vector<int>{6, 2}));
  // 2 and 6 are already on the menu, and 4 is a system macro.
  EXPECT_EQ(form.available(), (std::vector<int>{1, 3, 5}));

  // The same nickname and tray option: the tray icons stay.
  form.Ok(form.FormShow());
  EXPECT_FALSE(form.tray_changed());
  EXPECT_EQ(record.MenuItems(), (std::vector<uint16_t>{6, 2}));
  // A new nickname, or the tray option changed: they are made again.
  auto renamed = Builder(true);
  renamed.Ok({"Other", true, MenuShowMode::kIcons, 4});
  EXPECT_TRUE(renamed.tray_changed());
  // The record now holds "Other" with a tray, from the renamed Ok. Here only the tray option
  // differs.
  auto untrayed = Builder(true);
  untrayed.Ok({"Other", false, MenuShowMode::kIcons, 4});
  EXPECT_TRUE(untrayed.tray_changed());

  // Odd option characters show as nickname and scope at 16 x 16.
  record.trigword.Set("?x9");
  EXPECT_EQ(Builder(true).FormShow(),
            (BuildMenuControls{"Other", false, MenuShowMode::kNicknameAndScope, 0}));
}

TEST_F(MenuBuilderTest, TheIconFollowsTheEditorsRulesAndResetsToTheMenuPicture) {
  auto form = Builder(false);
  const auto source = std::filesystem::temp_directory_path() / "menu_builder_TOOLS.ico";
  std::ofstream(source) << "icon";
  // A .txt file is refused. The MENU icon and the tray flag are left as they were.
  EXPECT_EQ(form.ChooseIcon("/tmp/notes.txt")->text, kInvalidIconType);
  EXPECT_EQ(form.icon_name(), "MENU");
  EXPECT_FALSE(form.tray_changed());
  // A .ico file is accepted. A file now exists at IconFile, and a new icon counts as a tray
  // change.
  EXPECT_EQ(form.ChooseIcon(source.string()), std::nullopt);
  EXPECT_NE(form.icon_name(), "MENU");
  EXPECT_TRUE(std::filesystem::exists(form.IconFile()));
  EXPECT_TRUE(form.tray_changed());
  form.ResetIcon();
  EXPECT_EQ(form.icon_name(), "MENU");
  EXPECT_EQ(form.IconFile(), "");
  std::filesystem::remove(source);
}

TEST_F(MenuBuilderTest, QuickInfoShowsEachKindOfMacroInItsParagraphs) {
  store::MacroRecord& window = file[0];  // Ctrl+Alt+H
  window.scope.Set(store::kScopeWindow);
  window.scope_name.Set("Editor");
  window.top_most_only = 1;
  // This text is 103 characters. QuickInfo keeps 100 of them, so the shown text ends at "bc".
  window.SetText(std::string(98, 'a') + "bcdef");
  file[5].active = 0;  // the Trigword macro
  file[5].SetText("Regards");
  store::MacroRecord timed;
  timed.nickname.Set("Backup");
  timed.activation.Set(store::kTimedMacro);
  timed.scope.Set(store::kScopeProgram);
  timed.scope_name.Set("make");
  timed.active = 1;
  timed.SetText("x");
  file.push_back(timed);
  // Menu 5 now has item text, which QuickInfo must leave out.
  file[4].SetMenuItems({1, 2});
  const auto form = Builder(false);

  EXPECT_EQ(form.QuickInfo(1),
            "Hot Key: Ctrl+Alt+H\n\nName: One\n\n"
            "Scope: Editor \"Window\" (Top Most Only)\n\nActive: No\n\n"
            "Macro: " +
                std::string(98, 'a') + "bc");
  EXPECT_EQ(form.QuickInfo(6),
            "Trigword: qqsig\n\nName: Sig\n\nScope: GLOBAL\n\nActive: No\n\nMacro: Regards");
  // A program-specific macro reads "Window" too; only a timed macro has a schedule.
  EXPECT_EQ(form.QuickInfo(7),
            "Timed Macro\n\nName: Backup\n\nScope: make \"Window\" (If Active)"
            "\n\nActive: Yes\n\nSchdedule: " +
                activation::GetSched(timed) + "\n\nMacro: x");
  // A menu's text is its item numbers: not shown.
  EXPECT_EQ(form.QuickInfo(5),
            "Hot Key: Ctrl+Alt+M\n\nName: Menu\n\nScope: Popup Menu\n\nActive: No");
  // 99 is past the file. The lookup fails, and QuickInfo returns an empty string.
  EXPECT_EQ(form.QuickInfo(99), "");
}

}  // namespace
}  // namespace quillomat::management
