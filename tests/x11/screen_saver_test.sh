#!/usr/bin/env bash
# "Disable if using Timed Macros": while an active timed macro exists, the X server's screen
# saver does not start; once the option is switched off in the Options menu, it starts again.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'xset s default; stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

# The screen saver's state and the idle time in ms, as the XScreenSaver extension reports them.
saver() {
  python3 - "$@" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xss = ctypes.cdll.LoadLibrary("libXss.so.1")
class Info(ctypes.Structure):
    _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong),
                ("event_mask", ctypes.c_ulong)]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
xss.XScreenSaverAllocInfo.restype = ctypes.POINTER(Info)
xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Info)]
display = x11.XOpenDisplay(None)
info = xss.XScreenSaverAllocInfo()
xss.XScreenSaverQueryInfo(display, x11.XDefaultRootWindow(display), info)
state = {0: "off", 1: "on", 3: "disabled"}.get(info.contents.state, "?")
if sys.argv[1] == "state":
    print(state)
else:  # idle-over MS: true once the user has been idle longer than that
    sys.exit(0 if info.contents.idle > int(sys.argv[2]) else 1)
PY
}
saver_on() { [ "$(saver state)" = on ]; }
idle_over() { saver idle-over "$1"; }

mkdir -p "$QUILLOMAT_HOME"
{
  echo "qlx-dump 1"
  macro_record 1 "Timed" 10000 1 "" "" ""
} >"$work/timed.txt"
"$QLX" load "$work/timed.txt" "$QUILLOMAT_HOME/QUILX.QLX" >/dev/null || fail "qlx load failed"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 titled_exactly "Quillomat 98 (QUILX)" || fail "no main window: $(cat "$work/quillomat.log")"
focus_window "Quillomat 98 (QUILX)"
# The start-up macro plays (it types nothing) 5 s after the start; the saver starts after 1 s
# without input.
xset s 1 0
wait_for 20 idle_over 3000 || fail "the desktop did not become idle"
[ "$(saver state)" = off ] || fail "the screen saver started: $(saver state)"

# Options > Screen Saver > Disable if using Timed Macros: off.
xdotool key alt+o v d
wait_for 10 saver_on || fail "the screen saver did not start once the option was off"
tr -d '\r' <"$XDG_CONFIG_HOME/quillomat/QUILX.INI" | grep -qx "Disable Screen Saver=No" ||
  fail "the option was not saved"
echo "screen saver ok"
