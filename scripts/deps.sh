#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillomat need.
# Quiet and quick when they are all there already.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the SVG icons at run time (Qt's image and icon plugins)
  libqt6svg6
  libx11-dev libxtst-dev libxi-dev libxres-dev libxss-dev libxkbcommon-dev libasound2-dev
  # tests, fuzzing and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # a real X server with a window manager for the desktop tests, and the tools they read with
  xvfb openbox x11-utils x11-xserver-utils x11-xkb-utils xclip wmctrl xdotool xauth
  python3 procps
  # a GTK 3 text field for the Trigword test (a python3-gi receiver)
  python3-gi gir1.2-gtk-3.0
  # a terminal: a client with a border and resize steps, for the window-placement test
  xterm
  # pdftotext reads the user guide back; ImageMagick's import sees a dialog redraw
  poppler-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
