#!/usr/bin/env bash
# Refuses an include that reaches up the layers, and Qt or X11 in the core.
#
#   scripts/check-layers.sh SOURCE_DIR [compile_commands.json]
#
# The core folders, lowest first; a file may include its own folder and any folder below it:
#   platform (the interfaces only) < language < store < startup < player < activation < capture
#   < management
# The platform implementations (platform/sim, x11, qt, posix) adapt the core and may include any
# core folder; ui and cli sit on top, and only the program entries (main.cpp and cli) choose an
# implementation; nothing includes ui or cli but themselves (qlx print draws the printed list
# of ui/macro_list_printing.h). Only ui, platform/qt, platform/x11, src/main.cpp and
# cli/print.cpp see Qt or X11 headers.
# With the compile database, it also checks that no core file is compiled with Qt's or X11's
# include paths or definitions.
set -u
src="${1:?source dir}/src"
db="${2:-}"

rank() {
  case "$1" in
    platform) echo 0 ;;
    language) echo 1 ;;
    store) echo 2 ;;
    startup) echo 3 ;;
    player) echo 4 ;;
    activation) echo 5 ;;
    capture) echo 6 ;;
    management) echo 7 ;;
    platform/sim | platform/x11 | platform/qt | platform/posix) echo 8 ;;
    ui | cli) echo 9 ;;
    *) echo -1 ;;
  esac
}

# The layer of a path under src/ ("store/macro_file.h", "platform/x11/x11_input.cpp").
layer() {
  case "$1" in
    platform/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo top ;;
  esac
}

failed=0
while IFS= read -r file; do
  rel="${file#"$src"/}"
  from=$(layer "$rel")
  from_rank=$(rank "$from")
  while IFS= read -r line; do
    lineno="${line%%:*}"
    text="${line#*:}"
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      to=$(layer "${BASH_REMATCH[1]}")
      [[ "$to" == "$from" || "$from" == top ]] && continue
      to_rank=$(rank "$to")
      ok=1
      if ((to_rank < 0 || from_rank < 0)); then
        ok=0
      elif ((to_rank == 9)); then
        # ui and cli are included by nobody else, but for the printed list (Qt Gui only), which
        # qlx draws into a PDF file.
        [[ "$from" == cli && "${BASH_REMATCH[1]}" == ui/macro_list_printing.h ]] || ok=0
      elif ((to_rank == 8)); then
        # An implementation is chosen by the program entries (main.cpp, cli) and the tests, and
        # by ui for Qt's.
        [[ "$from" == cli || ("$from" == ui && "$to" == platform/qt) ]] || ok=0
      elif ((to_rank > from_rank)); then
        ok=0
      fi
      if ((!ok)); then
        echo "src/$rel:$lineno: $from must not include ${BASH_REMATCH[1]}"
        failed=1
      fi
    elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(X11/|Q|xkbcommon/|alsa/) ]]; then
      case "$from" in
        ui | platform/qt | platform/x11 | top) ;;
        cli) [[ "$rel" == cli/print.cpp ]] || {
          echo "src/$rel:$lineno: only cli/print.cpp of cli may include Qt or X11 headers"
          failed=1
        } ;;
        *)
          header="${text#*include}"
          echo "src/$rel:$lineno: $from must not include ${header#"${header%%[![:space:]]*}"}"
          failed=1
          ;;
      esac
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)

if [[ -n "$db" ]]; then
  # Each entry of the compile database names its object; the core's are under quillomat_core.dir.
  bad=$(grep -E '"command"|"output"' "$db" | paste - - | grep 'quillomat_core\.dir' |
        grep -Ei 'qt6|/X11|-DQT_' | grep -o 'quillomat_core\.dir[^ "]*' | sort -u)
  if [[ -n "$bad" ]]; then
    echo "core files compiled with Qt or X11 flags:"
    echo "$bad"
    failed=1
  fi
fi

if ((failed)); then
  exit 1
fi
echo "the include graph has no upward edge"
