#!/usr/bin/env bash
# Runs one test program for CTest: run-test-program.sh PROGRAM [ARGUMENTS...].
#
# LeakSanitizer stops every thread of a program at its exit to look for leaks, and its tracer
# can crash while doing so ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal
# error"), after every test passed and with no leak found. Such a run, and only such a run, is
# made once more: every test passed, no leak or other error was reported, and the sanitizer's
# own fatal error is the sole fault. The second run's result is the program's result. The
# rerun is said in the output, and written down in $ORDANIX_TEST_STATE/reruns.txt (when that
# folder is named) for ./test.sh to repeat at its end.
set -uo pipefail

log=$(mktemp "${TMPDIR:-/tmp}/ordanix-test-output.XXXXXX")
trap 'rm -f "$log"' EXIT

"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] && exit 0

# Every test passed: GoogleTest's closing count, and no failed test named.
grep -qE '^\[  PASSED  \] [0-9]+ tests?\.' "$log" || exit "$rc"
grep -qE '^\[  FAILED  \]' "$log" && exit "$rc"
# The sanitizer's own failure, and nothing it found in the program.
grep -q 'LeakSanitizer has encountered a fatal error' "$log" || exit "$rc"
grep -qE 'detected memory leaks|ERROR: AddressSanitizer|runtime error:' "$log" && exit "$rc"

note="$(basename "$1") ${GTEST_SHARD_INDEX:+(shard $GTEST_SHARD_INDEX) }passed every test,"
note+=" then LeakSanitizer failed on its own at exit, with no leak reported: run once more."
echo "== $note"
if [ -n "${ORDANIX_TEST_STATE:-}" ] && [ -d "$ORDANIX_TEST_STATE" ]; then
  echo "$note" >>"$ORDANIX_TEST_STATE/reruns.txt"
fi
# exec replaces this shell, so its EXIT trap would never remove the first run's output.
rm -f "$log"
trap - EXIT
exec "$@"
