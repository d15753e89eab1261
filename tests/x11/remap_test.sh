#!/usr/bin/env bash
# Remapped keys while Quillomat runs: with a remap file that makes "a" type "b", "1" type "!"
# and "~" type nothing, the keys themselves (typed by keycode, as a user presses them) give the
# new characters in an Xlib and a Qt window, while a macro still types exactly its own text, and
# a Trigword is matched against the characters typed, and hot keys stay on their own keys.
# The user's map comes back when Quillomat ends, when it is killed and started again, and a
# layout switched while keys are remapped is remapped whole and restored whole.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" receiver_pid=""
trap 'stop_and_clean $quillomat_pid $receiver_pid' EXIT
setxkbmap us

# The user's own maps, as the core protocol shows them.
setxkbmap de
xmodmap -pke >"$work/de.map"
setxkbmap us
xmodmap -pke >"$work/us.map"
# The keys with symbols. (The desktop monitor binds its end-of-playback key, Execute, to a free
# keycode while it runs, and a killed one leaves it there: that key is not compared.)
keys_of() { grep -v -e ' Execute' -e '= *$'; }
map_is() { cmp -s <(xmodmap -pke | keys_of) <(keys_of <"$1"); }
map_diff() { diff <(xmodmap -pke | keys_of) <(keys_of <"$1") | head -5 | tr '\n' '|'; }
# sym KEYCODE: what a key types without Shift in the first group.
sym() { xmodmap -pke | awk -v k="$1" '$1 == "keycode" && $2 == k { print $4 }'; }
sym_is() { [ "$(sym "$1")" = "$2" ]; }
KC_A=38 KC_1=10 KC_Y=29 KC_Z=52

CTRL_ALT_A=144 CTRL_ALT_B=145 CTRL_ALT_H=151 TRIGWORD=20000 KC_Q=24 KC_SPACE=65 KC_B=56
{
  echo "qlx-dump 1"
  macro_record 1 "Exact" $CTRL_ALT_H 1 "" "" 'a1~ Ab 1!<ENTER>'
  macro_record 2 "Typed b" $TRIGWORD 1 "" "qqb" 'TW'
  macro_record 3 "On A" $CTRL_ALT_A 1 "" "" 'HA'
  macro_record 4 "On B" $CTRL_ALT_B 1 "" "" 'HB'
} >"$work/macros.txt"
mkdir -p "$QUILLOMAT_HOME"
"$QLX" load "$work/macros.txt" "$QUILLOMAT_HOME/QUILX.QLX" >/dev/null || fail "qlx load refused the macros"
# The remap file: the defaults with "a" (byte 27) as "b", "1" (byte 54) as "!", "~" (the last)
# as nothing.
python3 - "$QUILLOMAT_HOME/QUILX.QLS" <<'PY'
import string, sys
punct = bytes(c for c in range(0x20, 0x7f)
              if c <= 0x2f or 0x3a <= c <= 0x40 or 0x5b <= c <= 0x60 or c in (0x7d, 0x7e))
table = bytearray(string.ascii_uppercase.encode() + string.ascii_lowercase.encode()
                  + string.digits.encode() + punct)
assert len(table) == 93
table[26] = ord('b'); table[53] = ord('!'); table[92] = 0
open(sys.argv[1], 'wb').write(table)
PY

start_quillomat() {
  "$QUILLOMAT" "$@" >>"$work/quillomat.log" 2>&1 &
  quillomat_pid=$!
  wait_for 20 window_titled "Quillomat 98 (" ||
    fail "the main window did not appear: $(tail -3 "$work/quillomat.log"; windows)"
}
remapped() { sym_is $KC_A b && sym_is $KC_1 exclam; }

start_quillomat
wait_for 10 remapped || fail "the keys were not remapped: a=$(sym $KC_A) 1=$(sym $KC_1)"

for kind in xlib qt; do
  out="$work/$kind.out"
  : >"$out"
  start_receiver "$kind" "$out" "Remap $kind"
  # The keys by keycode: a, 1, the tilde's key with Shift, a with Shift, then a full stop as a
  # fence.
  xdotool key --delay 5 $KC_A $KC_1 shift+49 shift+$KC_A period
  printf 'b!A.' >"$work/expected"
  expect_text "$out" "$work/expected" "the $kind receiver did not get the remapped keys"
  # A macro types its own text through whatever keys carry it now.
  xdotool key ctrl+alt+h
  printf 'b!A.a1~ Ab 1!\n' >"$work/expected"
  expect_text "$out" "$work/expected" "the $kind receiver did not get the macro's exact text"
  if [ "$kind" = xlib ]; then
    # Hot keys stay on the keys that carry them in the user's own map: Ctrl+Alt+A on the key
    # A (which types "b" now), Ctrl+Alt+B on the key B, not on the key A.
    xdotool key ctrl+alt+$KC_A
    printf 'b!A.a1~ Ab 1!\nHA' >"$work/expected"
    expect_text "$out" "$work/expected" "Ctrl+Alt+A on the remapped key A did not play its macro"
    xdotool key ctrl+alt+$KC_B
    printf 'b!A.a1~ Ab 1!\nHAHB' >"$work/expected"
    expect_text "$out" "$work/expected" "Ctrl+Alt+B on the key B did not play its macro"
  fi
  if [ "$kind" = qt ]; then
    # A Trigword is matched against what the keys type now: q, q and the key A make "qqb".
    xdotool key --delay 5 $KC_SPACE $KC_Q $KC_Q $KC_A
    printf 'b!A.a1~ Ab 1!\n TW' >"$work/expected"
    expect_text "$out" "$work/expected" "the Trigword typed with a remapped key did not play"
  fi
  kill "$receiver_pid"
  wait "$receiver_pid" 2>/dev/null || true
  receiver_pid=""
done

# A layout switched while remapped is remapped in its own keys, and nothing of the old one
# stays: "z" and "y" change places on the German layout.
setxkbmap de
de_remapped() { remapped && sym_is $KC_Z y && sym_is $KC_Y z; }
wait_for 10 de_remapped || fail "the German layout was not remapped: $(xmodmap -pke | awk '$2 == 38 || $2 == 10 || $2 == 29 || $2 == 52' | tr '\n' '|')"

# A normal end gives the user's map back, exactly.
kill "$quillomat_pid"
wait_for 10 exited "$quillomat_pid" || fail "quillomat did not end"
quillomat_pid=""
map_is "$work/de.map" || fail "the German map was not restored: $(map_diff "$work/de.map")"
setxkbmap us

# Killed: the map stays remapped until the next start, which puts it back before it opens a
# macro file that remaps nothing.
start_quillomat
wait_for 10 remapped || fail "the keys were not remapped again"
kill -9 "$quillomat_pid"
wait_for 10 exited "$quillomat_pid" || fail "quillomat did not die"
quillomat_pid=""
remapped || fail "the map changed without Quillomat"
start_quillomat "/F$QUILLOMAT_HOME/plain.qlx"
wait_for 10 map_is "$work/us.map" ||
  fail "the map was not restored after a kill: $(map_diff "$work/us.map")"
[ "$(stat -c %s "$QUILLOMAT_HOME/plain.qls")" = 93 ] || fail "the new macro file got no remap file"
out="$work/plain.out"
: >"$out"
start_receiver xlib "$out" "Remap plain"
xdotool key --delay 5 $KC_A $KC_1 period
printf 'a1.' >"$work/expected"
expect_text "$out" "$work/expected" "the keys do not type their own characters again"
echo "PASS"
