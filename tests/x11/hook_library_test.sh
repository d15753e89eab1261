#!/usr/bin/env bash
# The desktop monitor on a real X server, driven with xdotool: hot keys in every lock state,
# second-window mode, typed characters for Trigwords, window activations, mouse hot keys,
# playback (injected keys ignored, Pause aborts, Execute ends it) and a grab another program
# holds. xdotool injects through XTest like the player does, so the user's cases run with the
# playing flag at 0.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
pids=()
trap 'stop_and_clean "${pids[@]}"' EXIT

# Indices in the catalogue.
CTRL_ALT_A=144 CTRL_ALT_B=145 CTRL_ALT_C=146 CTRL_ALT_Q=160 F3=290 CTRL_LMOUSE=701 CTRL_RMOUSE=708 CAPS=32768

# A window to type into, in front.
xmessage -title first "first" &
pids+=($!)
wait_for 10 xdotool search --name '^first$' || fail "no test window"
first=$(xdotool search --name '^first$' | head -1)
xdotool windowactivate --sync "$first"

start_monitor main 3
send keys "$CTRL_ALT_A,$F3,$CTRL_LMOUSE"
active=$(xdotool getactivewindow)

# Hot keys: plain, with NumLock, with Caps Lock (bit 15); a key not in use posts nothing.
next
xdotool key ctrl+alt+a
expect "user+2 $CTRL_ALT_A $active" "hot key"
next
xdotool key Num_Lock ctrl+alt+a Num_Lock
expect "user+2 $CTRL_ALT_A $active" "hot key with NumLock"
next
xdotool key Caps_Lock
expect "user+9 1 0" "Caps Lock on"
xdotool key ctrl+alt+a Caps_Lock
expect "user+2 $((CTRL_ALT_A | CAPS)) $active" "hot key with Caps Lock"
expect "user+9 0 0" "Caps Lock off"
next
xdotool key ctrl+alt+b F3
expect "user+2 $F3 $active" "F3"
expect_none "user+2 $CTRL_ALT_B" "a key not in use"

# xdotool types a character the keymap lacks by rebinding a spare keycode; the hot keys
# survive the keymap changes.
next
xdotool type "é"
fence
xdotool key F3
expect "user+2 $F3 $active" "F3 after keymap changes"

# The hot key is posted only when its modifiers are up again, once however often its key
# went down meanwhile (auto-repeat); another hot key pressed meanwhile follows it.
next
xdotool keydown ctrl keydown alt key a key a key a
expect_none "user+2" "hot key with Ctrl and Alt still held"
xdotool keyup alt keyup ctrl
expect "user+2 $CTRL_ALT_A $active" "hot key after the modifiers' release"
fence
[ "$(since_mark | grep -c "^user+2")" -eq 1 ] ||
  fail "a held hot key posted more than once"
next
xdotool keydown ctrl keydown alt key a keyup alt keyup ctrl key F3
expect "user+2 $F3 $active" "a second hot key"
[ "$(since_mark | grep "^user+2" | cut -d' ' -f2 | tr '\n' ' ')" = "$CTRL_ALT_A $F3 " ] ||
  fail "hot keys out of order"

# Second-window mode.
next
send second 1
xdotool key F3
expect "user+1 $F3 0" "hot key for the dialog"
# A hot key that no macro uses can be chosen too, but only while the dialog holds the window.
xdotool key ctrl+alt+q
expect "user+1 $CTRL_ALT_Q 0" "an unused hot key for the dialog"
expect_none "user+2" "second-window mode"
# Clicks work the dialog: only a click with a modifier is a hot key for it. One pressed while
# the dialog holds the window goes to the dialog, even when it lets go before the release.
next
xdotool click 1
expect_none "user+" "a plain click in second-window mode"
xdotool keydown ctrl mousedown 3
send second 0
xdotool mouseup 3 keyup ctrl
expect "user+1 $CTRL_RMOUSE 0" "a click begun for the dialog"
expect_none "user+2" "a click begun for the dialog"
fence
next
xdotool key ctrl+alt+q
expect_none "user+" "an unused hot key after the dialog"

# A mouse hot key, seen without taking the click; a plain click is no hot key.
next
xdotool keydown ctrl click 1 keyup ctrl
expect "user+2 $CTRL_LMOUSE $active" "Ctrl+LMouse"
next
xdotool click 1
expect_none "user+2" "a plain click"

# Typing reaches the program only while Trigwords are present.
next
xdotool type "ab"
expect_none "user+6" "typing without Trigwords"
send trigwords 1
next
xdotool type "aB1;"
xdotool key BackSpace Return Left
for line in "0 97" "0 66" "0 49" "0 59" "0 8" "0 13" "1 0"; do
  expect "user+6 $line" "typed characters"
done
next
xdotool key Caps_Lock type "q"
expect "user+6 2 81" "a letter typed with Caps Lock on"
xdotool key Caps_Lock
next
xdotool click 1
expect "user+6 1 0" "a click resets the typing"

# Window activations, with a reset of the typing.
xmessage -title second "second" &
pids+=($!)
wait_for 10 xdotool search --name '^second$' || fail "no second window"
second=$(xdotool search --name '^second$' | head -1)
xdotool windowactivate --sync "$first"
fence
next
xdotool windowactivate --sync "$second"
expect "user+7 $second 0" "window activation"
expect "user+6 1 0" "activation resets the typing"
xdotool windowactivate --sync "$first"
active=$(xdotool getactivewindow)

# Playback: injected hot keys and typing count for nothing (a hot-key combination the
# player types reaches the focused window), Pause aborts, Execute ends it.
# presses_of KEYSYM: how many presses of that keysym xev's window received.
presses_of() { grep -A2 '^KeyPress' "$work/xev.txt" | grep -c "keysym $1,"; }
# xev_fence: F9 (taken by nobody) into xev's window; waits until xev has written it, and so
# everything that reached the window before.
xev_fence() {
  local before; before=$(presses_of 0xffc6 || true)
  xdotool key F9
  more_f9() { [ "$(presses_of 0xffc6 || true)" -gt "$before" ]; }
  wait_for 5 more_f9 || fail "xev did not show the fence key"
}
xev -event keyboard >"$work/xev.txt" 2>&1 &
pids+=($!)
wait_for 10 xdotool search --name '^Event Tester$' || fail "no xev window"
tester=$(xdotool search --name '^Event Tester$' | head -1)
xdotool windowactivate --sync "$tester"
send playing 1
next
xdotool key ctrl+alt+a
xdotool type "xy"
xdotool key Pause
expect "user+5 0 0" "Pause aborts the playback"
expect_none "user+2" "an injected hot key while playing"
expect_none "user+6 0" "injected typing while playing"
xev_fence
[ "$(presses_of 0x61)" -eq 1 ] || fail "the injected Ctrl+Alt+A did not reach the focused window"
# A playback started inside this one (a hot key during it) ends first: its end key leaves
# the flag up; the outer one's clears it.
send playing 1
xdotool key Execute
fence
send playingflag
expect "playing 1" "the playing flag after the inner playback's end key"
next
xdotool key Execute
fence
send playingflag
expect "playing 0" "Execute clears the playing flag"
next
xdotool key Pause ctrl+alt+a
expect "user+2 $CTRL_ALT_A $tester" "hot key after the playback"
expect_none "user+5" "Pause after the playback"
xev_fence
# The user's hot key is kept from the window; Pause is no longer taken.
[ "$(presses_of 0x61)" -eq 1 ] || fail "the hot key reached the window"
[ "$(presses_of 0xff13)" -eq 1 ] || fail "Pause is still grabbed after the playback"
xdotool windowactivate --sync "$first"

# A hot key another program holds is reported (and posted); the others are taken.
start_monitor holder 4
echo "keys $CTRL_ALT_C" >&4
fence holder
next
send keys "$CTRL_ALT_A,$CTRL_ALT_C,$F3"
send unavailable
expect "unavailable $CTRL_ALT_C" "the grab held by another program"
expect "user+10 $CTRL_ALT_C 0" "the refused grab is posted"
xdotool key ctrl+alt+a
expect "user+2 $CTRL_ALT_A $active" "hot key next to a refused one"
echo quit >&4
exec 4>&-

# The monitor stops cleanly.
echo quit >&3
exec 3>&-
wait_for 5 exited "$main_pid" || fail "the monitor did not stop"
wait "$main_pid" || fail "the monitor exited with $?"
grep -qx stopped "$work/main.out" || fail "the monitor thread did not end"
echo "hook_library_test: passed"
