// quillomat: the resident program.

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "management/desktop_help.h"
#include "management/main_win.h"
#include "platform/posix/posix_locale.h"
#include "platform/posix/posix_named_objects.h"
#include "platform/posix/posix_processes.h"
#include "platform/posix/posix_record_locks.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_single_instance.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/unavailable.h"
#include "platform/x11/alsa_sound.h"
#include "platform/x11/x11_hook_library.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_keyboard_remap.h"
#include "platform/x11/x11_windows.h"
#include "startup/desktop_files.h"
#include "startup/program.h"
#include "startup/settings_file.h"
#include "ui/capture_views.h"
#include "ui/dialog_widgets.h"
#include "ui/main_win_view.h"
#include "ui/playback_forms_view.h"
#include "ui/popup_menu_view.h"

using namespace quillomat;

namespace {

constexpr const char* kUsage =
    "usage: quillomat [SWITCH...]\n"
    "\n"
    "Quillomat, the resident keyboard and mouse macro program, on the X display in $DISPLAY.\n"
    "\n"
    "switches (in any case; a path is used as typed):\n"
    "  /HIDE       hide the main window as soon as it has appeared\n"
    "  /B          browse mode: macros and files cannot be changed\n"
    "  /BA         browse all mode: browse mode, and files cannot be opened or printed\n"
    "  /F<path>    open that macro file; a new name in an existing folder makes a new\n"
    "              macro file\n"
    "  /S          switch on automatic synchronisation of a shared macro file\n"
    "  /N          switch on network mode\n"
    "  /SM<n>      synchronise a shared macro file every n minutes (1 to 98)\n"
    "  --help      show this and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit codes: 0 after a normal close, 1 when the program cannot start.\n";

// Qt ends the process with an abort when its X11 platform cannot reach the display; the
// display is tried first, so that the user reads one line about it instead.
bool DisplayReachable(int argc, char** argv, std::string& name) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0) platform = argv[i + 1];
    if (std::strcmp(argv[i], "-display") == 0) display = argv[i + 1];
  }
  if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) return true;
  name = display ? display : "";
  return !name.empty() && x11::DisplayOpens(name);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return startup::kExitNormal;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "quillomat " << QUILLOMAT_VERSION << "\n";
      return startup::kExitNormal;
    }
  }
  if (std::string display; !DisplayReachable(argc, argv, display)) {
    std::cerr << (display.empty() ? std::string("quillomat: no X display (DISPLAY is not set); "
                                                "Quillomat runs on an X11 desktop\n")
                                  : "quillomat: cannot open the X display '" + display + "'\n");
    return startup::kExitFatal;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("quillomat");
  QApplication::setQuitOnLastWindowClosed(false);

  const QSize screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->geometry().size()
                           : QSize(1024, 768);

  qtp::QtEventLoop event_loop;
  // No key stays held: every signal that ends or stops the program first lets go of the keys
  // that it holds; SIGTERM, SIGINT and SIGHUP end every event loop (a message box's too) and
  // the waits of a playing macro, and the program then closes as by its close box.
  posix::CaughtTerminationSignals signal_handlers(event_loop.QuitFd(),
                                                  &x11::X11Input::ReleaseFromSignalHandler);
  qtp::QtMessageBoxes message_boxes;
  qtp::QtClipboard clipboard;
  x11::AlsaSound sound;
  // The desktop's input and windows; without XTest (or another X server than X11) the
  // program still lists and edits macros, it only cannot play them.
  std::unique_ptr<x11::X11Input> x11_input = x11::X11Input::Open();
  // What a program killed in the middle of a macro left held down is let go now.
  if (x11_input) x11_input->ReleaseLeftoverKeys();
  x11::X11Input* typing = x11_input.get();
  std::unique_ptr<platform::Input> input = std::move(x11_input);
  std::unique_ptr<platform::Windows> windows = x11::X11Windows::Open();
  if (!input || !windows) {
    std::cerr << "quillomat: the X server offers no XTest or XKB; macros cannot be played\n";
    input =
        std::make_unique<platform::NoInput>(platform::ScreenSize{screen.width(), screen.height()});
    windows = std::make_unique<platform::NoWindows>();
    typing = nullptr;
  }
  posix::PosixProcesses processes;
  posix::PosixShell shell;
  posix::PosixNamedObjects named_objects;
  posix::PosixSingleInstance single_instance;
  posix::PosixLocale locale;
  posix::PosixRecordLocks record_locks;
  platform::Platform platform{event_loop,    message_boxes,   *input, *windows,
                              processes,     shell,           sound,  clipboard,
                              named_objects, single_instance, locale};
  // Remapped keys are the keyboard map's own; the user's map for them is kept in the runtime
  // folder until it is back, so that a start after a kill puts it back.
  posix::RuntimeFolder remap_folder(posix::RuntimePlace::FromEnvironment());
  std::unique_ptr<x11::X11KeyboardRemap> keyboard_remap =
      x11::X11KeyboardRemap::Open(remap_folder.OpenFile("keymap"));
  if (keyboard_remap && typing) {
    keyboard_remap->SetChangeListener([typing] { typing->KeyboardMapChanged(); });
  }
  platform.keyboard_remap = keyboard_remap.get();
  platform.record_locks = &record_locks;

  // The desktop monitor: hot keys (and those it cannot take), typing, window activations,
  // the abort key.
  auto make_hooks = [&](uint8_t*) {
    return std::make_unique<x11::X11HookLibrary>(event_loop, std::string(),
                                                 keyboard_remap.get());
  };
  std::vector<std::string> arguments;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) arguments.push_back(args[i].toStdString());

  auto program = std::make_unique<startup::Program>(
      platform, startup::ProgramPaths::FromEnvironment(), make_hooks, std::move(arguments));
  if (auto exit_code = program->Start()) {
    std::cerr << "quillomat: " << program->exit_message() << "\n";
    return *exit_code;
  }
  if (event_loop.QuitRequested()) return startup::kExitNormal;

  // The program's icon, help, user guide and mouse locator: installed, or in the build folder.
  const std::string executable_dir = startup::ExecutableDir();
  const std::string share_dir = startup::FindShareDir(executable_dir);
  QApplication::setWindowIcon(
      QIcon(QString::fromStdString(startup::IconPath(share_dir, "quillomat"))));
  const char* browser = std::getenv("BROWSER");
  management::DesktopHelp desktop_help(shell, message_boxes,
                                       {share_dir, executable_dir, browser ? browser : "",
                                        startup::AutostartPath(), executable_dir + "/quillomat"});

  ui::SetHelpOpener([&desktop_help](std::string_view keyword) { desktop_help.OpenHelp(keyword); });
  ui::TMainWinView view;
  view.SetDesktopHelp(&desktop_help);
  // The macro editors' command dialogs; the date and time dialogs remember their last format.
  auto save_settings = [&program] {
    startup::SaveSettings(program->paths().settings_file, program->settings());
  };
  ui::QtCommandDialogs command_dialogs(message_boxes, *windows, processes, sound, shell,
                                       program->settings(), save_settings);
  view.SetEditorDesktop({&message_boxes, windows.get(), &processes, &command_dialogs,
                         [&event_loop] { return event_loop.Now(); }, &program->settings(),
                         save_settings});
  ui::QtPlaybackForms forms;
  ui::QtMenuWindow menu_window;
  ui::QtCaptureForms capture_forms(message_boxes);
  management::TMainWin main_win(*program, view, forms, menu_window, capture_forms);
  forms.SetPauseActivated([&main_win] { main_win.player().PauseBoxActivated(); });
  view.Attach(&main_win, program->settings().use_tray);
  if (!main_win.FormCreate()) return startup::kExitFatal;
  if (!event_loop.QuitRequested()) {
    // In tray mode (with a notification area) the window starts hidden.
    if (!main_win.UseTray()) view.show();
    app.exec();
  }
  view.close();  // closes in order unless the window has closed already
  return startup::kExitNormal;
}
