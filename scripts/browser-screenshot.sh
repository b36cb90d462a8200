#!/usr/bin/env bash
# Takes a PNG screenshot of the semio browser on the shipped symbol library, in a virtual X
# server. Not part of the tests.
#
# Usage: scripts/browser-screenshot.sh [OUTPUT.png] [--edit-favourites]
#   OUTPUT.png     default build/browser-screenshot.png
# Environment:
#   BUILD_DIR               the release build to use or make (default build/release)
#   ORDANIX_SYMBOL_CACHE    download cache of scripts/fetch-openmoji.sh
#   SCREENSHOT_SIZE         window size, default 900x700
#
# Installs what it needs (Xvfb, ImageMagick's import, xdotool, fonts) with apt-get when missing,
# builds the browser preview (the browser window on the program folder's library, without a
# database or login) in the release build, fetches the library into the program folder when it
# is not there, and photographs the window as the X server shows it.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=build/browser-screenshot.png
EXTRA=()
for arg in "$@"; do
  case "$arg" in
    --edit-favourites) EXTRA+=(--edit-favourites) ;;
    *) OUT=$arg ;;
  esac
done
case "$OUT" in /*) ;; *) OUT=$PWD/$OUT ;; esac
BUILD_DIR=${BUILD_DIR:-$PWD/build/release}
SIZE=${SCREENSHOT_SIZE:-900x700}

# ---- packages ---------------------------------------------------------------------------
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

# ---- program and library ----------------------------------------------------------------
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDANIX_SANITIZE=OFF
fi
cmake --build "$BUILD_DIR" --target ordanix_browser_preview -j"${JOBS:-4}"
BIN="$BUILD_DIR/bin"
mkdir -p "$BIN"
if [ ! -f "$BIN/SemioList.txt" ]; then
  scripts/fetch-openmoji.sh "$BIN"
fi

# ---- screenshot -------------------------------------------------------------------------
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

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$BUILD_DIR/tools/ordanix_browser_preview" "$BIN" --size "$SIZE" \
  "${EXTRA[@]}" >"$log" 2>&1 &
preview_pid=$!
for _ in $(seq 900); do
  grep -q '^READY' "$log" && break
  if ! kill -0 "$preview_pid" 2>/dev/null; then cat "$log" >&2; echo "the preview ended early" >&2; exit 1; fi
  sleep 0.1
done
grep -q '^READY' "$log" || { cat "$log" >&2; echo "the browser did not get ready" >&2; exit 1; }
window=$(DISPLAY=":$display" xdotool search --name '^Semio List$' | head -n 1)
[ -n "$window" ] || { echo "no browser window found" >&2; exit 1; }
mkdir -p "$(dirname "$OUT")"
DISPLAY=":$display" import -window "$window" "$OUT"
cat "$log"
echo "screenshot: $OUT"
