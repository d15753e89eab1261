#!/usr/bin/env bash
# A capture recorded by the desktop monitor from real input and played back by qlx into a
# fresh window: the same text, the same Ctrl combination, the same clicks and drag at the same
# places in the window. The stop key ends the capture and is taken for no hot key; a second
# stop key ends a timed capture. Dead keys give the characters they compose.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
pids=()
trap 'stop_and_clean "${pids[@]}"' EXIT
setxkbmap us

# Catalogue entries.
CTRL_ALT_A=144 CTRL_ALT_SHIFT_X=263 F3=290

# captured MACRO FILE: the characters posted for the macro since the mark, as bytes.
captured() {
  since_mark | awk -v m="$1" '$1 == "user+3" && $2 == m { print $3 }' |
    while read -r code; do printf "\\$(printf '%03o' "$code")"; done >"$2"
}
# The window's client origin, and its button events relative to it.
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'; }
buttons() {  # EVENTS X Y
  awk -v ox="$2" -v oy="$3" '$1 == "button" { print $2, $3, $4 - ox, $5 - oy }' "$1"
}
window_of() { local id; id=$(window_id "$1"); [ -n "$id" ] || fail "no window titled $1"; echo "$id"; }

start_receiver xlib "$work/source.out" "Capture Source"
pids+=("$receiver_pid")
source_pid=$receiver_pid
source=$(window_of "Capture Source")
read -r ox oy < <(origin "$source")

start_monitor main 3
send keys "$CTRL_ALT_A,$CTRL_ALT_SHIFT_X,$F3"

# Keys and mouse, relative to the window, with its size.
next
send capture 7 "$CTRL_ALT_SHIFT_X" keys,mouse,sizes
xdotool type --delay 20 'Hi <b>'
xdotool key Return ctrl+a
xdotool type --delay 20 'ok'
# The monitor reads the pointer's position when it handles a button: each press and release is
# handled before the pointer moves on.
xdotool mousemove $((ox + 50)) $((oy + 60)) click 1
fence
xdotool mousemove $((ox + 200)) $((oy + 100)) click 3
fence
xdotool mousemove $((ox + 300)) $((oy + 150)) mousedown 1
fence
xdotool mousemove $((ox + 350)) $((oy + 220)) mouseup 1
xdotool key ctrl+alt+shift+x
expect "user+4 7 0" "the stop key"
expect_none "user+2 $CTRL_ALT_SHIFT_X" "the stop key is no hot key"
captured 7 "$work/captured.mac"
send capture off
text=$(cat "$work/captured.mac")
for part in '<WSIZE:0600,0400"CURRENT">' 'Hi <ALT:060>b><ENTER><CTLD>a<CTLU>ok' '<LCLK>' '<RCLK>' \
  '<LDN><MMW:00350,00220><LUP>'; do
  case "$text" in *"$part"*) ;; *) fail "the captured text lacks $part: $text" ;; esac
done
case "$text" in *'<MSD:'* | *'<DELAY:'*) fail "waits without the time option: $text" ;; esac
wait_for 5 grep -q '^button release 1' "$work/source.out.events" || fail "the source window saw no drag"
source_buttons=$(buttons "$work/source.out.events" "$ox" "$oy")
kill "$source_pid"

# Played back into a fresh window elsewhere and smaller: the recorded size comes back and the
# clicks land at the same places in the window.
start_receiver xlib "$work/replay.out" "Capture Replay"
pids+=("$receiver_pid")
replay=$(window_of "Capture Replay")
size() { xwininfo -id "$replay" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }'; }
placed() { [ "$(size)" = 500x300 ] && [ "$(origin "$replay")" != "$ox $oy" ]; }
wmctrl -r "Capture Replay" -e 0,400,300,500,300
wait_for 5 placed || fail "could not move the replay window: $(origin "$replay") $(size)"
focus_window "Capture Replay"
"$QLX" play --text-file "$work/captured.mac" || fail "qlx play failed"
expect_text "$work/replay.out" "$work/source.out" "the replayed text"
wait_for 10 grep -q '^button release 1' "$work/replay.out.events" || fail "the replayed drag did not arrive"
[ "$(size)" = 600x400 ] || fail "the recorded window size was not restored: $(size)"
read -r rx ry < <(origin "$replay")
replay_buttons=$(buttons "$work/replay.out.events" "$rx" "$ry")
[ "$replay_buttons" = "$source_buttons" ] ||
  fail "the clicks differ: $(echo "$source_buttons" | tr '\n' '|') against $(echo "$replay_buttons" | tr '\n' '|')"
for events in "$work/source.out.events" "$work/replay.out.events"; do
  grep -Eq '^key press a state=0x(4|14)$' "$events" || fail "no Ctrl+A in $events"
done

# Timed, ended by the second stop key (the macro's own hot key).
next
send capture 8 "$CTRL_ALT_SHIFT_X,$F3" keys,time
# Half a second from the release of a to the press of b (xdotool waits half its delay after
# each press and each release), timed within one run of xdotool.
xdotool type --delay 1000 ab
xdotool key F3
expect "user+4 8 0" "the second stop key"
expect_none "user+2 $F3" "the second stop key is no hot key"
captured 8 "$work/timed.mac"
grep -Eqx 'a<MSD:0[4-9][0-9][0-9]>b' "$work/timed.mac" || fail "the timed capture: $(cat "$work/timed.mac")"
send capture off

# Hot keys pressed during a capture are still hot keys, and are not recorded; modifiers let go
# while a hot key's grab lasts are up for what follows.
next
send capture 9 "$CTRL_ALT_SHIFT_X" keys
xdotool type x
xdotool key F3
expect "user+2 $F3 $((replay))" "a hot key during a capture"
xdotool keydown ctrl keydown alt keydown a keyup ctrl keyup alt keyup a
expect "user+2 $CTRL_ALT_A $((replay))" "a hot key with modifiers during a capture"
xdotool type y
xdotool key ctrl+alt+shift+x
expect "user+4 9 0" "the stop key after hot keys"
captured 9 "$work/hot.mac"
[ "$(cat "$work/hot.mac")" = xy ] || fail "the hot keys were recorded: $(cat "$work/hot.mac")"
send capture off

# Dead keys on a German layout: the macro holds the character the window receives; a click
# breaks a sequence off.
setxkbmap de
next
send capture 10 "$CTRL_ALT_SHIFT_X" keys
xdotool key dead_circumflex e dead_acute a dead_circumflex space
xdotool key dead_circumflex click 1
xdotool key o
xdotool key ctrl+alt+shift+x
expect "user+4 10 0" "the stop key on a German layout"
captured 10 "$work/dead.mac"
printf '\352\341^o' >"$work/dead.expected"
cmp -s "$work/dead.mac" "$work/dead.expected" || fail "dead keys: $(od -c "$work/dead.mac")"
send capture off
setxkbmap us

echo quit >&3
exec 3>&-
wait_for 5 exited "$main_pid" || fail "the monitor did not stop"
echo "capture_monitor_test: passed"
