#!/usr/bin/env bash
# Draws the page layouts the program ships into the program folder:
#   BIN/initial/templates/Bingo 3 x 3.oxlt, Bingo 4 x 4.oxlt, Bingo 5 x 5.oxlt
# with the generator the build makes (BUILD/tools/ordanix_page_layouts, tools/PageLayouts.cpp,
# source/creator/UShippedPageLayouts.cpp). The first start of each new program version installs
# them into the database.
#
# Usage: scripts/make-page-layouts.sh BUILD_DIR
# Finished layouts are skipped unless the generator changed.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:?usage: make-page-layouts.sh BUILD_DIR}
TOOL="$BUILD_DIR/tools/ordanix_page_layouts"
OUT="$BUILD_DIR/bin/initial/templates"
STAMP="$OUT/.installed"
WANT=$(cat tools/PageLayouts.cpp source/creator/UShippedPageLayouts.cpp | sha256sum | cut -d' ' -f1)
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$WANT" ]; then
  exit 0
fi
echo "Page layouts: $OUT"
mkdir -p "$OUT"
"$TOOL" "$OUT"
echo "$WANT" >"$STAMP"
