/*
 * Holds the state behind the Build Macro Menu dialog. The constructor splits the file's macros
 * into two lists: the working menu, taken from the record being modified, and the available list,
 * which holds every other readable macro that is not system-scoped. The move methods shift numbers
 * between the two lists and keep each list's selected row valid. Row and QuickInfo read a macro
 * through read_ for display. Ok writes the nickname, the icon, the Popup Menu scope, a
 * three-character option string and the item list into the record, and decides whether the tray
 * icons must be remade.
 */
#include "management/menu_builder.h"

#include <algorithm>
#include <filesystem>

#include "activation/scheduler.h"
#include "platform/message_boxes.h"
#include "store/hotkey_catalogue.h"

namespace quillomat::management {
namespace {

std::optional<platform::FormRefusal> NothingSelected() {
  return platform::FormRefusal{platform::kErrorTitle, kNoMacroSelected, ""};
}

}  // namespace

TDoBuildMenu::TDoBuildMenu(store::MacroRecord& record, bool modify, std::string heading,
                           ReadMacroFn read, int count, std::string icons_dir)
    : record_(record),
      modify_(modify),
      heading_(std::move(heading)),
      read_(std::move(read)),
      icons_dir_(std::move(icons_dir)),
      icon_chooser_(icon_scratch_, EditorKind::kHotKey, false, false, icons_dir_) {
  if (modify) {
    shown_.nickname = record.nickname.Get();
    const std::string options = record.trigword.Get();
    shown_.tray = !options.empty() && options[0] == 'Y';
    shown_.show = activation::ShowModeOf(record);
    // The third option character is the icon size; a missing or out-of-range character gives 0, so
    // "YN" gives size 0.
    const char size = options.size() > 2 ? options[2] : ' ';
    shown_.icon_size = size >= '0' && size <= '4' ? size - '0' : 0;
    const std::string icon = record.icon_name.Get();
    std::error_code error;
    // Only an icon naming an existing file in icons_dir_ is kept; otherwise icon_name_ stays
    // "MENU". The error_code overload turns a filesystem failure into "not a file" instead of
    // throwing.
    if (icon != "MENU" && !icon.empty() &&
        std::filesystem::is_regular_file(icons_dir_ + "/" + icon, error)) {
      icon_name_ = icon;
    }
    // Items past the end of the file are dropped.
    for (uint16_t n : record.MenuItems()) {
      if (n >= 1 && n <= count) menu_.push_back(n);
    }
  }
  // Available macros are gathered in macro-number order, which Remove relies on when it puts a
  // number back.
  for (int n = 1; n <= count; ++n) {
    store::MacroRecord other;
    if (!read_(n, other) || other.scope.Get() == store::kScopeSystem) continue;
    if (std::find(menu_.begin(), menu_.end(), n) == menu_.end()) available_.push_back(n);
  }
}

void TDoBuildMenu::SelectAvailable(int row) {
  // Any row outside the list, negative ones included, means no selection (-1).
  available_row_ = row >= 0 && row < static_cast<int>(available_.size()) ? row : -1;
}

void TDoBuildMenu::SelectMenu(int row) {
  menu_row_ = row >= 0 && row < static_cast<int>(menu_.size()) ? row : -1;
}

BuildMenuRow TDoBuildMenu::Row(int number) const {
  BuildMenuRow row;
  row.number = number;
  store::MacroRecord record;
  // A macro that cannot be read still gets a row carrying only its number, with empty columns.
  if (!read_(number, record)) return row;
  row.activation = activation::ActivationText(record);
  row.nickname = record.nickname.Get();
  row.scope = activation::ScopeText(record);
  return row;
}

std::string TDoBuildMenu::QuickInfo(int number) const {
  store::MacroRecord record;
  if (!read_(number, record)) return "";
  const auto kind = static_cast<uint16_t>(record.activation.Get());
  const auto scope = static_cast<uint16_t>(record.scope.Get());
  std::vector<std::string> lines;
  lines.push_back(kind == store::kTimedMacro      ? std::string("Timed Macro")
                  : kind == store::kTrigwordMacro ? "Trigword: " + record.trigword.Get()
                                                  : "Hot Key: " + store::HotKeyName(kind));
  lines.push_back("Name: " + record.nickname.Get());
  if (scope == store::kScopeGlobal) {
    lines.push_back("Scope: GLOBAL");
  } else if (scope == store::kScopePopupMenu) {
    lines.push_back("Scope: Popup Menu");
  } else {
    // Program-specific macros read "Window" as well.
    lines.push_back("Scope: " + record.scope_name.Get() + " \"Window\"" +
                    (record.top_most_only ? " (Top Most Only)" : " (If Active)"));
  }
  lines.push_back(std::string("Active: ") + (record.active ? "Yes" : "No"));
  // "Schdedule" is the box's own spelling.
  if (kind == store::kTimedMacro) lines.push_back("Schdedule: " + activation::GetSched(record));
  // A Popup Menu's text is its list of item numbers, not text to show.
  if (scope != store::kScopePopupMenu) lines.push_back("Macro: " + record.Text().substr(0, 100));
  std::string text;
  // Lines are joined with a blank line between them, none before the first.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n\n") + line;
  return text;
}

BuildMenuButtons TDoBuildMenu::Buttons() const {
  BuildMenuButtons b;
  // All three adding buttons need only a selected available macro; the menu's selection just
  // chooses the place.
  b.add = b.insert_before = b.insert_after = !available_.empty() && available_row_ >= 0;
  b.remove = menu_row_ >= 0;
  b.up = menu_row_ > 0;
  b.down = menu_row_ >= 0 && menu_row_ + 1 < static_cast<int>(menu_.size());
  return b;
}

// Moves the selected available macro into the menu at `at`, clamped to 0..menu size, and selects
// it there.
std::optional<platform::FormRefusal> TDoBuildMenu::MoveToMenu(int at) {
  if (available_row_ < 0) return NothingSelected();
  const int number = available_[available_row_];
  available_.erase(available_.begin() + available_row_);
  at = std::clamp(at, 0, static_cast<int>(menu_.size()));
  menu_.insert(menu_.begin() + at, number);
  menu_row_ = at;
  // The available list keeps its position, or the one before when the last entry went.
  if (available_row_ >= static_cast<int>(available_.size())) --available_row_;
  return std::nullopt;
}

std::optional<platform::FormRefusal> TDoBuildMenu::Add() {
  return MoveToMenu(static_cast<int>(menu_.size()));
}

std::optional<platform::FormRefusal> TDoBuildMenu::InsertBefore() {
  // Without a menu selection the macro goes to the top.
  return MoveToMenu(menu_row_ >= 0 ? menu_row_ : 0);
}

std::optional<platform::FormRefusal> TDoBuildMenu::InsertAfter() {
  // Without a menu selection the macro goes after the first row.
  if (menu_.empty()) return MoveToMenu(0);
  return MoveToMenu(menu_row_ >= 0 ? menu_row_ + 1 : 1);
}

std::optional<platform::FormRefusal> TDoBuildMenu::Remove() {
  if (menu_row_ < 0) return NothingSelected();
  const int number = menu_[menu_row_];
  menu_.erase(menu_.begin() + menu_row_);
  // Back among the available macros in macro-number order.
  const auto at =
      std::find_if(available_.begin(), available_.end(), [number](int n) { return n > number; });
  available_row_ = static_cast<int>(at - available_.begin());
  available_.insert(at, number);
  // The menu keeps its row, or the one before when the last row went; an empty menu gives -1.
  if (menu_row_ >= static_cast<int>(menu_.size())) --menu_row_;
  return std::nullopt;
}

void TDoBuildMenu::Up() {
  if (menu_row_ <= 0) return;
  std::swap(menu_[menu_row_], menu_[menu_row_ - 1]);
  --menu_row_;
}

void TDoBuildMenu::Down() {
  if (menu_row_ < 0 || menu_row_ + 1 >= static_cast<int>(menu_.size())) return;
  std::swap(menu_[menu_row_], menu_[menu_row_ + 1]);
  ++menu_row_;
}

std::string TDoBuildMenu::IconFile() const {
  // The default "MENU" icon has no file, so an empty path is returned.
  return icon_name_ == "MENU" ? std::string() : icons_dir_ + "/" + icon_name_;
}

std::optional<platform::FormRefusal> TDoBuildMenu::ChooseIcon(const std::string& path) {
  auto refusal = icon_chooser_.ChooseIcon(path);
  // A chooser name of "MAIN", or the same name as now, leaves the icon and the tray flag
  // untouched.
  if (icon_chooser_.icon_name() != "MAIN" && icon_chooser_.icon_name() != icon_name_) {
    icon_name_ = icon_chooser_.icon_name();
    tray_changed_ = true;
  }
  return refusal;
}

void TDoBuildMenu::ResetIcon() {
  icon_name_ = "MENU";
  icon_chooser_.ResetIcon();
  tray_changed_ = true;
}

void TDoBuildMenu::Ok(const BuildMenuControls& controls) {
  saved_ = true;
  // A new menu starts active, and a new menu with a tray icon always needs the tray icons made.
  if (!modify_) {
    record_.active = 1;
    if (controls.tray) tray_changed_ = true;
  }
  record_.nickname.Set(controls.nickname.substr(0, MacroHeader::kMaxNickname));
  record_.icon_name.Set(icon_name_);
  record_.scope.Set(store::kScopePopupMenu);
  // The show mode becomes the second option character: text '1', icons '2', anything else '3'.
  const char show = controls.show == activation::MenuShowMode::kText    ? '1'
                    : controls.show == activation::MenuShowMode::kIcons ? '2'
                                                                        : '3';
  const char size = static_cast<char>('0' + std::clamp(controls.icon_size, 0, 4));
  // With the tray on, icons shown and icon size 2, the string is "Y22", the layout the constructor
  // reads back.
  record_.trigword.Set(std::string{controls.tray ? 'Y' : 'N', show, size});
  std::vector<uint16_t> items(menu_.begin(), menu_.end());
  record_.SetMenuItems(items);
  // Compared with the values first shown; for a new menu these are the defaults (empty nickname,
  // no tray).
  if (controls.nickname != shown_.nickname || controls.tray != shown_.tray) tray_changed_ = true;
}

}  // namespace quillomat::management
