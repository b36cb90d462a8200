#!/usr/bin/env bash
# Builds Ordanix (Release), puts what the program folder needs beside it and starts it on the
# embedded default database, as the user who runs this script. Arguments are passed on to the
# program. ./run.sh installs the packages first and then runs this.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ORDANIX_BUILD_DIR:-build/release}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  echo "The first build of Ordanix takes a while: about 26 minutes on 3 cores ($(nproc) here)."
  echo "Later builds compile only what changed. [done/all] shows how far the build is."
fi
./scripts/build.sh "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DORDANIX_TESTS=OFF -- ordanix ordanix_corvale_parts ordanix_page_layouts
# The icon fonts, from registry packages into the program folder.
./scripts/fetch-icon-fonts.sh "$BUILD_DIR/bin"
# The open symbol library (OpenMoji), built from registry packages into the program folder.
./scripts/fetch-openmoji.sh "$BUILD_DIR/bin"
# The board's built-in sounds, generated into the program folder.
./scripts/make-board-sounds.sh "$BUILD_DIR/bin"
# The composed-semio set, drawn by our own generator into the program folder.
./scripts/make-corvale-parts.sh "$BUILD_DIR"
# The shipped page layouts (bingo cards), drawn by our own generator into the program folder.
./scripts/make-page-layouts.sh "$BUILD_DIR"

exec "$BUILD_DIR/bin/ordanix" "$@"
