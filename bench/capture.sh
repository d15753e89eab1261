#!/usr/bin/env bash
# Capture fidelity at speed, by hand (not in CI): the desktop monitor records while `qlx play`
# types a 3000-character text (printable ASCII, "<" included, in lines) into an Xlib window
# as fast as it can; then the captured macro is played into a fresh window. Reported per
# round: the typing rate, the captured macro's size, and the characters in which the replay
# differs from what the first window received (wrong, missing or extra; 0 is a perfect
# capture).
#   bench/capture.sh [ROUNDS]   (build first: ninja -C build qlx x11_hook_monitor x11_xlib_receiver)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${BENCH_INSIDE_X:-}" ]; then
  BENCH_INSIDE_X=1 exec "$here/scripts/with-x.sh" bash "$0" "$@"
fi
rounds=${1:-3}
X11_TEST_BIN=${X11_TEST_BIN:-$here/build/x11-test-bin}
qlx=${QLX:-$here/build/qlx}
. "$here/tests/x11/lib.sh"
work=$(mktemp -d)
pids=()
trap 'stop_and_clean "${pids[@]}"' EXIT
setxkbmap us
STOP=263  # Ctrl+Alt+Shift+X

python3 - "$work" <<'PY'
import random, sys
random.seed(2026)
chars = ''.join(chr(c) for c in range(32, 127))
lines, n = [], 0
while n < 3000:
    line = ''.join(random.choice(chars) for _ in range(random.randint(20, 70)))
    lines.append(line)
    n += len(line) + 1
open(sys.argv[1] + '/text.txt', 'w').write('\n'.join(lines) + '\n')
PY
# qlx plays the text as macro text: "<" and line ends written as the capture would.
sed -e 's/</<ALT:060>/g' -e 's/$/<ENTER>/' "$work/text.txt" | tr -d '\n' >"$work/typed.mac"

mkfifo "$work/monitor.in"
"$X11_TEST_BIN/x11_hook_monitor" <"$work/monitor.in" >"$work/monitor.out" 2>/dev/null &
pids+=($!)
exec 3>"$work/monitor.in"
wait_for 5 grep -qx ready "$work/monitor.out" || fail "the monitor did not start"
echo "keys $STOP" >&3
sleep 0.3

differing() {  # A B: characters in which the two files differ (a diff of one character a line)
  diff <(fold -w1 "$1") <(fold -w1 "$2") | grep -c '^[<>]' || true
}

printf '%-6s %10s %12s %14s\n' round "typed cps" "macro bytes" "replay errors"
for round in $(seq 1 "$rounds"); do
  start_receiver xlib "$work/source$round.out" "Source $round"
  pids+=("$receiver_pid")
  mark=$(wc -l <"$work/monitor.out")
  echo "capture $round $STOP keys" >&3
  sleep 0.3
  begin=$(date +%s.%N)
  "$qlx" play --text-file "$work/typed.mac"
  size() { stat -c %s "$work/source$round.out"; }
  settled() { local a; a=$(size); sleep 0.3; [ "$a" = "$(size)" ]; }
  wait_for 30 settled
  elapsed=$(echo "$(date +%s.%N) - $begin - 0.3" | bc)
  xdotool key ctrl+alt+shift+x
  ended() { tail -n +"$((mark + 1))" "$work/monitor.out" | grep -qx "user+4 $round 0"; }
  wait_for 10 ended || fail "round $round: the stop key did not end the capture"
  tail -n +"$((mark + 1))" "$work/monitor.out" | awk -v m="$round" '$1 == "user+3" && $2 == m { print $3 }' |
    python3 -c 'import sys; sys.stdout.buffer.write(bytes(int(l) for l in sys.stdin))' >"$work/captured$round.mac"
  echo "capture off" >&3

  start_receiver xlib "$work/replay$round.out" "Replay $round"
  pids+=("$receiver_pid")
  "$qlx" play --text-file "$work/captured$round.mac"
  rsize() { stat -c %s "$work/replay$round.out"; }
  rsettled() { local a; a=$(rsize); sleep 0.3; [ "$a" = "$(rsize)" ]; }
  wait_for 30 rsettled
  chars=$(stat -c %s "$work/source$round.out")
  printf '%-6s %10.0f %12s %14s\n' "$round" "$(echo "$chars / $elapsed" | bc -l)" \
    "$(stat -c %s "$work/captured$round.mac")" "$(differing "$work/source$round.out" "$work/replay$round.out")"
done
echo "typed characters per round: $(stat -c %s "$work/text.txt"); first window received: $(stat -c %s "$work/source1.out")"
echo quit >&3
