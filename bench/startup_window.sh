#!/usr/bin/env bash
# How long the program takes from its start to a shown main window whose list is filled and
# drawn, with a macro file of 500 macros, under Xvfb with openbox (run by hand, from the build
# folder or with QUILLOMAT/QLX set):
#   bench/startup_window.sh [TRIES]
# A small Xlib client starts the program itself and times, on its own clock, from the fork to
# the first moment the window titled "Quillomat 98 (QUILX)" is viewable and the lower half of
# its list shows drawn text (dark pixels in the grid, where 500 macros fill every row). Each
# try starts the program afresh and ends it; the median and the spread are reported.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${STARTUP_WINDOW_INNER:-}" ]; then
  export STARTUP_WINDOW_INNER=1
  exec "$here/scripts/with-x.sh" bash "$0" "$@"
fi
tries=${1:-20}
QUILLOMAT=${QUILLOMAT:-$here/build/quillomat}
QLX=${QLX:-$here/build/qlx}
. "$here/tests/x11/lib.sh"
make_home
trap 'rm -rf "$work"' EXIT
setxkbmap us

cat >"$work/probe.cpp" <<'CPP'
// probe PROGRAM: starts PROGRAM, prints the milliseconds until its main window is viewable
// with drawn rows in the lower half of its list, then ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
using Clock = std::chrono::steady_clock;
static bool Titled(Display* d, Window w) {
  char* name = nullptr;
  bool yes = XFetchName(d, w, &name) && name && std::strcmp(name, "Quillomat 98 (QUILX)") == 0;
  if (name) XFree(name);
  return yes;
}
static Window Find(Display* d, Window w) {
  if (Titled(d, w)) return w;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = Find(d, children[i]);
    if (children) XFree(children);
  }
  return found;
}
// Dark pixels (text) in the lower half of the window, apart from its right 200 pixels.
static bool RowsDrawn(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  const int top = a.height / 2, height = a.height / 2 - 20, width = a.width - 200;
  if (height <= 0 || width <= 0) return false;
  XImage* image = XGetImage(d, w, 10, top, width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  int dark = 0;
  for (int y = 0; y < height; y += 2) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      if (((p >> 16) & 255) < 80 && ((p >> 8) & 255) < 80 && (p & 255) < 80) ++dark;
    }
  }
  XDestroyImage(image);
  return dark > 500;
}
static int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || argc < 2) return 2;
  XSetErrorHandler(IgnoreErrors);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  Window w = 0;
  double ms = -1;
  while (Clock::now() - start < std::chrono::seconds(30)) {
    if (!w) w = Find(d, DefaultRootWindow(d));
    if (w && RowsDrawn(d, w)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    usleep(1000);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (ms < 0) return 1;
  std::printf("%.1f\n", ms);
  return 0;
}
CPP
c++ -O2 -o "$work/probe" "$work/probe.cpp" -lX11

# 500 macros: hot keys, Trigwords and a few inactive ones, global, window and program scopes.
mkdir -p "$QUILLOMAT_HOME"
{
  echo "qlx-dump 1"
  for ((n = 1; n <= 496; ++n)); do
    scope=$((1 + n % 3)) name=""
    [ "$scope" = 2 ] && name="Some Window Title $n"
    [ "$scope" = 3 ] && name="PROGRAM$n"
    if ((n % 2)); then activation=$((n % 700)) trig=""; else activation=20000 trig="tw$n"; fi
    macro_record "$n" "Macro number $n that has a rather long nickname" "$activation" "$scope" \
      "$name" "$trig" "Hello<ENTER>" | sed "$( ((n % 5)) || echo 's/^active = 1/active = 0/')"
  done
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$QUILLOMAT_HOME/QUILX.QLX" >/dev/null
# The first start adds the four system macros (500 in all) and writes the settings.
"$work/probe" "$QUILLOMAT" >/dev/null || { echo "the window did not show" >&2; exit 1; }
count=$("$QLX" list "$QUILLOMAT_HOME/QUILX.QLX" | wc -l)

times=()
for ((i = 0; i < tries; ++i)); do
  times+=("$("$work/probe" "$QUILLOMAT")") || { echo "try $i: the window did not show" >&2; exit 1; }
done
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$count" '
  { t[NR] = $1 }
  END {
    median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "start to shown, filled window, %d macros, %d tries: median %.1f ms, min %.1f, max %.1f, p90 %.1f\n",
      n, NR, median, t[1], t[NR], t[int(NR * 0.9 + 0.5)]
  }'
