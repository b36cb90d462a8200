#!/usr/bin/env bash
# Runs every benchmark program of a build five times over (--benchmark_repetitions=5) and fails
# when one of them exits with an error, reports a failed run ("ERROR OCCURRED") or logs a failed
# internal check. The summary of each program (its figures beside their baselines, medians of
# the repetitions) is printed at the end and kept with the whole output in the log folder.
#
#   scripts/run-benchmarks.sh [BUILD_DIR] [NAME...]     (default build/release; NAME: a part of
#                                                        the program's name, e.g. db_sync)
# Some programs need files beside them: the icon fonts (scripts/fetch-icon-fonts.sh
# BUILD_DIR/bench); the shipped-library load runs only with ORDANIX_SHIPPED_BIN set.
# Environment: ORDANIX_BENCH_LOGS (log folder, default a new temporary folder),
# ORDANIX_BENCH_ARGS (more options for every program, e.g. --benchmark_filter=...).
set -uo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build/release}
shift || true
FILTERS=("$@")
LOGS=${ORDANIX_BENCH_LOGS:-$(mktemp -d -t ordanix-bench.XXXXXX)}
mkdir -p "$LOGS"
read -r -a EXTRA <<<"${ORDANIX_BENCH_ARGS:-}"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ORDANIX_AUDIO=${ORDANIX_AUDIO:-null}
# A throwaway home: the programs may write settings and caches.
HOME=$(mktemp -d -t ordanix-bench-home.XXXXXX)
export HOME

mapfile -t PROGRAMS < <(find "$BUILD_DIR/bench" -type f -name '*_bench' -perm -u+x | sort)
if [ ${#PROGRAMS[@]} -eq 0 ]; then
  echo "No benchmark programs in $BUILD_DIR/bench" >&2
  exit 1
fi

FAILED=()
RAN=0
for program in "${PROGRAMS[@]}"; do
  name=$(basename "$program")
  if [ ${#FILTERS[@]} -gt 0 ]; then
    match=0
    for f in "${FILTERS[@]}"; do
      [[ $name == *"$f"* ]] && match=1
    done
    [ $match -eq 1 ] || continue
  fi
  RAN=$((RAN + 1))
  log="$LOGS/$name.log"
  echo "== $name" >&2
  "$program" --benchmark_repetitions=5 "${EXTRA[@]}" >"$log" 2>&1
  rc=$?
  problems=()
  [ $rc -eq 0 ] || problems+=("exit code $rc")
  grep -q 'ERROR OCCURRED' "$log" && problems+=("a failed run")
  grep -q 'Internal check failed' "$log" && problems+=("a failed internal check")
  if [ ${#problems[@]} -gt 0 ]; then
    FAILED+=("$name: $(IFS=,; echo "${problems[*]}") (see $log)")
    grep -E 'ERROR OCCURRED|Internal check failed' "$log" | head -5 >&2
  fi
done

echo
echo "Summaries (medians of 5 repetitions):"
for log in "$LOGS"/*.log; do
  [ -e "$log" ] || continue
  # The summary is what a program prints after the table: every line that is neither a row of
  # the table nor part of its header.
  summary=$(grep -vE '^(BM_|-{10,}|Benchmark |Running |Run on |CPU Caches|  L[0-9] |Load Average|\*\*\*)' "$log" \
    | grep -vE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T|^QStandardPaths|^This plugin does not support|^\s*$' \
    | grep -v 'ERROR OCCURRED')
  [ -n "$summary" ] && printf '%s\n%s\n' "-- $(basename "$log" .log)" "$summary"
done
echo
echo "Logs: $LOGS"
if [ $RAN -eq 0 ]; then
  echo "No benchmark program matched ${FILTERS[*]}" >&2
  exit 1
fi
if [ ${#FAILED[@]} -gt 0 ]; then
  echo "Failed:" >&2
  printf '  %s\n' "${FAILED[@]}" >&2
  exit 1
fi
echo "All $RAN benchmark programs ran clean."
