#!/usr/bin/env bash
# Macro tray icons with a stand-in notification area: a Popup Menu macro whose options ask for
# a tray icon gets one (one that does not ask gets none, and without "Use Tray" the program
# has no icon of its own); a right-click on it shows its menu, "Choose A Macro", along the
# bottom of the screen, and the macro chosen there types into the window that was in front.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

"$X11_TEST_BIN/x11_tray_owner" >"$work/tray.out" 2>&1 &
pids+=($!)
wait_for 5 grep -qx ready "$work/tray.out" || fail "the stand-in tray did not start"
docks() { grep -c '^dock ' "$work/tray.out" || true; }

# menu_record NUMBER NICKNAME ACTIVATION OPTIONS ITEMS: a Popup Menu macro.
menu_record() {
  macro_record "$1" "$2" "$3" 4 "" "$4" "" | sed "s/^text = .*/items = $5/; s/^icon_name = .*/icon_name = \"MENU\"/"
}
mkdir -p "$QUILLOMAT_HOME"
macros="$QUILLOMAT_HOME/QUILX.QLX"
{
  echo "qlx-dump 1"
  macro_record 1 "Hello" 7 1 "" "" "hello"
  macro_record 2 "World" 8 1 "" "" "world"
  menu_record 3 "No tray" 9 "N3 " "1"
  menu_record 4 "Tools" 10 "Y3 " "2 1"
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$macros" >/dev/null || fail "qlx load failed"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 titled_exactly "Quillomat 98 (QUILX)" || fail "no main window: $(cat "$work/quillomat.log")"
has_dock() { [ "$(docks)" -ge 1 ]; }
wait_for 20 has_dock || fail "the menu's tray icon did not appear: $(cat "$work/quillomat.log")"
read -r _ icon_x icon_y < <(grep '^dock ' "$work/tray.out" | head -1 | cut -d' ' -f2-)

start_receiver xlib "$work/receiver.out" "Receiver"
pids+=("$receiver_pid")

# A left click does nothing: the right-click that follows finds no menu open before it.
xdotool mousemove "$icon_x" "$icon_y" click 1
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for 10 titled_exactly "Choose A Macro" || fail "the right-click showed no menu: $(wmctrl -l)"
[ "$(window_titled "Choose A Macro" | wc -l)" -eq 1 ] || fail "more than one menu: $(wmctrl -l)"
menu=$(window_id "Choose A Macro")
# The client area on the screen.
geometry() { xwininfo -id "$menu" | awk -v k="$1" '$0 ~ k { print $NF }'; }
X=$(geometry "Absolute upper-left X") Y=$(geometry "Absolute upper-left Y")
WIDTH=$(geometry "Width:") HEIGHT=$(geometry "Height:")
# Along the bottom of the screen and wholly on it, its left edge at the cursor or moved left
# of it.
[ "$((Y + HEIGHT))" -gt 900 ] && [ "$((Y + HEIGHT))" -le 1024 ] && [ "$((X + WIDTH))" -le 1280 ] &&
  [ "$X" -le "$icon_x" ] ||
  fail "the menu is not at the icon: ${WIDTH}x${HEIGHT} at $X,$Y, icon at $icon_x,$icon_y"

# Its first item is macro 2 ("0" chooses it), typed into the receiver.
focus_window "Choose A Macro"
xdotool key 0
wait_for 10 grep -qx world "$work/receiver.out" || fail "the chosen macro did not type: $(cat "$work/receiver.out")"
gone() { ! titled_exactly "Choose A Macro"; }
wait_for 5 gone || fail "the menu stayed"

# Only the menu that asked has an icon, and the program none of its own (Use Tray is off).
[ "$(docks)" -eq 1 ] || fail "$(docks) icons docked: $(cat "$work/tray.out")"
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"

# The program's end takes the icon away.
icon=$(grep '^dock ' "$work/tray.out" | head -1 | cut -d' ' -f2)
kill "$quillomat_pid"
wait_for 10 exited "$quillomat_pid" || fail "the program did not end"
grep -qx "gone $icon" "$work/tray.out" || wait_for 5 grep -qx "gone $icon" "$work/tray.out" ||
  fail "the icon stayed after the end"
echo "macro tray icon ok"
