#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_boxes.h"
#include "platform/shell.h"

namespace quillomat::management {

// One help keyword: the page of the help folder that explains it and the anchor on that page.
struct HelpTopic {
  std::string_view keyword;
  std::string_view page;
  std::string_view anchor;
};

// Every keyword that a Help button or a menu item of the program opens the help at.
std::span<const HelpTopic> HelpTopics();
inline constexpr std::string_view kHelpContents = "Contents";
// The topic of a keyword (in any case), or nullptr when the help has none.
const HelpTopic* FindHelpTopic(std::string_view keyword);

// A file: address for a path (absolute), with everything but unreserved characters and "/"
// percent-encoded, so the address never holds a blank or a quote.
std::string FileAddress(std::string_view path);

// What starts the browser for an address: the program (the first word, which quotes may
// enclose) and its parameters (split as a shell would). $BROWSER is a ":"-separated list of
// commands tried in order; "%s" in one stands for the address, which is appended when there is
// none; "%%" is a "%".
struct BrowserCommand {
  std::string program;
  std::string parameters;
};
std::vector<BrowserCommand> BrowserCommands(std::string_view browser_env, std::string_view address);

inline constexpr char kUserGuideFile[] = "quillomat-guide.pdf";
inline constexpr char kUserGuideNoticeTitle[] = "User Manual Notice";
inline constexpr char kUserGuideNotice[] =
    "The Tutorial / User Guide is a PDF document: it opens in your PDF reader (any reader "
    "of PDF 1.4 or later will do).\n\nIt holds the same text as the help pages, which can "
    "also be read in your web browser through Help > Contents.";
inline constexpr char kUserGuideMissing[] =
    "The Tutorial / User Manual could not be located.  Please make sure that it was installed.";
// When the desktop has no program to show an address or a document (the path follows).
inline constexpr char kNoBrowser[] = "No web browser could be started to show the help at ";
inline constexpr char kNoViewer[] = "No program could be started to show the user guide ";
inline constexpr char kLocatorFailed[] = "The Mouse Locator could not be started: ";
inline constexpr char kLocatorProgram[] = "quillomat-locator";
// The locator's argument: the token its Copy button starts with ("MMS": the screen one).
inline constexpr char kLocatorArgument[] = "MMS";

// Where the program's own files are: the shared folder (help, guide, icons) and the folder of
// its executables (the mouse locator).
struct DesktopFiles {
  std::string share_dir;
  std::string program_dir;
  std::string browser_env;     // $BROWSER
  std::string autostart_path;  // the XDG autostart entry (startup::AutostartPath())
  std::string executable;      // the program itself, which the autostart entry starts
};

// The Help menu, the Help buttons and the mouse locator, opened through the desktop.
class DesktopHelp {
 public:
  DesktopHelp(platform::Shell& shell, platform::MessageBoxes& boxes, DesktopFiles files)
      : shell_(shell), boxes_(boxes), files_(std::move(files)) {}

  std::string HelpDir() const { return files_.share_dir + "/help"; }
  const DesktopFiles& files() const { return files_; }
  std::string UserGuidePath() const { return files_.share_dir + "/" + kUserGuideFile; }
  // The address of a keyword's page and anchor; the contents for an unknown keyword.
  std::string HelpAddress(std::string_view keyword) const;
  // "&Contents", the tray's "&Help" and every Help button: the page at the keyword's anchor in
  // the browser. False (after a message) when no browser could be started.
  bool OpenHelp(std::string_view keyword);
  // "&Tutorial / User Guide": the notice; on "&Ok" the guide in the desktop's PDF reader, or the
  // message that it is missing.
  void ShowUserGuide();
  // "Mouse &Locator": starts the locator beside the program. False (after a message) when it
  // could not start.
  bool StartMouseLocator();
  // The Options menu's "Start at &Login": whether the autostart entry is there, and writing or
  // removing it (a failure is shown and changes nothing).
  bool StartsAtLogin() const;
  void SetStartAtLogin(bool on);

 private:
  platform::Shell& shell_;
  platform::MessageBoxes& boxes_;
  DesktopFiles files_;
};

}  // namespace quillomat::management
