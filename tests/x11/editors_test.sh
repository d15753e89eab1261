#!/usr/bin/env bash
# The macro editors in the running program. The script editor, opened on a macro of the list,
# adds a "Delay" line and a "Text" line through their dialogs; its Ok writes the macro back, and
# the macro's hot key then types the new text with the delay in between. "Modify Directly" puts
# a token in with a key button and saves; the hot key types the changed text.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid="" pids=()
trap 'stop_and_clean $quillomat_pid $receiver_pid "${pids[@]}"' EXIT
setxkbmap us

CTRL_ALT_H=151
mkdir -p "$QUILLOMAT_HOME"
macros="$QUILLOMAT_HOME/QUILX.QLX"
{
  echo "qlx-dump 1"
  macro_record 1 "Edit me" $CTRL_ALT_H 1 "" "" "a"
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$macros" >/dev/null || fail "qlx load failed"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
main_title="Quillomat 98 (QUILX)"
wait_for 20 titled_exactly "$main_title" || fail "no main window: $(cat "$work/quillomat.log")"
row=$("$QLX" list "$macros" --sorted | awk -F'\t' '$1 == 1 { print NR; exit }')
text_field() { macro_field "$macros" 1 text; }

# choose_from_macros KEY: selects the macro's row and chooses the Macros menu's item KEY.
choose_from_macros() { macros_menu_item "$row" "$1" "$main_title"; }

# editor_ready: the script editor takes keys again after a dialog of its own has closed (keys
# sent at once can arrive before it has the focus back): Alt+W chooses the "Window" scope, which
# its title shows, and Alt+G the global scope again.
editor_ready() {
  focus_window "$editor"
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    xdotool key alt+w
    wait_for 1 titled_exactly "Macro Scripting Editor  (Window Title: )" && break
  done
  xdotool key alt+g
  wait_for 5 titled_exactly "$editor" || fail "the script editor does not take keys"
}

# The script editor: "Text: a" is there; a Delay of one second and a Text line "bc" go after it.
choose_from_macros s
editor="Macro Scripting Editor  (GLOBAL)"
wait_for 10 titled_exactly "$editor" || fail "the script editor did not open: $(windows)"
editor_ready
xdotool key alt+m
xdotool type --delay 30 "Delay"
xdotool key alt+a
wait_for 10 titled_exactly "Set Delay" || fail "the delay dialog did not open: $(windows)"
focus_window "Set Delay"
xdotool type --delay 30 "1"
xdotool key Return
wait_for 10 eval '! titled_exactly "Set Delay"' || fail "the delay dialog stayed open"
editor_ready
xdotool key alt+m
xdotool type --delay 30 "Text"
xdotool key alt+a
wait_for 10 titled_exactly "Enter Keystrokes" || fail "the text editor did not open: $(windows)"
focus_window "Enter Keystrokes"
xdotool type --delay 30 "bc"
xdotool key alt+u
wait_for 10 eval '! titled_exactly "Enter Keystrokes"' || fail "the text editor stayed open"
editor_ready
xdotool key alt+o
wait_for 10 eval '! titled_exactly "$editor"' || fail "the script editor stayed open"
is_text() { [ "$(text_field)" = "$1" ]; }
wait_for 10 is_text '"a<DELAY:01.00>bc"' || fail "the macro was not written back: $(text_field)"

# The hot key types "a", waits a second, types "bc".
out="$work/xlib.out"
start_receiver xlib "$out" "Receiver"
typed() { [ "$(cat "$out")" = "$1" ]; }
xdotool key ctrl+alt+h
wait_for 10 typed a || fail "the macro did not start: $(cat "$out")"
started=$(date +%s%N)
wait_for 10 typed abc || fail "the macro did not type its text: $(cat "$out")"
waited=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$waited" -ge 700 ] || fail "the delay between a and bc was only ${waited} ms"

# Modify Directly: the Enter button at the end of the text, then Update.
choose_from_macros d
modify="Modify Hot Key  (GLOBAL)"
wait_for 10 titled_exactly "$modify" || fail "the direct editor did not open: $(windows)"
focus_window "$modify"
xdotool key alt+x ctrl+End
xdotool key alt+n
xdotool key alt+u
wait_for 10 eval '! titled_exactly "$modify"' || fail "the direct editor stayed open"
wait_for 10 is_text '"a<DELAY:01.00>bc<ENTER>"' || fail "the change was not written: $(text_field)"
focus_window "Receiver"
xdotool key ctrl+alt+h
printf 'abcabc\n' >"$work/expected"
expect_text "$out" "$work/expected" "the changed macro did not type its text"
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"
echo "editors ok"
