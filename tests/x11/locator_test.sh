#!/usr/bin/env bash
# The mouse locator: Enter copies the token for the pointer's place, read back by xclip; the
# screen token names the pointer's pixel, and the window token, played by qlx into the window
# it was read over, brings the pointer back to the same pixel.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
pids=()
trap 'stop_and_clean "${pids[@]}"' EXIT

clip() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clip)" = "$1" ]; }
pointer_at() { [ "$(xdotool getmouselocation | awk '{ print $1 " " $2 }')" = "x:$1 y:$2" ]; }

start_receiver xlib "$work/received" "Locator Target"
pids+=("$receiver_pid")
target=$(window_id "Locator Target")
wmctrl -i -r "$target" -e 0,200,150,500,400
# Where the window's own area stands, as another program reads it.
origin() { xwininfo -id "$target" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'; }
placed() { [ "$(origin)" != "" ] && read -r ox oy <<<"$(origin)" && [ "$ox" -ge 200 ] && [ "$oy" -ge 150 ]; }
wait_for 10 placed || fail "the target window was not moved: $(origin)"
read -r ox oy <<<"$(origin)"

"$LOCATOR" >"$work/locator.out" 2>&1 &
pids+=($!)
wait_for 20 titled_exactly "Mouse Locator" || fail "no Mouse Locator window: $(cat "$work/locator.out")"
focus_window "Mouse Locator"

# The screen token (the default) for a place on the bare desktop.
xdotool mousemove 1000 900
wait_for 5 pointer_at 1000 900 || fail "the pointer did not move"
xdotool key Return
wait_for 10 clipboard_is "<MMS:01000,00900>" || fail "screen token: '$(clip)'"

# The window token over the target, 130 and 95 pixels into its own area.
px=$((ox + 130)) py=$((oy + 95))
xdotool mousemove "$px" "$py"
wait_for 5 pointer_at "$px" "$py" || fail "the pointer did not move onto the target"
# Alt+W chooses the window token (a mnemonic clicks its button a moment later); Enter copies
# whichever token is chosen when it arrives, so it is pressed until the window token comes.
xdotool key alt+w
copies_window_token() { xdotool key Return && clipboard_is "<MMW:00130,00095>"; }
wait_for 10 copies_window_token || fail "window token: '$(clip)' (origin $ox,$oy)"
token=$(clip)

# The locator follows the pointer without covering it.
covered() {
  xwininfo -id "$(window_id "Mouse Locator")" | awk -v x="$px" -v y="$py" '
    /Absolute upper-left X/ { l = $4 } /Absolute upper-left Y/ { t = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { exit !(x >= l && x < l + w && y >= t && y < t + h) }'
}
! covered || fail "the locator covers the pointer"

# Played into the target from elsewhere, the token puts the pointer back on the same pixel.
focus_window "Locator Target"
xdotool mousemove 5 5
wait_for 5 pointer_at 5 5 || fail "the pointer did not move away"
"$QLX" play "$token" || fail "qlx play $token"
wait_for 5 pointer_at "$px" "$py" || fail "played $token, pointer at $(xdotool getmouselocation)"
echo "locator_test: passed"
