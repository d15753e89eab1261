#!/usr/bin/env bash
# Text that the keyboard layout lacks, played by `qlx play`, arrives exactly in an Xlib window
# and in a Qt text field: French and German prose on the US layout (24 accented characters,
# more than there are free keycodes for one character each), and a text of 60 distinct
# characters outside the layout (more than the free keycodes hold even two by two, so that they
# are bound anew within the text). A layout switched in the middle of a long macro leaves the
# text exact: what comes before the switch is typed in the old layout, what comes after it is
# the macro's own characters typed in the new one.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
receiver_pid=""
switched_pid=""
cleanup() {
  [ -n "$receiver_pid" ] && kill "$receiver_pid" 2>/dev/null
  [ -n "$switched_pid" ] && kill "$switched_pid" 2>/dev/null
  setxkbmap us
  rm -rf "$work"
}
trap cleanup EXIT
setxkbmap us

# The texts, as the receivers show them (UTF-8, LF) and as macro text (cp1252, CR LF).
cp "$SOURCE_DIR/tests/data/prose_fr_de.txt" "$work/prose.expected"
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
def macro(name, text):
    open(f'{work}/{name}.macro', 'wb').write(text.replace('\n', '\r\n').encode('cp1252'))
    open(f'{work}/{name}.expected', 'w', encoding='utf-8').write(text)
macro('prose', open(f'{work}/prose.expected', encoding='utf-8').read())
# 60 distinct characters of the upper half of cp1252, none on the US layout: in order, then in
# an order that keeps needing keycodes given back a moment ago, with plain words between.
upper = [chr(c) for c in range(0xC0, 0x100) if c not in (0xD7, 0xF7)][:60]
random.seed(60)
mixed = upper[:]
random.shuffle(mixed)
text = ''.join(upper) + '\n'
for i in range(0, 60, 6):
    text += ''.join(mixed[i:i + 6]) + ' word ' + ''.join(reversed(upper[i:i + 6])) + '\n'
text += ''.join(reversed(mixed)) + '\n'
assert len(set(c for c in text if ord(c) > 127)) == 60
macro('sixty', text)
# Before and after the switch: every printable ASCII character (the German layout moves many)
# and accented ones, about 2000 characters each.
ascii = ''.join(chr(c) for c in range(0x20, 0x7F) if chr(c) != '<')
random.seed(7)
def part(n):
    return '\n'.join(''.join(random.choice(ascii + 'äöüßéè') for _ in range(60))
                     for _ in range(n)) + '\n'
open(f'{work}/before.expected', 'w', encoding='utf-8').write(part(30))
open(f'{work}/after.expected', 'w', encoding='utf-8').write(part(30))
PY

# Waits until the window manager has handled every change of the keyboard map so far (it
# reads the map anew for each, and a window that opens meanwhile waits): it answers a change of
# the number of desktops only after them.
wm_caught_up() {
  local n
  for n in 2 1; do
    wmctrl -n "$n"
    wait_for 60 bash -c "xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q '= $n\$'" ||
      fail "the window manager did not catch up"
  done
}

# play KIND NAME: plays NAME.macro into a fresh receiver and expects NAME.expected.
play() {
  local kind=$1 name=$2 out="$work/$kind.$2.out"
  wm_caught_up
  start_receiver "$kind" "$out" "Receiver $kind"
  "$QLX" play --text-file "$work/$name.macro" || fail "$kind: qlx play $name failed"
  expect_text "$out" "$work/$name.expected" "$kind: $name"
  kill "$receiver_pid"; wait "$receiver_pid" 2>/dev/null || true
  receiver_pid=""
}

for kind in xlib qt; do
  play "$kind" prose
  play "$kind" sixty
done

# The switch: the macro types the first part, then launches a program that waits until the
# receiver holds that part, switches the layout, and opens a window; the macro waits for that
# window, gives the focus back to the receiver and types the second part.
for kind in xlib qt; do
  setxkbmap us
  out="$work/$kind.switch.out"
  cat >"$work/switch.sh" <<SH
#!/usr/bin/env bash
for _ in \$(seq 400); do cmp -s "$out" "$work/before.expected" && break; sleep 0.05; done
cmp -s "$out" "$work/before.expected" || exit 1
setxkbmap de
echo \$\$ >"$work/switched.pid"
exec "$X11_TEST_BIN/x11_xlib_receiver" /dev/null "Layout Switched"
SH
  chmod +x "$work/switch.sh"
  python3 - "$work" "$kind" <<'PY'
import sys
work, kind = sys.argv[1], sys.argv[2]
before = open(f'{work}/before.expected', encoding='utf-8').read()
after = open(f'{work}/after.expected', encoding='utf-8').read()
text = (before + f'<LAUNCHNO:00Layout Switched<LAUNCH:{work}/switch.sh>'
        + f'<ACTIVATE:Receiver {kind}>' + after)
open(f'{work}/switch.macro', 'wb').write(text.replace('\n', '\r\n').encode('cp1252'))
open(f'{work}/switch.expected', 'w', encoding='utf-8').write(before + after)
PY
  wm_caught_up
  start_receiver "$kind" "$out" "Receiver $kind"
  "$QLX" play --text-file "$work/switch.macro" || fail "$kind: qlx play with a layout switch failed"
  [ "$(setxkbmap -query | awk '/^layout/ { print $2 }')" = de ] || fail "$kind: no layout switch"
  expect_text "$out" "$work/switch.expected" "$kind: a layout switch in the middle of a macro"
  switched_pid=$(cat "$work/switched.pid")
  kill "$switched_pid"
  switched_pid=""
  kill "$receiver_pid"; wait "$receiver_pid" 2>/dev/null || true
  receiver_pid=""
done
echo "typing_outside_layout_test: passed"
