#!/usr/bin/env bash
# Takes a PNG screenshot of the semiosheet editor with a 40-item sheet on the shipped symbol
# library, in a virtual X server. Not part of the tests.
#
# Usage: scripts/sheet-editor-screenshot.sh [OUTPUT.png]
#   OUTPUT.png     default build/sheet-editor-screenshot.png
# Environment:
#   BUILD_DIR               the release build to use or make (default build/release)
#   ORDANIX_SYMBOL_CACHE    download cache of scripts/fetch-openmoji.sh
#   SCREENSHOT_SIZE         window size, default 1000x760
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=${1:-build/sheet-editor-screenshot.png}
case "$OUT" in /*) ;; *) OUT=$PWD/$OUT ;; esac
BUILD_DIR=${BUILD_DIR:-$PWD/build/release}
SIZE=${SCREENSHOT_SIZE:-1000x760}

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v import >/dev/null || need+=(imagemagick)
command -v xdotool >/dev/null || need+=(xdotool)
dpkg-query -W -f='${Status}' fonts-dejavu-core 2>/dev/null | grep -q 'install ok installed' || need+=(fonts-dejavu-core)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${need[@]}"
fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDANIX_SANITIZE=OFF
fi
cmake --build "$BUILD_DIR" --target ordanix_sheet_editor_preview -j"${JOBS:-4}"
BIN="$BUILD_DIR/bin"
mkdir -p "$BIN"
if [ ! -f "$BIN/SemioList.txt" ]; then
  scripts/fetch-openmoji.sh "$BIN"
fi

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
preview_pid=
log=$(mktemp)
cleanup() {
  [ -n "$preview_pid" ] && kill "$preview_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$log"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$BUILD_DIR/tools/ordanix_sheet_editor_preview" "$BIN" \
  --size "$SIZE" >"$log" 2>&1 &
preview_pid=$!
for _ in $(seq 900); do
  grep -q '^READY' "$log" && break
  if ! kill -0 "$preview_pid" 2>/dev/null; then cat "$log" >&2; echo "the preview ended early" >&2; exit 1; fi
  sleep 0.1
done
grep -q '^READY' "$log" || { cat "$log" >&2; echo "the editor did not get ready" >&2; exit 1; }
window=$(DISPLAY=":$display" xdotool search --name 'Semio Sheet$' | head -n 1)
[ -n "$window" ] || { echo "no editor window found" >&2; exit 1; }
mkdir -p "$(dirname "$OUT")"
DISPLAY=":$display" import -window "$window" "$OUT"
cat "$log"
echo "screenshot: $OUT"
