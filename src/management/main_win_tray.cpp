/*
 * Builds the tray icons for popup-menu macros whose trigword starts with 'Y'. It scans macro
 * numbers 1 to count in order and stops once kMaxMacroTrayIcons are collected. Each icon keeps its
 * macro number, a clipped nickname as tooltip, and a custom icon file only when that file exists.
 */
#include "management/main_win_tray.h"

#include <utility>

namespace quillomat::management {

std::vector<MacroTrayIcon> MacroTrayIcons(int count, const std::function<uint16_t(int)>& scope_of,
                                          const activation::ReadMacroFn& read,
                                          const std::string& icons_dir,
                                          const std::function<bool(const std::string&)>& exists) {
  std::vector<MacroTrayIcon> icons;
  store::MacroRecord record;
  for (int n = 1; n <= count && static_cast<int>(icons.size()) < kMaxMacroTrayIcons; ++n) {
    // The scope lookup filters first, so only candidates are read, and the record's own scope is
    // then checked again.
    if (scope_of(n) != store::kScopePopupMenu || !read(n, record)) continue;
    if (record.scope.Get() != store::kScopePopupMenu || !record.trigword.Get().starts_with('Y')) {
      continue;
    }
    MacroTrayIcon icon;
    icon.number = n;
    icon.tool_tip = record.nickname.Get().substr(0, kTrayToolTipLength);
    const std::string name = record.icon_name.Get();
    // An icon file that has gone shows the menu picture, without a message.
    if (name != "MENU" && !name.empty() && exists(icons_dir + "/" + name)) {
      icon.icon = activation::MenuIconKind::kFile;
      icon.icon_file = icons_dir + "/" + name;
    }
    icons.push_back(std::move(icon));
  }
  return icons;
}

}  // namespace quillomat::management
