// Help, the user guide, the mouse locator's start and the autostart entry: the keyword table
// against the help pages, the addresses and browser commands, a stand-in browser that records
// what it was given, and the files found from an installed and a build layout.

#include "management/desktop_help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/posix/posix_shell.h"
#include "platform/sim/sim_platform.h"
#include "startup/desktop_files.h"

namespace quillomat {
namespace {

namespace fs = std::filesystem;
using management::DesktopFiles;
using management::DesktopHelp;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
  if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/desk_help_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every keyword resolves to a page of the help folder that holds its anchor, and no two
// keywords share one; the contents is the first.
TEST(HelpTopics, EveryKeywordHasItsAnchorInThePages) {
  std::set<std::string> anchors_seen;
  ASSERT_FALSE(management::HelpTopics().empty());
  EXPECT_EQ(management::HelpTopics()[0].keyword, management::kHelpContents);
  for (const auto& topic : management::HelpTopics()) {
    const fs::path page = fs::path(HELP_DIR) / std::string(topic.page);
    const std::string html = ReadFile(page);
    ASSERT_FALSE(html.empty()) << topic.keyword << ": no page " << page;
    const std::regex anchor("id=\"" + std::string(topic.anchor) + "\"");
    EXPECT_TRUE(std::regex_search(html, anchor))
        << topic.keyword << ": no id=\"" << topic.anchor << "\" in " << topic.page;
    EXPECT_TRUE(
        anchors_seen.insert(std::string(topic.page) + "#" + std::string(topic.anchor)).second)
        << topic.keyword << " shares its anchor";
    EXPECT_EQ(management::FindHelpTopic(topic.keyword), &topic);
  }
}

// Every page of the help is reachable from the contents, so the user guide (made from the
// contents and what it links to) holds them all; every link within the help lands on an anchor.
TEST(HelpTopics, ContentsLinksEveryPageAndLinksLand) {
  const std::string contents = ReadFile(fs::path(HELP_DIR) / "index.html");
  for (const auto& entry : fs::directory_iterator(HELP_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".html" || name == "index.html") continue;
    EXPECT_NE(contents.find("href=\"" + name), std::string::npos)
        << name << " is not in the contents";
    const std::string html = ReadFile(entry.path());
    const std::regex link("href=\"([a-z0-9-]+\\.html)?#([a-z0-9-]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
         it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1].matched ? (*it)[1].str() : name;
      EXPECT_NE(ReadFile(fs::path(HELP_DIR) / target).find("id=\"" + (*it)[2].str() + "\""),
                std::string::npos)
          << name << " links to " << target << "#" << (*it)[2] << ", which is not there";
    }
  }
}

TEST(HelpTopics, KeywordsMatchInAnyCaseAndUnknownOnesOpenTheContents) {
  ASSERT_NE(management::FindHelpTopic("sort order"), nullptr);
  EXPECT_EQ(management::FindHelpTopic("sort order")->anchor, "sort-order");
  EXPECT_EQ(management::FindHelpTopic("Sort"), nullptr);
  sim::SimPlatform sim;
  DesktopHelp help(sim.shell, sim.message_boxes, {"/opt/q share/quillomat", "", "", "", ""});
  EXPECT_EQ(help.HelpAddress("No Such Dialog"),
            "file:///opt/q%20share/quillomat/help/index.html#contents");
}

TEST(FileAddress, EncodesEverythingAShellOrABrowserWouldRead) {
  EXPECT_EQ(management::FileAddress("/usr/share/quillomat/help/index.html"),
            "file:///usr/share/quillomat/help/index.html");
  EXPECT_EQ(management::FileAddress("/home/a b/\"q\"#1%/\xC3\xA9"),
            "file:///home/a%20b/%22q%22%231%25/%C3%A9");
}

TEST(BrowserCommands, FollowBrowserVariableRules) {
  struct Case {
    const char* browser;
    std::vector<std::pair<std::string, std::string>> commands;
  };
  const Case cases[] = {
      {"", {}},
      {"firefox", {{"firefox", "URL"}}},
      {"firefox --new-window", {{"firefox", "--new-window URL"}}},
      {"lynx -dump %s:w3m", {{"lynx", "-dump URL"}, {"w3m", "URL"}}},
      {"echo 100%% %s", {{"echo", "100% URL"}}},
      {" : links ", {{"links", "URL"}}},
      {"'/opt/my browser/run' --new %s", {{"/opt/my browser/run", "--new URL"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& command : management::BrowserCommands(c.browser, "URL")) {
      got.emplace_back(command.program, command.parameters);
    }
    EXPECT_EQ(got, c.commands) << "BROWSER=" << c.browser;
  }
}

// The help opens in the first browser of $BROWSER that starts, else through xdg-open; when
// nothing starts the user is told.
TEST(DesktopHelp, OpensTheKeywordsPageInTheBrowser) {
  sim::SimPlatform sim;
  DesktopHelp help(sim.shell, sim.message_boxes, {"/usr/share/quillomat", "/usr/bin", "", "", ""});
  EXPECT_TRUE(help.OpenHelp("Sort Order"));
  ASSERT_EQ(sim.shell.opened().size(), 1u);
  EXPECT_EQ(sim.shell.opened()[0].target,
            "file:///usr/share/quillomat/help/main-window.html#sort-order");

  DesktopHelp with_browser(sim.shell, sim.message_boxes,
                           {"/usr/share/quillomat", "/usr/bin", "mybrowser -x", "", ""});
  EXPECT_TRUE(with_browser.OpenHelp(management::kHelpContents));
  ASSERT_EQ(sim.shell.opened().size(), 2u);
  EXPECT_EQ(sim.shell.opened()[1].target, "mybrowser");
  EXPECT_EQ(sim.shell.opened()[1].parameters,
            "-x file:///usr/share/quillomat/help/index.html#contents");

  sim.shell.SetFails(true);
  EXPECT_FALSE(with_browser.OpenHelp("Capture Defaults"));
  ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim.message_boxes.shown()[0].title, "Error");
  EXPECT_NE(sim.message_boxes.shown()[0].text.find("capture.html#capture-defaults"),
            std::string::npos);
}

// A real start of a stand-in browser through $BROWSER: it receives the address with its
// anchor as one argument, even with a blank in the path.
TEST(DesktopHelp, StandInBrowserReceivesTheAddress) {
  TempDir dir;
  const fs::path record = dir.path() / "opened";
  const fs::path browser = dir.path() / "stand in" / "browser";
  WriteFile(browser,
            "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" > \"" + record.string() + ".tmp\"\nmv \"" +
                record.string() + ".tmp\" \"" + record.string() + "\"\n",
            true);
  posix::PosixShell shell;
  sim::SimPlatform sim;
  const std::string share = (dir.path() / "my share").string();
  DesktopHelp help(shell, sim.message_boxes,
                   {share, "", "\"" + browser.string() + "\" %s", "", ""});
  ASSERT_TRUE(help.OpenHelp("Trigword Options"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadFile(record),
            "1:" + management::FileAddress(share) + "/help/trigwords.html#trigword-options\n");
  EXPECT_TRUE(sim.message_boxes.shown().empty());
}

TEST(DesktopHelp, UserGuideNoticeThenTheGuideOrItsError) {
  TempDir dir;
  sim::SimPlatform sim;
  DesktopHelp help(sim.shell, sim.message_boxes, {dir.path().string(), "", "", "", ""});
  // "&Cancel" on the notice: nothing opens.
  sim.message_boxes.Answer(platform::MessageResult::kCancel);
  help.ShowUserGuide();
  ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim.message_boxes.shown()[0].title, "User Manual Notice");
  EXPECT_EQ(sim.message_boxes.shown()[0].buttons, platform::MessageButtons::kOkCancel);
  EXPECT_TRUE(sim.shell.opened().empty());
  // "&Ok" without the guide: the error.
  sim.message_boxes.Clear();
  help.ShowUserGuide();
  ASSERT_EQ(sim.message_boxes.shown().size(), 2u);
  EXPECT_EQ(sim.message_boxes.shown()[1].title, "Error");
  EXPECT_EQ(sim.message_boxes.shown()[1].text,
            "The Tutorial / User Manual could not be located.  Please make sure that it was "
            "installed.");
  EXPECT_TRUE(sim.shell.opened().empty());
  // A folder in the guide's place is no guide either.
  fs::create_directories(help.UserGuidePath());
  sim.message_boxes.Clear();
  help.ShowUserGuide();
  EXPECT_EQ(sim.message_boxes.shown().back().text, management::kUserGuideMissing);
  fs::remove(help.UserGuidePath());
  // "&Ok" with the guide: the desktop opens it.
  WriteFile(help.UserGuidePath(), "%PDF-1.4\n");
  sim.message_boxes.Clear();
  help.ShowUserGuide();
  EXPECT_EQ(sim.message_boxes.shown().size(), 1u);
  ASSERT_EQ(sim.shell.opened().size(), 1u);
  EXPECT_EQ(sim.shell.opened()[0].target, (dir.path() / "quillomat-guide.pdf").string());
  // A guide that nothing can show is reported, never passed over in silence.
  sim.shell.SetFails(true);
  sim.message_boxes.Clear();
  help.ShowUserGuide();
  ASSERT_EQ(sim.message_boxes.shown().size(), 2u);
  EXPECT_EQ(sim.message_boxes.shown()[1].text, management::kNoViewer + help.UserGuidePath());
}

TEST(DesktopHelp, MouseLocatorStartsBesideTheProgram) {
  sim::SimPlatform sim;
  DesktopHelp help(sim.shell, sim.message_boxes, {"", "/opt/q/bin", "", "", ""});
  EXPECT_TRUE(help.StartMouseLocator());
  ASSERT_EQ(sim.shell.opened().size(), 1u);
  EXPECT_EQ(sim.shell.opened()[0].target, "/opt/q/bin/quillomat-locator");
  EXPECT_EQ(sim.shell.opened()[0].parameters, "MMS");
  sim.shell.SetFails(true);
  EXPECT_FALSE(help.StartMouseLocator());
  ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim.message_boxes.shown()[0].title, "Error");
}

// Installed (PREFIX/bin beside PREFIX/share/quillomat) and in the build folder (the
// executable beside share/quillomat); a folder without the help is no share folder.
TEST(ShareDir, FoundInstalledAndInTheBuildFolder) {
  TempDir prefix;
  const fs::path bin = prefix.path() / "bin";
  fs::create_directories(bin);
  EXPECT_EQ(startup::FindShareDir(bin.string()), "");
  fs::create_directories(prefix.path() / "share/quillomat/help/index.html");  // a folder
  EXPECT_EQ(startup::FindShareDir(bin.string()), "");
  fs::remove(prefix.path() / "share/quillomat/help/index.html");
  WriteFile(prefix.path() / "share/quillomat/help/index.html", "<html></html>");
  EXPECT_EQ(startup::FindShareDir(bin.string()), (prefix.path() / "share/quillomat").string());
  EXPECT_EQ(startup::FindShareDir(bin.string() + "/"),
            (prefix.path() / "share/quillomat").string());

  TempDir build;
  WriteFile(build.path() / "share/quillomat/help/index.html", "<html></html>");
  EXPECT_EQ(startup::FindShareDir(build.path().string()),
            (build.path() / "share/quillomat").string());
  EXPECT_EQ(startup::FindShareDir(""), "");
  // The icons stand in the icon theme's folder beside it, in both layouts.
  EXPECT_EQ(startup::IconPath((prefix.path() / "share/quillomat").string(), "quillomat-menu"),
            (prefix.path() / "share/icons/hicolor/scalable/apps/quillomat-menu.svg").string());
  EXPECT_EQ(startup::IconPath("", "quillomat"), "");
}

TEST(Autostart, EntryWrittenReadAndRemoved) {
  TempDir config;
  const std::string path = startup::AutostartPathIn(config.path().string());
  EXPECT_EQ(path, config.path().string() + "/autostart/quillomat.desktop");
  EXPECT_FALSE(startup::AutostartEnabled(path));
  // The folder is made; the entry starts the program by its absolute path.
  EXPECT_EQ(startup::SetAutostart(path, true, "/opt/my apps/bin/quillomat"), std::nullopt);
  EXPECT_TRUE(startup::AutostartEnabled(path));
  const std::string entry = ReadFile(path);
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  EXPECT_NE(entry.find("\nExec=\"/opt/my apps/bin/quillomat\"\n"), std::string::npos);
  // Written again: still one entry, nothing left beside it.
  EXPECT_EQ(startup::SetAutostart(path, true, "/usr/bin/quillomat"), std::nullopt);
  EXPECT_NE(ReadFile(path).find("\nExec=/usr/bin/quillomat\n"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(config.path() / "autostart"), {}), 1);
  // Removed, and removing again is no error.
  EXPECT_EQ(startup::SetAutostart(path, false, ""), std::nullopt);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(startup::SetAutostart(path, false, ""), std::nullopt);
  // An entry the desktop switched off counts as off.
  WriteFile(path, "[Desktop Entry]\nType=Application\nExec=quillomat\nHidden=true\n");
  EXPECT_FALSE(startup::AutostartEnabled(path));
}

TEST(Autostart, ExecLineQuotesWhatTheDesktopWouldRead) {
  struct Case {
    const char* executable;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/bin/quillomat", "Exec=/usr/bin/quillomat"},
      {"/a b/quillomat", "Exec=\"/a b/quillomat\""},
      {"/a$b/q\"x", "Exec=\"/a\\$b/q\\\"x\""},
      {"/100%/quillomat", "Exec=/100%%/quillomat"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(startup::AutostartEntry(c.executable).find(std::string("\n") + c.exec + "\n"),
              std::string::npos)
        << c.executable << "\n"
        << startup::AutostartEntry(c.executable);
  }
}

// A failed write says why and leaves no entry; the menu's toggle shows it.
TEST(Autostart, FailureIsReportedAndLeavesNothing) {
  TempDir config;
  WriteFile(config.path() / "autostart", "a file where the folder should be");
  const std::string path = startup::AutostartPathIn(config.path().string());
  const auto error = startup::SetAutostart(path, true, "/usr/bin/quillomat");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(path), std::string::npos) << *error;
  EXPECT_FALSE(startup::AutostartEnabled(path));

  sim::SimPlatform sim;
  DesktopHelp help(sim.shell, sim.message_boxes, {"", "", "", path, "/usr/bin/quillomat"});
  help.SetStartAtLogin(true);
  EXPECT_FALSE(help.StartsAtLogin());
  ASSERT_EQ(sim.message_boxes.shown().size(), 1u);
  EXPECT_EQ(sim.message_boxes.shown()[0].title, "Error");
}

TEST(Autostart, ToggleThroughTheMenuLogic) {
  TempDir config;
  sim::SimPlatform sim;
  const std::string path = startup::AutostartPathIn(config.path().string());
  DesktopHelp help(sim.shell, sim.message_boxes, {"", "", "", path, "/usr/bin/quillomat"});
  EXPECT_FALSE(help.StartsAtLogin());
  help.SetStartAtLogin(true);
  EXPECT_TRUE(help.StartsAtLogin());
  help.SetStartAtLogin(false);
  EXPECT_FALSE(help.StartsAtLogin());
  EXPECT_TRUE(sim.message_boxes.shown().empty());
}

}  // namespace
}  // namespace quillomat
