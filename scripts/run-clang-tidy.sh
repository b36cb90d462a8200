#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the program's own sources (source/ and
# platform/), using the compile commands of a configured build folder (default build/test).
# Extra arguments go to run-clang-tidy, e.g. a regular expression of files.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${ORDANIX_TIDY_BUILD_DIR:-build/test}
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "Configure $BUILD_DIR first (./test.sh does)." >&2
  exit 1
fi
# Generated Qt sources (moc) are no code of ours.
run-clang-tidy -quiet -p "$BUILD_DIR" -j "${ORDANIX_JOBS:-$(nproc)}" \
  "${@:-^$PWD/(source|platform)/.*\.cpp$}"
