// Drives the X11 backend directly, one command per run or a session of commands:
//   x11_driver type FILE [CHUNK]     types a UTF-8 file as the player types macro text
//   x11_driver keys d:11 d:43 u:43 u:11   key events by virtual key (hex), down or up
//   x11_driver click X Y [left|right|middle]   x11_driver move X Y   x11_driver wheel NOTCHES
//   x11_driver screen | caps
//   x11_driver clipboard TEXT | clipboard-file FILE   puts UTF-8 text on the clipboard, which
//                                    stays there after the driver has exited
//   x11_driver clipboard-read        prints the clipboard's text
//   x11_driver list | foreground | wm
//   x11_driver activate|close|quit|geometry TITLE     x11_driver show TITLE
//   hide|show|min|max|restore x11_driver move-resize TITLE LEFT TOP WIDTH HEIGHT
//                                    a TITLE is found as the player finds it: the whole title in
//                                    any case, else a part of it; exit status 3 when refused,
//                                    4 when there is no such window
//   x11_driver play FILE [wait|nowait]...   plays WAV files one after the other
//   x11_driver bell                  rings the bell and waits until the X server reports it (an
//                                    XKB bell event); exit status 1 when none comes within 5 s
//   x11_driver wave-info FILE        prints the format ReadWaveFile finds, or "unplayable"
//   x11_driver keymap                the keysyms of the keys down on the core keyboard
//                                    (XQueryKeymap), one line, by keycode
//   x11_driver device-key DEVICE KEYSYM down|up   a key event on one input device (XTest device
//                                    events): on "Xvfb keyboard", a key the user holds
//   x11_driver watch-key KEYSYM      prints "KEYSYM" at every press of that key, whichever
//                                    window has the focus (XInput 2 raw events); prints
//                                    "watching" once it watches, and runs until it is ended
//   x11_driver xtest-type FILE [CHUNK]   types printable ASCII and line breaks of a file as a bare
//                                    XTest client does: the keycodes of the map read once,
//                                    Shift only where a character needs it, a flush every CHUNK
//                                    characters (200), one round trip at the end; the peer
//                                    against which the backend's speed is measured
//   x11_driver map-changes           counts the keyboard-map changes (XkbMapNotify of a slave
//                                    keyboard): prints "ready" once listening, and the count
//                                    when stdin ends
//   x11_driver session               reads such commands from stdin, plus "run SHELL-COMMAND";
//                                    prints "ok" after each
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/x11/alsa_sound.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_windows.h"

namespace {

using quillomat::platform::Input;
namespace p = quillomat::platform;

std::unique_ptr<quillomat::x11::X11Input> input;

Input& In() {
  if (!input) input = quillomat::x11::X11Input::Open();
  if (!input) {
    std::fprintf(stderr, "x11_driver: no display\n");
    std::exit(1);
  }
  return *input;
}

// The player's way with one character of macro text.
void TypeChar(Input& in, unsigned char c) {
  if (c >= 128) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "0%03u", c);
    in.KeyEvent(0x12, false);
    for (const char* d = digits; *d; ++d) {
      in.KeyEvent(static_cast<uint8_t>(0x60 + (*d - '0')), false);
      in.KeyEvent(static_cast<uint8_t>(0x60 + (*d - '0')), true);
    }
    in.KeyEvent(0x12, true);
    return;
  }
  const int16_t scan = in.VkKeyScan(static_cast<char>(c));
  if (scan == -1) {
    if (!in.TypeCharacter(static_cast<char>(c))) {
      in.KeyEvent(0xFF, false);
      in.KeyEvent(0xFF, true);
    }
    return;
  }
  const int state = (scan >> 8) & 0xFF;
  const auto vk = static_cast<uint8_t>(scan & 0xFF);
  const bool shift = state == 1 || state == 7, ctrl = state == 2 || state >= 6, alt = state >= 6;
  if (shift) in.KeyEvent(0x10, false);
  if (ctrl) in.KeyEvent(0x11, false);
  if (alt) in.KeyEvent(0x12, false);
  in.KeyEvent(vk, false);
  in.KeyEvent(vk, true);
  if (shift) in.KeyEvent(0x10, true);
  if (ctrl) in.KeyEvent(0x11, true);
  if (alt) in.KeyEvent(0x12, true);
}

int TypeText(const std::string& utf8, size_t chunk) {
  Input& in = In();
  const std::string text = p::Utf8ToCp1252(utf8);
  const auto start = std::chrono::steady_clock::now();
  in.PrepareText(text);
  size_t typed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    TypeChar(in, static_cast<unsigned char>(text[i]));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (++typed % chunk == 0) in.Flush();
  }
  in.Flush();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "typed %zu characters in %.3f s\n", typed, s);
  return 0;
}

// A bare XTest client: nothing but the key events, sent in batches.
int XTestType(const std::string& path, size_t chunk) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return 2;
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  XkbDescPtr xkb = XkbGetMap(dpy, XkbAllClientInfoMask, XkbUseCoreKbd);
  if (!xkb) return 1;
  struct Key {
    KeyCode kc = 0;
    bool shift = false;
  };
  Key keys[128] = {};
  for (int level = 1; level >= 0; --level) {  // the plain level wins
    for (int kc = xkb->max_key_code; kc >= xkb->min_key_code; --kc) {
      if (XkbKeyNumGroups(xkb, kc) == 0 || level >= XkbKeyGroupWidth(xkb, kc, 0)) continue;
      const KeySym ks = XkbKeySymEntry(xkb, kc, level, 0);
      if (ks >= 0x20 && ks < 0x7F) keys[ks] = {static_cast<KeyCode>(kc), level == 1};
    }
  }
  keys['\n'] = {XKeysymToKeycode(dpy, XK_Return), false};
  const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  XkbFreeKeyboard(xkb, 0, True);
  const auto start = std::chrono::steady_clock::now();
  bool shifted = false;
  size_t typed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') continue;
    if (c >= 128 || keys[c].kc == 0) continue;
    if (keys[c].shift != shifted) {
      shifted = keys[c].shift;
      XTestFakeKeyEvent(dpy, shift, shifted, CurrentTime);
    }
    XTestFakeKeyEvent(dpy, keys[c].kc, True, CurrentTime);
    XTestFakeKeyEvent(dpy, keys[c].kc, False, CurrentTime);
    if (++typed % chunk == 0) XFlush(dpy);
  }
  if (shifted) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
  XSync(dpy, False);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "typed %zu characters in %.3f s\n", typed, s);
  XCloseDisplay(dpy);
  return 0;
}

// Counts the changes of the core keyboard's map until stdin ends.
int MapChanges() {
  Display* dpy = XOpenDisplay(nullptr);
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!dpy || !XkbQueryExtension(dpy, &opcode, &event, &error, &major, &minor)) return 1;
  // One change reaches every keyboard device; the master's notices count it once.
  // A change reaches the master keyboard once or twice (an XKB request reaches it again from
  // the slave it follows), and each slave keyboard once: the notices of one slave count.
  int slave_id = -1, devices = 0;
  XIDeviceInfo* info = XIQueryDevice(dpy, XIAllDevices, &devices);
  for (int i = 0; i < devices; ++i) {
    if (info[i].use == XISlaveKeyboard && slave_id < 0) slave_id = info[i].deviceid;
  }
  if (info) XIFreeDeviceInfo(info);
  XkbSelectEvents(dpy, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
  XSync(dpy, False);
  std::printf("ready\n");
  std::fflush(stdout);
  long count = 0;
  auto drain = [&] {
    while (XPending(dpy) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      const auto* xe = reinterpret_cast<XkbEvent*>(&ev);
      if (ev.type == event && xe->any.xkb_type == XkbMapNotify && xe->any.device == slave_id) {
        ++count;
      }
    }
  };
  for (;;) {
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {0, POLLIN, 0}};
    poll(fds, 2, -1);
    drain();
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buf[64];
      if (read(0, buf, sizeof buf) <= 0) break;
    }
  }
  XSync(dpy, False);  // every change made before stdin ended has been told by now
  drain();
  std::printf("%ld\n", count);
  XCloseDisplay(dpy);
  return 0;
}

std::unique_ptr<quillomat::x11::X11Windows> windows;

quillomat::x11::X11Windows& Win() {
  if (!windows) windows = quillomat::x11::X11Windows::Open();
  if (!windows) std::exit(1);
  return *windows;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

p::WindowId FindTitle(const std::string& utf8) {
  const std::string wanted = Upper(p::Utf8ToCp1252(utf8));
  const auto list = Win().TopLevel();
  for (const auto& w : list) {
    if (Upper(w.title) == wanted) return w.id;
  }
  for (const auto& w : list) {
    if (!w.title.empty() && Upper(w.title).find(wanted) != std::string::npos) return w.id;
  }
  return p::kNoWindow;
}

int Report(p::WindowResult r) {
  switch (r) {
    case p::WindowResult::kDone:
      std::printf("done\n");
      return 0;
    case p::WindowResult::kRefused:
      std::printf("refused\n");
      return 3;
    case p::WindowResult::kNoWindow:
      std::printf("no window\n");
      return 4;
  }
  return 1;
}

void Mouse(uint32_t flags, int x, int y, int data) {
  Input& in = In();
  const p::ScreenSize screen = in.Screen();
  // As the player scales: Trunc(X * 65535 / width).
  const int ax = static_cast<int>(x * 65535.0 / screen.width);
  const int ay = static_cast<int>(y * 65535.0 / screen.height);
  in.MouseEvent(flags, ax, ay, data);
}

int Run(const std::vector<std::string>& a) {
  const std::string& cmd = a[0];
  auto arg = [&](size_t i) -> const std::string& {
    static const std::string empty;
    return i < a.size() ? a[i] : empty;
  };
  if (cmd == "type") {
    std::ifstream f(arg(1), std::ios::binary);
    if (!f) return 2;
    std::stringstream ss;
    ss << f.rdbuf();
    return TypeText(ss.str(), a.size() > 2 ? std::stoul(arg(2)) : 200);
  }
  if (cmd == "type-text") return TypeText(arg(1), 200);
  if (cmd == "xtest-type") return XTestType(arg(1), a.size() > 2 ? std::stoul(arg(2)) : 200);
  if (cmd == "map-changes") return MapChanges();
  if (cmd == "keys") {
    for (size_t i = 1; i < a.size(); ++i) {
      const std::string& k = a[i];
      if (k.size() < 3 || k[1] != ':') return 2;
      In().KeyEvent(static_cast<uint8_t>(std::stoul(k.substr(2), nullptr, 16)), k[0] == 'u');
    }
    In().Flush();
    return 0;
  }
  if (cmd == "move") {
    Mouse(p::kMouseMove | p::kMouseAbsolute, std::stoi(arg(1)), std::stoi(arg(2)), 0);
    In().Flush();
    return 0;
  }
  if (cmd == "click") {
    Mouse(p::kMouseMove | p::kMouseAbsolute, std::stoi(arg(1)), std::stoi(arg(2)), 0);
    uint32_t down = p::kMouseLeftDown, up = p::kMouseLeftUp;
    if (arg(3) == "right") down = p::kMouseRightDown, up = p::kMouseRightUp;
    if (arg(3) == "middle") down = p::kMouseMiddleDown, up = p::kMouseMiddleUp;
    In().MouseEvent(down, 0, 0, 0);
    In().MouseEvent(up, 0, 0, 0);
    In().Flush();
    return 0;
  }
  if (cmd == "wheel") {
    In().MouseEvent(p::kMouseWheel, 0, 0, std::stoi(arg(1)) * 120);
    In().Flush();
    return 0;
  }
  if (cmd == "screen") {
    const p::ScreenSize s = In().Screen();
    std::printf("%dx%d\n", s.width, s.height);
    return 0;
  }
  if (cmd == "caps") {
    std::printf("%s\n", In().CapsLockOn() ? "on" : "off");
    return 0;
  }
  if (cmd == "scan") {  // VkKeyScan of each character of a UTF-8 string, in hex
    for (char c : p::Utf8ToCp1252(arg(1))) std::printf("%04x\n", In().VkKeyScan(c) & 0xFFFF);
    return 0;
  }
  if (cmd == "clipboard" || cmd == "clipboard-file" || cmd == "clipboard-read") {
    auto clipboard = quillomat::x11::X11Clipboard::Open();
    if (!clipboard) return 1;
    if (cmd == "clipboard-read") {
      std::printf("%s", p::Cp1252ToUtf8(clipboard->Text()).c_str());
      return 0;
    }
    std::string text = arg(1);
    if (cmd == "clipboard-file") {
      std::ifstream f(arg(1), std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      text = ss.str();
    }
    if (!clipboard->SetText(p::Utf8ToCp1252(text))) return 1;
    return clipboard->ServeAfterExit() ? 0 : 1;
  }
  if (cmd == "list") {
    for (const auto& w : Win().TopLevel()) {
      std::printf("0x%08lx\t%d\t%s\t%s\t%s\t%s\n", static_cast<unsigned long>(w.id), w.pid,
                  w.program.c_str(), w.visible ? "visible" : "hidden",
                  w.minimized ? "minimized" : "-", p::Cp1252ToUtf8(w.title).c_str());
    }
    return 0;
  }
  if (cmd == "foreground") {
    std::printf("0x%08lx\n", static_cast<unsigned long>(Win().Foreground()));
    return 0;
  }
  if (cmd == "wm") {
    std::printf("%s\n", Win().HasWindowManager() ? "yes" : "no");
    return 0;
  }
  if (cmd == "activate" || cmd == "close" || cmd == "quit" || cmd == "geometry" || cmd == "show" ||
      cmd == "move-resize") {
    const p::WindowId w = FindTitle(arg(1));
    if (w == p::kNoWindow) return Report(p::WindowResult::kNoWindow);
    if (cmd == "activate") return Report(Win().Activate(w));
    if (cmd == "close") return Report(Win().Close(w));
    if (cmd == "quit") return Report(Win().Quit(w));
    if (cmd == "geometry") {
      const auto r = Win().Geometry(w);
      if (!r) return Report(p::WindowResult::kNoWindow);
      std::printf("%d %d %d %d\n", r->left, r->top, r->width, r->height);
      return 0;
    }
    if (cmd == "move-resize") {
      return Report(Win().MoveResize(w, std::stoi(arg(2)), std::stoi(arg(3)), std::stoi(arg(4)),
                                     std::stoi(arg(5))));
    }
    const std::string& how = arg(2);
    p::ShowCommand c = p::ShowCommand::kShow;
    if (how == "hide")
      c = p::ShowCommand::kHide;
    else if (how == "min")
      c = p::ShowCommand::kMinimize;
    else if (how == "max")
      c = p::ShowCommand::kMaximize;
    else if (how == "restore")
      c = p::ShowCommand::kRestore;
    else if (how != "show")
      return 2;
    return Report(Win().Show(w, c));
  }
  if (cmd == "play") {
    quillomat::x11::AlsaSound sound;
    for (size_t i = 1; i < a.size(); i += 2) sound.PlayWave(a[i], arg(i + 1) != "nowait");
    return 0;
  }
  if (cmd == "bell") {
    // A client of its own selects XKB's bell events before the bell rings.
    Display* dpy = XOpenDisplay(nullptr);
    int opcode, event_base, error_base, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!dpy || !XkbQueryExtension(dpy, &opcode, &event_base, &error_base, &major, &minor)) {
      std::fprintf(stderr, "x11_driver: no XKB\n");
      return 1;
    }
    XkbSelectEvents(dpy, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(dpy, False);
    quillomat::x11::AlsaSound().Bell();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == event_base &&
            reinterpret_cast<XkbEvent&>(event).any.xkb_type == XkbBellNotify) {
          XCloseDisplay(dpy);
          return 0;
        }
      }
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, 100);
    }
    std::fprintf(stderr, "x11_driver: the X server reported no bell\n");
    XCloseDisplay(dpy);
    return 1;
  }
  if (cmd == "wave-info") {
    const quillomat::x11::WaveFile wave = quillomat::x11::ReadWaveFile(arg(1));
    if (!wave.error.empty()) {
      std::printf("unplayable\n");
      std::fprintf(stderr, "%s: %s\n", arg(1).c_str(), wave.error.c_str());
    } else {
      std::printf("%d channels, %d bits, %u Hz, %zu bytes\n", wave.format.channels,
                  wave.format.bits, wave.format.rate, wave.samples.size());
    }
    return 0;
  }
  if (cmd == "keymap" || cmd == "device-key") {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    int rc = 0;
    if (cmd == "keymap") {
      char keys[32];
      XQueryKeymap(dpy, keys);
      std::string line;
      for (int kc = 8; kc < 256; ++kc) {
        if (!(keys[kc / 8] & (1 << (kc % 8)))) continue;
        const char* name = XKeysymToString(XkbKeycodeToKeysym(dpy, kc, 0, 0));
        line += (line.empty() ? "" : " ") + std::string(name ? name : std::to_string(kc));
      }
      std::printf("%s\n", line.c_str());
    } else {
      int count = 0;
      XIDeviceInfo* info = XIQueryDevice(dpy, XIAllDevices, &count);
      XDevice* device = nullptr;
      for (int i = 0; i < count && !device; ++i) {
        if (arg(1) == info[i].name) device = XOpenDevice(dpy, info[i].deviceid);
      }
      XIFreeDeviceInfo(info);
      const KeyCode kc = XKeysymToKeycode(dpy, XStringToKeysym(arg(2).c_str()));
      if (device && kc) {
        XTestFakeDeviceKeyEvent(dpy, device, kc, arg(3) == "down", nullptr, 0, CurrentTime);
        XSync(dpy, False);
        XCloseDevice(dpy, device);
      } else {
        rc = 2;
      }
    }
    XCloseDisplay(dpy);
    return rc;
  }
  if (cmd == "watch-key") {
    Display* dpy = XOpenDisplay(nullptr);
    int opcode, event, error;
    if (!dpy || !XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)) return 1;
    const KeySym wanted = XStringToKeysym(arg(1).c_str());
    unsigned char bits[XIMaskLen(XI_RawKeyPress)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XSync(dpy, False);
    std::printf("watching\n");
    std::fflush(stdout);
    for (;;) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type != GenericEvent || ev.xcookie.extension != opcode ||
          !XGetEventData(dpy, &ev.xcookie)) {
        continue;
      }
      const int keycode = static_cast<XIRawEvent*>(ev.xcookie.data)->detail;
      XFreeEventData(dpy, &ev.xcookie);
      // The map as it is now (the player rebinds spare keycodes, never this key's).
      int per = 0;
      KeySym* syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(keycode), 1, &per);
      const bool match = syms && per > 0 && syms[0] == wanted;
      if (syms) XFree(syms);
      if (match) {
        std::printf("%s\n", arg(1).c_str());
        std::fflush(stdout);
      }
    }
  }
  if (cmd == "run") {
    std::string line;
    for (size_t i = 1; i < a.size(); ++i) line += (i > 1 ? " " : "") + a[i];
    return std::system(line.c_str()) == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "x11_driver: unknown command %s\n", cmd.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: x11_driver COMMAND ARGS... (see the source)\n");
    return 2;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args[0] != "session") {
    const int rc = Run(args);
    std::fflush(stdout);
    input.reset();
    windows.reset();
    return rc;
  }
  std::string line;
  int rc = 0;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::vector<std::string> cmd;
    for (std::string w; words >> w;) cmd.push_back(w);
    if (cmd.empty()) continue;
    const int r = Run(cmd);
    if (r) rc = r;
    std::printf("%s\n", r ? "failed" : "ok");
    std::fflush(stdout);
  }
  input.reset();
  windows.reset();
  return rc;
}
