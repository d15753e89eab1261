/*
 * Reads where the mouse pointer is and which client window lies under it, over a display
 * connection the reader opens and closes itself. Read asks the server for the pointer and the
 * root's child beneath it. ClientOf then searches down from that child for the window that carries
 * WM_STATE, and the child itself stands in when none does. The reading carries the client's
 * root-relative origin and its title. It carries the pointer alone when no window is found, when
 * the window is the reader's own, or when the error trap caught a failure. The trap is installed
 * at Open and removed before the display closes.
 */
#include "platform/x11/x11_pointer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "platform/x11/x11_errors.h"

namespace quillomat::x11 {

namespace {

// The client window at or below w: the one the window manager gave WM_STATE to (w itself
// without a window manager).
Window ClientOf(Display* dpy, Window w, Atom wm_state, int depth = 0) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // Asking for zero length still reports the property's type, so a type other than None shows
  // WM_STATE is set here without reading any data.
  if (XGetWindowProperty(dpy, w, wm_state, 0, 0, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success) {
    if (data) XFree(data);
    if (type != None) return w;
  }
  // Windows at depth 5 are still checked for WM_STATE above, but their children are not searched.
  if (depth > 4) return None;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return None;
  Window found = None;
  // XQueryTree lists children bottom to top, so counting down tries the topmost first, and the
  // loop stops at the first client found.
  for (unsigned int i = n; i-- > 0 && found == None;) {
    found = ClientOf(dpy, children[i], wm_state, depth + 1);
  }
  if (children) XFree(children);
  return found;
}

std::string TitleOf(Display* dpy, Window w) {
  const Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  // Falls back to WM_NAME when _NET_WM_NAME is absent, not UTF8_STRING, or empty.
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

}  // namespace

struct X11PointerReader::Impl {
  Display* dpy;
};

X11PointerReader::X11PointerReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11PointerReader::~X11PointerReader() {
  RemoveErrorTrap(impl_->dpy);
  XCloseDisplay(impl_->dpy);
}

std::unique_ptr<X11PointerReader> X11PointerReader::Open() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  InstallErrorTrap(dpy);
  return std::unique_ptr<X11PointerReader>(new X11PointerReader(std::make_unique<Impl>(Impl{dpy})));
}

management::LocatorReading X11PointerReader::Read(uint64_t own) {
  Display* dpy = impl_->dpy;
  // A window that goes away between two calls is no error worth ending for.
  ErrorTrap trap(dpy);
  const Window root = DefaultRootWindow(dpy);
  Window root_back, child;
  int x = 0, y = 0, wx, wy;
  unsigned int mask;
  XQueryPointer(dpy, root, &root_back, &child, &x, &y, &wx, &wy, &mask);
  const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  Window client = child == None ? None : ClientOf(dpy, child, wm_state);
  if (client == None) client = child;
  if (client == None || client == static_cast<Window>(own) || trap.Failed()) {
    return management::ReadLocator({x, y}, std::nullopt);
  }
  int ox = 0, oy = 0;
  Window ignored;
  XTranslateCoordinates(dpy, client, root, 0, 0, &ox, &oy, &ignored);
  std::string title = TitleOf(dpy, client);
  // A window that vanished during the reads leaves origin and title unreliable, so only the
  // pointer is reported.
  if (trap.Failed()) return management::ReadLocator({x, y}, std::nullopt);
  return management::ReadLocator({x, y}, management::LocatorPoint{ox, oy}, std::move(title));
}

}  // namespace quillomat::x11
