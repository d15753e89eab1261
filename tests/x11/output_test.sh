#!/usr/bin/env bash
# "Output Macro Information" in the running program: chosen from the File menu with the keys,
# its dialog confirmed with all six boxes checked, a path typed into the save dialog (without
# the ending, which the dialog adds); the file written is compared byte for byte with the text
# expected of the list (its order, CR LF line ends, an empty line after each macro).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
make_home
quillomat_pid="" pids=()
trap 'stop_and_clean $quillomat_pid "${pids[@]}"' EXIT

CTRL_ALT_H=151 TRIGWORD=20000
mkdir -p "$QUILLOMAT_HOME"
macros="$QUILLOMAT_HOME/QUILX.QLX"
{
  echo "qlx-dump 1"
  macro_record 1 "Greeting" $CTRL_ALT_H 1 "" "" "Hello<ENTER>"
  macro_record 2 "Signature" $TRIGWORD 2 "Mail" "sig" "Best regards" 1
} >"$work/macros.txt"
"$QLX" load "$work/macros.txt" "$macros" >/dev/null || fail "qlx load failed"

"$QUILLOMAT" >"$work/quillomat.log" 2>&1 &
quillomat_pid=$!
main_title="Quillomat 98 (QUILX)"
wait_for 20 titled_exactly "$main_title" || fail "no main window: $(cat "$work/quillomat.log")"
focus_window "$main_title"
# The settings file comes back once the dialog has closed.
settings="$XDG_CONFIG_HOME/quillomat/QUILX.INI"
rm -f "$settings"

before=$(visible_windows)
xdotool key alt+f
menu_shown() { [ "$(visible_windows)" -gt "$before" ]; }
wait_for 10 menu_shown || fail "the File menu did not open"
xdotool key u
wait_for 10 titled_exactly "Output Macros To File" || fail "no Output Macros To File: $(windows)"
focus_window "Output Macros To File"
xdotool key Return
save_title="Write Hot Key Definitions to File"
wait_for 10 titled_exactly "$save_title" || fail "no save dialog: $(windows)"
focus_window "$save_title"
xdotool type --delay 20 "$work/report"
xdotool key Return
wait_for 10 test -s "$work/report.TXT" || fail "no report was written: $(ls "$work")"
wait_for 10 eval '! titled_exactly "Output Macros To File"' || fail "the dialog stayed open"

# The program has added its four system macros to the file; the rows come in the order of the
# list (the default orders: hot keys by name, then Trigwords), each macro's lines in the order
# of the check boxes' table.
"$QLX" list "$macros" --sorted | while IFS=$'\t' read -r number key name scope active; do
  case "$number" in
    1) printf 'Icon: \r\nHot Key: Ctrl+Alt+H\r\nName: Greeting\r\nScope: GLOBAL\r\nText: Hello<ENTER>\r\n\r\n' ;;
    2) printf 'Icon: \r\nTrigword: sig\r\nName: Signature\r\nWindow: Mail, Top Most Only\r\nText: Best regards\r\n\r\n' ;;
    *) printf 'Icon: (None)\r\nHot Key: %s\r\nName: %s\r\nScope: SYSTEM\r\n\r\n' "$key" "$name" ;;
  esac
done >"$work/expected.TXT"
[ "$(grep -c 'Scope: SYSTEM' "$work/expected.TXT")" = 4 ] || fail "expected four system macros"
expect_text "$work/report.TXT" "$work/expected.TXT" "the report differs from the list"

wait_for 10 grep -q "Primary Sort" "$settings" || fail "the settings were not saved after the dialog"
echo "output_test: ok"
