#!/usr/bin/env bash
# Draws the program's own composed-semio set into the program folder:
#   BIN/Corvale Semios/CorvaleSemio_human.v1.zip
# with the generator the build makes (BUILD/tools/ordanix_corvale_parts, tools/CorvaleParts.cpp).
# The pictures are the generator's own drawings, dedicated to the public domain (CC0); the
# set's LICENSE.txt carries the CC0 legal code when the system has it.
#
# Usage: scripts/make-corvale-parts.sh BUILD_DIR
# A finished set is skipped unless the generator changed.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:?usage: make-corvale-parts.sh BUILD_DIR}
TOOL="$BUILD_DIR/tools/ordanix_corvale_parts"
OUT="$BUILD_DIR/bin/Corvale Semios"
SET="$OUT/CorvaleSemio_human.v1.zip"
STAMP="$OUT/.installed"
WANT=$(sha256sum tools/CorvaleParts.cpp | cut -d' ' -f1)
if [ -f "$SET" ] && [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
  exit 0
fi
echo "Composed-semio set: $SET"
mkdir -p "$OUT"
LEGAL=/usr/share/common-licenses/CC0-1.0
if [ -f "$LEGAL" ]; then
  "$TOOL" "$SET" "$LEGAL"
else
  "$TOOL" "$SET"
fi
echo "$WANT" >"$STAMP"
