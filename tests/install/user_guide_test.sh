#!/usr/bin/env bash
# The user guide is made from the help pages: its text holds every heading of every page.
#
#   user_guide_test.sh GUIDE.pdf HELP_DIR
set -euo pipefail
guide=${1:?guide} help=${2:?help dir}
command -v pdftotext >/dev/null || { echo "FAIL: pdftotext (poppler-utils) is missing" >&2; exit 1; }
# The PDF sets "fi" and the like as ligatures; the text compares with them spelt out.
text=$(pdftotext -layout "$guide" - | sed 's/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬀ/ff/g; s/ﬃ/ffi/g; s/ﬄ/ffl/g' |
       tr -s ' \n' ' ')
missing=0
for page in "$help"/*.html; do
  # One heading a line in the pages; entities as the PDF shows them.
  while IFS= read -r heading; do
    [ -n "$heading" ] || continue
    if ! grep -qF -- "$heading" <<<"$text"; then
      echo "FAIL: $(basename "$page"): heading \"$heading\" is not in the guide" >&2
      missing=1
    fi
  done < <(grep -o '<h[1-3][^>]*>.*</h[1-3]>' "$page" | sed -e 's/<[^>]*>//g' \
             -e 's/&amp;/\&/g; s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g' -e 's/^ *//; s/ *$//')
done
[ "$missing" -eq 0 ] || exit 1
echo "every heading of the help is in the guide"
