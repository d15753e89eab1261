// A stand-in notification area for the desktop tests, so that programs find a tray:
//   x11_tray_owner
// It owns _NET_SYSTEM_TRAY_S0, docks each icon window that asks into a panel of its own at the
// screen's bottom right (one 24x24 slot each, left to right) and reports on stdout:
//   ready                  the tray is there
//   dock WINDOW X Y        an icon docked (WINDOW in decimal); X Y its centre on the screen
//   gone WINDOW            a docked icon went away (destroyed, unmapped, or it asked to be)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kSlot = 24;
constexpr int kSlots = 10;
constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;
constexpr unsigned long kXembedMapped = 1;

// Xlib's default error handler ends the process, so errors from requests on an icon window that is
// already gone (select, reparent, map) are ignored here instead.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Sends a 32-bit client message to `to` with propagate off; `window` only fills the event's window
// field, so the MANAGER notice goes to the root and names the root, and the XEmbed notice goes to
// the icon and names the icon.
void SendClientMessage(Display* dpy, Window to, long event_mask, Window window, Atom type, long l0,
                       long l1, long l2, long l3) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  XSendEvent(dpy, to, False, event_mask, &event);
}

// slot indexes `taken` and fixes the icon's x in the panel; mapped records that "dock" was
// printed, so it prints once and an unmap counts as "gone" only after it.
struct Icon {
  int slot;
  bool mapped = false;
};

}  // namespace

int main() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  // IgnoreErrors returns 0 for every error, so a failed request never stops the loop.
  XSetErrorHandler(IgnoreErrors);
  const int screen = DefaultScreen(dpy);
  const Window root = RootWindow(dpy, screen);
  // The panel holds kSlots squares at the bottom right: on a 1920x1080 screen it is 240 wide at x
  // 1680, y 1056.
  const int panel_x = DisplayWidth(dpy, screen) - kSlot * kSlots;
  const int panel_y = DisplayHeight(dpy, screen) - kSlot;

  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from moving the panel; SubstructureNotifyMask
  // delivers DestroyNotify and UnmapNotify for icons once they are its children.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(dpy, screen);
  attributes.event_mask = SubstructureNotifyMask;
  const Window panel = XCreateWindow(dpy, root, panel_x, panel_y, kSlot * kSlots, kSlot, 0,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(dpy, panel);

  const Atom selection = XInternAtom(dpy, "_NET_SYSTEM_TRAY_S0", False);
  const Atom opcode = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom manager = XInternAtom(dpy, "MANAGER", False);
  const Atom xembed = XInternAtom(dpy, "_XEMBED", False);
  const Atom xembed_info = XInternAtom(dpy, "_XEMBED_INFO", False);
  const Atom orientation = XInternAtom(dpy, "_NET_SYSTEM_TRAY_ORIENTATION", False);
  const long horizontal = 0;
  XChangeProperty(dpy, panel, orientation, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&horizontal), 1);

  XSetSelectionOwner(dpy, selection, panel, CurrentTime);
  // Another tray already owning the selection ends the program with 1 before "ready" is printed.
  if (XGetSelectionOwner(dpy, selection) != panel) return 1;
  // The MANAGER notice carries time, selection atom and owner in data words 0 to 2, telling
  // clients that wait for a tray that one now exists.
  SendClientMessage(dpy, root, StructureNotifyMask, root, manager, CurrentTime,
                    static_cast<long>(selection), static_cast<long>(panel), 0);
  // XSync makes the server hold the selection and have the notice before "ready" reaches the
  // tests.
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);

  std::map<Window, Icon> icons;
  // gone clears an icon's entry here, so a later dock request can take its slot again.
  bool taken[kSlots] = {};
  const auto gone = [&](Window window) {
    const auto it = icons.find(window);
    if (it == icons.end()) return;
    taken[it->second.slot] = false;
    icons.erase(it);
    std::printf("gone %lu\n", window);
    std::fflush(stdout);
  };
  // Maps the icon as its _XEMBED_INFO asks (mapped when it has none).
  const auto follow_info = [&](Window window) {
    const auto it = icons.find(window);
    if (it == icons.end()) return;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool want_mapped = true;
    // Reads the two words of _XEMBED_INFO; the second holds the flags, and when the property is
    // absent or malformed the icon is mapped anyway.
    if (XGetWindowProperty(dpy, window, xembed_info, 0, 2, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 2 && format == 32) {
      want_mapped = (reinterpret_cast<unsigned long*>(data)[1] & kXembedMapped) != 0;
    }
    if (data) XFree(data);
    if (want_mapped && !it->second.mapped) {
      it->second.mapped = true;
      XMapRaised(dpy, window);
      // Syncing first makes the icon mapped at the server before its centre is printed: slot 2 on
      // 1920x1080 gives 1680+48+12 = 1740, 1056+12 = 1068.
      XSync(dpy, False);
      std::printf("dock %lu %d %d\n", window, panel_x + it->second.slot * kSlot + kSlot / 2,
                  panel_y + kSlot / 2);
      std::fflush(stdout);
    } else if (!want_mapped && it->second.mapped) {
      // gone erases the entry at once, so the UnmapNotify that follows finds nothing and "gone" is
      // printed once.
      XUnmapWindow(dpy, window);
      gone(window);
    }
  };

  for (;;) {
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == ClientMessage && event.xclient.message_type == opcode &&
        event.xclient.data.l[1] == kRequestDock) {
      const auto window = static_cast<Window>(event.xclient.data.l[2]);
      int slot = 0;
      while (slot < kSlots && taken[slot]) ++slot;
      // A request when all slots are taken, or for a window already docked, is dropped.
      if (slot == kSlots || icons.count(window)) continue;
      taken[slot] = true;
      icons[window] = Icon{slot};
      // PropertyChangeMask makes later _XEMBED_INFO changes arrive as PropertyNotify.
      XSelectInput(dpy, window, PropertyChangeMask);
      XReparentWindow(dpy, window, panel, slot * kSlot, 0);
      XResizeWindow(dpy, window, kSlot, kSlot);
      // The XEmbed embedded-notify names the panel as embedder in data word 3.
      SendClientMessage(dpy, window, NoEventMask, window, xembed, CurrentTime, kEmbeddedNotify, 0,
                        static_cast<long>(panel));
      follow_info(window);
    } else if (event.type == PropertyNotify && event.xproperty.atom == xembed_info) {
      follow_info(event.xproperty.window);
    } else if (event.type == DestroyNotify) {
      // DestroyNotify may also be for windows that are not icons; gone ignores those.
      gone(event.xdestroywindow.window);
    } else if (event.type == UnmapNotify && event.xunmap.event == panel) {
      const auto it = icons.find(event.xunmap.window);
      if (it != icons.end() && it->second.mapped) gone(event.xunmap.window);
    }
  }
}
