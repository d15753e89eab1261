#!/usr/bin/env bash
# "Add Macro" in the running program: the hot key is taken by pressing it in the dialog's
# hot-key field, "Enter Directly" opens the direct editor, and its Update appends the macro to
# the file; the new hot key then types the macro's text.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid="" pids=()
trap 'stop_and_clean $quillomat_pid $receiver_pid "${pids[@]}"' EXIT
setxkbmap us

CTRL_ALT_H=151
mkdir -p "$QUILLOMAT_HOME"
macros="$QUILLOMAT_HOME/QUILX.QLX"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
main_title="Quillomat 98 (QUILX)"
wait_for 20 titled_exactly "$main_title" || fail "no main window: $(cat "$work/quillomat.log")"
# The new macro comes after the four system macros.
new=5
[ -z "$(macro_field "$macros" $new activation)" ] || fail "macro $new exists already"

focus_window "$main_title"
before=$(visible_windows)
xdotool key alt+m
menu_shown() { [ "$(visible_windows)" -gt "$before" ]; }
wait_for 10 menu_shown || fail "the Macros menu did not open"
xdotool key a
wait_for 10 titled_exactly "Add Macro" || fail "\"Add Macro\" did not open: $(windows)"
add=$(window_id "Add Macro")

# A click puts the cursor in the hot-key field (8, 140 in the dialog); Ctrl+Alt+H pressed there
# is reported to the dialog, Tab leaves the field and Alt+E is "Enter Directly". The field takes
# keys once the hook library has grabbed them all, which nothing outside shows: a hot key that
# arrived too early leaves none chosen, whose refusal is closed before the next try.
modify="Modify Hot Key  (GLOBAL)"
for tries in 1 2 3 4 5 6 7 8 9 10; do
  focus_window "Add Macro"
  xdotool mousemove --window "$add" 60 152 click 1
  xdotool key ctrl+alt+h
  xdotool key Tab
  xdotool key alt+e
  wait_for 3 titled_exactly "$modify" && break
  if titled_exactly "Error"; then
    focus_window "Error"
    xdotool key Return
    wait_for 5 eval '! titled_exactly Error' || fail "the refusal stayed open"
  fi
done
titled_exactly "$modify" || fail "the direct editor did not open: $(windows)"
echo "the hot key was taken at try $tries"

# editor_ready: the editor takes keys once it has the focus: Alt+W chooses the "Window" scope,
# which its title shows, and Alt+G the global scope again.
editor_ready() {
  focus_window "$modify"
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    xdotool key alt+w
    wait_for 1 titled_exactly "Modify Hot Key  (Window Title: )" && break
  done
  xdotool key alt+g
  wait_for 5 titled_exactly "$modify" || fail "the direct editor does not take keys"
}
editor_ready
xdotool key alt+x
xdotool type --delay 30 "hello"
xdotool key alt+u
wait_for 10 eval '! titled_exactly "$modify"' || fail "the direct editor stayed open"
is_field() { [ "$(macro_field "$macros" $new "$1")" = "$2" ]; }
wait_for 10 is_field text '"hello"' || fail "the macro was not added: $(macro_field "$macros" $new text)"
is_field activation $CTRL_ALT_H || fail "the macro's hot key is $(macro_field "$macros" $new activation)"

out="$work/xlib.out"
start_receiver xlib "$out" "Receiver"
typed() { [ "$(cat "$out")" = "$1" ]; }
xdotool key ctrl+alt+h
wait_for 10 typed hello || fail "the new hot key did not type the macro: $(cat "$out")"
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"
echo "add macro ok"
