/*
 * Turns help keywords into file: addresses of pages in the help folder and opens them through the
 * desktop shell. HelpAddress looks the keyword up in a fixed topic table, ignoring case, and falls
 * back to the contents entry. OpenHelp then tries each $BROWSER command in order before asking the
 * shell to open the address itself. The same shell and message boxes serve the user guide, the
 * mouse locator and the autostart setting, and each failure is shown in a message box.
 */
#include "management/desktop_help.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "startup/desktop_files.h"

namespace quillomat::management {

namespace {

// Each dialog's keyword is its name, as its Help button gives it.
constexpr std::array<HelpTopic, 51> kTopics{{
    {kHelpContents, "index.html", "contents"},
    {"Main Window", "main-window.html", "main-window"},
    {"Quick Info", "main-window.html", "quick-info"},
    {"Sort Order", "main-window.html", "sort-order"},
    {"Appearance", "main-window.html", "appearance"},
    {"Keyboard Remapper", "main-window.html", "keyboard-remapper"},
    {"Network Considerations", "main-window.html", "network-considerations"},
    {"About", "main-window.html", "about"},
    {"Start at Login", "main-window.html", "start-at-login"},
    {"User Guide", "main-window.html", "user-guide"},
    {"Capture Defaults", "capture.html", "capture-defaults"},
    {"Capture Macro", "capture.html", "capture-macro"},
    {"Capture Complete", "capture.html", "capture-complete"},
    {"Set Schedule", "scheduler.html", "set-schedule"},
    {"Scheduler Alarm", "scheduler.html", "scheduler-alarm"},
    {"Scheduler Frequency", "scheduler.html", "scheduler-frequency"},
    {"Trigword Options", "trigwords.html", "trigword-options"},
    {"Macro Pause", "playing.html", "macro-pause"},
    {"Macro Repeat", "playing.html", "macro-repeat"},
    {"Choose A Macro", "playing.html", "choose-a-macro"},
    {"Mouse Locator", "locator.html", "mouse-locator"},
    {"Mouse Commands", "commands.html", "mouse-commands"},
    {"Size or Position", "commands.html", "size-or-position"},
    {"System Commands", "commands.html", "system-commands"},
    {"Activating Windows", "commands.html", "activating-windows"},
    {"Delays", "commands.html", "delays"},
    {"Repeat Options", "commands.html", "repeat-options"},
    {"Keyboard and Mouse Speed", "commands.html", "keyboard-and-mouse-speed"},
    {"Keys Up Or Down", "commands.html", "keys-up-or-down"},
    {"Clipboard Options", "commands.html", "clipboard-options"},
    {"Set Sound", "commands.html", "set-sound"},
    {"Swap Macro File", "commands.html", "swap-macro-file"},
    {"Insert Text File", "commands.html", "insert-text-file"},
    {"Remarks", "commands.html", "remarks"},
    {"Web Site URL", "commands.html", "web-site-url"},
    {"Web FTP", "commands.html", "web-ftp"},
    {"File Commands", "commands.html", "file-commands"},
    {"Date Format", "commands.html", "date-format"},
    {"Time Format", "commands.html", "time-format"},
    {"Modify Hot Key", "editing.html", "modify-hot-key"},
    {"Scripting Editor", "editing.html", "scripting-editor"},
    {"Command Wizard", "editing.html", "command-wizard"},
    {"Text Insertion", "editing.html", "text-insertion"},
    {"Set Window Title", "editing.html", "set-window-title"},
    {"Set Program Name", "editing.html", "set-program-name"},
    {"System Hot Keys", "editing.html", "system-hot-keys"},
    {"Copy Macro", "editing.html", "copy-macro"},
    {"Move Macro", "editing.html", "move-macro"},
    {"Build Macro Menu", "editing.html", "build-macro-menu"},
    {"Export Macros", "import-export.html", "export-macros"},
    {"Import Macros", "import-export.html", "import-macros"},
}};

// Lengths are compared first, so std::equal never reads past b. Characters go through unsigned
// char because std::tolower is undefined for negative values other than EOF.
bool SameKeyword(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Only an existing regular file counts; a directory or a failed stat gives false.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

// A linear scan that returns the first match, so the table's order decides between keywords that
// differ only in case.
const HelpTopic* FindHelpTopic(std::string_view keyword) {
  for (const HelpTopic& topic : kTopics) {
    if (SameKeyword(topic.keyword, keyword)) return &topic;
  }
  return nullptr;
}

std::string FileAddress(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (const char c : path) {
    // Each byte outside the kept set becomes '%' plus two uppercase hex digits from its high and
    // low nibble; a blank (0x20) becomes "%20".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      address += c;
    } else {
      address += '%';
      address += kHex[u >> 4];
      address += kHex[u & 15];
    }
  }
  return address;
}

std::vector<BrowserCommand> BrowserCommands(std::string_view browser_env,
                                            std::string_view address) {
  std::vector<BrowserCommand> commands;
  size_t start = 0;
  // Uses <= so that the piece after the last ':' is still read. For "a:b" (size 3), the entries
  // are "a" (start becomes 2) and then "b" (start becomes 4, ending the loop). An empty value
  // yields one empty entry, which is skipped.
  while (start <= browser_env.size()) {
    const size_t end = std::min(browser_env.find(':', start), browser_env.size());
    std::string_view entry = browser_env.substr(start, end - start);
    // start moves past the colon before the trimming and the continue below, so an empty entry
    // cannot stall the loop.
    start = end + 1;
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry.empty()) continue;
    std::string line;
    bool placed = false;
    for (size_t i = 0; i < entry.size(); ++i) {
      if (entry[i] == '%' && i + 1 < entry.size() && entry[i + 1] == 's') {
        line += address;
        placed = true;
        ++i;
      } else if (entry[i] == '%' && i + 1 < entry.size() && entry[i + 1] == '%') {
        line += '%';
        ++i;
      } else {
        line += entry[i];
      }
    }
    if (!placed) line += " " + std::string(address);
    // The program is the first word, which may be quoted to hold blanks; the shell splits the
    // rest.
    BrowserCommand command;
    size_t rest = 0;
    // A quoted program runs to the matching quote. With no closing quote, the rest of the line
    // becomes the program and the parameters are empty.
    if (line[0] == '"' || line[0] == '\'') {
      const size_t close = line.find(line[0], 1);
      command.program = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      rest = close == std::string::npos ? line.size() : close + 1;
    } else {
      // An unquoted program ends at the first blank, or is the whole line when there is none.
      rest = std::min(line.find(' '), line.size());
      command.program = line.substr(0, rest);
    }
    while (rest < line.size() && line[rest] == ' ') ++rest;
    // The parameters stay one string, with leading blanks removed, for the shell to split.
    command.parameters = line.substr(rest);
    commands.push_back(std::move(command));
  }
  return commands;
}

std::string DesktopHelp::HelpAddress(std::string_view keyword) const {
  const HelpTopic* topic = FindHelpTopic(keyword);
  // An unknown keyword falls back to kTopics[0], the contents page.
  if (!topic) topic = &kTopics[0];
  // Only the path is percent-encoded; '#' and the anchor are added afterwards so they act as the
  // fragment.
  return FileAddress(HelpDir() + "/" + std::string(topic->page)) + "#" + std::string(topic->anchor);
}

bool DesktopHelp::OpenHelp(std::string_view keyword) {
  const std::string address = HelpAddress(keyword);
  for (const BrowserCommand& command : BrowserCommands(files_.browser_env, address)) {
    if (shell_.Open(command.program, command.parameters)) return true;
  }
  // When every $BROWSER command fails, or none is set, the address itself goes to the shell, and
  // the desktop picks the program.
  if (shell_.Open(address, "")) return true;
  boxes_.Show(platform::kErrorTitle, kNoBrowser + address);
  return false;
}

void DesktopHelp::ShowUserGuide() {
  // Any answer but Ok, including Cancel, ends here without looking for the file.
  if (boxes_.Show(kUserGuideNoticeTitle, kUserGuideNotice, platform::MessageButtons::kOkCancel) !=
      platform::MessageResult::kOk) {
    return;
  }
  const std::string guide = UserGuidePath();
  // The file is checked first, so a missing guide gets its own message rather than the no-viewer
  // one.
  if (!IsRegularFile(guide)) {
    boxes_.Show(platform::kErrorTitle, kUserGuideMissing);
  } else if (!shell_.Open(guide, "")) {
    boxes_.Show(platform::kErrorTitle, kNoViewer + guide);
  }
}

bool DesktopHelp::StartMouseLocator() {
  // The locator is started from the executables' folder, and the failure message names the full
  // path that was tried.
  const std::string program = files_.program_dir + "/" + kLocatorProgram;
  if (shell_.Open(program, kLocatorArgument)) return true;
  boxes_.Show(platform::kErrorTitle, kLocatorFailed + program);
  return false;
}

bool DesktopHelp::StartsAtLogin() const { return startup::AutostartEnabled(files_.autostart_path); }

void DesktopHelp::SetStartAtLogin(bool on) {
  // SetAutostart yields an error text only on failure; on success nothing is shown.
  if (const auto error = startup::SetAutostart(files_.autostart_path, on, files_.executable)) {
    boxes_.Show(platform::kErrorTitle,
                std::string(on ? "Quillomat cannot be set to start at login: "
                               : "Quillomat cannot be kept from starting at login: ") +
                    *error);
  }
}

}  // namespace quillomat::management
