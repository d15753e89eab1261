# Helpers for the desktop tests: a private home for the program, and waits that poll.

# A fresh home, settings folder and runtime folder; removed when the test ends.
make_home() {
  work=$(mktemp -d)
  export QUILLOMAT_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# wait_for SECONDS COMMAND...: polls until the command succeeds, every POLL_INTERVAL seconds
# (0.1 unless set; a check against a short limit sets less).
wait_for() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep "${POLL_INTERVAL:-0.1}"
  done
}

# windows [-p]: wmctrl's list of the top-level windows. wmctrl fails with BadWindow when a
# window goes while it reads the list; then it reads the list again.
windows() {
  local list
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    if list=$(wmctrl -l "$@" 2>/dev/null); then
      printf '%s\n' "$list"
      return 0
    fi
  done
  return 1
}

# The id of the first top-level window that belongs to a process.
window_of_pid() {
  windows -p | awk -v pid="$1" '$3 == pid { print $1; exit }'
}

has_window_of_pid() { [ -n "$(window_of_pid "$1")" ]; }

window_titled() { windows | grep -F -- "$1"; }

# window_id TITLE: the id of the window with exactly that title (empty when there is none).
# The title is what follows the id, the desktop and the host, blanks inside it kept as they are.
window_id() {
  windows | awk -v t="$1" '{ s = $0; sub(/^[^ ]+ +-?[0-9]+ +[^ ]+ /, "", s) } s == t { print $1; exit }'
}
titled_exactly() { [ -n "$(window_id "$1")" ]; }

# macros_menu_item ROW KEY [TITLE]: selects that row (from 1) of the main window's sorted list
# and chooses the Macros menu's item KEY; TITLE is the main window's (default that of QUILX).
# The list has the focus in its window; Ctrl+Home goes to the first row without selecting it,
# Down and Up select it, and Down goes on from there, whatever the rows' height. The program
# takes the keys in order; the item's key waits until the menu is on the screen.
visible_windows() { xdotool search --onlyvisible --classname quillomat 2>/dev/null | wc -l; }
macros_menu_item() {
  local row=$1 key=$2 title=${3:-"Quillomat 98 (QUILX)"}
  focus_window "$title"
  local before r; before=$(visible_windows)
  xdotool key ctrl+Home Down Up
  for ((r = 1; r < row; ++r)); do xdotool key Down; done
  xdotool key alt+m
  menu_shown() { [ "$(visible_windows)" -gt "$before" ]; }
  wait_for 10 menu_shown || fail "the Macros menu did not open"
  xdotool key "$key"
}
# open_capture_macro ROW: Macros > Recapture Macro on that row, and "Capture Macro" is up.
open_capture_macro() {
  macros_menu_item "$1" c
  wait_for 10 titled_exactly "Capture Macro" || fail "no Capture Macro dialog (was row $1 selected?)"
}

# The desktop monitor's tests run x11_hook_monitor with its commands on a FIFO and its lines in
# a file. start_monitor NAME FD: one reading $work/NAME.in (opened on FD), writing
# $work/NAME.out; sets NAME_pid and waits until it is ready.
start_monitor() {
  mkfifo "$work/$1.in"
  "$X11_TEST_BIN/x11_hook_monitor" <"$work/$1.in" >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  eval "${1}_pid=$! ${1}_fd=$2"
  eval "exec $2>\"\$work/$1.in\""
  wait_for 5 grep -qx ready "$work/$1.out" || fail "the monitor $1 did not start: $(cat "$work/$1.err")"
}

# fence [NAME]: a fence through the monitor (main by default): it answers once it has acted on
# every command sent before and handled every event of what was done before, and its answer
# comes after every line those caused. Sets fenced to the answer's line number.
fence() {
  local name=${1:-main} fd id
  fd=$(eval echo "\$${name}_fd")
  id=$(date +%s%N)
  echo "sync $id" >&"$fd"
  wait_for 10 grep -qx "synced $id" "$work/$name.out" ||
    fail "no answer to fence $id from the monitor $name: $(tail -3 "$work/$name.out" | tr '\n' '|')"
  fenced=$(grep -nx "synced $id" "$work/$name.out" | cut -d: -f1)
}

# The main monitor's lines since `next`: expect waits for one; expect_none fences and fails when
# one of the form PATTERN came before the fence; send gives a command and fences.
mark=0
next() { mark=$(wc -l <"$work/main.out"); }
since_mark() { tail -n +"$((mark + 1))" "$work/main.out"; }
seen() { since_mark | grep -qx -- "$1"; }
expect() { wait_for 5 seen "$1" || fail "$2: expected '$1', got: $(since_mark | tr '\n' '|' | cut -c1-400)"; }
expect_none() {
  fence
  local unwanted
  unwanted=$(sed -n "$((mark + 1)),$((fenced - 1))p" "$work/main.out" | grep -- "$1" | head -1) || true
  [ -z "$unwanted" ] || fail "$2: unexpected $unwanted"
}
send() { echo "$*" >&"$main_fd"; fence; }

# recorded TEXT: the running program's capture file holds TEXT (with the waits left out), so
# what was done before TEXT has been recorded.
recorded() { sed 's/<MSD:[0-9]*>//g' "$QUILLOMAT_HOME/TempCap.Txt" 2>/dev/null | grep -qF -- "$1"; }

# macro_field FILE N FIELD: a field of record N of a macro file, as `qlx dump --numbers` writes
# it.
macro_field() {
  "$QLX" dump --numbers "$1" | awk -v r="[record $2]" -v f="$3 = " '$0 == r { in_r = 1; next } /^\[record / { in_r = 0 }
    in_r && index($0, f) == 1 { print substr($0, length(f) + 1); exit }'
}

exited() { ! kill -0 "$1" 2>/dev/null; }

# stop_and_clean PID...: ends the programs and waits until they are gone (the program saves
# its settings into $work when it is stopped), then removes $work.
stop_and_clean() {
  local p
  for p in "$@"; do kill "$p" 2>/dev/null || true; done
  for p in "$@"; do wait_for 10 exited "$p" || kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_receiver KIND OUT TITLE: starts x11_xlib_receiver or x11_qt_receiver writing to OUT,
# waits for its window and gives it the focus; sets receiver_pid.
start_receiver() {
  "$X11_TEST_BIN/x11_$1_receiver" "$2" "$3" 2>"$2.err" &
  receiver_pid=$!
  wait_for 20 titled_exactly "$3" || fail "the $1 receiver did not appear: $(cat "$2.err")"
  focus_window "$3"
}

# focus_window TITLE: activates the window with that exact title and waits until it has the
# input focus (a window manager's _NET_ACTIVE_WINDOW can still name a closed window whose id
# a new window has taken over) and the window manager names it active: input sent afterwards
# reaches a watcher of the active window after the change.
focus_window() {
  local id=""
  # The window manager's list can miss a window for a moment while it handles another change.
  has_id() { id=$(window_id "$1") && [ -n "$id" ]; }
  wait_for 2 has_id "$1" ||
    fail "no window titled $1 (the window manager lists: $(wmctrl -l 2>&1 | tr '\n' '|'))"
  has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ] &&
      [ "$(xdotool getactivewindow 2>/dev/null || echo "$((id))")" = "$((id))" ]
  }
  for _ in 1 2 3 4 5; do
    xdotool windowactivate "$id" 2>/dev/null || wmctrl -i -a "$id"
    wait_for 2 has_focus && return 0
  done
  fail "could not focus $1"
}

# same_file A B: the two files are identical.
same_file() { cmp -s "$1" "$2"; }

# expect_text OUT EXPECTED WHAT: waits until OUT holds exactly EXPECTED, else fails showing
# the first difference.
expect_text() {
  wait_for 15 same_file "$1" "$2" && return 0
  # Both texts around the first difference.
  local at; at=$(cmp "$1" "$2" 2>&1 | awk '/differ/ { print $5 + 0 } /EOF/ { print 1 }' || true)
  at=$(( ${at:-1} > 32 ? ${at:-1} - 32 : 0 ))
  echo "$(cmp "$1" "$2" 2>&1 || true)" >&2
  echo "expected from byte $at: $(tail -c +$((at + 1)) "$2" | head -c 96 | od -An -c)" >&2
  echo "received from byte $at: $(tail -c +$((at + 1)) "$1" | head -c 96 | od -An -c)" >&2
  fail "$3"
}

# macro_record NUMBER NICKNAME ACTIVATION SCOPE SCOPE_NAME TRIGWORD TEXT [TOP_MOST_ONLY]: one
# record in the text form that `qlx load` reads (schedule kind 0, so a timed macro plays at
# start-up).
macro_record() {
  cat <<REC
[record $1]
nickname = "$2"
scope_name = "$5"
trigword = "$6"
activation = $3
scope = $4
active = 1
reserved1 = 00 00
text = "$7"
icon_name = ""
schedule_kind = 0
day_flags = 0 0 0 0 0 0 0
hour = 0
minute = 0
month = 0
day_of_month = 0
minute_past_hour = 0
interval = 0
day_of_week = 0
year = 0
pm = 0
top_most_only = ${8:-0}
last_modified = 46000.5
reserved2 = 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00

REC
}
