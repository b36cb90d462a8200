#!/usr/bin/env bash
# Installs what is missing, builds Ordanix (Release) and starts it on the embedded
# default database. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${ORDANIX_BUILD_DIR:-build/release}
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
