#pragma once

// The macro tray icons: a Popup Menu macro whose options ask for it gets an icon of its own in
// the notification area; a right-click on it shows that menu.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "activation/popup_menu.h"
#include "store/macro_record.h"

namespace quillomat::management {

inline constexpr int kMaxMacroTrayIcons = 15;
inline constexpr size_t kTrayToolTipLength = 63;

struct MacroTrayIcon {
  int number = 0;  // the macro, and the icon's identifier
  // kMenu: the default menu picture; kFile: icon_file (the menu picture when it cannot be read).
  activation::MenuIconKind icon = activation::MenuIconKind::kMenu;
  std::string icon_file;
  std::string tool_tip;  // cp1252

  bool operator==(const MacroTrayIcon&) const = default;
};

// The icons for a file of `count` macros, in file order: each Popup Menu macro whose first
// option character is "Y", at most kMaxMacroTrayIcons. scope_of is the index's copy of a
// macro's scope (only those macros' records are read); icons_dir holds the icon files, exists
// says whether one is there.
std::vector<MacroTrayIcon> MacroTrayIcons(int count, const std::function<uint16_t(int)>& scope_of,
                                          const activation::ReadMacroFn& read,
                                          const std::string& icons_dir,
                                          const std::function<bool(const std::string&)>& exists);

}  // namespace quillomat::management
