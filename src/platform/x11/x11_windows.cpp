/*
 * Lists, inspects and drives top-level X windows: activating, hiding, minimizing, maximizing,
 * moving, closing and ending their programs. Each public method takes the mutex and calls into
 * Impl, which owns the display connection, the interned atoms, the set of windows it withdrew
 * itself, and XRes functions loaded at run time. Where _NET_SUPPORTING_WM_CHECK shows a running
 * window manager, requests go to it as EWMH client messages on the root. Without one, they become
 * direct Xlib calls. Most requests then poll until the window's state matches or a one-second
 * limit passes, giving kDone or kRefused; a window that no longer exists gives kNoWindow.
 */
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "platform/cp1252.h"
#include "platform/x11/x11_errors.h"

namespace quillomat::x11 {

namespace {

using Clock = std::chrono::steady_clock;
using platform::ShowCommand;
using platform::WindowId;
using platform::WindowInfo;
using platform::WindowResult;

// How long a window manager gets to carry out a request before it counts as refused.
constexpr std::chrono::milliseconds kWmAnswer{1000};

// Sent as the source indication in activation, state, close and move-resize messages.
constexpr long kSourcePager = 2;  // EWMH source indication: a pager or taskbar, always obeyed
// The action in the first data word of a _NET_WM_STATE message.
constexpr long kNetWmStateRemove = 0, kNetWmStateAdd = 1;

// The file name that /proc/<pid>/exe points to, empty when the link can't be read; the kernel's "
// (deleted)" suffix for a replaced or removed executable is cut off.
std::string ProgramOf(int pid) {
  std::error_code ec;
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  auto exe = std::filesystem::read_symlink(proc / "exe", ec);
  std::string name;
  if (!ec) {
    name = exe.filename().string();
    if (auto cut = name.find(" (deleted)"); cut != std::string::npos) name.erase(cut);
  }
  return name;
}

}  // namespace

// Every member function expects the caller to hold mu; the public methods take it.
struct X11Windows::Impl {
  Display* dpy = nullptr;
  Window root = 0;
  std::mutex mu;
  // Windows we hid ourselves: a window manager drops them from its lists, but a title search
  // still has to find them to show them again.
  std::set<Window> hidden;
  // This machine's host name, compared with WM_CLIENT_MACHINE by Local.
  std::string host;

  struct Atoms {
    Atom wm_check, client_list_stacking, client_list, wm_name, utf8, wm_pid, active, wm_state,
        state_hidden, state_max_v, state_max_h, close, moveresize, protocols, delete_window,
        icccm_state, client_machine, frame_extents;
  } a{};

  // The XRes extension, when the library is there: the pid of a window without _NET_WM_PID.
  void* xres = nullptr;
  using QueryIds = Status (*)(Display*, long, XResClientIdSpec*, long*, XResClientIdValue**);
  using GetPid = pid_t (*)(XResClientIdValue*);
  using DestroyIds = void (*)(long, XResClientIdValue*);
  // A null query_ids means XRes can't be used, and PidOf relies on _NET_WM_PID alone.
  QueryIds query_ids = nullptr;
  GetPid get_pid = nullptr;
  DestroyIds destroy_ids = nullptr;

  ~Impl() {
    if (xres) dlclose(xres);
  }

  // All names are interned in one round trip; out must list the fields in the same order as names,
  // since atoms are matched by index.
  void InternAtoms() {
    const char* names[] = {"_NET_SUPPORTING_WM_CHECK",
                           "_NET_CLIENT_LIST_STACKING",
                           "_NET_CLIENT_LIST",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_PID",
                           "_NET_ACTIVE_WINDOW",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_CLOSE_WINDOW",
                           "_NET_MOVERESIZE_WINDOW",
                           "WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "WM_STATE",
                           "WM_CLIENT_MACHINE",
                           "_NET_FRAME_EXTENTS"};
    Atom atoms[std::size(names)];
    XInternAtoms(dpy, const_cast<char**>(names), std::size(names), False, atoms);
    Atom* out[] = {&a.wm_check,       &a.client_list_stacking,
                   &a.client_list,    &a.wm_name,
                   &a.utf8,           &a.wm_pid,
                   &a.active,         &a.wm_state,
                   &a.state_hidden,   &a.state_max_v,
                   &a.state_max_h,    &a.close,
                   &a.moveresize,     &a.protocols,
                   &a.delete_window,  &a.icccm_state,
                   &a.client_machine, &a.frame_extents};
    for (size_t i = 0; i < std::size(out); ++i) *out[i] = atoms[i];
  }

  void LoadXRes() {
    // Opened at run time so the program still runs where the XRes library isn't installed.
    xres = dlopen("libXRes.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xres) return;
    query_ids = reinterpret_cast<QueryIds>(dlsym(xres, "XResQueryClientIds"));
    get_pid = reinterpret_cast<GetPid>(dlsym(xres, "XResGetClientPid"));
    destroy_ids = reinterpret_cast<DestroyIds>(dlsym(xres, "XResClientIdsDestroy"));
    int ev, err;
    using QueryExt = Bool (*)(Display*, int*, int*);
    auto query_ext = reinterpret_cast<QueryExt>(dlsym(xres, "XResQueryExtension"));
    // A missing symbol or a server without the extension disables XRes by clearing query_ids
    // alone; the other pointers are used only when it is set.
    if (!query_ids || !get_pid || !destroy_ids || !query_ext || !query_ext(dpy, &ev, &err)) {
      query_ids = nullptr;
    }
  }

  // --- properties -----------------------------------------------------------------------

  std::vector<unsigned long> Longs(Window w, Atom property, Atom type) {
    ErrorTrap trap(dpy);
    Atom actual;
    int format;
    unsigned long count = 0, rest;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    // The length is counted in 32-bit units, so up to 65536 items are read. Format-32 data arrives
    // from Xlib as an array of long. Any failure, other format or trapped error gives an empty
    // vector.
    if (XGetWindowProperty(dpy, w, property, 0, 1 << 16, False, type, &actual, &format, &count,
                           &rest, &data) == Success &&
        data && format == 32) {
      auto* values = reinterpret_cast<unsigned long*>(data);
      out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
  }

  std::string Utf8Property(Window w, Atom property) {
    ErrorTrap trap(dpy);
    Atom actual;
    int format;
    unsigned long count = 0, rest;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy, w, property, 0, 1 << 16, False, a.utf8, &actual, &format, &count,
                           &rest, &data) == Success &&
        data && actual == a.utf8 && format == 8) {
      out.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return out;
  }

  // A text property of the ICCCM kind (STRING, COMPOUND_TEXT or UTF8_STRING) as UTF-8.
  std::string TextProperty(Window w, Atom property) {
    ErrorTrap trap(dpy);
    XTextProperty prop{};
    std::string out;
    if (!XGetTextProperty(dpy, w, &prop, property) || !prop.value) return out;
    char** list = nullptr;
    int count = 0;
    // A non-negative result counts characters that could not be converted, so partial conversions
    // are accepted; only the first string of the list is kept.
    if (Xutf8TextPropertyToTextList(dpy, &prop, &list, &count) >= Success && list) {
      if (count > 0 && list[0]) out = list[0];
      XFreeStringList(list);
    } else if (prop.encoding == XA_STRING) {
      for (unsigned long i = 0; i < prop.nitems; ++i) {
        const unsigned char c = prop.value[i];
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else {
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    }
    XFree(prop.value);
    return out;
  }

  // A window manager runs when the root's check window names itself in the same property; a stale
  // property left on the root fails the second read.
  Window WindowManagerCheck() {
    auto check = Longs(root, a.wm_check, XA_WINDOW);
    if (check.empty()) return 0;
    auto self = Longs(check[0], a.wm_check, XA_WINDOW);
    return !self.empty() && self[0] == check[0] ? check[0] : 0;
  }

  // Read from the server on every call, so a window manager started or stopped later is noticed;
  // each check costs two property reads.
  bool HasWm() { return WindowManagerCheck() != 0; }

  bool Exists(Window w) {
    ErrorTrap trap(dpy);
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && !trap.Failed();
  }

  bool Viewable(Window w) {
    ErrorTrap trap(dpy);
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && !trap.Failed() && attrs.map_state == IsViewable;
  }

  std::set<Atom> States(Window w) {
    auto v = Longs(w, a.wm_state, XA_ATOM);
    return {v.begin(), v.end()};
  }

  // Either the EWMH hidden state or ICCCM IconicState makes a window count as iconic.
  bool Iconic(Window w) {
    if (States(w).count(a.state_hidden)) return true;
    auto v = Longs(w, a.icccm_state, a.icccm_state);
    return !v.empty() && v[0] == IconicState;
  }

  // _NET_WM_PID is taken first. Otherwise XRes asks the server for the pid of w's client, and the
  // first positive value among the returned ids is kept. 0 when neither source gives one.
  int PidOf(Window w) {
    auto v = Longs(w, a.wm_pid, XA_CARDINAL);
    if (!v.empty()) return static_cast<int>(v[0]);
    if (!query_ids) return 0;
    ErrorTrap trap(dpy);
    XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    int pid = 0;
    if (query_ids(dpy, 1, &spec, &count, &ids) == Success) {
      for (long i = 0; i < count && pid <= 0; ++i) pid = get_pid(&ids[i]);
      destroy_ids(count, ids);
    }
    return pid > 0 ? pid : 0;
  }

  // A pid means something here only for a program on this machine.
  bool Local(Window w) {
    const std::string machine = TextProperty(w, a.client_machine);
    // A window without WM_CLIENT_MACHINE counts as local.
    return machine.empty() || machine == host || machine == "localhost";
  }

  // The title prefers _NET_WM_NAME over WM_NAME and is converted to CP1252; a minimized window
  // counts as visible, and pid and program are filled only for local windows.
  WindowInfo Info(Window w) {
    WindowInfo info;
    info.id = w;
    std::string title = Utf8Property(w, a.wm_name);
    if (title.empty()) title = TextProperty(w, XA_WM_NAME);
    info.title = platform::Utf8ToCp1252(title);
    info.minimized = Iconic(w);
    info.visible = info.minimized || Viewable(w);
    if (Local(w)) {
      info.pid = PidOf(w);
      if (info.pid) info.program = ProgramOf(info.pid);
    }
    return info;
  }

  // Top-level windows, top first.
  std::vector<Window> Stack() {
    std::vector<Window> out;
    // EWMH lists run bottom to top, so the stacking list, or failing that the client list, is
    // reversed.
    if (HasWm()) {
      auto list = Longs(root, a.client_list_stacking, XA_WINDOW);
      if (list.empty()) list = Longs(root, a.client_list, XA_WINDOW);
      for (auto it = list.rbegin(); it != list.rend(); ++it) out.push_back(*it);
    } else {
      ErrorTrap trap(dpy);
      Window root_return, parent;
      Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(dpy, root, &root_return, &parent, &children, &count)) {
        // Without a window manager the root's children are taken top first. Override-redirect and
        // input-only windows are skipped. A window is kept when it is viewable, hidden by us, or
        // titled.
        for (unsigned i = count; i-- > 0;) {
          XWindowAttributes attrs;
          if (!XGetWindowAttributes(dpy, children[i], &attrs) || attrs.override_redirect ||
              attrs.c_class != InputOutput) {
            continue;
          }
          if (attrs.map_state == IsViewable || hidden.count(children[i]) ||
              !TextProperty(children[i], XA_WM_NAME).empty() ||
              !Utf8Property(children[i], a.wm_name).empty()) {
            out.push_back(children[i]);
          }
        }
        if (children) XFree(children);
      }
    }
    // Windows we hid stay findable, at the bottom, while they exist.
    for (auto it = hidden.begin(); it != hidden.end();) {
      // A hidden window that was destroyed, or mapped again by someone else, leaves the set; the
      // rest are appended once if the lists above lack them.
      if (!Exists(*it) || Viewable(*it)) {
        it = hidden.erase(it);
        continue;
      }
      if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
      ++it;
    }
    return out;
  }

  // --- requests -------------------------------------------------------------------------

  void SendToRoot(Window w, Atom type, long l0, long l1 = 0, long l2 = 0, long l3 = 0,
                  long l4 = 0) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    // A window manager receives EWMH requests as events on the root with these masks; the flush
    // sends the request before any polling starts.
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
  }

  // Polls until the condition holds or the window manager's time is up.
  template <typename Fn>
  bool Until(Fn done) {
    const auto deadline = Clock::now() + kWmAnswer;
    for (;;) {
      // done is checked at least once, even after the deadline; the 5 ms sleep bounds the round
      // trips that checks cost.
      if (done()) return true;
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  WindowId Active() {
    if (HasWm()) {
      auto v = Longs(root, a.active, XA_WINDOW);
      return v.empty() ? platform::kNoWindow : v[0];
    }
    Window focus = 0;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    // Without a window manager the focus window is climbed to its top-level window; TopLevelOf
    // gives 0 for None, PointerRoot and the root.
    return TopLevelOf(focus);
  }

  // The input focus is in w (on w or a window inside it), and the window manager, where one
  // runs, names w active: keys typed now go to w.
  bool Focused(Window w) {
    ErrorTrap trap(dpy);
    Window focus = 0;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    bool inside = false;
    // Climbs from the focus window through its parents until w is met or the root is reached; a
    // failed query means the window went away.
    while (focus && focus != PointerRoot && focus != root && !inside) {
      inside = focus == w;
      Window root_return, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(dpy, focus, &root_return, &parent, &children, &count)) return false;
      if (children) XFree(children);
      focus = parent;
    }
    return inside && !trap.Failed() && (!HasWm() || Active() == w);
  }

  // The child of the root that holds w.
  Window TopLevelOf(Window w) {
    ErrorTrap trap(dpy);
    while (w && w != PointerRoot && w != root) {
      Window root_return, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(dpy, w, &root_return, &parent, &children, &count)) return 0;
      if (children) XFree(children);
      if (parent == root) return w;
      w = parent;
    }
    return 0;
  }

  WindowResult DoActivate(Window w) {
    if (!Exists(w)) return WindowResult::kNoWindow;
    // w leaves hidden first, so Stack stops holding it as ours once it is shown again.
    hidden.erase(w);
    if (HasWm()) {
      // A withdrawn window (neither viewable nor iconic) is mapped first; an iconic one is left to
      // the activation request.
      if (!Viewable(w) && !Iconic(w)) XMapWindow(dpy, w);
      SendToRoot(w, a.active, kSourcePager, CurrentTime, 0);
      // Done only when the window manager names w active and w is viewable within the time limit.
      return Until([&] { return Active() == w && Viewable(w); }) ? WindowResult::kDone
                                                                 : WindowResult::kRefused;
    }
    ErrorTrap trap(dpy);
    XMapRaised(dpy, w);
    XSync(dpy, False);
    // Focus is set only once the window is viewable, since XSetInputFocus on an unviewable window
    // is a BadMatch error.
    if (!Until([&] { return Viewable(w); })) return WindowResult::kRefused;
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
    return Active() == w ? WindowResult::kDone : WindowResult::kRefused;
  }

  // The client area's corner in root coordinates with its size, without frame or border; nullopt
  // when the window is gone.
  std::optional<platform::WindowRect> Rect(Window w) {
    ErrorTrap trap(dpy);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs) || trap.Failed()) return std::nullopt;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child);
    if (trap.Failed()) return std::nullopt;
    return platform::WindowRect{x, y, attrs.width, attrs.height};
  }

  WindowResult SetMaximized(Window w, bool on) {
    SendToRoot(w, a.wm_state, on ? kNetWmStateAdd : kNetWmStateRemove,
               static_cast<long>(a.state_max_v), static_cast<long>(a.state_max_h), kSourcePager);
    return Until([&] {
      const auto s = States(w);
      // On: done once both maximized states are set. Off: done once they are no longer both set.
      return (s.count(a.state_max_v) && s.count(a.state_max_h)) == on;
    })
               ? WindowResult::kDone
               : WindowResult::kRefused;
  }

  WindowResult DoShow(Window w, ShowCommand command) {
    if (!Exists(w)) return WindowResult::kNoWindow;
    const bool wm = HasWm();
    ErrorTrap trap(dpy);
    switch (command) {
      case ShowCommand::kHide:
        // Withdrawn, not just unmapped, and recorded in hidden so title searches still find it.
        XWithdrawWindow(dpy, w, DefaultScreen(dpy));
        XSync(dpy, False);
        hidden.insert(w);
        return Until([&] { return !Viewable(w); }) ? WindowResult::kDone : WindowResult::kRefused;
      case ShowCommand::kShow:
        hidden.erase(w);
        // An iconic window already counts as shown and is not mapped.
        if (Viewable(w) || Iconic(w)) return WindowResult::kDone;
        XMapWindow(dpy, w);
        XSync(dpy, False);
        return Until([&] { return Viewable(w); }) ? WindowResult::kDone : WindowResult::kRefused;
      case ShowCommand::kMinimize:
        if (!wm) return WindowResult::kRefused;  // nobody to keep an icon
        XIconifyWindow(dpy, w, DefaultScreen(dpy));
        XSync(dpy, False);
        return Until([&] { return Iconic(w) && !Viewable(w); }) ? WindowResult::kDone
                                                                : WindowResult::kRefused;
      case ShowCommand::kMaximize: {
        if (wm) {
          // An iconic window is activated first; that result is ignored and the maximize request
          // is sent anyway.
          if (Iconic(w)) DoActivate(w);
          return SetMaximized(w, true);
        }
        Window r;
        int x, y;
        unsigned width, height, border, depth;
        XGetGeometry(dpy, root, &r, &x, &y, &width, &height, &border, &depth);
        // Without a window manager the window is sized to the root at its origin, and success is
        // not checked.
        XMoveResizeWindow(dpy, w, 0, 0, width, height);
        XSync(dpy, False);
        return WindowResult::kDone;
      }
      case ShowCommand::kRestore:
        hidden.erase(w);
        if (wm) {
          // A hidden, withdrawn or iconic window is activated before its maximized states are
          // removed; a failed activation is returned as is.
          if (Iconic(w) || !Viewable(w)) {
            const WindowResult r = DoActivate(w);
            if (r != WindowResult::kDone) return r;
          }
          const auto s = States(w);
          if (s.count(a.state_max_v) || s.count(a.state_max_h)) return SetMaximized(w, false);
          return WindowResult::kDone;
        }
        XMapWindow(dpy, w);
        XSync(dpy, False);
        return WindowResult::kDone;
    }
    // Reached only for a command value outside those handled above.
    return WindowResult::kRefused;
  }

  // The size a window manager gives a client that asks for width x height: its minimum and
  // maximum size and its resize steps counted from its base size (a terminal grows by whole
  // character cells).
  std::pair<int, int> HintedSize(Window w, int width, int height) {
    ErrorTrap trap(dpy);
    XSizeHints hints{};
    long supplied = 0;
    // Without size hints the request is returned unchanged. Base and minimum stand in for each
    // other when only one is given.
    if (!XGetWMNormalHints(dpy, w, &hints, &supplied)) return {width, height};
    int base_w = 0, base_h = 0, min_w = 1, min_h = 1, inc_w = 1, inc_h = 1;
    if (hints.flags & PBaseSize) {
      base_w = hints.base_width, base_h = hints.base_height;
    } else if (hints.flags & PMinSize) {
      base_w = hints.min_width, base_h = hints.min_height;
    }
    if (hints.flags & PMinSize) {
      min_w = hints.min_width, min_h = hints.min_height;
    } else if (hints.flags & PBaseSize) {
      min_w = hints.base_width, min_h = hints.base_height;
    }
    if (hints.flags & PResizeInc) inc_w = hints.width_inc, inc_h = hints.height_inc;
    auto fit = [](int size, int base, int min, int max, int inc) {
      size = std::max(size, std::max(min, 1));
      if (max > 0) size = std::min(size, max);
      // Steps count from the base and round down. With base 4 and step 9, a request of 100 gives 4
      // + 96 / 9 * 9 = 94. A size at or below the base is left as clamped.
      if (inc > 1 && size > base) size = base + (size - base) / inc * inc;
      return size;
    };
    const bool has_max = hints.flags & PMaxSize;
    return {fit(width, base_w, min_w, has_max ? hints.max_width : 0, inc_w),
            fit(height, base_h, min_h, has_max ? hints.max_height : 0, inc_h)};
  }

  // Asks the window manager to place the client area (the request moved by dx, dy) and waits
  // for its answer: the window where asked with the size its hints allow, or the synthetic
  // ConfigureNotify that a window manager sends the client when it has placed it elsewhere.
  // Where the client then is, and whether the window manager answered.
  std::pair<std::optional<platform::WindowRect>, bool> RequestPlacement(Window w, int left, int top,
                                                                        int width, int height,
                                                                        int dx = 0, int dy = 0) {
    // The hinted size is only what success is compared with; the request itself asks for the size
    // given.
    const auto [hinted_w, hinted_h] = HintedSize(w, width, height);
    // The request names the frame's outer corner (NorthWestGravity), and the client area lies
    // inside the frame's edges and the client's own border. StaticGravity would name the
    // client's own corner, but there a window manager still counts the border the client was
    // created with and took away from it (a terminal's), and puts the client that far off.
    long gravity = NorthWestGravity;
    int x = left + dx, y = top + dy;
    const auto extents = Longs(w, a.frame_extents, XA_CARDINAL);
    // _NET_FRAME_EXTENTS holds left, right, top, bottom, so [0] and [2] are the frame's left and
    // top widths; without it StaticGravity is asked for.
    if (extents.size() == 4) {
      x -= static_cast<int>(extents[0]);
      y -= static_cast<int>(extents[2]);
    } else {
      gravity = StaticGravity;
    }
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy, w, &attrs)) x -= attrs.border_width, y -= attrs.border_width;
    // Listening starts before the request, and events already queued are dropped, so only
    // ConfigureNotify events after this point count.
    XSelectInput(dpy, w, StructureNotifyMask);
    XSync(dpy, False);
    DropStructureEvents(w);
    // Bits 8 to 11 say that x, y, width and height are all given, and bits 12 and up carry the
    // source indication.
    const long flags =
        gravity | (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) | (kSourcePager << 12);
    SendToRoot(w, a.moveresize, flags, x, y, width, height);
    bool answered = false;
    std::optional<platform::WindowRect> r;
    Until([&] {
      XEvent ev;
      while (XCheckTypedWindowEvent(dpy, w, ConfigureNotify, &ev)) {
        // send_event marks the synthetic ConfigureNotify from the window manager; a real one from
        // the server is not an answer.
        if (ev.xconfigure.send_event) answered = true;
      }
      r = Rect(w);
      return answered || (r && r->left == left && r->top == top && r->width == hinted_w &&
                          r->height == hinted_h);
    });
    // Stops listening and drains leftovers, so a later request starts from an empty queue.
    XSelectInput(dpy, w, NoEventMask);
    XSync(dpy, False);
    DropStructureEvents(w);
    // Read again after an answer, so the position reflects the state after the window manager
    // acted.
    if (answered) r = Rect(w);
    return {r, answered};
  }

  void DropStructureEvents(Window w) {
    XEvent ev;
    while (XCheckWindowEvent(dpy, w, StructureNotifyMask, &ev)) {
    }
  }

  WindowResult DoMoveResize(Window w, int left, int top, int width, int height) {
    if (!Exists(w)) return WindowResult::kNoWindow;
    // Non-positive sizes are refused before any request is sent.
    if (width <= 0 || height <= 0) return WindowResult::kRefused;
    ErrorTrap trap(dpy);
    auto placed = [&](const std::optional<platform::WindowRect>& r) {
      return r && r->left == left && r->top == top;
    };
    if (HasWm()) {
      // Already there, with the size the client's hints allow: asking again would only make
      // the window manager busy.
      const auto now = Rect(w);
      const auto [hinted_w, hinted_h] = HintedSize(w, width, height);
      if (placed(now) && now->width == hinted_w && now->height == hinted_h) {
        return WindowResult::kDone;
      }
      auto [r, answered] = RequestPlacement(w, left, top, width, height);
      // Example: asked for left 100, the window lands at 96, so the second request is shifted by
      // dx = 4 and its corner is asked at 104 to land at 100.
      if (answered && r && !placed(r)) {
        // The window manager placed it off by what its frame was thought to be: ask once more
        // with the difference taken off, keeping the size the client got.
        r = RequestPlacement(w, left, top, r->width, r->height, left - r->left, top - r->top).first;
      }
      // Only the position decides success; the size may be whatever the window manager or the
      // hints gave.
      return placed(r) ? WindowResult::kDone : WindowResult::kRefused;
    }
    // The numbers place the outer corner of the window's border.
    XWindowAttributes attrs;
    const int border = XGetWindowAttributes(dpy, w, &attrs) ? attrs.border_width : 0;
    XMoveResizeWindow(dpy, w, left - border, top - border, width, height);
    XSync(dpy, False);
    return placed(Rect(w)) ? WindowResult::kDone : WindowResult::kRefused;
  }

  // Whether the client lists WM_DELETE_WINDOW in WM_PROTOCOLS.
  bool SupportsDelete(Window w) {
    ErrorTrap trap(dpy);
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(dpy, w, &protocols, &count)) {
      found = std::find(protocols, protocols + count, a.delete_window) != protocols + count;
      XFree(protocols);
    }
    return found;
  }

  WindowResult DoClose(Window w) {
    if (!Exists(w)) return WindowResult::kNoWindow;
    ErrorTrap trap(dpy);
    if (HasWm()) {
      // The window manager gets _NET_CLOSE_WINDOW, and kDone comes at once, without waiting for
      // the window to go.
      SendToRoot(w, a.close, CurrentTime, kSourcePager);
      return WindowResult::kDone;
    }
    // Without a window manager, a client that lists WM_DELETE_WINDOW is asked to close; any other
    // has its connection killed.
    if (SupportsDelete(w)) {
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = a.protocols;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = static_cast<long>(a.delete_window);
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(dpy, w, False, NoEventMask, &ev);
    } else {
      XKillClient(dpy, w);
    }
    XSync(dpy, False);
    return WindowResult::kDone;
  }

  // Sends SIGTERM only to a local program with a known pid that is not this process; kDone means
  // the signal was sent, not that the program ended.
  WindowResult DoQuit(Window w) {
    if (!Exists(w)) return WindowResult::kNoWindow;
    if (!Local(w)) return WindowResult::kRefused;
    const int pid = PidOf(w);
    if (pid <= 0 || pid == getpid()) return WindowResult::kRefused;
    return kill(pid, SIGTERM) == 0 ? WindowResult::kDone : WindowResult::kRefused;
  }
};

X11Windows::X11Windows(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<X11Windows> X11Windows::Open(const char* display_name) {
  // A null or empty name opens the display named by the DISPLAY environment variable.
  Display* dpy = XOpenDisplay(display_name && *display_name ? display_name : nullptr);
  if (!dpy) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->dpy = dpy;
  impl->root = DefaultRootWindow(dpy);
  char host[256] = {};
  // The buffer is zeroed and one byte is kept back, so the name stays NUL-terminated even when
  // gethostname truncates it.
  gethostname(host, sizeof host - 1);
  impl->host = host;
  impl->InternAtoms();
  InstallErrorTrap(dpy);
  impl->LoadXRes();
  return std::unique_ptr<X11Windows>(new X11Windows(std::move(impl)));
}

X11Windows::~X11Windows() {
  RemoveErrorTrap(impl_->dpy);
  XCloseDisplay(impl_->dpy);
}

std::vector<WindowInfo> X11Windows::TopLevel() {
  std::lock_guard lock(impl_->mu);
  std::vector<WindowInfo> out;
  for (Window w : impl_->Stack()) {
    // Windows that vanished between the stack listing and this check are skipped.
    if (impl_->Exists(w)) out.push_back(impl_->Info(w));
  }
  return out;
}

WindowId X11Windows::Foreground() {
  std::lock_guard lock(impl_->mu);
  return impl_->Active();
}

bool X11Windows::HasFocus(WindowId window) {
  std::lock_guard lock(impl_->mu);
  // kNoWindow is answered false without asking the server.
  return window != platform::kNoWindow && impl_->Focused(window);
}

WindowResult X11Windows::Activate(WindowId window) {
  std::lock_guard lock(impl_->mu);
  return impl_->DoActivate(window);
}

WindowResult X11Windows::Show(WindowId window, ShowCommand command) {
  std::lock_guard lock(impl_->mu);
  return impl_->DoShow(window, command);
}

WindowResult X11Windows::MoveResize(WindowId window, int left, int top, int width, int height) {
  std::lock_guard lock(impl_->mu);
  return impl_->DoMoveResize(window, left, top, width, height);
}

std::optional<platform::WindowRect> X11Windows::Geometry(WindowId window) {
  std::lock_guard lock(impl_->mu);
  return impl_->Rect(window);
}

WindowResult X11Windows::Close(WindowId window) {
  std::lock_guard lock(impl_->mu);
  return impl_->DoClose(window);
}

WindowResult X11Windows::Quit(WindowId window) {
  std::lock_guard lock(impl_->mu);
  return impl_->DoQuit(window);
}

bool X11Windows::HasWindowManager() {
  std::lock_guard lock(impl_->mu);
  return impl_->HasWm();
}

}  // namespace quillomat::x11
