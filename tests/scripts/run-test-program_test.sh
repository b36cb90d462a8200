#!/usr/bin/env bash
# scripts/run-test-program.sh, which CTest runs every test program through: a program is run
# once more only when every test passed and LeakSanitizer's own crash at exit is the sole fault.
# The programs are stand-ins that print what a test program prints and count their runs.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/ScriptTestSupport.sh"

PASSED='[  PASSED  ] 22 tests.'
TRACER='Tracer caught signal 11: addr=0x0 pc=0x4f1c7a sp=0x7f2a3c1fed10
==4242==LeakSanitizer has encountered a fatal error.
==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1'
LEAK='==4242==ERROR: LeakSanitizer: detected memory leaks
Direct leak of 24 byte(s) in 1 object(s) allocated from:'

# stand_in NAME FIRST-OUTPUT FIRST-EXIT SECOND-OUTPUT SECOND-EXIT: a program that prints and
# exits as given on its first run and on every later run.
stand_in() {
  local program="$WORK/$1"
  printf '%s' "$2" >"$program.out1"
  printf '%s' "$4" >"$program.out2"
  cat >"$program" <<STUB
#!/usr/bin/env bash
runs=\$(( \$(cat "$program.runs" 2>/dev/null || echo 0) + 1 ))
echo "\$runs" >"$program.runs"
if [ "\$runs" -eq 1 ]; then cat "$program.out1"; echo; exit $3; fi
cat "$program.out2"; echo; exit $5
STUB
  chmod +x "$program"
}

# case NAME FIRST-OUTPUT FIRST-EXIT SECOND-OUTPUT SECOND-EXIT WANTED-EXIT WANTED-RUNS
check() {
  local name=$1 wanted_exit=$6 wanted_runs=$7
  stand_in "$name" "$2" "$3" "$4" "$5"
  local state="$WORK/$name.state" tmp="$WORK/$name.tmp"
  mkdir -p "$state" "$tmp"
  TMPDIR=$tmp ORDANIX_TEST_STATE=$state "$ROOT/scripts/run-test-program.sh" "$WORK/$name" \
    >"$WORK/$name.said" 2>&1
  local rc=$? runs left
  # The runner's output files are its own to remove, after a rerun too.
  left=$(find "$tmp" -mindepth 1 | wc -l)
  runs=$(cat "$WORK/$name.runs")
  local told=no noted=no
  grep -q "LeakSanitizer failed on its own at exit" "$WORK/$name.said" && told=yes
  grep -q "^$name passed every test" "$state/reruns.txt" 2>/dev/null && noted=yes
  local wanted_told=no
  [ "$wanted_runs" -eq 2 ] && wanted_told=yes
  local ok=no
  if [ "$rc" -eq "$wanted_exit" ] && [ "$runs" -eq "$wanted_runs" ] \
    && [ "$told" = "$wanted_told" ] && [ "$noted" = "$wanted_told" ] && [ "$left" -eq 0 ] \
    && grep -qF "$(head -n 1 "$WORK/$name.out1")" "$WORK/$name.said"; then
    ok=yes
  fi
  verdict "$name" "$ok" "$WORK/$name.said" \
    "wanted exit $wanted_exit after $wanted_runs run(s), rerun told: $wanted_told" \
    "got exit $rc after $runs run(s), told: $told, noted: $noted, files left: $left"
}

check passes "$PASSED" 0 "" 0 0 1
check tracer-crash-then-passes "$PASSED
$TRACER" 1 "$PASSED" 0 0 2
check tracer-crash-twice "$PASSED
$TRACER" 1 "$PASSED
$TRACER" 1 1 2
check leak-reported "$PASSED
$LEAK
$TRACER" 1 "$PASSED" 0 1 1
check failed-test "[  FAILED  ] PrintTest.OnePage
$PASSED
$TRACER" 1 "$PASSED" 0 1 1
check crashed-before-the-end "[ RUN      ] PrintTest.OnePage
$TRACER" 1 "$PASSED" 0 1 1
check address-error "$PASSED
==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010
$TRACER" 1 "$PASSED" 0 1 1
check other-failure-at-exit "$PASSED" 134 "$PASSED" 0 134 1

finish
