#!/usr/bin/env bash
# One instance per X server, however $DISPLAY names it; a runtime folder that another user
# owns refuses the start by name, and nothing is made in it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
first="" second="" third=""
trap 'for p in $first $second $third; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

"$QUILLOMAT" >"$work/first.log" 2>&1 &
first=$!
wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "the main window did not appear"

# The same server, named with its screen: already running.
DISPLAY="$DISPLAY.0" "$QUILLOMAT" >"$work/second.log" 2>&1 &
second=$!
wait_for 20 has_window_of_pid "$second" || fail "the start on $DISPLAY.0 showed no message"
wmctrl -i -c "$(window_of_pid "$second")"
wait_for 10 exited "$second" || fail "the start on $DISPLAY.0 did not exit"
wait "$second" || fail "the start on $DISPLAY.0 exited with $?"
second=""
grep -qF "Quillomat 98 is already running." "$work/second.log" ||
  fail "wrong message: $(cat "$work/second.log")"
[ -f "$XDG_RUNTIME_DIR/quillomat-_${DISPLAY#:}.lock" ] || fail "no marker: $(ls "$XDG_RUNTIME_DIR")"

kill "$first"
wait_for 10 exited "$first" || fail "the first instance did not close"
first=""

if [ "$(id -u)" -eq 0 ]; then
  other="$work/other-run"
  mkdir -m 700 "$other"
  chown 65534:65534 "$other"
  XDG_RUNTIME_DIR="$other" "$QUILLOMAT" >"$work/third.log" 2>&1 &
  third=$!
  wait_for 20 has_window_of_pid "$third" || fail "the start in another user's folder showed no message"
  wmctrl -i -c "$(window_of_pid "$third")"
  wait_for 10 exited "$third" || fail "the start in another user's folder did not exit"
  status=0
  wait "$third" || status=$?
  third=""
  [ "$status" -eq 1 ] || fail "the start in another user's folder exited with $status"
  expected="quillomat: The runtime folder $other belongs to another user (uid 65534).  Quillomat will terminate."
  grep -qxF "$expected" "$work/third.log" || fail "wrong message: $(cat "$work/third.log")"
  [ -z "$(ls -A "$other")" ] || fail "files were made in another user's folder: $(ls -A "$other")"
fi
echo "runtime_folder_test: passed"
