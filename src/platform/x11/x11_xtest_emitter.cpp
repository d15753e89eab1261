#include "platform/x11/x11_xtest_emitter.h"

#include <X11/Xmd.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/xtestproto.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/x11/x11_errors.h"

namespace quillomat::x11 {

using std::chrono::milliseconds;

namespace {

// The housekeeping thread, due while the caller is in the middle of a call, looks again after
// this long.
constexpr milliseconds kBusyRetry{3};

// What a signal handler needs to let go of the keys and buttons that this process holds down
// through XTest: the keycodes and buttons, mirrored in lock-free atomics as the events are
// sent, and a connection of its own, opened for this alone and never used by Xlib again,
// on which the handler sends ready-made requests with send(2). A handler can reach nothing
// but such process-wide state.
struct HeldForSignals {
  std::atomic<uint32_t> keys[8] = {};  // one bit per keycode
  std::atomic<uint32_t> buttons{0};    // one bit per button 1..31
  std::atomic<int> fd{-1};
  std::atomic<pid_t> owner{0};
  std::atomic<int> opcode{0};
  std::atomic<bool> sending{false};
};
constinit HeldForSignals held_for_signals;
std::mutex signal_connection_mutex;

void MirrorKey(KeyCode kc, bool down) {
  const uint32_t bit = 1u << (kc % 32);
  if (down) {
    held_for_signals.keys[kc / 32].fetch_or(bit);
  } else {
    held_for_signals.keys[kc / 32].fetch_and(~bit);
  }
}

void MirrorButton(unsigned button, bool down) {
  if (button == 0 || button > 31) return;
  if (down) {
    held_for_signals.buttons.fetch_or(1u << button);
  } else {
    held_for_signals.buttons.fetch_and(~(1u << button));
  }
}

}  // namespace

void XTestEmitter::PrepareSignalConnection(const char* display_name) {
  std::lock_guard lock(signal_connection_mutex);
  if (held_for_signals.fd >= 0 && held_for_signals.owner == getpid()) return;
  Display* dpy = XOpenDisplay(display_name);
  if (!dpy) return;
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(dpy, XTestExtensionName, &opcode, &event, &error)) {
    XCloseDisplay(dpy);
    return;
  }
  // A grab by another client must not hold the releases back.
  XTestGrabControl(dpy, True);
  XSync(dpy, False);
  fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
  held_for_signals.opcode = opcode;
  held_for_signals.owner = getpid();
  held_for_signals.fd = ConnectionNumber(dpy);
  // The connection stays open for the life of the process.
}

namespace {

// The slave device of that name (the XTest devices of the core keyboard and pointer), or -1.
int DeviceNamed(Display* dpy, const char* name) {
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(dpy, XIAllDevices, &count);
  if (!info) return -1;
  int id = -1;
  for (int i = 0; i < count; ++i) {
    if ((info[i].use == XISlaveKeyboard || info[i].use == XISlavePointer) &&
        std::strcmp(info[i].name, name) == 0) {
      id = info[i].deviceid;
    }
  }
  XIFreeDeviceInfo(info);
  return id;
}

// The keys (or buttons) that one input device holds down, as a bitmap by keycode (button).
std::array<uint8_t, 32> DeviceDown(Display* dpy, int id, bool buttons) {
  std::array<uint8_t, 32> down{};
  if (id < 0) return down;
  XDevice* device = XOpenDevice(dpy, static_cast<XID>(id));
  if (!device) return down;
  if (XDeviceState* state = XQueryDeviceState(dpy, device)) {
    auto* c = reinterpret_cast<XInputClass*>(state->data);
    for (int i = 0; i < state->num_classes; ++i) {
      if (c->c_class == KeyClass && !buttons) {
        std::memcpy(down.data(), reinterpret_cast<XKeyState*>(c)->keys, down.size());
      } else if (c->c_class == ButtonClass && buttons) {
        std::memcpy(down.data(), reinterpret_cast<XButtonState*>(c)->buttons, down.size());
      }
      c = reinterpret_cast<XInputClass*>(reinterpret_cast<char*>(c) + c->length);
    }
    XFreeDeviceState(state);
  }
  XCloseDevice(dpy, device);
  return down;
}

}  // namespace

std::unique_ptr<XTestEmitter> XTestEmitter::Take(Display* dpy) {
  std::unique_ptr<XTestEmitter> e(new XTestEmitter(dpy));
  e->root_ = DefaultRootWindow(dpy);
  e->wm_protocols_ = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e->net_wm_ping_ = XInternAtom(dpy, "_NET_WM_PING", False);
  e->wm_state_ = XInternAtom(dpy, "WM_STATE", False);
  // Our pings are told from the window manager's, which count up from a small number.
  e->ping_.serial =
      static_cast<uint32_t>(Clock::now().time_since_epoch().count() >> 10) | 0x40000000;
  if (pipe2(e->wake_, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  InstallErrorTrap(dpy);
  // Injected events pass even while another client grabs the server.
  XTestGrabControl(dpy, True);
  return e;
}

XTestEmitter::~XTestEmitter() {
  StopHousekeeping();
  if (wake_[0] >= 0) {
    XSync(dpy_, False);
    close(wake_[0]);
    close(wake_[1]);
    RemoveErrorTrap(dpy_);
  }
  XCloseDisplay(dpy_);
}

void XTestEmitter::FakeKey(KeyCode kc, bool press) {
  if (press) MirrorKey(kc, true);
  XTestFakeKeyEvent(dpy_, kc, press, CurrentTime);
  if (!press) MirrorKey(kc, false);
}

void XTestEmitter::FakeButton(unsigned button, bool press) {
  if (press) MirrorButton(button, true);
  XTestFakeButtonEvent(dpy_, button, press, CurrentTime);
  if (!press) MirrorButton(button, false);
  const unsigned mask = Button1Mask << (button - 1);
  const auto deadline = Clock::now() + milliseconds(200);
  for (;;) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned state = 0;
    XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rx, &ry, &wx, &wy, &state);
    if (((state & mask) != 0) == press || Clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void XTestEmitter::StartHousekeeping(Chores& chores) {
  housekeeper_ = std::thread([this, &chores] { Housekeep(chores); });
}

void XTestEmitter::StopHousekeeping() {
  if (!housekeeper_.joinable()) return;
  {
    std::lock_guard lock(mu_);
    stop_ = true;
    Wake();
  }
  housekeeper_.join();
}

void XTestEmitter::Wake() {
  char c = 1;
  [[maybe_unused]] auto n = write(wake_[1], &c, 1);
}

void XTestEmitter::WakeBy(Clock::time_point t) {
  if (t >= sleeping_until_) return;
  sleeping_until_ = Clock::time_point::min();
  Wake();
}

void XTestEmitter::Housekeep(Chores& chores) {
  std::unique_lock lock(mu_);
  while (!stop_) {
    const auto now = Clock::now();
    milliseconds wait = chores.Due(now);
    if (XEventsQueued(dpy_, QueuedAlready) > 0) wait = milliseconds(0);
    sleeping_until_ = now + wait;
    lock.unlock();
    bool readable = false;
    for (;;) {
      pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
      poll(fds, 2, static_cast<int>(wait.count()));
      const bool woken = fds[1].revents & POLLIN;
      if (woken) {
        char buf[64];
        [[maybe_unused]] auto n = read(wake_[0], buf, sizeof buf);
      }
      readable = fds[0].revents & POLLIN;
      if (woken || readable) {
        lock.lock();
        break;
      }
      // Due, but the caller holds the mutex: it is in the middle of a burst of events, and
      // waiting for it would cost both threads a switch. Look again a moment later.
      if (lock.try_lock()) break;
      wait = kBusyRetry;
    }
    sleeping_until_ = Clock::time_point::min();
    if (stop_) break;
    chores.Run(readable);
  }
}

// The XTest devices hold a key only while some client's synthetic press has not been followed
// by its release. The keys that the user holds belong to the keyboard's own device and are left
// alone: a release sent through XTest for a key that XTest does not hold would let go of the
// user's key on the core keyboard, so only what the XTest devices hold is released.
void XTestEmitter::ReleaseLeftoverKeys() {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(dpy_, "XInputExtension", &opcode, &event, &error)) return;
  int major = 2, minor = 0;
  if (XIQueryVersion(dpy_, &major, &minor) != Success) return;
  const auto keys = DeviceDown(dpy_, DeviceNamed(dpy_, "Virtual core XTEST keyboard"), false);
  const auto buttons = DeviceDown(dpy_, DeviceNamed(dpy_, "Virtual core XTEST pointer"), true);
  bool any = false;
  for (int kc = 8; kc < 256; ++kc) {
    if (!(keys[kc / 8] & (1 << (kc % 8)))) continue;
    FakeKey(static_cast<KeyCode>(kc), false);
    any = true;
  }
  for (unsigned button = 1; button < 32; ++button) {
    if (!(buttons[button / 8] & (1 << (button % 8)))) continue;
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    any = true;
  }
  if (any) XSync(dpy_, False);
}

bool XTestEmitter::HasProperty(Window w, Atom a) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(dpy_, w, a, 0, 0, False, AnyPropertyType, &type, &format, &n,
                                      &after, &data) == Success &&
                   type != None;
  if (data) XFree(data);
  return has;
}

// The first window with WM_STATE at most depth levels below w.
Window XTestEmitter::ClientInside(Window w, int depth) {
  Window r = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy_, w, &r, &parent, &kids, &n)) return None;
  Window found = None;
  for (unsigned i = 0; i < n && found == None; ++i) {
    if (HasProperty(kids[i], wm_state_)) found = kids[i];
  }
  for (unsigned i = 0; i < n && found == None && depth > 1; ++i) {
    found = ClientInside(kids[i], depth - 1);
  }
  if (kids) XFree(kids);
  return found;
}

// The top-level client window that holds the input focus (the focus may rest on one of its
// children, or on the window manager's frame around it), or None.
Window XTestEmitter::FocusedClient() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  Window top = None;
  for (Window w = focus; w != None && w != PointerRoot && w != root_;) {
    if (HasProperty(w, wm_state_)) return w;
    Window r = None, parent = None, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, w, &r, &parent, &kids, &n)) return None;
    if (kids) XFree(kids);
    top = w;
    w = parent;
  }
  if (top == None) return None;
  const Window inside = ClientInside(top, 3);
  return inside != None ? inside : top;  // no window manager: the top-level window itself
}

bool XTestEmitter::SendPing() {
  asked_ = Clock::now();
  const Window client = FocusedClient();
  Atom* protocols = nullptr;
  int count = 0;
  bool answers = false;
  if (client != None && XGetWMProtocols(dpy_, client, &protocols, &count)) {
    answers = std::find(protocols, protocols + count, net_wm_ping_) != protocols + count;
    XFree(protocols);
  }
  if (!answers) {
    EndPing();
    return false;
  }
  // The answer goes to the root window for the window manager, with the redirect mask and one
  // of the two notify masks (toolkits differ); we listen there too.
  if (!ping_.out) XSelectInput(dpy_, root_, StructureNotifyMask | SubstructureNotifyMask);
  ping_.out = true;
  ping_.serial = ((ping_.serial + 1) & 0x7FFFFFFF) | 0x40000000;
  ping_.client = client;
  ping_.sent_at = asked_;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = client;
  e.xclient.message_type = wm_protocols_;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(net_wm_ping_);
  e.xclient.data.l[1] = static_cast<long>(ping_.serial);
  e.xclient.data.l[2] = static_cast<long>(client);
  XSendEvent(dpy_, client, False, NoEventMask, &e);
  XFlush(dpy_);
  return true;
}

void XTestEmitter::EndPing() {
  if (!ping_.out) return;
  ping_.out = false;
  XSelectInput(dpy_, root_, NoEventMask);
}

std::optional<XTestEmitter::Clock::time_point> XTestEmitter::TakeAnswer(
    const XClientMessageEvent& m) {
  if (!ping_.out || m.message_type != wm_protocols_ || m.format != 32 ||
      static_cast<Atom>(m.data.l[0]) != net_wm_ping_ ||
      static_cast<uint32_t>(m.data.l[1]) != ping_.serial ||
      static_cast<Window>(m.data.l[2]) != ping_.client) {
    return std::nullopt;  // the window manager's own pings, and answers we no longer wait for
  }
  EndPing();
  return ping_.sent_at;
}

void XTestEmitter::ReleaseFromSignalHandler() {
  HeldForSignals& h = held_for_signals;
  const int fd = h.fd.load();
  if (fd < 0 || getpid() != h.owner.load()) return;
  // Two handlers on two threads must not interleave their requests on the connection.
  if (h.sending.exchange(true)) return;
  constexpr size_t kBatch = 32;
  xXTestFakeInputReq batch[kBatch];
  static_assert(sizeof(xXTestFakeInputReq) == sz_xXTestFakeInputReq);
  size_t count = 0;
  const auto send_batch = [&] {
    const char* at = reinterpret_cast<const char*>(batch);
    size_t left = count * sizeof batch[0];
    for (int tries = 0; left > 0 && tries < 100; ++tries) {
      const ssize_t n = send(fd, at, left, MSG_NOSIGNAL);
      if (n > 0) {
        at += n;
        left -= static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
      } else if (n < 0 && errno != EINTR) {
        break;
      }
    }
    count = 0;
  };
  const auto add = [&](uint8_t type, uint8_t detail) {
    xXTestFakeInputReq& r = batch[count++];
    std::memset(&r, 0, sizeof r);
    r.reqType = static_cast<CARD8>(h.opcode.load());
    r.xtReqType = X_XTestFakeInput;
    r.length = sz_xXTestFakeInputReq / 4;
    r.type = type;
    r.detail = detail;
    if (count == kBatch) send_batch();
  };
  for (int word = 0; word < 8; ++word) {
    const uint32_t held = h.keys[word].exchange(0);
    for (int bit = 0; bit < 32; ++bit) {
      if (held & (1u << bit)) add(KeyRelease, static_cast<uint8_t>(word * 32 + bit));
    }
  }
  const uint32_t buttons = h.buttons.exchange(0);
  for (int button = 1; button < 32; ++button) {
    if (buttons & (1u << button)) add(ButtonRelease, static_cast<uint8_t>(button));
  }
  if (count > 0) send_batch();
  h.sending = false;
}

}  // namespace quillomat::x11
