#!/usr/bin/env bash
# Two users share one macro file in network mode: two programs, each on an X display of its
# own with its own settings and program folder, on one file in a shared folder. A change
# committed by one is announced at the other's next change, which is not made; the file is read
# again and the repeated command works on the fresh copy. Auto Sync, switched on through
# Options > Network, reads another user's change in by itself: the hot key that the other
# user switched on starts to play.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
a_pid="" b_pid="" receiver_pid="" x2_pids=()
cleanup() {
  stop_and_clean $a_pid $b_pid $receiver_pid
  for p in "${x2_pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
d1=$DISPLAY

# The second user's display: Xvfb on a free display that it picks itself, and openbox.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display2" >/dev/null 2>&1 &
x2_pids+=($!)
wait_for 10 test -s "$work/display2" || fail "the second Xvfb did not start"
d2=":$(head -n 1 "$work/display2" | tr -d '[:space:]')"
wait_for 10 xdpyinfo -display "$d2" || fail "the second Xvfb does not answer"
DISPLAY=$d2 openbox --sm-disable >/dev/null 2>&1 &
x2_pids+=($!)
wm2() { [[ "$(DISPLAY=$d2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]]; }
wait_for 10 wm2 || fail "openbox did not start on the second display"
setxkbmap -display "$d1" us
setxkbmap -display "$d2" us

shared="$work/shared/TEAM.QLX" companion="$work/shared/TEAM.QLA"
mkdir -p "$work/shared"
CTRL_ALT_H=151
{
  echo "qlx-dump 1"
  macro_record 1 "Shared" $CTRL_ALT_H 1 "" "" 'hello<ENTER>' | sed 's/^active = 1$/active = 0/'
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$shared" >/dev/null || fail "qlx load refused the macro"

# Each user: a program folder, settings and runtime folder of its own.
for user in a b; do
  mkdir -p "$work/$user/home" "$work/$user/config/quillomat" "$work/$user/run"
  chmod 700 "$work/$user/run"
done
# B is in network mode through its settings (A through /N), Auto Sync off for now.
cat >"$work/b/config/quillomat/QUILX.INI" <<'INI'
[Network]
Network Mode=Yes
Auto Sync=No
Sync Minutes=1
INI
run_as() {  # run_as USER DISPLAY PROGRAM ARGS...
  local user=$1 display=$2
  shift 2
  DISPLAY=$display QUILLOMAT_HOME="$work/$user/home" XDG_CONFIG_HOME="$work/$user/config" \
    XDG_RUNTIME_DIR="$work/$user/run" "$@"
}

active_is() { [ "$(macro_field "$shared" 1 active)" = "$1" ]; }
counter_is() { [ "$(od -An -tu4 -N4 "$companion" 2>/dev/null | tr -d ' ')" = "$1" ]; }
count_is() { [ "$("$QLX" list "$shared" 2>/dev/null | grep -c '^ *[0-9]')" -eq "$1" ]; }
main_title="Quillomat 98 (TEAM)"

# on DISPLAY FUNCTION ARGS...: a helper of lib.sh against that display.
on() {
  local display=$1
  shift
  DISPLAY=$display "$@"
}
# activate_first DISPLAY: Macros > Activate Macro on row 1 of that user's list.
activate_first() { on "$1" macros_menu_item 1 v "$main_title"; }
# close_box DISPLAY TITLE: the message box with that title is shown there, and closed with its
# button.
close_box() {
  local display=$1 title=$2
  on "$display" wait_for 20 titled_exactly "$title" || fail "no \"$title\" message on $display"
  on "$display" focus_window "$title"
  DISPLAY=$display xdotool key Return
  no_box() { ! DISPLAY=$display titled_exactly "$title"; }
  wait_for 10 no_box || fail "the \"$title\" message did not close on $display"
}

run_as a "$d1" "$QUILLOMAT" "/F$shared" /N >>"$work/a.log" 2>&1 &
a_pid=$!
on "$d1" wait_for 20 titled_exactly "$main_title" || fail "A's main window did not appear"
wait_for 10 count_is 5 || fail "the shared file did not receive the four system macros"
wait_for 10 counter_is 1 || fail "A did not create the companion with counter 1"
run_as b "$d2" "$QUILLOMAT" "/F$shared" >>"$work/b.log" 2>&1 &
b_pid=$!
on "$d2" wait_for 20 titled_exactly "$main_title" || fail "B's main window did not appear"

# A switches the macro on: the file and the counter show it.
activate_first "$d1"
wait_for 10 active_is 1 || fail "A's Activate Macro did not reach the file"
wait_for 10 counter_is 2 || fail "A's change did not raise the counter: $(od -An -tu4 -N4 "$companion")"

# B's copy is stale: its command is not made, B is told, and B reads the file again.
activate_first "$d2"
close_box "$d2" "Notice"
active_is 1 || fail "B's command on the stale copy changed the file"
counter_is 2 || fail "B's refused command changed the counter"
# Repeated on the fresh copy, where the macro is on: B switches it off.
activate_first "$d2"
wait_for 10 active_is 0 || fail "B's repeated command did not switch the macro off (B did not read the file again?)"
wait_for 10 counter_is 3 || fail "B's change did not raise the counter"

# B switches on Auto Sync (every minute) in Options > Network.
on "$d2" focus_window "$main_title"
before=$(DISPLAY=$d2 visible_windows)
DISPLAY=$d2 xdotool key alt+o
options_shown() { [ "$(DISPLAY=$d2 visible_windows)" -gt "$before" ]; }
wait_for 10 options_shown || fail "B's Options menu did not open"
DISPLAY=$d2 xdotool key n
on "$d2" wait_for 10 titled_exactly "Network Considerations" || fail "no Network Considerations"
on "$d2" focus_window "Network Considerations"
# A mnemonic clicks its button once a short animation has run: the check box's click comes first.
DISPLAY=$d2 xdotool key alt+a alt+o
auto_sync_saved() { grep -qx $'Auto Sync=Yes\r\\?' "$work/b/config/quillomat/QUILX.INI"; }
wait_for 10 auto_sync_saved || fail "Auto Sync was not saved: $(cat "$work/b/config/quillomat/QUILX.INI")"

# A, stale now, is told too; A's repeated command switches the macro on again.
activate_first "$d1"
close_box "$d1" "Notice"
activate_first "$d1"
wait_for 10 active_is 1 || fail "A's repeated command did not switch the macro on"
wait_for 10 counter_is 4 || fail "A's second change did not raise the counter"

# B, idle, has not read it in (its hot key is not taken yet). Its Auto Sync does within a
# minute: then Ctrl+Alt+H plays the macro into B's receiver.
on "$d2" start_receiver xlib "$work/b.out" "Receiver B"
hello_played() {
  DISPLAY=$d2 xdotool key ctrl+alt+h
  grep -q hello "$work/b.out"
}
POLL_INTERVAL=2 wait_for 100 hello_played || fail "B's Auto Sync did not read A's change in"
! on "$d2" titled_exactly "Notice" || fail "Auto Sync gave a notice"
counter_is 4 || fail "Auto Sync changed the counter"
