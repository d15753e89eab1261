#!/usr/bin/env bash
# Captures in the running program. A quick capture: the capture hot key starts it, xdotool
# types text with Shift and Ctrl and clicks into a receiver (its keys count as the user's while
# nothing plays), the same key stops it, and "Capture Complete" is closed untouched, which
# leaves a Trigword macro "capture". Playing the new macro into a fresh receiver gives the same
# text and the same clicks; typing its Trigword plays it too. Then a recapture through
# "Capture Macro", ended by the macro's own hot key. A hot key pressed during the capture is
# refused, and the key that closes the refusal is not recorded.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
# The receivers all stay open to the end: a new window could otherwise take over the id of a
# closed one that the window manager still lists.
quillomat_pid="" receiver_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

mkdir -p "$QUILLOMAT_HOME" "$XDG_CONFIG_HOME/quillomat"
# Window-relative clicks with the window's size; the start message off.
cat >"$XDG_CONFIG_HOME/quillomat/QUILX.INI" <<'INI'
[Capture]
Prompt=No
Relative To Screen=No
Window Size=Yes
Time=Yes
Keys=Yes
Mouse=Yes
INI
macros="$QUILLOMAT_HOME/QUILX.QLX"
CTRL_ALT_H=151
{
  echo "qlx-dump 1"
  macro_record 1 "Hello" $CTRL_ALT_H 1 "" "" 'hello<ENTER>'
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$macros" >/dev/null || fail "qlx load refused the macro"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "the main window did not appear"
count_is() { [ "$("$QLX" list "$macros" 2>/dev/null | grep -c '^ *[0-9]')" -eq "$1" ]; }
wait_for 10 count_is 5 || fail "the macro file did not receive the four system macros"

start_receiver xlib "$work/one.out" "Receiver one"
pids+=("$receiver_pid")
id=$(windows | awk '/Receiver one/ { print $1; exit }')
xdotool key ctrl+alt+shift+x
# The capture macro is in the file from the start.
wait_for 10 count_is 6 || fail "the capture did not start: $(cat "$work/quillomat.log")"
wait_for 10 test -e "$QUILLOMAT_HOME/TempCap.Txt" || fail "no capture file"
xdotool type --delay 40 'Hi <there>, Bob!'
xdotool key Return shift+Tab ctrl+a
# The pointer's position is taken when a click is recorded: each click is in the capture file
# before the pointer moves on.
xdotool mousemove --window "$id" 40 50 click 1
wait_for 10 recorded '<LCLK>' || fail "the left click was not recorded: $(cat "$QUILLOMAT_HOME/TempCap.Txt")"
xdotool mousemove --window "$id" 200 120 click 3
wait_for 10 recorded '<RCLK>' || fail "the right click was not recorded: $(cat "$QUILLOMAT_HOME/TempCap.Txt")"
# A hot key during the capture is refused with a message; the Return that closes it is no
# part of the macro.
xdotool key ctrl+alt+h
wait_for 10 titled_exactly "Warning" || fail "no refusal of a hot key during the capture"
focus_window "Warning"
xdotool key Return
no_warning() { ! titled_exactly "Warning"; }
wait_for 10 no_warning || fail "the refusal did not close"
focus_window "Receiver one"
xdotool type --delay 40 'end'
wait_for 10 recorded 'end' || fail "the typing after the refusal was not recorded"
xdotool key ctrl+alt+shift+x
wait_for 10 window_titled "Capture Complete" || fail "no Capture Complete dialog"
wmctrl -c "Capture Complete"
gone() { ! window_titled "Capture Complete"; }
wait_for 10 gone || fail "Capture Complete did not close"

field_of() { macro_field "$macros" "$@"; }
[ "$(field_of 6 nickname)" = '"Capture"' ] || fail "record 6 is not the capture: $(field_of 6 nickname)"
text=$(field_of 6 text)
case "$text" in
  *'<ALT:060>'*) ;;
  *) fail "the typed '<' was not kept as a literal: $text" ;;
esac
case "$text" in
  *Prompt*|*'<CTLD><ALTD>'*X*) fail "the stop key was recorded: $text" ;;
esac

# The same text, keys and clicks in a fresh receiver.
start_receiver xlib "$work/two.out" "Receiver two"
pids+=("$receiver_pid")
"$QLX" play --file "$macros" --macro 6 || fail "qlx play failed"
expect_text "$work/two.out" "$work/one.out" "the replay typed something else"
# The keys other than modifiers, with the modifiers held, and the clicks. The "<" is replayed
# as a character (a key of its own, without Shift), so its state is left out.
keys() {
  grep '^key press' "$1.events" | grep -Ev ' (Shift|Control|Alt|Super)_' |
    awk '{ print $3, ($3 == "less" ? "" : $4) }'
}
buttons() { grep '^button' "$1.events" | awk '{ print $2, $3, $4, $5 }'; }
[ "$(keys "$work/two.out")" = "$(keys "$work/one.out")" ] ||
  fail "the replay pressed other keys: $(keys "$work/two.out" | tr '\n' '|') vs $(keys "$work/one.out" | tr '\n' '|')"
keys "$work/one.out" | grep -qx 'ISO_Left_Tab state=0x1' || fail "Shift+Tab was not captured"
keys "$work/one.out" | grep -qx 'a state=0x4' || fail "Ctrl+A was not captured"
[ "$(buttons "$work/two.out")" = "$(buttons "$work/one.out")" ] ||
  fail "the replay clicked elsewhere: $(buttons "$work/two.out" | tr '\n' '|') vs $(buttons "$work/one.out" | tr '\n' '|')"
[ "$(buttons "$work/one.out" | wc -l)" -eq 4 ] || fail "the receiver saw $(buttons "$work/one.out" | wc -l) button events, not 4"

# Its Trigword plays it in the running program (the Trigword itself is erased with
# Backspaces, which the receiver does not show).
start_receiver xlib "$work/three.out" "Receiver three"
pids+=("$receiver_pid")
xdotool type --delay 40 'capture'
{ printf 'capture'; cat "$work/one.out"; } >"$work/expected"
expect_text "$work/three.out" "$work/expected" "the Trigword did not play the capture"
four_clicks() { [ "$(buttons "$1" | wc -l)" -eq 4 ]; }
wait_for 10 four_clicks "$work/three.out" || fail "the Trigword's playback did not click"

# A recapture of "Hello" through "Capture Macro": the program gets out of the way while it
# records, the macro's own hot key ends it, and the new text is what that key plays.
open_capture_macro 1
xdotool key alt+s
gone_dialog() { ! titled_exactly "Capture Macro"; }
wait_for 10 gone_dialog || fail "Capture Macro did not close on Start Capture"
start_receiver xlib "$work/four.out" "Receiver four"
pids+=("$receiver_pid")
xdotool type --delay 40 'again, <b>'
xdotool key ctrl+alt+h
wait_for 10 titled_exactly "Capture" || fail "no completion message after the macro's own hot key"
wmctrl -c "Capture"
[ "$(field_of 1 nickname)" = '"Hello"' ] || fail "the recaptured macro lost its nickname: $(field_of 1 nickname)"
[ "$(field_of 1 activation)" = "$CTRL_ALT_H" ] || fail "the recaptured macro lost its hot key"
# Without its waits: the speed, the typing, and neither the old text nor the stop key.
[ "$(field_of 1 text | sed 's/<MSD:[0-9]*>//g')" = '"<SPEED:00001>again, <ALT:060>b>"' ] ||
  fail "the recapture recorded something else: $(field_of 1 text)"
start_receiver xlib "$work/five.out" "Receiver five"
pids+=("$receiver_pid")
xdotool key ctrl+alt+h
expect_text "$work/five.out" "$work/four.out" "the recaptured macro's hot key played something else"
