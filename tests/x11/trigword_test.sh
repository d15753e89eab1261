#!/usr/bin/env bash
# A Trigword's replacement follows its Backspaces at once: typed right after the Trigword's
# last character, it arrives exact (the Trigword erased, the text whole and in order, nothing
# of it dropped or reordered) in an Xlib, a Qt and a GTK text field, also where the replacement
# starts with the key of the Trigword's last character and needs Shift, and where that key is
# still held when the Trigword is complete.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid=""
trap 'stop_and_clean $quillomat_pid $receiver_pid' EXIT
setxkbmap us

# start_gtk_receiver OUT TITLE: as start_receiver, with the GTK 3 receiver.
start_gtk_receiver() {
  NO_AT_BRIDGE=1 /usr/bin/python3 "$(dirname "$0")/gtk_receiver.py" "$1" "$2" 2>/dev/null &
  receiver_pid=$!
  wait_for 20 titled_exactly "$2" || fail "the gtk receiver did not appear"
  focus_window "$2"
}

# xlib_text EVENTS: what the Xlib receiver's key presses leave in a text field (it records
# Backspace as an event, not as an edit). Only the characters this test types are known.
xlib_text() {
  awk '$1 == "key" && $2 == "press" {
         k = $3
         if (k == "BackSpace") { s = substr(s, 1, length(s) - 1); next }
         if (k == "space") k = " "; else if (k == "comma") k = ","; else if (k == "exclam") k = "!"
         if (length(k) == 1) s = s k
       }
       END { printf "%s", s }' "$1"
}

TRIGWORD=20000
{
  echo "qlx-dump 1"
  macro_record 1 "Dog" $TRIGWORD 1 "" "qqdog" 'gGreat dog!'
  macro_record 2 "Fox" $TRIGWORD 1 "" "zfox" 'Quick, fox'
} >"$work/macros.txt"
mkdir -p "$QUILLOMAT_HOME"
"$QLX" load "$work/macros.txt" "$QUILLOMAT_HOME/QUILX.QLX" >/dev/null ||
  fail "qlx load refused the macros"
"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 window_titled "Quillomat 98 (QUILX)" || fail "the main window did not appear"

# Each word is typed at full speed with its Trigword last; the next word waits until the
# replacement has arrived whole. xdotool's keys count as the user's typing.
words=("one qqdog" " two zfox" " three qqdog" " four zfox" " five qqdog")
replaced=("one gGreat dog!" " two Quick, fox" " three gGreat dog!" " four Quick, fox"
  " five gGreat dog!")
for kind in xlib qt gtk; do
  out="$work/$kind.out"
  : >"$out"
  case $kind in
    gtk) start_gtk_receiver "$out" "Trigword $kind" ;;
    *) start_receiver "$kind" "$out" "Trigword $kind" ;;
  esac
  # The text in the field, in $work/got.
  if [ "$kind" = xlib ]; then
    got() { xlib_text "$out.events" >"$work/got"; }
  else
    got() { cp "$out" "$work/got" 2>/dev/null || : >"$work/got"; }
  fi
  exact() { got && same_file "$work/got" "$work/expected"; }
  expected=""
  # The last word is no Trigword: nothing of a replacement comes after it.
  for i in "${!words[@]}" end; do
    if [ "$i" = end ]; then
      xdotool type --delay 1 " end"
      expected+=" end"
    else
      xdotool type --delay 1 "${words[$i]}"
      expected+="${replaced[$i]}"
    fi
    printf '%s' "$expected" >"$work/expected"
    wait_for 15 exact ||
      expect_text "$work/got" "$work/expected" "the $kind receiver got another text (step $i)"
  done
  # The Trigword's last key still held: the macro, which presses that key first, waits for its
  # release (the server would drop a press of a key that is down). The key comes up once the
  # Trigword has been erased.
  xdotool type --delay 1 " six qqdo"
  xdotool keydown g
  printf '%s' "$expected six " >"$work/expected"
  POLL_INTERVAL=0.01 wait_for 5 exact ||
    expect_text "$work/got" "$work/expected" "the $kind receiver: the Trigword, its last key held"
  xdotool keyup g
  expected+=" six gGreat dog!"
  printf '%s' "$expected" >"$work/expected"
  wait_for 15 exact ||
    expect_text "$work/got" "$work/expected" "the $kind receiver: the held key's replacement"
  kill "$receiver_pid"
  wait "$receiver_pid" 2>/dev/null || true
  receiver_pid=""
done
kill -0 "$quillomat_pid" || fail "quillomat ended during the test"
echo "PASS"
