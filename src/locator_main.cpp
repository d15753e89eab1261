// quillomat-locator: the mouse locator, a small program of its own that the main window's
// "Mouse Locator" starts. Its argument "MMS" or "MMW" chooses the token it copies first.

#include <strings.h>

#include <QApplication>
#include <QIcon>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "platform/x11/x11_pointer.h"
#include "startup/desktop_files.h"
#include "ui/mouse_locator_view.h"

using namespace quillomat;

namespace {

constexpr const char* kUsage =
    "usage: quillomat-locator [MMS|MMW]\n"
    "\n"
    "Shows where the mouse pointer is, on the screen and in the window under it, in the units\n"
    "of the <MMS: and <MMW: macro commands, and copies the command for that place.\n"
    "MMS (the default) or MMW chooses which command \"Copy Token\" copies first.\n";

}  // namespace

int main(int argc, char** argv) {
  // Arguments are compared without regard to case. Because "MMS" never clears the flag, "MMW MMS"
  // still picks MMW.
  bool window_token = false;
  for (int i = 1; i < argc; ++i) {
    // Arguments are taken in order, so an unknown argument placed before --help exits with 2
    // first.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
    if (strcasecmp(argv[i], "MMW") == 0) {
      window_token = true;
    } else if (strcasecmp(argv[i], "MMS") != 0) {
      std::cerr << "quillomat-locator: unknown argument '" << argv[i] << "'\n" << kUsage;
      return 2;
    }
  }
  // The display is opened before QApplication exists, so a missing display ends with one line and
  // exit code 1.
  std::unique_ptr<x11::X11PointerReader> pointer = x11::X11PointerReader::Open();
  if (!pointer) {
    std::cerr << "quillomat-locator: cannot open the X display\n";
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("quillomat-locator");
  QApplication::setWindowIcon(QIcon(QString::fromStdString(
      startup::IconPath(startup::FindShareDir(startup::ExecutableDir()), "quillomat"))));
  // The view passes its own window id to Read. pointer is declared before the view and so outlives
  // it.
  ui::TMouseLocatorView view([&pointer](WId own) { return pointer->Read(own); }, window_token);
  view.show();
  view.activateWindow();
  return app.exec();
}
