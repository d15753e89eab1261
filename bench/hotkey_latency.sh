#!/usr/bin/env bash
# How long the running program takes to answer a hot key and a Trigword, beside the X server's
# round trip, under Xvfb (run by hand, from the build folder or with QUILLOMAT/QLX set):
#   bench/hotkey_latency.sh [TRIES]
# QUILLOMAT_BEFORE=path/to/an/older/quillomat runs the same measurements with that binary first
# (in the same X server), for a before/after comparison. RECEIVERS (default "xlib qt gtk")
# chooses the text fields the Trigword is typed into.
#
# A small Xlib client injects the keys through XTest and times, on its own clock, from the
# flush of the hot key's last release (or the Trigword's last character) to the first key the
# program injects, and for the Trigword to its first Backspace and to the last character of its
# replacement. In the "xlib" field the client owns the window in front and reads the keys
# itself; the Qt and GTK fields log each change of their text with the monotonic clock. A
# Trigword whose replacement is not exact (a key lost, reordered or extra, the Trigword not
# erased) counts as an error.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${HOTKEY_LATENCY_INNER:-}" ]; then
  export HOTKEY_LATENCY_INNER=1
  exec "$here/scripts/with-x.sh" bash "$0" "$@"
fi
tries=${1:-200}
QUILLOMAT=${QUILLOMAT:-$here/build/quillomat}
QLX=${QLX:-$here/build/qlx}
receivers=${RECEIVERS:-xlib qt gtk}
. "$here/tests/x11/lib.sh"
make_home
qpid="" rpid=""
cleanup() {
  [ -n "$rpid" ] && kill "$rpid" 2>/dev/null
  [ -n "$qpid" ] && { kill "$qpid" 2>/dev/null; wait "$qpid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
setxkbmap us

cat >"$work/probe.cpp" <<'CPP'
// probe TRIES MODE [TIMES-FILE]: MODE "xlib" opens the window the keys go to; "field" types
// into the window in front, whose changes TIMES-FILE logs as "NANOSECONDS LENGTH|TAIL".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/select.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
using Clock = std::chrono::steady_clock;
static const char kReplacement[] = "Quick fox!";  // the Trigword qqsig's macro
static double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
static void Key(Display* d, KeySym ks, bool down) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, ks), down, 0);
}
static void Wait(Display* d, int us) {
  struct timeval tv = {0, us};
  fd_set fds; FD_ZERO(&fds); FD_SET(ConnectionNumber(d), &fds);
  select(ConnectionNumber(d) + 1, &fds, nullptr, nullptr, &tv);
}
// The next key press in the probe's window, with its character (0 for none) and keysym;
// false after 2 s.
static bool NextPress(Display* d, KeySym* ks, char* ch, Clock::time_point* at) {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == MappingNotify) XRefreshKeyboardMapping(&ev.xmapping);
      if (ev.type != KeyPress) continue;
      char buf[8] = {};
      *ch = XLookupString(&ev.xkey, buf, sizeof buf, ks, nullptr) == 1 ? buf[0] : 0;
      *at = Clock::now();
      return true;
    }
    Wait(d, 1000);
  }
  return false;
}
static bool WaitPress(Display* d, KeySym want, Clock::time_point* at) {
  KeySym ks; char ch;
  while (NextPress(d, &ks, &ch, at)) {
    if (ks == want) return true;
  }
  return false;
}
// Drains until nothing has come for 60 ms.
static void Quiet(Display* d) {
  auto end = Clock::now() + std::chrono::milliseconds(60);
  while (Clock::now() < end) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      end = Clock::now() + std::chrono::milliseconds(60);
    }
    Wait(d, 1000);
  }
}
static void Report(const char* what, std::vector<double> v) {
  if (v.empty()) { std::printf("  %-44s no samples\n", what); return; }
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5))]; };
  std::printf("  %-44s n=%zu min=%.2f median=%.2f p90=%.2f p99=%.2f max=%.2f ms\n", what,
              v.size(), v.front(), at(0.5), at(0.9), at(0.99), v.back());
}
static void TypeTrigwordHead(Display* d) {
  const KeySym word[] = {XK_space, XK_q, XK_q, XK_s, XK_i};
  for (KeySym k : word) { Key(d, k, true); Key(d, k, false); }
  XSync(d, False);
}
// The change log of a text field.
struct Change { Clock::time_point at; long length; std::string tail; };
struct Log {
  FILE* f = nullptr;
  std::string partial;
  bool Next(Change* c) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) {
      partial += buf;
      if (partial.back() != '\n') continue;
      long long ns = 0; long length = 0; int used = 0;
      std::sscanf(partial.c_str(), "%lld %ld|%n", &ns, &length, &used);
      c->at = Clock::time_point(std::chrono::nanoseconds(ns));
      c->length = length;
      c->tail = partial.substr(used, partial.size() - used - 1);
      partial.clear();
      return true;
    }
    std::clearerr(f);
    return false;
  }
};
int main(int argc, char** argv) {
  const int tries = argc > 1 ? std::atoi(argv[1]) : 200;
  const bool field = argc > 2 && std::strcmp(argv[2], "field") == 0;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  std::vector<double> rtt, hot, own, first_bs, last_char;
  int lost_hot = 0, errors = 0;
  for (int i = 0; i < 1000; ++i) {
    auto a = Clock::now();
    XSync(d, False);
    rtt.push_back(Ms(a, Clock::now()));
  }
  const std::string want = std::string(" ") + kReplacement;
  if (!field) {
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 50, 50, 300, 200, 0, 0, 0);
    XStoreName(d, w, "Latency probe");
    XSelectInput(d, w, KeyPressMask);
    XMapWindow(d, w);
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;  // focused by the script
    for (int i = 0; i < tries; ++i) {
      Key(d, XK_Control_L, true); Key(d, XK_Alt_L, true); Key(d, XK_h, true); Key(d, XK_h, false);
      Key(d, XK_Alt_L, false); Key(d, XK_Control_L, false);
      auto a = Clock::now();
      XFlush(d);
      Clock::time_point b;
      if (WaitPress(d, XK_a, &b)) hot.push_back(Ms(a, b)); else ++lost_hot;
      WaitPress(d, XK_Execute, &b);
      Quiet(d);
    }
    for (int i = 0; i < tries; ++i) {
      TypeTrigwordHead(d);
      Key(d, XK_g, true);
      const auto a = Clock::now();  // before the flush: a preempted probe can only add time
      XFlush(d);
      Key(d, XK_g, false);
      XFlush(d);
      // What the field holds: the keys from the space on, Backspace erasing.
      std::string text;
      Clock::time_point b, bs, last;
      bool seen_bs = false, ended = false;
      KeySym ks; char ch;
      while (NextPress(d, &ks, &ch, &b)) {
        if (ks == XK_Execute) { ended = true; break; }
        if (ks == XK_BackSpace) {
          if (!text.empty()) text.pop_back();
          if (!seen_bs) { seen_bs = true; bs = b; }
        } else if (ch >= 0x20 && ch < 0x7f) {
          text += ch;
          last = b;
        }
      }
      if (ended && seen_bs && text == want) {
        first_bs.push_back(Ms(a, bs));
        last_char.push_back(Ms(a, last));
      } else {
        ++errors;
        if (errors <= 3) {
          std::printf("  try %d: got \"%s\"%s\n", i, text.c_str(), ended ? "" : " (no end)");
        }
      }
      Quiet(d);
    }
    Report("X server round trip (XSync)", rtt);
    Report("hot key -> first injected key", hot);
  } else {
    // Typed into the field in front; its change log says when the text changed.
    Log log;
    log.f = std::fopen(argv[3], "r");
    if (!log.f) return 1;
    Change c;
    long length = 0;
    std::string tail;
    auto drain = [&](int quiet_ms) {
      auto end = Clock::now() + std::chrono::milliseconds(quiet_ms);
      while (Clock::now() < end) {
        while (log.Next(&c)) {
          length = c.length;
          tail = c.tail;
          end = Clock::now() + std::chrono::milliseconds(quiet_ms);
        }
        usleep(200);
      }
    };
    drain(300);
    for (int i = 0; i < tries; ++i) {
      const long start = length;
      TypeTrigwordHead(d);
      Key(d, XK_g, true);
      const auto a = Clock::now();  // before the flush: a preempted probe can only add time
      XFlush(d);
      Key(d, XK_g, false);
      XFlush(d);
      // Lengths: start+6 with the g, down to start+1 by the Backspaces, up to start+11.
      Clock::time_point shown, bs, last;
      bool seen_g = false, seen_bs = false, done = false;
      const auto deadline = Clock::now() + std::chrono::seconds(2);
      while (!done && Clock::now() < deadline) {
        while (log.Next(&c)) {
          length = c.length; tail = c.tail;
          if (c.length == start + 6 && !seen_g) { seen_g = true; shown = c.at; }
          if (seen_g && !seen_bs && c.length < start + 6) { seen_bs = true; bs = c.at; }
          if (seen_bs && c.length == start + 1 + long(std::strlen(kReplacement))) {
            last = c.at;
            done = true;
          }
        }
        usleep(200);
      }
      drain(60);
      const bool exact = done && length == start + long(want.size()) &&
                         tail.size() >= want.size() &&
                         tail.compare(tail.size() - want.size(), want.size(), want) == 0;
      if (exact) {
        own.push_back(Ms(a, shown));
        first_bs.push_back(Ms(a, bs));
        last_char.push_back(Ms(a, last));
      } else {
        ++errors;
        if (errors <= 3) {
          std::printf("  try %d: length %ld (want %ld), ends \"%s\"\n", i, length - start,
                      long(want.size()), tail.c_str());
        }
      }
    }
  }
  // The field's own pace: the last typed character shown there (the program plays no part).
  if (field) Report("last Trigword char -> shown in the field", own);
  Report("last Trigword char -> first Backspace", first_bs);
  Report("last Trigword char -> last replacement char", last_char);
  std::printf("  Trigword errors (replacement not exact): %d of %d\n", errors, tries);
  if (!field) std::printf("  lost hot keys: %d\n", lost_hot);
  return 0;
}
CPP
g++ -O2 -o "$work/probe" "$work/probe.cpp" -lX11 -lXtst

# A Qt field that logs its changes as the GTK receiver does.
if [[ " $receivers " == *" qt "* ]]; then
  cat >"$work/qt_field.cpp" <<'CPP'
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <ctime>
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FILE* log = std::fopen(argv[1], "w");
  QPlainTextEdit edit;
  edit.setWindowTitle(argv[2]);
  edit.resize(600, 400);
  QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const QByteArray text = edit.toPlainText().toUtf8();
    std::fprintf(log, "%lld %lld|%s\n", ts.tv_sec * 1000000000LL + ts.tv_nsec,
                 static_cast<long long>(text.size()), text.right(16).constData());
    std::fflush(log);
  });
  edit.show();
  return app.exec();
}
CPP
  g++ -O2 -fPIC -o "$work/qt_field" "$work/qt_field.cpp" $(pkg-config --cflags --libs Qt6Widgets)
fi

# Ctrl+Alt+H types "a"; the Trigword "qqsig" types "Quick fox!".
mkdir -p "$QUILLOMAT_HOME"
{
  echo "qlx-dump 1"
  macro_record 1 Hot 151 1 "" "" a
  macro_record 2 Word 20000 1 "" qqsig 'Quick fox!'
} >"$work/m.txt"
"$QLX" load "$work/m.txt" "$work/QUILX.QLX" >/dev/null

# field KIND: starts a field that logs its changes to $work/KIND.times and focuses it.
field() {
  local title="Latency $1"
  rm -f "$work/$1.times" "$work/$1.out"
  case $1 in
    qt) QT_QPA_PLATFORM=xcb "$work/qt_field" "$work/$1.times" "$title" 2>/dev/null & ;;
    gtk) GTK_RECEIVER_TIMES=1 NO_AT_BRIDGE=1 /usr/bin/python3 "$here/tests/x11/gtk_receiver.py" \
      "$work/$1" "$title" 2>/dev/null & ;;
  esac
  rpid=$!
  wait_for 20 window_titled "$title" || fail "no $1 field"
  focus_window "$title"
  wait_for 10 test -e "$work/$1.times" || fail "the $1 field logs nothing"
}

# run LABEL BINARY: every measurement with that program.
run() {
  echo "== $1: $2"
  cp "$work/QUILX.QLX" "$QUILLOMAT_HOME/QUILX.QLX"
  "$2" >"$work/log" 2>&1 &
  qpid=$!
  wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "quillomat did not start"
  for kind in $receivers; do
    echo " -- $kind field"
    if [ "$kind" = xlib ]; then
      rm -f "$work/in"
      mkfifo "$work/in"
      "$work/probe" "$tries" xlib <"$work/in" >"$work/probe.out" &
      local probe=$!
      exec 3>"$work/in"
      wait_for 10 window_titled "Latency probe" || fail "no probe window"
      focus_window "Latency probe"
      sleep 0.5
      echo go >&3
      wait "$probe"
      exec 3>&-
      grep -v '^ready' "$work/probe.out"
      # The probe's window has gone; the next field is focused afresh.
    else
      field "$kind"
      "$work/probe" "$tries" field "$work/$kind.times"
      kill "$rpid"; wait "$rpid" 2>/dev/null || true; rpid=""
    fi
  done
  kill -0 "$qpid" || fail "quillomat ended during the run"
  kill "$qpid"; wait "$qpid" 2>/dev/null || true; qpid=""
}

if [ -n "${QUILLOMAT_BEFORE:-}" ]; then
  run before "$QUILLOMAT_BEFORE"
  run after "$QUILLOMAT"
else
  run quillomat "$QUILLOMAT"
fi
