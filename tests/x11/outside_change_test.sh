#!/usr/bin/env bash
# The running program and other programs that change its macro file. A quick capture's
# placeholder does not take "capture" for its Trigword while the capture runs, and one that a
# kill -9 leaves behind is gone at the next start. A `qlx load` that moves the macros while the
# program is idle is noticed at once: the program says so and a hot key plays the macro that
# now has it. One that moves them while a macro is recaptured sends the recording to that
# macro, wherever it now stands.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

mkdir -p "$QUILLOMAT_HOME" "$XDG_CONFIG_HOME/quillomat"
cat >"$XDG_CONFIG_HOME/quillomat/QUILX.INI" <<'INI'
[Capture]
Prompt=No
Time=No
Keys=Yes
Mouse=No
INI
macros="$QUILLOMAT_HOME/QUILX.QLX"
CTRL_ALT_H=151 CTRL_ALT_J=153 TRIGWORD=20000
# A Trigword macro, so that the program watches what is typed.
{
  echo "qlx-dump 1"
  macro_record 1 "Hello" $CTRL_ALT_H 1 "" "" 'hello<ENTER>'
  macro_record 2 "Signature" $TRIGWORD 1 "" "sig" 'Regards'
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$macros" >/dev/null || fail "qlx load refused the macro"

count_is() { [ "$("$QLX" list "$macros" 2>/dev/null | grep -c '^ *[0-9]')" -eq "$1" ]; }
field_of() { macro_field "$macros" "$@"; }
# start_quillomat [TITLE]: starts the program, closes the message box with that title that it
# shows on its way, and waits for its main window.
start_quillomat() {
  "$QUILLOMAT" >>"$work/quillomat.log" 2>&1 &
  quillomat_pid=$!
  [ -z "${1:-}" ] || close_box "$1"
  wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "the main window did not appear"
}
# close_box TITLE: waits for a message box with that title and closes it with its button.
close_box() {
  wait_for 20 titled_exactly "$1" || fail "no \"$1\" message"
  focus_window "$1"
  xdotool key Return
  no_box() { ! titled_exactly "$1"; }
  wait_for 10 no_box "$1" || fail "the \"$1\" message did not close"
}
# insert_first NICKNAME HOT_KEY TEXT: another program writes the macro file anew with a new
# macro in front of the others.
insert_first() {
  {
    echo "qlx-dump 1"
    macro_record 1 "$1" "$2" 1 "" "" "$3"
    "$QLX" dump --numbers "$macros" | awk '/^qlx-dump/ { next }
      /^\[record [0-9]+\]$/ { n = substr($2, 1, length($2) - 1); print "[record " n + 1 "]"; next }
      { print }'
  } >"$work/outside.txt"
  "$QLX" load "$work/outside.txt" "$macros" >/dev/null || fail "qlx load refused the new file"
}

start_quillomat
wait_for 10 count_is 6 || fail "the macro file did not receive the four system macros"
start_receiver xlib "$work/one.out" "Receiver one"
pids+=("$receiver_pid")

# While a quick capture runs, its placeholder's Trigword is dead: "capture" typed into
# "Capture Complete"'s nickname field raises no refusal, so the dialog closes and the capture
# is written.
xdotool key ctrl+alt+shift+x
wait_for 10 count_is 7 || fail "the capture did not start: $(cat "$work/quillomat.log")"
xdotool type --delay 40 'abc'
xdotool key ctrl+alt+shift+x
wait_for 10 window_titled "Capture Complete" || fail "no Capture Complete dialog"
focus_window "Capture Complete"
xdotool mousemove --window "$(window_id "Capture Complete")" 60 140 click 1
xdotool type --delay 40 'capture '
wmctrl -c "Capture Complete"
captured() { [ "$(field_of 7 text)" = '"abc"' ]; }
wait_for 10 captured || fail "the capture was not written (a refusal in Capture Complete?)"
! titled_exactly "Warning" || fail "the placeholder's Trigword fired in Capture Complete"
[ "$(field_of 7 active)" = 1 ] || fail "the kept capture is not switched on"

# A second quick capture, and the program killed while it records.
focus_window "Receiver one"
xdotool key ctrl+alt+shift+x
wait_for 10 count_is 8 || fail "the second capture did not start"
kill -9 "$quillomat_pid"
wait_for 10 exited "$quillomat_pid" || fail "the program did not die"
start_quillomat "Warning"
wait_for 10 count_is 7 || fail "the unfinished capture's macro was not removed at the start"
[ "$(field_of 7 nickname)" = '"Capture"' ] || fail "the kept capture went: $(field_of 7 nickname)"

# Another program puts a macro in front while the program is idle: it is read again at once,
# and Ctrl+Alt+H plays Hello, not the macro that now stands at Hello's old number.
insert_first "First" $CTRL_ALT_J 'first<ENTER>'
close_box "Warning"
start_receiver xlib "$work/two.out" "Receiver two"
pids+=("$receiver_pid")
xdotool key ctrl+alt+h
printf 'hello\n' >"$work/expected"
expect_text "$work/two.out" "$work/expected" "Ctrl+Alt+H played another macro after the change"

# A recapture of Hello (now record 2; the list's row 1, as its Ctrl+Alt+H sorts before First's
# Ctrl+Alt+J) while another program puts yet another macro in front: the recording goes to
# Hello, now record 3.
open_capture_macro 1
xdotool key alt+s
gone_dialog() { ! titled_exactly "Capture Macro"; }
wait_for 10 gone_dialog || fail "Capture Macro did not close on Start Capture"
start_receiver xlib "$work/three.out" "Receiver three"
pids+=("$receiver_pid")
xdotool type --delay 40 'again'
insert_first "Zero" 0 'zero'
printf 'again' >"$work/expected"
expect_text "$work/three.out" "$work/expected" "the receiver did not get the typing"
xdotool key ctrl+alt+h
close_box "Warning"
close_box "Capture"
[ "$(field_of 3 nickname)" = '"Hello"' ] || fail "record 3 is not Hello: $(field_of 3 nickname)"
[ "$(field_of 3 text)" = '"again"' ] || fail "Hello did not get the recording: $(field_of 3 text)"
[ "$(field_of 2 text)" = '"first<ENTER>"' ] || fail "First was written over: $(field_of 2 text)"
[ "$(field_of 1 text)" = '"zero"' ] || fail "Zero was written over: $(field_of 1 text)"
