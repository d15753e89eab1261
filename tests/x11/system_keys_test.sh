#!/usr/bin/env bash
# The program's own hot keys in the running program. Macros > Rename Macro on the "Activate
# Quillomat" SYSTEM macro opens "System Hot Keys" at the "Activate Program" field; Ctrl+Alt+Shift+Q pressed
# there becomes its hot key (the capture command's key is refused), and Ok writes it into the
# macro file. At once Ctrl+Alt+Shift+Q brings the main window up from behind another window, and
# Ctrl+Alt+Shift+W, no hot key any more, reaches the window in front like any other key.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid="" pids=()
trap 'stop_and_clean $quillomat_pid $receiver_pid "${pids[@]}"' EXIT
setxkbmap us

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
main_title="Quillomat 98 (QUILX)"
wait_for 20 titled_exactly "$main_title" || fail "no main window: $(cat "$work/quillomat.log")"
main=$(window_id "$main_title")
macros="$QUILLOMAT_HOME/QUILX.QLX"
read -r number row < <("$QLX" list "$macros" --sorted |
  awk -F'\t' '$3 == "Activate Quillomat" { print $1, NR; exit }')
[ -n "$row" ] || fail "no Activate Quillomat macro: $("$QLX" list "$macros")"
[ "$(macro_field "$macros" "$number" activation)" = 262 ] || fail "Activate is not on Ctrl+Alt+Shift+W"

# Macros > Rename Macro on the macro's row.
macros_menu_item "$row" m "$main_title"
dialog="System Hot Keys"
wait_for 10 titled_exactly "$dialog" || fail "Rename Macro did not open $dialog: $(windows)"
focus_window "$dialog"

# The field has the focus: a hot key pressed there is taken and its name shown. The field asks
# the hook library for every hot key as it gains the focus, which takes effect a moment later:
# the key is pressed until the dialog shows the change.
dialog_id=$(window_id "$dialog")
shot() { import -window "$dialog_id" rgb:- 2>/dev/null | md5sum; }
steady() { local a; a=$(shot); [ "$a" = "$(shot)" ] && before=$a; }
wait_for 10 steady || fail "$dialog keeps changing"
redrawn() { [ "$(shot)" != "$before" ]; }
for tries in 1 2 3 4 5 6 7 8 9 10; do
  xdotool key ctrl+alt+shift+q
  wait_for 1 redrawn && break
done
redrawn || fail "$dialog did not take the hot key"
# The capture command's key is refused (and starts no capture); the field keeps Q.
xdotool key ctrl+alt+shift+x
wait_for 10 titled_exactly "Error" || fail "the capture key was not refused: $(windows)"
focus_window "Error"
xdotool key Return
wait_for 10 eval '! titled_exactly "Error"' || fail "the refusal stayed open"
# Ok, once the dialog has the focus back (a key sent sooner can be lost).
closed() { ! titled_exactly "$dialog"; }
for tries in 1 2 3 4 5 6 7 8 9 10; do
  focus_window "$dialog"
  xdotool key Return
  wait_for 1 closed && break
done
closed || fail "$dialog stayed open"
[ "$("$QLX" list "$macros" | wc -l)" -eq 4 ] || fail "the refused key started a capture: $("$QLX" list "$macros")"
activation() { macro_field "$macros" "$number" activation; }
changed() { [ "$(activation)" != 262 ]; }
wait_for 10 changed || fail "the new hot key was not written"
"$QLX" list "$macros" | awk -F'\t' -v n="$number" '$1 == n' | grep -qF "Ctrl+Alt+Shift+Q" ||
  fail "Activate is not on Ctrl+Alt+Shift+Q: $("$QLX" list "$macros")"

# Behind another window the new key brings the main window up (pressed until the hook library
# has taken it, a moment after the change); the old key then goes to the window in front.
out="$work/xlib.out"
start_receiver xlib "$out" "Receiver"
receiver=$(window_id "Receiver")
main_active() { [ "$(xdotool getactivewindow)" = "$((main))" ]; }
for tries in 1 2 3 4 5 6 7 8 9 10; do
  xdotool key ctrl+alt+shift+q
  wait_for 1 main_active && break
done
main_active || fail "Ctrl+Alt+Shift+Q did not bring up the main window"
focus_window "Receiver"
xdotool key ctrl+alt+shift+w
got_w() { grep -q '^key press W ' "$out.events"; }
wait_for 10 got_w || fail "Ctrl+Alt+Shift+W did not reach the receiver: $(cat "$out.events")"
[ "$(xdotool getactivewindow)" = "$((receiver))" ] || fail "the old key still brought up a window"
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"
echo "system keys ok"
