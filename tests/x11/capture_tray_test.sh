#!/usr/bin/env bash
# Captures in tray mode, with a stand-in notification area. A quick capture shows the
# recording icon; a right-click on it ends the capture, and that click is no part of the macro.
# The program stays running after "Capture Complete" and shows its window. A recapture through
# "Capture Macro" then hides the program and gives the screen back to the window that was in
# front; the stop key ends it, and the program comes back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

"$X11_TEST_BIN/x11_tray_owner" >"$work/tray.out" 2>&1 &
pids+=($!)
wait_for 5 grep -qx ready "$work/tray.out" || fail "the stand-in tray did not start"
docked() { [ "$(grep -c '^dock ' "$work/tray.out")" -ge "$1" ]; }

mkdir -p "$QUILLOMAT_HOME" "$XDG_CONFIG_HOME/quillomat"
cat >"$XDG_CONFIG_HOME/quillomat/QUILX.INI" <<'INI'
[Misc]
Use Tray=Yes
[Capture]
Prompt=No
Keys=Yes
Mouse=Yes
Relative To Screen=Yes
Time=No
INI
macros="$QUILLOMAT_HOME/QUILX.QLX"
"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 docked 1 || fail "the program's tray icon did not appear: $(cat "$work/quillomat.log")"
running() { kill -0 "$quillomat_pid" 2>/dev/null; }

start_receiver xlib "$work/one.out" "Receiver one"
pids+=("$receiver_pid")
receiver=$(window_id "Receiver one")
xdotool key ctrl+alt+shift+x
wait_for 10 docked 2 || fail "no recording icon"
read -r icon icon_x icon_y < <(grep '^dock ' "$work/tray.out" | sed -n 2p | cut -d' ' -f2-)
xdotool mousemove --window "$receiver" 30 40 click 1
eval "$(xdotool getmouselocation --shell)"
click=$(printf '<MMS:%05d,%05d><LCLK>' "$X" "$Y")
# The right-click on the icon goes to the program directly, the rest through the desktop
# monitor: all of it is recorded before the pointer goes to the icon.
xdotool type --delay 30 'in the tray'
wait_for 10 recorded "${click}in the tray" || fail "not recorded: $(cat "$QUILLOMAT_HOME/TempCap.Txt")"
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for 10 titled_exactly "Capture Complete" || fail "the recording icon's right-click did not end the capture"
wait_for 5 grep -qx "gone $icon" "$work/tray.out" || fail "the recording icon stayed"
wmctrl -c "Capture Complete"
closed() { ! titled_exactly "Capture Complete"; }
wait_for 10 closed || fail "Capture Complete did not close"
wait_for 10 titled_exactly "Quillomat 98 (QUILX)" || fail "the program did not show itself after the capture"
running || fail "the program ended after Capture Complete: $(cat "$work/quillomat.log")"
[ "$(macro_field "$macros" 5 text)" = "\"${click}in the tray\"" ] ||
  fail "the capture recorded something else: $(macro_field "$macros" 5 text)"

# A recapture of the new macro: while it records, the program is out of sight and the
# receiver has the focus.
focus_window "Receiver one"
open_capture_macro 5
xdotool key alt+s
receiver_has_focus() { [ "$(xdotool getwindowfocus)" = "$((receiver))" ]; }
wait_for 10 receiver_has_focus || fail "the window in front before did not get the focus back"
hidden() { ! titled_exactly "Quillomat 98 (QUILX)"; }
wait_for 10 hidden || fail "the program stayed on the screen while recording"
wait_for 10 docked 3 || fail "no recording icon for the recapture"
xdotool type --delay 30 'again'
xdotool key ctrl+alt+shift+x
wait_for 10 titled_exactly "Capture" || fail "no completion message for the recapture"
wmctrl -c "Capture"
wait_for 10 titled_exactly "Quillomat 98 (QUILX)" || fail "the program did not come back after the recapture"
[ "$(macro_field "$macros" 5 text)" = '"again"' ] ||
  fail "the recapture recorded something else: $(macro_field "$macros" 5 text)"
running || fail "the program ended"
