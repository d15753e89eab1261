// The macro list's order, its dialogs' logic, type-ahead and spacing.

#include "management/macro_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "activation/scheduler.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

using store::kScopeGlobal;
using store::kScopePopupMenu;
using store::kScopeProgram;
using store::kScopeSystem;
using store::kScopeWindow;

// Turns a hot-key name into its catalogue index so that cases can name keys as a user reads them.
// An unknown name fails the current test and reports the name, but the test goes on running.
uint16_t Key(const char* name) {
  const int index = store::HotKeyIndex(name);
  EXPECT_GE(index, 0) << name;
  return static_cast<uint16_t>(index);
}

// Builds SortFields in the order activation, scope, nickname, scope name, Trigword. The last two
// default to empty so that hot-key and global cases can leave them out.
SortFields Macro(uint16_t activation, uint16_t scope, std::string nickname,
                 std::string scope_name = "", std::string trigword = "") {
  return {activation, scope, std::move(nickname), std::move(scope_name), std::move(trigword)};
}

// One table row: the three sort strings, the macros in file order, and the order SortMacros should
// return them in.
struct SortCase {
  const char* name;
  SortStrings strings;
  std::vector<SortFields> macros;
  std::vector<int> rows;  // macro numbers, top row first
};

// Each case hands SortMacros the macros and the strings and compares the 1-based macro numbers it
// returns. Trace of the timed case: with {"123","321","12345"} activation leads and runs timed,
// Trigword, hot key. So macro 4 (timed) comes first. Next come the Trigwords by their word,
// ignoring case: 5 ("Alpha") before 2 ("beta"). Last come the hot keys by name: 3 (Alt+Z) before 1
// (Ctrl+B).
TEST(MacroListSort, OrdersByTheChosenKeys) {
  const uint16_t ctrl_a = Key("Ctrl+A");
  const uint16_t ctrl_b = Key("Ctrl+B");
  const uint16_t alt_z = Key("Alt+Z");
  const SortCase cases[] = {
      {"nothing to sort", {}, {}, {}},
      {"one macro stays", {"321", "321", "54321"}, {Macro(ctrl_a, kScopeGlobal, "z")}, {1}},
      {"nicknames ignore case",
       {"213", "123", "12345"},
       {Macro(ctrl_a, kScopeGlobal, "ABD"), Macro(ctrl_a, kScopeGlobal, "abc")},
       {2, 1}},
      {"same nickname: global, window, program, popup menu, system",
       {"213", "123", "12345"},
       {Macro(ctrl_a, kScopeSystem, "Same", "1"), Macro(ctrl_a, kScopePopupMenu, "same"),
        Macro(ctrl_a, kScopeProgram, "SAME", "aaa"), Macro(ctrl_a, kScopeWindow, "same", "zzz"),
        Macro(ctrl_a, kScopeGlobal, "same")},
       {5, 4, 3, 2, 1}},
      {"timed first, then Trigwords by name, then hot keys in byte order",
       {"123", "321", "12345"},
       {Macro(ctrl_b, kScopeGlobal, "a"),
        Macro(store::kTrigwordMacro, kScopeGlobal, "b", "", "beta"),
        Macro(alt_z, kScopeGlobal, "c"), Macro(store::kTimedMacro, kScopeGlobal, "d"),
        Macro(store::kTrigwordMacro, kScopeGlobal, "e", "", "Alpha")},
       {4, 5, 2, 3, 1}},
      {"default order: hot keys, Trigwords, timed macros",
       {},
       {Macro(store::kTimedMacro, kScopeGlobal, "a"),
        Macro(store::kTrigwordMacro, kScopeGlobal, "b", "", "x"), Macro(ctrl_a, kScopeGlobal, "c")},
       {3, 2, 1}},
      {"scope first, system before global, scope names ignore case",
       {"312", "123", "54321"},
       {Macro(ctrl_a, kScopeGlobal, "a"), Macro(ctrl_a, kScopeWindow, "b", "beta"),
        Macro(ctrl_a, kScopeWindow, "c", "ALPHA"), Macro(ctrl_a, kScopeSystem, "d", "1")},
       {4, 3, 2, 1}},
      {"a scope value no scope has sorts with the unlisted one, by its name as a window's",
       {"312", "123", "12345"},
       {Macro(ctrl_a, 9, "a", "b"), Macro(ctrl_a, kScopeSystem, "b", "1"),
        Macro(ctrl_a, kScopeWindow, "c", "a")},
       {3, 2, 1}},
      {"strings that are no permutation sort as the defaults",
       {"9", "", "1123"},
       {Macro(store::kTimedMacro, kScopeGlobal, "a"), Macro(ctrl_a, kScopeGlobal, "b")},
       {2, 1}},
  };
  // SCOPED_TRACE attaches the case name to any failure, so a bad row order points at its case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SortMacros(c.macros, c.strings), c.rows);
  }
}

// Keys longer than 100 characters, with the middle one the smallest: every order comes out
// sorted and every macro appears once.
TEST(MacroListSort, LongKeysAndManyMacrosComeOutSorted) {
  // A fixed seed makes every round repeat exactly from run to run.
  std::mt19937 random(14);
  // The default order plus two non-default ones, so SortKey and SortMacros are compared under
  // different key orders.
  const SortStrings orders[] = {{}, {"213", "321", "54321"}, {"321", "213", "35124"}};
  for (int round = 0; round < 30; ++round) {
    // The first three rounds use exactly three macros so that the setup below can make the middle
    // one smallest. Later rounds draw 1 to 500 macros.
    const int n = round < 3 ? 3 : 1 + static_cast<int>(random() % 500);
    std::vector<SortFields> macros;
    for (int i = 0; i < n; ++i) {
      // Each macro is picked evenly from three kinds: a random hot-key index, a timed macro or a
      // Trigword macro.
      const uint16_t kinds[] = {static_cast<uint16_t>(random() % 720), store::kTimedMacro,
                                store::kTrigwordMacro};
      // Nicknames are 40 to 50 copies of one of three letters, and scope names are 20 copies of A
      // or B. This gives many ties, so scope, scope name and Trigword length often decide the
      // order.
      macros.push_back(Macro(kinds[random() % 3], static_cast<uint16_t>(1 + random() % 5),
                             std::string(40 + random() % 11, static_cast<char>('a' + random() % 3)),
                             std::string(20, static_cast<char>('A' + random() % 2)),
                             std::string(random() % 11, 'q')));
    }
    if (round < 3) macros[1].nickname = "";  // the middle key is the smallest
    const SortStrings& order = orders[round % 3];
    const std::vector<int> rows = SortMacros(macros, order);
    // Sorting the returned rows and comparing them with 1..n proves that each macro appears
    // exactly once, with none lost or repeated.
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(static_cast<size_t>(n));
    std::iota(all.begin(), all.end(), 1);
    ASSERT_EQ(sorted, all);
    // Adjacent rows must have non-decreasing SortKey strings under the same order. This ties
    // SortMacros' result to SortKey's comparison.
    for (size_t r = 1; r < rows.size(); ++r) {
      ASSERT_LE(SortKey(macros[static_cast<size_t>(rows[r - 1] - 1)], order),
                SortKey(macros[static_cast<size_t>(rows[r] - 1)], order));
    }
  }
  // Finds the catalogue entry with the longest name. The strict comparison keeps the first one on
  // ties.
  uint16_t longest = 0;
  for (uint16_t k = 0; k < store::kCatalogueSize; ++k) {
    if (store::HotKeyName(k).size() > store::HotKeyName(longest).size()) longest = k;
  }
  // Shows that SortKey keeps more than 100 characters for a window macro with that key, a
  // 50-character nickname and a 20-character scope name.
  EXPECT_GT(
      SortKey(Macro(longest, kScopeWindow, std::string(50, 'n'), std::string(20, 's')), {}).size(),
      100u);
}

// ReverseSort gives the 1-based row where a macro number sits. In {3,1,2} macro 3 is row 1 and
// macro 2 is row 3. A number not present, or an empty list, gives -1.
TEST(MacroListSort, ReverseSortAndHeaderOrders) {
  const std::vector<int> rows = {3, 1, 2};
  EXPECT_EQ(ReverseSort(rows, 3), 1);
  EXPECT_EQ(ReverseSort(rows, 2), 3);
  EXPECT_EQ(ReverseSort(rows, 4), -1);
  EXPECT_EQ(ReverseSort({}, 1), -1);

  // HeaderPrimarySort moves the clicked column's digit to the front of the primary string. For
  // example, "213" with column 3 gives "3" + "21" = "321". It returns an empty string when the
  // digit is already first, or when the column is 0 or past the last one.
  struct {
    const char* primary;
    int column;
    const char* result;
  } const cases[] = {{"123", 1, ""},    {"132", 1, ""},    {"123", 2, "213"}, {"213", 2, ""},
                     {"213", 3, "321"}, {"321", 1, "132"}, {"123", 0, ""},    {"123", 4, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderPrimarySort(c.primary, c.column), c.result) << c.primary << " " << c.column;
  }
  // Only a string of exactly n characters that uses each digit 1..n once passes. "3512" is too
  // short, "113" repeats a digit, "124" goes past 3, and "12a" is not all digits.
  EXPECT_TRUE(IsSortPermutation("35124", 5));
  EXPECT_FALSE(IsSortPermutation("3512", 5));
  EXPECT_FALSE(IsSortPermutation("113", 3));
  EXPECT_FALSE(IsSortPermutation("124", 3));
  EXPECT_FALSE(IsSortPermutation("12a", 3));
}

TEST(SortOrder, ListsFollowTheStringsAndArrowsMoveTheSelection) {
  TSortOrder form({"213", "321", "54321"}, false);
  // Each list shows its item names in the order its string gives.
  EXPECT_EQ(form.Items(TSortOrder::kPrimary),
            (std::vector<std::string>{"Nickname", "Activation", "Scope"}));
  EXPECT_EQ(form.Items(TSortOrder::kActivation),
            (std::vector<std::string>{"Timed Macro", "Trigword", "Hot Key"}));
  EXPECT_EQ(form.Items(TSortOrder::kScope),
            (std::vector<std::string>{"System", "PopUp Menu", "Specific Program", "Specific Window",
                                      "Global"}));
  EXPECT_FALSE(form.sort_header);

  // Nothing selected: neither arrow.
  EXPECT_FALSE(form.UpEnabled(TSortOrder::kScope));
  // Up is off on the first item and Down on the last, so that a move never leaves the list.
  EXPECT_FALSE(form.DownEnabled(TSortOrder::kScope));
  form.Select(TSortOrder::kScope, 0);
  EXPECT_FALSE(form.UpEnabled(TSortOrder::kScope));
  EXPECT_TRUE(form.DownEnabled(TSortOrder::kScope));
  // Down moves the selected item, not just the selection. From "54321", two moves of item 5 give
  // "45321" and then "43521", leaving the selection on index 2.
  form.Down(TSortOrder::kScope);
  form.Down(TSortOrder::kScope);
  EXPECT_EQ(form.Selected(TSortOrder::kScope), 2);
  form.Select(TSortOrder::kScope, 4);
  EXPECT_TRUE(form.UpEnabled(TSortOrder::kScope));
  EXPECT_FALSE(form.DownEnabled(TSortOrder::kScope));
  form.Down(TSortOrder::kScope);  // refused on the last item
  form.Up(TSortOrder::kScope);
  form.Select(TSortOrder::kPrimary, 1);
  form.Up(TSortOrder::kPrimary);
  form.Up(TSortOrder::kPrimary);  // refused on the first item
  EXPECT_EQ(form.Selected(TSortOrder::kPrimary), 0);
  // An index past the list's end leaves nothing selected, reported as -1.
  form.Select(TSortOrder::kActivation, 7);
  EXPECT_EQ(form.Selected(TSortOrder::kActivation), -1);

  // Scope trace: item 1 selected at the end of "43521" refuses Down, then Up gives "43512".
  // Primary: Up on index 1 of "213" gives "123", and the second Up is refused. Activation was
  // never touched, so it stays "321".
  EXPECT_EQ(form.Result(), (SortStrings{"123", "321", "43512"}));
  // Strings that are no permutation show the default order.
  EXPECT_EQ(TSortOrder({"1", "331", "x"}, true).Result(), SortStrings{});
}

// The rows are the nine TQuickInfo fields in the order compared below.
struct InfoCase {
  const char* name;
  store::MacroRecord macro;
  std::vector<std::string> rows;  // label and content of the rows, in order
};

// The nickname, Trigword, text and date stay the same in every record, so each case differs only
// in activation, scope, the two flags and the icon.
store::MacroRecord Record(uint16_t activation, uint16_t scope, const std::string& scope_name,
                          bool top_most, bool active, const std::string& icon) {
  store::MacroRecord r;
  r.nickname.Set("Nick \xE9");
  r.activation.Set(activation);
  r.scope.Set(scope);
  r.scope_name.Set(scope_name);
  r.trigword.Set("sig");
  r.top_most_only = top_most ? 1 : 0;
  r.active = active ? 1 : 0;
  r.icon_name.Set(icon);
  r.SetText("Hello<ENTER>");
  r.last_modified.Set(46000.75);  // 9 December 2025, 18:00
  return r;
}

TEST(QuickInfo, RowsForEachKindOfMacro) {
  // A default timer set at a fixed local time makes GetSched's text the same on every run. That
  // text is the expected activation row.
  store::MacroRecord timed =
      Record(store::kTimedMacro, kScopeProgram, "GEDIT", false, true, "MENU");
  activation::DefaultTimer(timed, {2026, 1, 5, 9, 0, 0, 0, 1});
  const InfoCase cases[] = {
      {"hot key, global",
       Record(Key("Ctrl+A"), kScopeGlobal, "", false, true, "MAIN"),
       {"MAIN", "Last Modified On 2025-12-09", "Hot Key:", "Ctrl+A", "Nick \xE9", "GLOBAL", "Yes",
        "Macro Text:", "Hello<ENTER>"}},
      {"Trigword, window, top most only",
       Record(store::kTrigwordMacro, kScopeWindow, "Untitled - Notepad", true, false, "pen.ico"),
       {"pen.ico", "Last Modified On 2025-12-09", "Trigword:", "sig", "Nick \xE9",
        "Untitled - Notepad \"Window\" (Top Most Only)", "No", "Macro Text:", "Hello<ENTER>"}},
      {"timed, program, if running",
       timed,
       {"MENU", "Last Modified On 2025-12-09", "Timed Macro:", activation::GetSched(timed),
        "Nick \xE9", "GEDIT \"Program\" (If Running)", "Yes", "Macro Text:", "Hello<ENTER>"}},
      {"popup menu: no text, a missing icon file shows the program's",
       Record(Key("Ctrl+B"), kScopePopupMenu, "", false, true, "gone.ico"),
       {"MAIN", "Last Modified On 2025-12-09", "Hot Key:", "Ctrl+B", "Nick \xE9", "Popup Menu",
        "Yes", "", ""}},
      {"system: no text",
       Record(Key("Ctrl+Alt+Shift+W"), kScopeSystem, "1", false, true, ""),
       {"MAIN", "Last Modified On 2025-12-09", "Hot Key:", "Ctrl+Alt+Shift+W", "Nick \xE9",
        "SYSTEM", "Yes", "", ""}},
  };
  // Only pen.ico exists under /icons, so gone.ico falls back to the program's icon ("MAIN"). The
  // date formatter is fixed to year-month-day so the expected rows do not depend on the locale.
  const auto exists = [](const std::string& path) { return path == "/icons/pen.ico"; };
  const auto date = [](const platform::LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return std::string(text);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // TQuickInfo is given the icon directory, the existence check and the date formatter, so the
    // test touches neither the disk nor the locale.
    const TQuickInfo info(c.macro, "/icons", exists, date);
    EXPECT_EQ((std::vector<std::string>{info.icon_name, info.date, info.activation_label,
                                        info.activation, info.nickname, info.scope, info.active,
                                        info.text_label, info.text}),
              c.rows);
    // The text is flagged as shown exactly when it has a label. In these cases the popup menu and
    // system rows have neither.
    EXPECT_EQ(info.text_shown, !info.text_label.empty());
  }
  // The icon kind is kFile with the full path for an existing file, kMenu for the MENU name, and
  // kProgram for a missing file.
  const TQuickInfo file(cases[1].macro, "/icons", exists, date);
  EXPECT_EQ(file.icon, activation::MenuIconKind::kFile);
  EXPECT_EQ(file.icon_file, "/icons/pen.ico");
  EXPECT_EQ(TQuickInfo(cases[2].macro, "/icons", exists, date).icon,
            activation::MenuIconKind::kMenu);
  EXPECT_EQ(TQuickInfo(cases[3].macro, "/icons", exists, date).icon,
            activation::MenuIconKind::kProgram);
}

// Typed returns the 1-based row to select, or 0 to leave the selection as it is. Matching takes
// the first row in list order, not the alphabetically first. For example, "C" picks Ctrl+B at row
// 3 over Ctrl+A at row 4.
TEST(TypeAhead, SelectsTheFirstRowWhoseActivationStartsWithTheTypedText) {
  TypeAhead search;
  search.SetRows({TypeAheadText("Timed Macro"), TypeAheadText("sig"), TypeAheadText("Ctrl+B"),
                  TypeAheadText("Ctrl+A"), TypeAheadText("Caf\xE9")});
  EXPECT_EQ(search.Typed('c'), 3);
  EXPECT_EQ(search.Typed('t'), 3);
  EXPECT_EQ(search.text(), "CT");
  // The unmatched letter still stays in the text: the first backspace takes "CTX" back to "CT",
  // which matches row 3 again.
  EXPECT_EQ(search.Typed('x'), 0);  // no row: the selection stays
  EXPECT_EQ(search.Typed('\b'), 3);
  EXPECT_EQ(search.Typed('\b'), 3);
  EXPECT_EQ(search.Typed('\b'), 0);  // empty: the selection stays
  EXPECT_EQ(search.Typed('\b'), 0);
  EXPECT_EQ(search.Typed('t'), 1);
  EXPECT_EQ(search.Typed('i'), 1);
  // Tab, newline, carriage return and Escape each empty the text and return 0.
  for (char clearing : {'\t', '\n', '\r', '\x1b'}) {
    search.Typed('s');
    EXPECT_EQ(search.Typed(clearing), 0);
    EXPECT_EQ(search.text(), "");
  }
  EXPECT_EQ(search.Typed('s'), 2);
  search.Clear();
  EXPECT_EQ(search.text(), "");
  EXPECT_EQ(search.Typed('c'), 3);
  // Only Café (row 5) starts with "CA", and é is upper-cased before comparing, as the row is.
  EXPECT_EQ(search.Typed('a'), 5);
  EXPECT_EQ(search.Typed('f'), 5);
  EXPECT_EQ(search.Typed('\xE9'), 5);  // upper-cased as the row is
  EXPECT_EQ(search.text(), "CAF\xC9");
  search.Clear();
  for (int i = 0; i < 300; ++i) search.Typed('z');
  // 300 letters leave the text at TypeAhead::kMaxLength, so typing past the limit is dropped.
  EXPECT_EQ(search.text().size(), TypeAhead::kMaxLength);
}

TEST(MacroListSpacing, RowHeightsColumnZeroAndCutText) {
  struct {
    int grid, title, digits;
    GridSpacing spacing;
  } const cases[] = {{10, 14, 28, {11, 14, 28}},  // 11
                     {16, 19, 30, {18, 19, 30}},  // 17.6
                     {15, 19, 30, {16, 19, 30}},  // 16.5 to even
                     {25, 30, 40, {28, 30, 40}},  // 27.5 to even
                     {5, 5, 5, {6, 5, 5}}};       // 5.5 to even
  // The row height follows the trailing notes; in these cases the title and digit widths pass
  // through unchanged.
  for (const auto& c : cases) {
    EXPECT_EQ(AdjustGridSpacing(c.grid, c.title, c.digits), c.spacing) << c.grid;
  }
  // FitLength gives the most characters, up to the first argument, whose measured width fits. At 7
  // per character, 5 characters would need 35. It returns 0 when nothing fits or nothing is asked
  // for.
  const auto seven = [](int n) { return 7 * n; };
  EXPECT_EQ(FitLength(10, 30, seven), 4);  // 28 <= 28
  EXPECT_EQ(FitLength(3, 30, seven), 3);
  EXPECT_EQ(FitLength(10, 2, seven), 0);
  EXPECT_EQ(FitLength(0, 30, seven), 0);
}

}  // namespace
}  // namespace quillomat::management
