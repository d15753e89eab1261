#!/usr/bin/env bash
# Punctuation hot keys on a US and a German layout. A punctuation virtual key names the key at
# its place on the keyboard, whatever the layout types there: the user's press of that key fires
# the hot key, the player's press of the virtual key (as a regenerated hot key or a macro
# presses it) fires the same hot key, a capture whose stop key it is ends on that key, and what
# that key types reaches the Trigword engine as the player types it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
pids=()
trap 'stop_and_clean "${pids[@]}"' EXIT

# Catalogue entries, and the virtual key and place of each punctuation key.
CTRL_ALT_Y=168
# INDEX VK PLACE (the hot key Ctrl+key)
HOT_KEYS="382 BA AC10
418 BB AE12
400 DB AD11
388 DE AC11
376 BF AB10
424 C0 TLDE"

mark=0
next() { mark=$(wc -l <"$work/out"); }
since_mark() { tail -n +"$((mark + 1))" "$work/out"; }
seen() { since_mark | grep -q -- "$1"; }
expect() { wait_for 5 seen "$1" || fail "$2: expected '$1', got: $(since_mark | tr '\n' '|')"; }
# retry PATTERN WHAT COMMAND...: runs the command until the monitor says PATTERN, each time
# waiting a second for it; for actions whose effect depends on the monitor having acted on a
# command or a keymap change.
retry() {
  local pattern=$1 what=$2
  shift 2
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    "$@"
    wait_for 1 seen "$pattern" && return 0
  done
  fail "$what: never saw '$pattern': $(since_mark | tr '\n' '|')"
}

# The keycodes of the keyboard's places (the same on both layouts).
xkbcomp -xkb "$DISPLAY" - 2>/dev/null | sed -n 's/^ *<\([A-Z0-9]*\)> *= *\([0-9]*\);.*/\1 \2/p' \
  >"$work/places"
keycode_of() { awk -v p="$1" '$1 == p { print $2; exit }' "$work/places"; }
# The keysym the current layout types at level 1 of a keycode.
# (awk reads all of its input: a pipe cut short fails under pipefail.)
keysym_at() { xmodmap -pke | awk -v k="$1" '$1 == "keycode" && $2 == k && !n++ { print $4 }'; }
# press_keycode KEYCODE [MODIFIER]: the user's press of a key, by its keycode.
press_keycode() {
  if [ -n "${2:-}" ]; then
    xdotool keydown "$2" key "$1" keyup "$2"
  else
    xdotool key "$1"
  fi
}

# only_one WHAT: since the mark, one hot key besides the fence.
only_one() {
  [ "$(since_mark | grep '^user+2 ' | grep -vc "^user+2 $CTRL_ALT_Y ")" -eq 1 ] ||
    fail "$1: $(since_mark | tr '\n' '|')"
}

# The known event that fences each step: Ctrl+Alt+Y, a letter found by what it types, pressed
# on the key that types y in the current layout.
fence() {
  local y
  y=$(xmodmap -pke | awk '$1 == "keycode" && $4 == "y" && !n++ { print $2 }')
  retry "^user+2 $CTRL_ALT_Y " "the fence" xdotool keydown ctrl keydown alt key "$y" keyup alt keyup ctrl
}

xmessage -title places "places" &
pids+=($!)
wait_for 10 titled_exactly places || fail "no test window"
focus_window places

mkfifo "$work/in"
"$X11_TEST_BIN/x11_hook_monitor" <"$work/in" >"$work/out" 2>"$work/err" &
pids+=($!)
monitor_pid=$!
exec 3>"$work/in"
wait_for 5 grep -qx ready "$work/out" || fail "the monitor did not start: $(cat "$work/err")"
echo "keys $CTRL_ALT_Y,$(echo "$HOT_KEYS" | awk '{ print $1 }' | paste -sd,)" >&3

for layout in us de; do
  setxkbmap "$layout"
  next
  fence
  while read -r index vk place; do
    keycode=$(keycode_of "$place")
    [ -n "$keycode" ] || fail "no key at $place"
    what="$layout Ctrl+$vk at $place ($(keysym_at "$keycode"))"

    # The user's key, then the player's key: each fires the hot key, and nothing else.
    next
    press_keycode "$keycode" ctrl
    expect "^user+2 $index " "$what pressed by the user"
    fence
    only_one "$what"
    next
    "$X11_TEST_BIN/x11_driver" keys d:11 "d:$vk" "u:$vk" u:11
    expect "^user+2 $index " "$what pressed by the player"
    fence
    only_one "$what"

    # A capture whose stop key it is ends on the user's key.
    next
    echo "capture 7 $index keys" >&3
    retry "^user+3 7 120$" "$what: the capture" press_keycode "$(keycode_of AB02)"
    press_keycode "$keycode" ctrl
    expect "^user+4 7 0$" "$what as the stop key of a capture"
    echo "capture off" >&3
    fence
  done <<<"$HOT_KEYS"

  # Typing: what the key types reaches the Trigword engine, and the player types it on the
  # same key (a dead key types nothing by itself).
  echo "trigwords 1" >&3
  next
  retry "^user+6 0 120$" "typing" press_keycode "$(keycode_of AB02)"
  while read -r index vk place; do
    keycode=$(keycode_of "$place")
    case "$(keysym_at "$keycode")" in dead_*) continue ;; esac
    next
    press_keycode "$keycode"
    expect "^user+6 0 " "$layout: typing at $place"
    code=$(since_mark | awk '$1 == "user+6" && $2 == 0 && !n++ { print $3 }')
    printf "\\$(printf '%03o' "$code")" | iconv -f CP1252 -t UTF-8 >"$work/char"
    next
    "$X11_TEST_BIN/x11_driver" type "$work/char" 2>/dev/null
    expect "^user+6 0 $code$" "$layout: the player typing what $place types"
  done <<<"$HOT_KEYS"
  echo "trigwords 0" >&3
done

echo quit >&3
exec 3>&-
wait_for 5 exited "$monitor_pid" || fail "the monitor did not stop"
echo "key_places_test: passed"
