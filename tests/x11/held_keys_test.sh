#!/usr/bin/env bash
# No key stays held down, and a termination request ends a macro at once: `qlx play` ended by
# Ctrl+C, SIGTERM or SIGHUP while its macro holds Ctrl, Alt and Shift lets them go; the
# resident program killed with SIGKILL in such a macro leaves them down, and its next start
# lets them go (and not a key that the user holds); SIGTERM ends the resident program at once
# during a long delay, and also while its start-up warning box is open.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
pids=()
trap 'stop_and_clean "${pids[@]}"' EXIT
setxkbmap us

driver() { "$X11_TEST_BIN/x11_driver" "$@"; }
# The macro's three modifiers, all down or all up on the core keyboard.
mods_down() { local k; k=$(driver keymap); [[ $k == *Control_L* && $k == *Alt_L* && $k == *Shift_L* ]]; }
mods_up() { local k; k=$(driver keymap); [[ $k != *Control_L* && $k != *Alt_L* && $k != *Shift_L* ]]; }
HOLD='<CTLD><ALTD><SHFD><DELAY:60.00>never typed'
mods_up || fail "modifiers down before the test: $(driver keymap)"

# `qlx play` interrupted: by Ctrl+C (SIGINT, which a background job would otherwise ignore),
# SIGTERM and SIGHUP. It ends as the signal ends a program, and lets every key go.
for sig in INT TERM HUP; do
  env --default-signal=INT "$QLX" play "$HOLD" 2>"$work/play.err" &
  play=$!
  wait_for 20 mods_down || fail "qlx play did not hold the modifiers: $(cat "$work/play.err")"
  kill -"$sig" "$play"
  wait_for 20 exited "$play" || fail "qlx play went on after SIG$sig"
  status=0
  wait "$play" || status=$?
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "qlx play ended by SIG$sig with $status"
  mods_up || fail "SIG$sig left keys down: $(driver keymap)"
  grep -qx "qlx play: stopped by SIG$sig" "$work/play.err" || fail "SIG$sig: $(cat "$work/play.err")"
done

# The resident program with a start-up macro that holds the modifiers through a long delay.
{
  echo "qlx-dump 1"
  macro_record 1 "Hold" 10000 1 "" "" "$HOLD"
} >"$work/hold.txt"
mkdir -p "$QUILLOMAT_HOME"
"$QLX" load "$work/hold.txt" "$QUILLOMAT_HOME/QUILX.QLX" >/dev/null || fail "qlx load refused the macro"
"$QUILLOMAT" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 30 mods_down || fail "the start-up macro did not hold the modifiers"
wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "the main window did not appear"
kill -9 "$first"
wait_for 10 exited "$first" || fail "SIGKILL did not end the program"
# Once its window is gone the server has ended the connection: what it does at the end of a
# client has been done.
no_window() { ! window_titled "Quillomat 98 (QUILX)"; }
wait_for 10 no_window || fail "the killed program's window stayed"
mods_down || fail "the keys went up without a release"

# The next start lets them go, but not the Right Ctrl that the user holds on the keyboard.
# It opens a new macro file (named by /F) that has no start-up macro.
driver device-key "Xvfb keyboard" Control_R down || fail "cannot hold a key on the keyboard"
"$QUILLOMAT" "/F$work/other.qlx" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 20 window_titled "Quillomat 98 (other)" || fail "the second start showed no window"
keys=$(driver keymap)
[[ $keys != *Control_L* && $keys != *Alt_L* && $keys != *Shift_L* ]] || fail "a start left keys down: $keys"
[[ $keys == *Control_R* ]] || fail "a start let go of the user's key: $keys"
driver device-key "Xvfb keyboard" Control_R up
kill "$second"
wait_for 20 exited "$second" || fail "the second start did not end on SIGTERM"

# SIGTERM during the long delay ends the program at once, closing it in order (the settings
# are written) and letting the keys go.
ini="$XDG_CONFIG_HOME/quillomat/QUILX.INI"
rm -f "$ini"
"$QUILLOMAT" >"$work/third.log" 2>&1 &
third=$!
pids+=("$third")
wait_for 30 mods_down || fail "the start-up macro did not hold the modifiers"
kill "$third"
wait_for 30 exited "$third" || fail "SIGTERM did not end the program during the delay"
status=0
wait "$third" || status=$?
[ "$status" -eq 0 ] || fail "the program ended by SIGTERM exited with $status"
mods_up || fail "SIGTERM left keys down: $(driver keymap)"
[ -f "$ini" ] || fail "the settings were not written at SIGTERM"

# SIGTERM while the start-up warning box (a hot key that another program holds) is open.
CTRL_ALT_C=146
mkfifo "$work/holder.in"
"$X11_TEST_BIN/x11_hook_monitor" <"$work/holder.in" >"$work/holder.out" 2>&1 &
pids+=($!)
exec 4>"$work/holder.in"
wait_for 10 grep -qx ready "$work/holder.out" || fail "the grab holder did not start"
echo "keys $CTRL_ALT_C" >&4
echo "unavailable" >&4
wait_for 10 grep -q '^unavailable' "$work/holder.out" || fail "the grab holder took no key"
{
  echo "qlx-dump 1"
  macro_record 1 "Taken" $CTRL_ALT_C 1 "" "" 'x'
} >"$work/taken.txt"
"$QLX" load "$work/taken.txt" "$work/taken.qlx" >/dev/null || fail "qlx load refused the macro"
"$QUILLOMAT" "/F$work/taken.qlx" >"$work/fourth.log" 2>&1 &
fourth=$!
pids+=("$fourth")
wait_for 20 titled_exactly "Warning" || fail "no warning about the taken hot key"
kill "$fourth"
wait_for 20 exited "$fourth" || fail "SIGTERM was lost while the warning box was open"
status=0
wait "$fourth" || status=$?
[ "$status" -eq 0 ] || fail "the program ended by SIGTERM at its warning exited with $status"
echo quit >&4
exec 4>&-
echo "held_keys_test: passed"
