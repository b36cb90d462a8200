#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. The exit code is CTest's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${ORDANIX_TEST_BUILD_DIR:-build/test}
JOBS=$(nproc)
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" \
  -DORDANIX_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

# Services the tests talk to (database server on loopback, printers...) are started here
# and stopped when the script ends.
SERVICES_STOP=()
cleanup() {
  local s
  for s in "${SERVICES_STOP[@]}"; do "$s" || true; done
}
trap cleanup EXIT
for start in scripts/test-services/*-start.sh; do
  [ -e "$start" ] || continue
  "$start"
  SERVICES_STOP+=("${start%-start.sh}-stop.sh")
done

set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
rc=$?
exit $rc
