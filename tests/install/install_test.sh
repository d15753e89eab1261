#!/usr/bin/env bash
# `cmake --install` lays out a desktop application under a prefix: the programs, the help, the
# user guide, the icons, the desktop entry and the manual page of qlx, where the program looks
# for them from PREFIX/bin (share/quillomat/help/index.html beside bin/).
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?build dir}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || fail "install: $(tail -5 "$prefix.log")"
rm -f "$prefix.log"

for program in quillomat qlx quillomat-locator; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
for file in \
  share/quillomat/help/index.html \
  share/quillomat/quillomat-guide.pdf \
  share/icons/hicolor/scalable/apps/quillomat.svg \
  share/icons/hicolor/scalable/apps/quillomat-menu.svg \
  share/icons/hicolor/scalable/apps/quillomat-recording.svg \
  share/applications/quillomat.desktop \
  share/man/man1/qlx.1; do
  [ -s "$prefix/$file" ] || fail "$file is missing or empty"
done
# Every help page of the source is installed.
for page in "$(dirname "$0")"/../../help/*.html; do
  [ -s "$prefix/share/quillomat/help/$(basename "$page")" ] || fail "help page $(basename "$page") not installed"
done
# The desktop entry starts the installed program by name and shows its icon.
grep -qx 'Exec=quillomat' "$prefix/share/applications/quillomat.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=quillomat' "$prefix/share/applications/quillomat.desktop" || fail "desktop entry Icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/quillomat.desktop" || fail "desktop entry invalid"
fi
# The manual page formats without a warning.
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/qlx.1" 2>&1 >/dev/null) || true
  [ -z "$warnings" ] || fail "qlx.1: $warnings"
fi
"$prefix/bin/qlx" --version | grep -q '^qlx ' || fail "the installed qlx does not run"
echo "installed and complete under $prefix"
