#pragma once

#include <optional>
#include <string>

namespace quillomat::startup {

// The folder of the files that ship with the program (help pages, the user guide, icons),
// found from the folder of its executable: installed, PREFIX/bin beside PREFIX/share/quillomat;
// in the build folder, the executable beside share/quillomat. The first that holds the help
// contents page wins; empty when neither does.
std::string FindShareDir(const std::string& executable_dir);
// An icon of the program ("quillomat", "quillomat-menu", "quillomat-recording") in the icon
// theme folder beside the share folder: share/icons/hicolor/scalable/apps/NAME.svg.
std::string IconPath(const std::string& share_dir, const std::string& name);
// The folder of the running executable (empty when it cannot be read).
std::string ExecutableDir();

// Starting the program at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart (default
// ~/.config/autostart) + "/quillomat.desktop".
std::string AutostartPath();
std::string AutostartPathIn(const std::string& config_home);
// The entry that starts the program at executable (an absolute path).
std::string AutostartEntry(const std::string& executable);
// Whether the entry is there and not switched off (Hidden=true).
bool AutostartEnabled(const std::string& path);
// Writes the entry (creating its folder) or removes it. On failure, returns why; nothing is
// half written.
std::optional<std::string> SetAutostart(const std::string& path, bool enabled,
                                        const std::string& executable);

}  // namespace quillomat::startup
