// qlx play --dry-run: plays macro text on the simulated desktop and prints what it did, one
// event a line.

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/macro_source.h"
#include "language/macro_text.h"
#include "platform/cp1252.h"
#include "platform/posix/posix_event_loop.h"
#include "platform/posix/posix_locale.h"
#include "platform/posix/posix_named_objects.h"
#include "platform/posix/posix_processes.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_single_instance.h"
#include "platform/sim/sim_event_log.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_playback_forms.h"
#include "platform/x11/alsa_sound.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_windows.h"
#include "player/file_commands.h"
#include "player/null_player_host.h"
#include "player/player.h"
#include "store/macro_record.h"

namespace quillomat::cli {

namespace {

using sim::SimEventLog;

constexpr const char* kUsage =
    "usage: qlx play [--dry-run] [OPTIONS] [--] MACRO-TEXT\n"
    "       qlx play [--dry-run] [OPTIONS] --text-file FILE\n"
    "       qlx play [--dry-run] [OPTIONS] --file FILE.QLX --macro N\n";

constexpr const char* kHelp =
    "\n"
    "Plays macro text into the window that has the focus on the X display in $DISPLAY, or\n"
    "with --dry-run on a simulated desktop, printing each event on its own line.\n"
    "MACRO-TEXT is taken as UTF-8 and played as cp1252; a text file (played as \"<TFILE:\"\n"
    "plays it, a final Ctrl+Z dropped) and a macro file's record are played as their bytes.\n"
    "In a dry run nothing is typed, no program is started and no file is changed; files\n"
    "that the macro reads (\"<TFILE:\", \"<CLIPF:\") are read. On the desktop, text put on\n"
    "the clipboard stays there after qlx has returned, until another program takes it;\n"
    "pause boxes and repeat prompts take their answers from --answer, messages are printed\n"
    "on standard error, and \"<SWAP:\" is ignored (there is no open macro file to switch).\n"
    "\n"
    "options:\n"
    "  --dry-run            play on the simulated desktop\n"
    "  --screen WxH         dry run: the screen size (default 1024x768)\n"
    "  --window TITLE       dry run: a window on the desktop; repeatable, the first is in front\n"
    "  --answer A           how the next pause box or repeat prompt is answered: continue,\n"
    "                       abort, or the text typed into the prompt; repeatable, taken in\n"
    "                       order (when none is left a pause continues, a prompt gets 1)\n"
    "  --now \"YYYY-MM-DD HH:MM:SS\"  dry run: the clock at the start (default 2026-01-05\n"
    "                       09:00:00)\n"
    "\n"
    "dry-run events (TEXT escaped: \\\\ \\r \\n \\t, \\xHH for other bytes outside 0x20..0x7E;\n"
    "\"QUOTED\" is escaped text in double quotes, a quote inside written \\x22):\n"
    "  key 0xVK down|up                    a key event (Windows virtual-key code)\n"
    "  mouse 0xFLAGS X Y DATA              a mouse event (absolute X Y in 0..65535)\n"
    "  wait MS                             a wait, scaled by the speed where it is scaled\n"
    "  clipboard TEXT                      text put on the clipboard\n"
    "  activate \"TITLE\" [refused]          a window brought to the front\n"
    "  window hide|show|minimize|maximize|restore|close \"TITLE\"\n"
    "  window move \"TITLE\" LEFT TOP WIDTH HEIGHT\n"
    "  open \"TARGET\" \"PARAMETERS\"          a program started, or a document or address opened\n"
    "  wave \"FILE\" wait|async               a sound played\n"
    "  bell                                the bell\n"
    "  chdir \"FOLDER\"                      the current folder changed\n"
    "  delete \"FILE\"                       a file deleted\n"
    "  copy \"FROM\" \"TO\"                    a file copied (overwriting)\n"
    "  rename \"FROM\" \"TO\"                  a file moved\n"
    "  swap \"FILE\"                         the open macro file switched\n"
    "  pause TOP LEFT WxH \"CAPTION\" \"MESSAGE\" continue|abort   a pause box and its answer\n"
    "  prompt \"LABEL\" \"ANSWER\" accepted|refused                a repeat prompt's entry\n"
    "  message \"TITLE\" \"TEXT\"              an on-top message\n"
    "  box \"TITLE\" \"TEXT\"                  a message box\n"
    "\n"
    "Playing on the desktop fails with exit code 1 when there is no X display, or it lacks\n"
    "the XTest or XKB extension, and when a program that the macro launches cannot be\n"
    "started. A popup menu of macros is not played: play one of its macros. Ctrl+C, SIGTERM\n"
    "and SIGHUP stop the macro at once, and no key that it holds stays down.\n";

int Usage(const std::string& problem) {
  std::cerr << "qlx play: " << problem << " (qlx play --help)\n";
  return kExitUsage;
}

int Failure(const std::string& problem) {
  std::cerr << "qlx play: " << problem << "\n";
  return kExitFailure;
}

// Reads what the macro asks of the file system without changing anything.
class DryRunFiles : public player::FileCommands {
 public:
  explicit DryRunFiles(SimEventLog& log) : log_(log) {}
  void ChangeDir(const std::string& path) override {
    log_.Add("chdir " + SimEventLog::Quote(path));
  }
  void DeleteFile(const std::string& path) override {
    log_.Add("delete " + SimEventLog::Quote(path));
  }
  void CopyFile(const std::string& from, const std::string& to) override {
    log_.Add("copy " + SimEventLog::Quote(from) + " " + SimEventLog::Quote(to));
  }
  void RenameFile(const std::string& from, const std::string& to) override {
    log_.Add("rename " + SimEventLog::Quote(from) + " " + SimEventLog::Quote(to));
  }
  std::optional<std::string> ReadFile(const std::string& path) override {
    return disk_.ReadFile(path);
  }
  std::string LastReadProblem() const override { return disk_.LastReadProblem(); }

 private:
  SimEventLog& log_;
  player::DiskFileCommands disk_;
};

class DryRunBoxes : public platform::MessageBoxes {
 public:
  explicit DryRunBoxes(SimEventLog& log) : log_(log) {}
  platform::MessageResult Show(const std::string& title, const std::string& text,
                               platform::MessageButtons buttons) override {
    log_.Add("box " + SimEventLog::Quote(title) + " " + SimEventLog::Quote(text));
    return buttons == platform::MessageButtons::kYesNo ||
                   buttons == platform::MessageButtons::kYesNoCancel
               ? platform::MessageResult::kYes
               : platform::MessageResult::kOk;
  }

 private:
  SimEventLog& log_;
};

class DryRunHost : public player::NullPlayerHost {
 public:
  DryRunHost(SimEventLog& log, std::string nickname, uint16_t activation)
      : NullPlayerHost(std::move(nickname), activation), log_(log) {}
  void SwapMacroFile(const std::string& path) override {
    log_.Add("swap " + SimEventLog::Quote(path));
  }

 private:
  SimEventLog& log_;
};

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<platform::ScreenSize> ParseScreen(const std::string& text) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = WholeNumber(text.substr(0, x));
  const auto height = WholeNumber(text.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > 100000 || *height > 100000) {
    return std::nullopt;
  }
  return platform::ScreenSize{*width, *height};
}

std::optional<platform::LocalTime> ParseNow(const std::string& text) {
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto part = [&](size_t pos, size_t n) { return WholeNumber(text.substr(pos, n)); };
  const auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2),
             s = part(17, 2);
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  platform::LocalTime t{*y, *mo, *d, *h, *mi, *s, 0, 0};
  if (*y < 1900 || *mo < 1 || *mo > 12 || *d < 1 || *h > 23 || *mi > 59 || *s > 59) {
    return std::nullopt;
  }
  // Round trip through the day count: a day beyond the month is refused, the weekday found.
  const platform::LocalTime checked = platform::FromDayCount(platform::ToDayCount(t));
  if (checked.day != t.day || checked.month != t.month) return std::nullopt;
  return checked;
}

struct Options {
  bool dry_run = false;
  platform::ScreenSize screen{1024, 768};
  std::vector<std::string> windows;
  std::vector<std::string> answers;
  std::optional<platform::LocalTime> now;
  MacroSourceOptions source;
};

// What a playing macro reports without a main window: messages and boxes on standard error.
class StderrBoxes : public platform::MessageBoxes {
 public:
  platform::MessageResult Show(const std::string& title, const std::string& text,
                               platform::MessageButtons buttons) override {
    std::cerr << "qlx play: " << platform::Cp1252ToUtf8(title) << ": "
              << platform::Cp1252ToUtf8(text) << "\n";
    return buttons == platform::MessageButtons::kYesNo ||
                   buttons == platform::MessageButtons::kYesNoCancel
               ? platform::MessageResult::kYes
               : platform::MessageResult::kOk;
  }
};

// The desktop's shell, noting what could not be started.
class NotingShell : public platform::Shell {
 public:
  bool Open(const std::string& target, const std::string& parameters) override {
    const bool started = shell_.Open(target, parameters);
    if (!started) not_started.push_back(target);
    return started;
  }
  std::vector<std::string> not_started;

 private:
  posix::PosixShell shell_;
};

int PlayOnDesktopUntilDone(const std::string& text, const std::string& nickname,
                           uint16_t activation, const std::vector<std::string>& answers) {
  // No key stays held: Ctrl+C, SIGTERM and SIGHUP let go of the keys that qlx holds and stop
  // the macro at once, and every other signal that ends or stops qlx lets go of them first.
  posix::PosixEventLoop event_loop;
  posix::CaughtTerminationSignals signal_handlers(event_loop.QuitFd(),
                                                  &x11::X11Input::ReleaseFromSignalHandler);
  std::unique_ptr<x11::X11Input> input = x11::X11Input::Open();
  std::unique_ptr<x11::X11Windows> windows = x11::X11Windows::Open();
  std::unique_ptr<x11::X11Clipboard> clipboard = x11::X11Clipboard::Open();
  if (!input || !windows || !clipboard) {
    return Failure("cannot use the X display '" +
                   std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") +
                   "' (is DISPLAY set, with the XTest and XKB extensions?)");
  }
  // What a program killed in the middle of a macro left held down is let go now.
  input->ReleaseLeftoverKeys();
  StderrBoxes boxes;
  posix::PosixProcesses processes;
  NotingShell shell;
  x11::AlsaSound sound;
  posix::PosixNamedObjects named_objects;
  posix::PosixSingleInstance single_instance;
  posix::PosixLocale locale;
  platform::Platform platform{event_loop,    boxes,           *input, *windows,
                              processes,     shell,           sound,  *clipboard,
                              named_objects, single_instance, locale};
  // Pauses and prompts answered as told; what they show goes to standard error.
  SimEventLog log;
  log.SetSink([](const std::string& line) { std::cerr << "qlx play: " << line << '\n'; });
  sim::SimPlaybackForms forms;
  forms.SetLog(&log);
  for (const auto& answer : answers) forms.Answer(answer);
  player::DiskFileCommands files;
  DryRunHost host(log, nickname, activation);
  player::Player player(platform, forms, host, files);
  player.SetTargetWindow(windows->Foreground());
  player.IntoProgram(text);
  input->Flush();
  if (event_loop.QuitRequested()) return kExitFailure;
  // The clipboard must outlive qlx for the program that pastes it.
  clipboard->ServeAfterExit();
  for (const std::string& target : shell.not_started) {
    std::cerr << "qlx play: could not start '" << platform::Cp1252ToUtf8(target) << "'\n";
  }
  return shell.not_started.empty() ? kExitOk : kExitFailure;
}

int PlayOnDesktop(const std::string& text, const std::string& nickname, uint16_t activation,
                  const std::vector<std::string>& answers) {
  // Everything that can hold a key is gone when this returns.
  const int code = PlayOnDesktopUntilDone(text, nickname, activation, answers);
  if (const int signal = posix::TerminationSignal()) {
    const char* name = sigabbrev_np(signal);
    std::cerr << "qlx play: stopped by SIG" << (name ? name : "?") << "\n";
    // Ended as the signal ends a program, so that the shell (or a script's loop) sees it.
    raise(signal);
  }
  return code;
}

// A text file is played as "<TFILE:" plays it: a final Ctrl+Z is dropped.
constexpr MacroSourceRules kSourceRules{&WholeNumber, /*drop_final_ctrl_z=*/true};

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
  Options options;
  bool only_text = false;  // after "--" every argument is macro text
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!only_text && arg == "--") {
      only_text = true;
      continue;
    }
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (!only_text && (arg == "--help" || arg == "-h")) {
      std::cout << kUsage << kHelp;
      return kExitOk;
    }
    if (!only_text && arg == "--dry-run") {
      options.dry_run = true;
    } else if (!only_text &&
               (arg == "--screen" || arg == "--window" || arg == "--answer" || arg == "--now")) {
      const auto v = value();
      if (!v) return Usage(arg + " needs a value");
      if (arg == "--screen") {
        const auto screen = ParseScreen(*v);
        if (!screen) return Usage("--screen takes WIDTHxHEIGHT in pixels, got '" + *v + "'");
        options.screen = *screen;
      } else if (arg == "--window") {
        options.windows.push_back(platform::Utf8ToCp1252(*v));
      } else if (arg == "--answer") {
        options.answers.push_back(platform::Utf8ToCp1252(*v));
      } else {
        options.now = ParseNow(*v);
        if (!options.now) return Usage("--now takes \"YYYY-MM-DD HH:MM:SS\", got '" + *v + "'");
      }
    } else if (const auto problem =
                   TakeMacroSourceArg(args, i, only_text, kSourceRules, options.source)) {
      return Usage(*problem);
    }
  }
  if (const auto problem = MacroSourceProblem(options.source)) return Usage(*problem);
  if (!options.dry_run && (!options.windows.empty() || options.now)) {
    return Usage("--window and --now belong to a dry run");
  }

  MacroSourceText read = ReadMacroSource(options.source, kSourceRules);
  if (!read.failure.empty()) return Failure(read.failure);
  std::string text = std::move(read.text);
  std::string nickname;
  uint16_t activation = store::kTrigwordMacro;
  if (read.record) {
    const store::MacroRecord& record = *read.record;
    const int n = *options.source.macro_number;
    if (record.scope.Get() == store::kScopePopupMenu) {
      // Its text is the menu's list of macro numbers, not keys to type.
      std::string items;
      for (const uint16_t item : record.MenuItems()) {
        items += (items.empty() ? "" : ", ") + std::to_string(item);
      }
      return Failure("macro " + std::to_string(n) + " of '" + *options.source.macro_file +
                     "' is a popup menu" +
                     (items.empty() ? std::string(" without items") : " of macros " + items) +
                     "; qlx plays macro text, not menus" +
                     (items.empty() ? "" : ": play one of its macros"));
    }
    nickname = record.nickname.Get();
    activation = static_cast<uint16_t>(record.activation.Get());
  }
  if (language::CutToMacroLimit(text)) {
    std::cerr << "qlx play: the macro text is longer than 5000 characters; playing the first "
                 "5000\n";
  }

  if (!options.dry_run) return PlayOnDesktop(text, nickname, activation, options.answers);

  SimEventLog log;
  log.SetSink([](const std::string& line) { std::cout << line << '\n'; });
  sim::SimPlatform sim;
  sim.input.SetScreen(options.screen);
  if (options.now) sim.event_loop.SetNow(*options.now);
  for (auto it = options.windows.rbegin(); it != options.windows.rend(); ++it) {
    sim.windows.Open(*it);
  }
  sim.input.SetLog(&log);
  sim.windows.SetLog(&log);
  sim.shell.SetLog(&log);
  sim.sound.SetLog(&log);
  sim.clipboard.SetLog(&log);
  DryRunBoxes boxes(log);
  platform::Platform view = sim.View();
  platform::Platform platform{view.event_loop,      boxes,          view.input,
                              view.windows,         view.processes, view.shell,
                              view.sound,           view.clipboard, view.named_objects,
                              view.single_instance, view.locale};
  sim::SimPlaybackForms forms;
  forms.SetLog(&log);
  for (const auto& answer : options.answers) forms.Answer(answer);
  DryRunFiles files(log);
  DryRunHost host(log, nickname, activation);
  player::Player player(platform, forms, host, files);
  player.SetWaitObserver(
      [&log](double ms) { log.Add("wait " + std::to_string(std::llround(ms))); });
  player.SetTargetWindow(sim.windows.Foreground());
  player.IntoProgram(text);
  std::cout.flush();
  return std::cout ? kExitOk : kExitFailure;
}

}  // namespace quillomat::cli
