#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. The exit code is CTest's.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/check-format.sh

BUILD_DIR=${ORDANIX_TEST_BUILD_DIR:-build/test}
# A compiler warning fails the test build (and so CI).
ORDANIX_WARNINGS_AS_ERRORS=1 ./scripts/build.sh "$BUILD_DIR" \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" \
  -DORDANIX_SANITIZE=ON
# The icon fonts beside the program: the drawing tests load them.
./scripts/fetch-icon-fonts.sh "$BUILD_DIR/bin"
# The board's built-in sounds beside the program, as run.sh installs them.
./scripts/make-board-sounds.sh "$BUILD_DIR/bin"
# The composed-semio set beside the program, as run.sh draws it.
./scripts/make-corvale-parts.sh "$BUILD_DIR"
# The shipped page layouts beside the program, as run.sh draws them.
./scripts/make-page-layouts.sh "$BUILD_DIR"

# Services the tests talk to (database server on loopback, printers...) are started here, with
# their state in a folder of this run only, and stopped when the script ends.
ORDANIX_TEST_STATE=$(mktemp -d "${TMPDIR:-/tmp}/ordanix-test.XXXXXX")
# Readable by the print service's helpers, which run as another user.
chmod 755 "$ORDANIX_TEST_STATE"
export ORDANIX_TEST_STATE
SERVICES_STOP=()
cleanup() {
  local s
  for s in "${SERVICES_STOP[@]}"; do "$s" || true; done
  rm -rf "$ORDANIX_TEST_STATE"
}
trap cleanup EXIT
for start in scripts/test-services/*-start.sh; do
  [ -e "$start" ] || continue
  SERVICES_STOP+=("${start%-start.sh}-stop.sh")
  "$start"
done

set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
rc=$?
# Programs that were run once more because the sanitizer itself failed at their exit.
if [ -s "$ORDANIX_TEST_STATE/reruns.txt" ]; then
  echo "Run once more after LeakSanitizer's own failure at exit (every test had passed):"
  sed 's/^/  /' "$ORDANIX_TEST_STATE/reruns.txt"
fi
exit $rc
