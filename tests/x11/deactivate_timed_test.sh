#!/usr/bin/env bash
# Macros > Activate Macro on a timed macro selected in the main window's list: the running
# program writes the new state into the macro's record, which `qlx dump` and `qlx list` read
# back from the file; the same command switches it on again.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT
setxkbmap us

mkdir -p "$QUILLOMAT_HOME"
macros="$QUILLOMAT_HOME/QUILX.QLX"
{
  echo "qlx-dump 1"
  macro_record 1 "Hello" 7 1 "" "" "hello"
  macro_record 2 "Every day" 10000 1 "" "" ""
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$macros" >/dev/null || fail "qlx load failed"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
wait_for 20 titled_exactly "Quillomat 98 (QUILX)" || fail "no main window: $(cat "$work/quillomat.log")"

# The timed macro's row in the window's order (the program has added the system macros).
row=$("$QLX" list "$macros" --sorted | awk -F'\t' '$1 == 2 { print NR; exit }')
[ -n "$row" ] || fail "the timed macro is not listed: $("$QLX" list "$macros" --sorted)"
active_field() { macro_field "$macros" 2 active; }
listed_active() { "$QLX" list "$macros" | awk -F'\t' '$1 == 2 { print $5 }'; }
[ "$(active_field)" = 1 ] || fail "the timed macro starts inactive"

# toggle_selected: Macros > Activate Macro on the row (its text follows the macro's state, its
# key stays "v").
toggle_selected() { macros_menu_item "$row" v; }

toggle_selected
is_active() { [ "$(active_field)" = "$1" ]; }
wait_for 10 is_active 0 || fail "the record was not deactivated: active = $(active_field)"
[ "$(listed_active)" = No ] || fail "qlx list shows the macro as active: $(listed_active)"
# Nothing else of the two records changed (the program added its system macros after them).
"$QLX" load "$work/macros.txt" "$work/original.qlx" >/dev/null
record_but_active() {
  "$QLX" dump --numbers "$1" | awk -v r="[record $2]" '$0 == r { p = 1; next } /^\[record / { p = 0 } p && !/^active = /'
}
for n in 1 2; do
  [ "$(record_but_active "$macros" $n)" = "$(record_but_active "$work/original.qlx" $n)" ] ||
    fail "record $n changed beyond its active flag"
done
kill -0 "$quillomat_pid" || fail "the program ended: $(cat "$work/quillomat.log")"

toggle_selected
wait_for 10 is_active 1 || fail "the record was not activated again: active = $(active_field)"
[ "$(listed_active)" = Yes ] || fail "qlx list shows the macro as inactive: $(listed_active)"
echo "deactivate timed ok"
