#!/usr/bin/env bash
# Typing speed and accuracy, by hand (not in CI), each figure beside its peer or limit in the
# same run:
#   classic  the same 5000-character text typed into an Xlib window and a Qt text field by
#            `qlx play` (the player on the X11 backend), by the backend alone (x11_driver), by
#            `xdotool type --delay 0` and by `xdotool type` with its default delay; then a
#            60-character line outside ASCII;
#   prose    2048 characters of French and German prose (164 accented characters, 24 distinct,
#            none on the US layout) by `qlx play` and by `xdotool type --delay 0`, with the
#            number of keyboard-map changes that each caused;
#   tfile    about 24,000 characters of printable ASCII and line breaks (a 5000-character text
#            played five times through "<TFILE:path>"; without '<', which would start a token)
#            by `qlx play` and by a bare batched XTest client (x11_driver xtest-type), the limit
#            of the server and the receiver.
# Characters per second count from the typist's start until the receiver holds everything (or
# stops changing); errors are the characters wrong, missing or extra, summed over the rounds;
# cps is the median round.
#   bench/typing.sh [ROUNDS] [SECTION...]   (default: 5 rounds, every section)
#   build first: ninja -C build qlx x11_driver x11_xlib_receiver x11_qt_receiver
#   QLX=other/qlx bench/typing.sh ...      measures another build's qlx against the same peers
#   QLX_BEFORE=old/qlx bench/typing.sh ... adds that build's qlx to the prose and tfile rounds
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${BENCH_INSIDE_X:-}" ]; then
  BENCH_INSIDE_X=1 exec "$here/scripts/with-x.sh" bash "$0" "$@"
fi
rounds=${1:-5}
shift || true
sections=${*:-classic prose tfile}
bin=${X11_TEST_BIN:-$here/build/x11-test-bin}
. "$here/tests/x11/lib.sh"
work=$(mktemp -d)
receiver_pid=""
trap '[ -n "$receiver_pid" ] && kill "$receiver_pid" 2>/dev/null; rm -rf "$work"' EXIT
X11_TEST_BIN=$bin
qlx=${QLX:-$here/build/qlx}
setxkbmap us

python3 - "$work" <<'PY'
import random, sys
random.seed(2024)
chars = ''.join(chr(c) for c in range(32, 127))
lines, n = [], 0
while n < 5000:
    line = ''.join(random.choice(chars) for _ in range(random.randint(20, 70)))
    line = line[:5000 - n - 1] if n + len(line) + 1 > 5000 else line
    lines.append(line); n += len(line) + 1
open(sys.argv[1] + '/ascii.txt', 'w').write('\n'.join(lines)[:5000])
line = 'Grüße aus Köln: café, crème brûlée, 5 € – “déjà vu” ½ ñ ¿¡ ÆØÅ'
open(sys.argv[1] + '/upper.txt', 'w').write((line * 2)[:60])
PY

# errors EXPECTED RECEIVED: characters wrong, missing or extra.
errors() {
  python3 - "$1" "$2" <<'PY'
import difflib, sys
a = open(sys.argv[1], encoding='utf-8', errors='replace').read()
try:
    b = open(sys.argv[2], encoding='utf-8', errors='replace').read()
except FileNotFoundError:
    b = ''
e = 0
for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
    if op != 'equal':
        e += max(i2 - i1, j2 - j1)
print(e)
PY
}

now() { date +%s.%N; }

# measure KIND METHOD FILE: prints "cps errors".
measure() {
  local kind=$1 method=$2 file=$3 out="$work/out" start end last size stable
  rm -f "$out" "$out.events"
  start_receiver "$kind" "$out" "Bench $kind" >/dev/null
  sleep 0.3
  start=$(now)
  case $method in
    qlx)
      # Macro text is cp1252. The line breaks stay single LFs (typed as Return), so that the
      # text stays within a macro's 5000 characters.
      python3 -c "import sys; open(sys.argv[2], 'wb').write(open(sys.argv[1], encoding='utf-8').read().encode('cp1252'))" "$file" "$work/macro"
      start=$(now)
      "$qlx" play --text-file "$work/macro" 2>/dev/null & ;;
    quillomat) "$bin/x11_driver" type "$file" 2>/dev/null & ;;
    xdotool0) xdotool type --delay 0 --file "$file" & ;;
    xdotool) xdotool type --file "$file" & ;;
  esac
  local typer=$!
  # Until the receiver has it all, or nothing has changed for two seconds after the typist
  # has finished.
  last=$(now); size=-1; stable=0
  while :; do
    if cmp -s "$out" "$file"; then last=$(now); break; fi
    local s; s=$(stat -c %s "$out" 2>/dev/null || echo 0)
    if [ "$s" != "$size" ]; then size=$s; last=$(now); stable=0; else stable=$((stable + 1)); fi
    if ! kill -0 "$typer" 2>/dev/null && [ $stable -ge 200 ]; then break; fi
    sleep 0.01
  done
  wait "$typer" 2>/dev/null || true
  end=$last
  local chars; chars=$(python3 -c "import sys; print(len(open(sys.argv[1], encoding='utf-8').read()))" "$file")
  local e; e=$(errors "$file" "$out")
  kill "$receiver_pid"; wait "$receiver_pid" 2>/dev/null || true; receiver_pid=""
  python3 -c "import sys; print('%.0f %s' % (float(sys.argv[1]) / max(float(sys.argv[3]) - float(sys.argv[2]), 1e-3), sys.argv[4]))" \
    "$chars" "$start" "$end" "$e"
}

if [[ " $sections " == *" classic "* ]]; then
printf '%-8s %-22s %-9s %8s %8s %s\n' receiver method text 'cps' 'errors' rounds
for kind in xlib qt; do
  for method in qlx quillomat xdotool0 xdotool; do
    for text in ascii upper; do
      n=$rounds
      [ "$method" = xdotool ] && [ "$text" = ascii ] && n=1  # 5000 characters take a minute
      results=()
      for _ in $(seq "$n"); do results+=("$(measure "$kind" "$method" "$work/$text.txt")"); done
      cps=$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | sort -n | tr '\n' ' ')
      errs=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | tr '\n' ' ')
      label=$method
      [ "$method" = qlx ] && label="qlx play"
      [ "$method" = quillomat ] && label="backend (x11_driver)"
      [ "$method" = xdotool0 ] && label="xdotool --delay 0"
      [ "$method" = xdotool ] && label="xdotool (12 ms)"
      printf '%-8s %-22s %-9s %8s %8s  cps: %s errors: %s\n' "$kind" "$label" "$text" \
        "$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')" \
        "$(printf '%s\n' "${results[@]}" | awk '{ s += $2 } END { print s }')" "$cps" "$errs"
    done
  done
done
fi

# --- prose and tfile: each typist beside its peer, with the keyboard-map changes -----------

cp "$here/tests/data/prose_fr_de.txt" "$work/prose.txt"
python3 - "$work" <<'PY'
import random, sys
random.seed(2025)
chars = ''.join(chr(c) for c in range(32, 127) if chr(c) != '<')
lines, n = [], 0
while n < 5000:
    line = ''.join(random.choice(chars) for _ in range(random.randint(20, 70)))
    lines.append(line); n += len(line) + 2
body = '\r\n'.join(lines)[:5000].rstrip('\r')
open(sys.argv[1] + '/tfile.txt', 'w', newline='').write(body)
open(sys.argv[1] + '/tfile.expected', 'w').write((body.replace('\r\n', '\n') + '\n') * 5)
# Each pass ends with a line break, so that the passes do not run into each other.
open(sys.argv[1] + '/tfile.bare', 'w').write((body.replace('\r\n', '\n') + '\n') * 5)
macro = ''.join('<TFILE:%s/tfile.txt><ENTER>' % sys.argv[1] for _ in range(5))
open(sys.argv[1] + '/tfile.macro', 'w').write(macro)
prose = open(sys.argv[1] + '/prose.txt', encoding='utf-8').read()
open(sys.argv[1] + '/prose.macro', 'wb').write(prose.replace('\n', '\r\n').encode('cp1252'))
PY

# watch KIND EXPECTED COMMAND...: one round into a fresh receiver; prints "cps errors changes".
watch() {
  local kind=$1 expected=$2 out="$work/out"
  shift 2
  rm -f "$out" "$out.events" "$work/changes"
  wm_caught_up
  start_receiver "$kind" "$out" "Bench $kind" >/dev/null
  exec {ctl}> >("$bin/x11_driver" map-changes >"$work/changes")
  wait_for 10 grep -q ready "$work/changes" || fail "the map-change counter did not start"
  local result
  result=$(python3 "$here/bench/typing_watch.py" "$expected" "$out" "$@")
  exec {ctl}>&-
  wait_for 10 bash -c "[ \$(wc -l <'$work/changes') -ge 2 ]" || true
  kill "$receiver_pid"; wait "$receiver_pid" 2>/dev/null || true; receiver_pid=""
  echo "$(echo "$result" | awk '{ print $1, $2 }') $(tail -n 1 "$work/changes")"
}

# Waits until the window manager has handled everything sent to it so far (a burst of map
# changes keeps openbox busy for seconds, and a window that opens meanwhile gets no focus): it
# answers a change of the number of desktops only after them.
wm_caught_up() {
  local n
  for n in 2 1; do
    wmctrl -n "$n"
    wait_for 60 bash -c "xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q '= $n\$'" ||
      fail "the window manager did not catch up"
  done
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# pair TEXT EXPECTED KIND LABEL CMD PEER-LABEL PEER-CMD: alternating rounds of the typists (with
# $QLX_BEFORE, another build's qlx takes its turn too, for a before-and-after in the same run).
pair() {
  local text=$1 expected=$2 kind=$3 label=$4 cmd=$5 peer_label=$6 peer_cmd=$7
  local ours=() befores=() peers=() before_cmd=""
  [ -n "${QLX_BEFORE:-}" ] && before_cmd=${cmd//"'$qlx'"/"'$QLX_BEFORE'"}
  for _ in $(seq "$rounds"); do
    ours+=("$(watch "$kind" "$expected" bash -c "$cmd")")
    [ -n "$before_cmd" ] && befores+=("$(watch "$kind" "$expected" bash -c "$before_cmd")")
    peers+=("$(watch "$kind" "$expected" bash -c "$peer_cmd")")
  done
  local our_cps peer_cps before_cps
  our_cps=$(printf '%s\n' "${ours[@]}" | awk '{ print $1 }' | median)
  peer_cps=$(printf '%s\n' "${peers[@]}" | awk '{ print $1 }' | median)
  row "$text" "$kind" "$label" "$our_cps" "$peer_cps" "${ours[@]}"
  if [ -n "$before_cmd" ]; then
    before_cps=$(printf '%s\n' "${befores[@]}" | awk '{ print $1 }' | median)
    row "$text" "$kind" "$label (before)" "$before_cps" "$peer_cps" "${befores[@]}"
  fi
  row "$text" "$kind" "$peer_label" "$peer_cps" "$peer_cps" "${peers[@]}"
}

# row TEXT KIND LABEL CPS PEER-CPS RESULT...: one line of the table.
row() {
  local text=$1 kind=$2 label=$3 cps=$4 peer=$5
  shift 5
  printf '%-6s %-6s %-24s %8s %7s %8s %8s   cps: %s\n' "$text" "$kind" "$label" "$cps" \
    "$(python3 -c "print('%.2f' % ($cps / $peer))")" \
    "$(printf '%s\n' "$@" | awk '{ s += $2 } END { print s }')" \
    "$(printf '%s\n' "$@" | awk '{ print $3 }' | median)" \
    "$(printf '%s\n' "$@" | awk '{ print $1 }' | tr '\n' ' ')"
}

if [[ " $sections " == *" prose "* || " $sections " == *" tfile "* ]]; then
  echo
  printf '%-6s %-6s %-24s %8s %7s %8s %8s\n' text recv typist cps ratio errors 'map chg'
fi
for kind in xlib qt; do
  if [[ " $sections " == *" prose "* ]]; then
    pair prose "$work/prose.txt" "$kind" "qlx play" "'$qlx' play --text-file '$work/prose.macro'" \
      "xdotool --delay 0" "xdotool type --delay 0 --file '$work/prose.txt'"
  fi
  if [[ " $sections " == *" tfile "* ]]; then
    pair tfile "$work/tfile.expected" "$kind" "qlx play" \
      "'$qlx' play --text-file '$work/tfile.macro'" \
      "bare XTest client" "'$bin/x11_driver' xtest-type '$work/tfile.bare'"
  fi
done
