/*
 * Lays character remaps onto the server's XKB keyboard map and keeps them there while others
 * change it. Open opens two connections: control_ reads and rewrites the map under a server grab,
 * and watch_ receives the XKB notices that the watcher thread turns into a fresh Sync. Every Sync
 * runs under mutex_. It works out which places still carry our keysym, rewrites every level whose
 * user keysym is a remapped character, and writes the copy file before sending the change.
 * RestoreLeftover and the destructor both run Sync with nothing wanted, which puts the user's
 * keysyms back wherever ours still stand.
 */
#include "platform/x11/x11_keyboard_remap.h"

#include <X11/XKBlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/cp1252.h"
#include "platform/x11/x11_keysyms.h"

namespace quillomat::x11 {

namespace {

// major and minor go in as the library's XKB version and come back as the server's. event_base
// receives the code of XKB events on this connection.
bool HasXkb(Display* dpy, int* event_base) {
  int opcode = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  return XkbQueryExtension(dpy, &opcode, event_base, &error_base, &major, &minor);
}

// The keysym at a place, or nullopt when the key has no such level now.
bool SymAt(XkbDescPtr xkb, const X11KeyboardRemap::Place& p, KeySym* sym) {
  // Each bound is checked before reading, because the map may have fewer keys, groups or levels
  // than the place recorded in applied_ or the copy file.
  if (p.kc < xkb->min_key_code || p.kc > xkb->max_key_code) return false;
  if (p.group >= XkbKeyNumGroups(xkb, p.kc)) return false;
  if (p.level >= XkbKeyGroupWidth(xkb, p.kc, p.group)) return false;
  *sym = XkbKeySymEntry(xkb, p.kc, p.level, p.group);
  return true;
}

}  // namespace

std::unique_ptr<X11KeyboardRemap> X11KeyboardRemap::Open(int copy_fd, const char* display_name) {
  Display* control = XOpenDisplay(display_name);
  Display* watch = control ? XOpenDisplay(display_name) : nullptr;
  int event_base = 0;
  // Open fails unless both connections answer XKB, so Watch can rely on the extension.
  if (!watch || !HasXkb(control, &event_base) || !HasXkb(watch, &event_base)) {
    if (watch) XCloseDisplay(watch);
    if (control) XCloseDisplay(control);
    // The copy descriptor is taken over even on failure, so the caller never closes it.
    if (copy_fd >= 0) close(copy_fd);
    return nullptr;
  }
  return std::unique_ptr<X11KeyboardRemap>(new X11KeyboardRemap(control, watch, copy_fd));
}

X11KeyboardRemap::X11KeyboardRemap(Display* control, Display* watch, int copy_fd)
    : control_(control), watch_(watch), copy_fd_(copy_fd) {
  // Only watch_ hears map notices. The XSync makes the selection take effect before the thread
  // starts reading.
  XkbSelectEvents(watch_, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                  XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
  XSync(watch_, False);
  // Without the wake pipe no watcher is started, so map changes made by other programs are not
  // followed.
  if (pipe2(wake_fds_, O_CLOEXEC | O_NONBLOCK) == 0) watcher_ = std::thread([this] { Watch(); });
}

X11KeyboardRemap::~X11KeyboardRemap() {
  // stop_ is set before the wake byte, so the woken poll sees it and the loop ends. The join comes
  // before the lock, so the thread cannot Sync after this point.
  stop_ = true;
  if (wake_fds_[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_fds_[1], &byte, 1);
  }
  if (watcher_.joinable()) watcher_.join();
  {
    // Whatever is still remapped goes back with the program.
    std::lock_guard lock(mutex_);
    wanted_.clear();
    Sync(false);
  }
  for (int fd : wake_fds_) {
    if (fd >= 0) close(fd);
  }
  if (copy_fd_ >= 0) close(copy_fd_);
  XCloseDisplay(watch_);
  XCloseDisplay(control_);
}

void X11KeyboardRemap::RestoreLeftover() {
  std::lock_guard lock(mutex_);
  if (copy_fd_ < 0) return;
  std::string text;
  char buffer[4096];
  // The file is read whole from offset 0 with pread, so the current file offset does not matter.
  for (off_t at = 0;;) {
    const ssize_t n = pread(copy_fd_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    at += n;
    if (text.size() > (1u << 20)) return;  // not a copy of ours
  }
  std::istringstream lines(text);
  unsigned kc, group, level;
  unsigned long user, ours;
  // Each line is "kc group level user ours". Parsing stops at the first line that does not read as
  // five numbers.
  while (lines >> kc >> group >> level >> user >> ours) {
    // A line out of range, such as group 4 or level 64, is skipped. It cannot name a place in an
    // XKB map.
    if (kc > 255 || group > 3 || level > 63) continue;
    applied_[{static_cast<uint8_t>(kc), static_cast<uint8_t>(group), static_cast<uint8_t>(level)}] =
        {user, ours};
  }
  // Nothing is wanted yet: what still carries our keysym gets the user's back.
  wanted_.clear();
  Sync(false);
}

void X11KeyboardRemap::Apply(const std::vector<platform::CharacterRemap>& remaps) {
  std::lock_guard lock(mutex_);
  wanted_ = remaps;
  Sync(false);
}

std::map<X11KeyboardRemap::Place, X11KeyboardRemap::Change> X11KeyboardRemap::Applied() const {
  std::lock_guard lock(mutex_);
  return applied_;
}

void X11KeyboardRemap::Sync(bool new_keyboard) {
  // A new keyboard has its own keycodes without symbols.
  if (new_keyboard) map_taken_ = false;
  // With nothing wanted and nothing applied there is nothing to lay on or take back, so the server
  // is not grabbed.
  if (wanted_.empty() && applied_.empty()) return;
  // Nobody changes the map between our reading and our change.
  XGrabServer(control_);
  XkbDescPtr xkb = XkbGetMap(control_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  // Even on failure the grab must be released and flushed, or every other client stays blocked.
  if (!xkb) {
    XUngrabServer(control_);
    XSync(control_, False);
    return;
  }
  // What still carries our keysym was the user's keysym before; the rest is the user's now.
  std::map<Place, Change> still;
  for (const auto& [place, change] : applied_) {
    KeySym sym = NoSymbol;
    if (SymAt(xkb, place, &sym) && sym == change.ours) still.emplace(place, change);
  }
  // lent_ is taken only once per keyboard. After that, keycodes that synthetic input binds stay
  // excluded even though they now carry symbols.
  if (!map_taken_) {
    lent_.clear();
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
      if (XkbKeyNumSyms(xkb, kc) == 0) lent_.insert(static_cast<uint8_t>(kc));
    }
    map_taken_ = true;
  }
  // When two remaps share a source character, the later one wins. A target of 0 removes the keysym
  // from that level.
  std::map<char32_t, KeySym> target;
  for (const auto& r : wanted_) {
    target[platform::Cp1252ToUnicode(r.from)] =
        r.to == 0 ? NoSymbol : UnicodeToKeysym(platform::Cp1252ToUnicode(r.to));
  }

  std::map<Place, Change> next;
  int lo = 256, hi = -1;
  for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
    if (lent_.count(static_cast<uint8_t>(kc))) continue;
    const int groups = XkbKeyNumGroups(xkb, kc);
    for (int g = 0; g < groups; ++g) {
      const int width = XkbKeyGroupWidth(xkb, kc, g);
      for (int l = 0; l < width; ++l) {
        const Place place{static_cast<uint8_t>(kc), static_cast<uint8_t>(g),
                          static_cast<uint8_t>(l)};
        // This is the same entry that XkbKeySymEntry reads, addressed so it can be written in
        // place.
        KeySym* entry = &XkbKeySymsPtr(xkb, kc)[XkbKeyGroupsWidth(xkb, kc) * g + l];
        const auto it = still.find(place);
        // Example, remapping 'a' to 'b'. On the first pass the entry holds XK_a, so user is XK_a,
        // want is XK_b, and the entry is rewritten. On the next pass the entry holds XK_b, which
        // equals ours, so user stays XK_a and nothing is written. If the remap is dropped, want is
        // XK_a and the entry goes back.
        const KeySym user = it != still.end() ? it->second.user : *entry;
        KeySym want = user;
        if (user != NoSymbol) {
          if (auto t = target.find(KeysymToUnicode(static_cast<uint32_t>(user)));
              t != target.end()) {
            want = t->second;
          }
        }
        if (want != user) next[place] = {user, want};
        if (*entry != want) {
          *entry = want;
          // All rewritten keycodes go into one range, sent in a single XkbChangeMap.
          lo = std::min(lo, kc);
          hi = std::max(hi, kc);
        }
      }
    }
  }
  if (hi >= lo) {
    // The copy holds every place that is ours or about to be, before the change.
    applied_ = still;
    applied_.insert(next.begin(), next.end());
    SaveCopy();
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(lo);
    changes.num_key_syms = static_cast<unsigned char>(hi - lo + 1);
    XkbChangeMap(control_, xkb, &changes);
  }
  XkbFreeKeyboard(xkb, 0, True);
  XUngrabServer(control_);
  XSync(control_, False);
  // Our own change also reaches watch_ as a MapNotify. The Sync it causes finds nothing to write,
  // so hi < lo and it stops there.
  if (hi >= lo && listener_) listener_();
  // After the change, places given back to the user drop out of the copy.
  if (applied_ != next) {
    applied_ = std::move(next);
    SaveCopy();
  }
}

void X11KeyboardRemap::SaveCopy() {
  if (copy_fd_ < 0) return;
  std::string text;
  for (const auto& [p, c] : applied_) {
    char line[96];
    std::snprintf(line, sizeof line, "%u %u %u %lu %lu\n", p.kc, p.group, p.level, c.user, c.ours);
    text += line;
  }
  // The file is truncated first, so the new text never ends with the tail of a longer old copy.
  if (ftruncate(copy_fd_, 0) != 0) return;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n =
        pwrite(copy_fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
  fdatasync(copy_fd_);
}

void X11KeyboardRemap::Watch() {
  int event_base = 0;
  // event_base is asked again because Open did not keep it.
  HasXkb(watch_, &event_base);
  const int x_fd = ConnectionNumber(watch_);
  while (!stop_.load()) {
    pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake_fds_[0], POLLIN, 0}};
    // XPending comes first because Xlib may already hold events read from the socket, which poll
    // would not report. A failed poll, such as an interrupted one, simply tries again.
    if (XPending(watch_) == 0 && poll(fds, 2, -1) < 0) continue;
    if (stop_.load() || (fds[0].revents & (POLLHUP | POLLERR))) break;
    bool changed = false, new_keyboard = false;
    // All pending notices are drained, so a burst of changes leads to one Sync.
    while (XPending(watch_) > 0) {
      XEvent ev;
      XNextEvent(watch_, &ev);
      if (ev.type != event_base) continue;
      const auto* xe = reinterpret_cast<const XkbEvent*>(&ev);
      if (xe->any.xkb_type == XkbNewKeyboardNotify) new_keyboard = true;
      if (xe->any.xkb_type == XkbMapNotify) changed = true;
    }
    if (changed || new_keyboard) {
      std::lock_guard lock(mutex_);
      Sync(new_keyboard);
    }
  }
}

}  // namespace quillomat::x11
