#!/usr/bin/env bash
# The running program's Help and Tools menus: "Contents" opens the help's contents page at its
# anchor in the browser of $BROWSER (a stand-in that records its address); "Tutorial / User
# Guide" shows its notice and, on Ok, hands the guide made at build time to xdg-open (a
# stand-in too); "Mouse Locator" starts the locator beside the program.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT

mkdir -p "$work/bin"
# Each stand-in writes its arguments to a file of its own in one step.
for name in browser xdg-open; do
  cat >"$work/bin/$name" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$work/$name.tmp" && mv "$work/$name.tmp" "$work/$name.args"
SH
  chmod +x "$work/bin/$name"
done
export BROWSER="$work/bin/browser" PATH="$work/bin:$PATH"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "the main window did not appear"
focus_window "Quillomat 98 (QUILX)"

share=$(cd "$(dirname "$QUILLOMAT")/share/quillomat" && pwd)
xdotool key alt+h c
wait_for 10 test -s "$work/browser.args" || fail "no browser was started: $(cat "$work/quillomat.log")"
[ "$(cat "$work/browser.args")" = "file://$share/help/index.html#contents" ] ||
  fail "the browser got: $(cat "$work/browser.args")"

xdotool key alt+h t
wait_for 10 titled_exactly "User Manual Notice" || fail "no user guide notice"
focus_window "User Manual Notice"
xdotool key Return
wait_for 10 test -s "$work/xdg-open.args" || fail "the guide was not handed to xdg-open"
[ "$(cat "$work/xdg-open.args")" = "$share/quillomat-guide.pdf" ] ||
  fail "xdg-open got: $(cat "$work/xdg-open.args")"

focus_window "Quillomat 98 (QUILX)"
xdotool key alt+t l
wait_for 20 titled_exactly "Mouse Locator" || fail "the mouse locator did not start"
# The locator that runs is the one beside the program (its own session: ended by its id).
locator_pid=$(pgrep -n -f "^$(dirname "$QUILLOMAT")/quillomat-locator MMS$") ||
  fail "no locator from beside the program runs"
pids+=("$locator_pid")
[ -n "$(window_of_pid "$locator_pid")" ] || fail "the Mouse Locator window is not that locator's"
echo "help_menu_test: passed"
