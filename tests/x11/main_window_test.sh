#!/usr/bin/env bash
# The main window on a real desktop. Its first start puts the title bar on the screen. The File
# menu opens a second macro file through its dialog and the first again through the recent
# files. From the tray (a stand-in notification area), the window hides when the program loses
# the focus and when it is minimised, and comes back through the tray icon and through the
# "Activate Quillomat" hot key.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

mkdir -p "$QUILLOMAT_HOME"
second="$work/Second.qlx"
{
  echo "qlx-dump 1"
  macro_record 1 "Only in the second" 7 1 "" "" "second"
} >"$work/second.txt"
"$QLX" load "$work/second.txt" "$second" >/dev/null || fail "qlx load failed"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 titled_exactly "Quillomat 98 (QUILX)" || fail "no main window: $(cat "$work/quillomat.log")"
main=$(window_id "Quillomat 98 (QUILX)")

# The first start places the frame at (0, 0): the client sits below the title bar.
frame_top() { xprop -id "$main" _NET_FRAME_EXTENTS | awk -F', ' '/=/ { print $3 }'; }
client_y() { xwininfo -id "$main" | awk '/Absolute upper-left Y/ { print $4 }'; }
title_bar_on_screen() { [ -n "$(frame_top)" ] && [ "$(frame_top)" -gt 0 ] && [ "$(client_y)" -eq "$(frame_top)" ]; }
wait_for 10 title_bar_on_screen ||
  fail "the title bar is not on the screen: client at y $(client_y), frame top $(frame_top)"

# File > Open File, the dialog, a path typed into it.
focus_window "Quillomat 98 (QUILX)"
xdotool key alt+f
menu_open() { [ "$(visible_windows)" -gt 1 ]; }
wait_for 10 menu_open || fail "the File menu did not open"
xdotool key o
wait_for 10 titled_exactly "Open Quillomat File" || fail "no open dialog"
focus_window "Open Quillomat File"
xdotool type --delay 20 "$second"
xdotool key Return
wait_for 10 titled_exactly "Quillomat 98 (Second)" || fail "the second file did not open: $(wmctrl -l)"

# File > 1: the first file again, from the recent files.
focus_window "Quillomat 98 (Second)"
xdotool key alt+f
wait_for 10 menu_open || fail "the File menu did not open"
xdotool key 1
wait_for 10 titled_exactly "Quillomat 98 (QUILX)" || fail "the recent file did not open: $(wmctrl -l)"
kill "$quillomat_pid"
wait_for 10 exited "$quillomat_pid" || fail "the program did not end"
tr -d "\r" <"$XDG_CONFIG_HOME/quillomat/QUILX.INI" | grep -qx "Last File 1=$second" ||
  fail "the second file is not the recent one: $(grep 'Last File' "$XDG_CONFIG_HOME/quillomat/QUILX.INI")"

# From the tray.
"$X11_TEST_BIN/x11_tray_owner" >"$work/tray.out" 2>&1 &
pids+=($!)
wait_for 5 grep -qx ready "$work/tray.out" || fail "the stand-in tray did not start"
sed -i "s/^Use Tray=No/Use Tray=Yes/" "$XDG_CONFIG_HOME/quillomat/QUILX.INI"
"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
docked() { grep -q '^dock ' "$work/tray.out"; }
wait_for 20 docked || fail "the program's tray icon did not appear: $(cat "$work/quillomat.log")"
read -r _ icon_x icon_y < <(grep '^dock ' "$work/tray.out" | head -1 | cut -d' ' -f2-)
start_receiver xlib "$work/receiver.out" "Receiver"
pids+=("$receiver_pid")
shown() { titled_exactly "Quillomat 98 (QUILX)"; }
hidden() { ! shown; }
hidden || fail "in tray mode the window showed at the start"

from_icon() {
  xdotool mousemove "$icon_x" "$icon_y" click 1
  # The pointer leaves the icon before its tool tip can cover it.
  xdotool mousemove 5 5
  wait_for 10 shown || fail "the tray icon did not bring the window back ($1)"
  focus_window "Quillomat 98 (QUILX)"
}
from_hot_key() {
  xdotool key ctrl+alt+shift+w
  wait_for 10 shown || fail "the Activate hot key did not bring the window back ($1)"
  focus_window "Quillomat 98 (QUILX)"
}
not_minimised() { ! xprop -id "$(window_id "Quillomat 98 (QUILX)")" _NET_WM_STATE | grep -q HIDDEN; }
minimise() {
  xdotool windowminimize "$(window_id "Quillomat 98 (QUILX)")"
  wait_for 10 hidden || fail "minimising did not hide the window ($1)"
}

from_icon "at the start"
focus_window "Receiver"
wait_for 10 hidden || fail "losing the focus did not hide the window"
from_icon "after the focus went"
focus_window "Receiver"
wait_for 10 hidden || fail "losing the focus did not hide the window again"
from_hot_key "after the focus went"

minimise "first"
from_icon "after a minimise"
not_minimised || fail "the window came back minimised from the icon"
minimise "second"
from_hot_key "after a minimise"
not_minimised || fail "the window came back minimised from the hot key"
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"

# A notification area that comes after the program (a panel started later at login): the
# window shows meanwhile, "Use Tray" stays as set, and the tray icon and tray mode come with it.
kill "$quillomat_pid" "${pids[0]}"
wait_for 10 exited "$quillomat_pid" || fail "the program did not end"
wait_for 10 exited "${pids[0]}" || fail "the stand-in tray did not end"
"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 shown || fail "without a notification area the window did not show"
"$X11_TEST_BIN/x11_tray_owner" >"$work/tray.out" 2>&1 &
pids+=($!)
wait_for 20 docked || fail "the tray icon did not appear with the notification area"
read -r _ icon_x icon_y < <(grep '^dock ' "$work/tray.out" | head -1 | cut -d' ' -f2-)
focus_window "Quillomat 98 (QUILX)"
focus_window "Receiver"
wait_for 10 hidden || fail "tray mode did not begin with the notification area"
from_icon "with a notification area that came later"
kill "$quillomat_pid"
wait_for 10 exited "$quillomat_pid" || fail "the program did not end"
tr -d '\r' <"$XDG_CONFIG_HOME/quillomat/QUILX.INI" | grep -qx "Use Tray=Yes" || fail "Use Tray was rewritten"
echo "main window ok"
