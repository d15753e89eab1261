#!/usr/bin/env bash
# A popup menu over two macros, opened by its hot key and chosen from many times in a row: the
# chosen macro types every one of its characters into the window that was in front, from the
# first on. Right after the menu closes the program's main window comes back and the target
# is activated again; a macro that started typing before the focus had settled lost its first
# keys.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid="" pids=()
trap 'stop_and_clean $quillomat_pid $receiver_pid "${pids[@]}"' EXIT
setxkbmap us

ROUNDS=${ROUNDS:-20}
CTRL_ALT_J=153 CTRL_ALT_K=154 CTRL_ALT_M=156
{
  echo "qlx-dump 1"
  macro_record 1 "First" $CTRL_ALT_J 1 "" "" 'abcdefgh<ENTER>'
  macro_record 2 "Second" $CTRL_ALT_K 1 "" "" 'ijklmnop<ENTER>'
  macro_record 3 "Two macros" $CTRL_ALT_M 4 "" "N3 " "" |
    sed 's/^text = .*/items = 1 2/; s/^icon_name = .*/icon_name = "MENU"/'
} >"$work/macros.txt"
mkdir -p "$QUILLOMAT_HOME"
"$QLX" load "$work/macros.txt" "$QUILLOMAT_HOME/QUILX.QLX" >/dev/null || fail "qlx load refused the macros"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 titled_exactly "Quillomat 98 (QUILX)" || fail "no main window: $(cat "$work/quillomat.log")"
start_receiver xlib "$work/out" "Receiver"
# Each playback ends with the end-of-playback key (Execute), wherever the focus is.
"$X11_TEST_BIN/x11_driver" watch-key Execute >"$work/ends" 2>&1 &
pids+=($!)
wait_for 5 grep -qx watching "$work/ends" || fail "the end key watcher did not start"
ends() { grep -c '^Execute' "$work/ends" || true; }
menu_up() { titled_exactly "Choose A Macro"; }
menu_gone() { ! titled_exactly "Choose A Macro"; }

lost=0 played=0
for ((round = 1; round <= ROUNDS; ++round)); do
  for key in 0 1; do
    [ "$key" = 0 ] && text=abcdefgh || text=ijklmnop
    focus_window "Receiver"
    mark=$(stat -c %s "$work/out")
    before=$(ends)
    xdotool key ctrl+alt+m
    wait_for 10 menu_up || fail "round $round: the hot key showed no menu"
    # The menu takes the focus itself; the key goes to it once it has it.
    focus_window "Choose A Macro"
    xdotool key "$key"
    played=$((played + 1))
    ended() { [ "$(ends)" -gt "$before" ]; }
    wait_for 10 ended || fail "round $round: macro $key did not end"
    wait_for 5 menu_gone || fail "round $round: the menu stayed"
    # Whatever the macro typed has reached its window; a full stop typed into the receiver now
    # arrives after the macro's keys.
    focus_window "Receiver"
    xdotool key period Return
    got() { tail -c +"$((mark + 1))" "$work/out"; }
    fenced() { got | grep -qx '.*\.'; }
    wait_for 10 fenced || fail "round $round: the receiver got nothing after the macro"
    if [ "$(got)" != "$(printf '%s\n.' "$text")" ]; then
      lost=$((lost + 1))
      echo "round $round, item $key: got $(got | tr '\n' '|')" >&2
    fi
  done
done
[ "$lost" -eq 0 ] || fail "$lost of $played choices lost characters"
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"
echo "popup menu ok: $played choices, every character arrived"
