#!/usr/bin/env bash
# Rebuilds resources/glyphs/OXPNG_*.png from the Adwaita icon theme (package
# adwaita-icon-theme, CC-BY-SA 3.0 or LGPL 3) and our own drawings. The PNGs are kept in the
# repository; run this only to change them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$work/build-glyphs" "$here/glyphs/build-glyphs.cpp" \
  $(pkg-config --cflags --libs Qt6Gui)
"$work/build-glyphs" /usr/share/icons/Adwaita/48x48/legacy "$root/resources/glyphs"
