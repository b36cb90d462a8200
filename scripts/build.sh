#!/usr/bin/env bash
# Configures and builds one build folder: build.sh BUILD_DIR [cmake options...] [-- targets...]
#
# One build at a time per folder (a lock), so that a second ./run.sh or ./test.sh waits
# instead of racing the first. A build that an interrupted earlier build left half-done can
# fail once in ccache on a missing dependency file of a precompiled header; such a failure is
# retried once without the cache for that step. With ORDANIX_WARNINGS_AS_ERRORS=1 in the
# environment a compiler warning fails the build.
set -euo pipefail

BUILD_DIR=$1
shift
OPTIONS=()
TARGETS=()
while (($#)); do
  if [ "$1" = "--" ]; then
    shift
    TARGETS=("$@")
    break
  fi
  OPTIONS+=("$1")
  shift
done

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
# The folder of the build is left out of the hash (it is only written into the debug
# information), so that clones of the project in other folders share the cache.
export CCACHE_NOHASHDIR=1
JOBS=${ORDANIX_JOBS:-$(nproc)}

mkdir -p "$BUILD_DIR"
exec 9>"$BUILD_DIR/.build.lock"
if ! flock -n 9; then
  echo "Another build of $BUILD_DIR is running; waiting for it." >&2
  flock 9
fi

cmake -S . -B "$BUILD_DIR" -G Ninja "${OPTIONS[@]}"

build() {
  if ((${#TARGETS[@]})); then
    cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]}"
  else
    cmake --build "$BUILD_DIR" -j "$JOBS"
  fi
}

LOG="$BUILD_DIR/.build.log"
set +e
build 2>&1 | tee "$LOG"
rc=${PIPESTATUS[0]}
set -e
if [ "$rc" -ne 0 ] && grep -q '^ccache: error' "$LOG"; then
  echo "Retrying the build after a ccache error left by an interrupted build." >&2
  find "$BUILD_DIR" -name 'cmake_pch.hxx.gch*' -delete
  CCACHE_DISABLE=1 build
  rc=$?
fi
# With ORDANIX_WARNINGS_AS_ERRORS=1 a compiler warning in what was compiled fails the build. It
# is read from the build's output rather than given to the compiler as -Werror, so that builds
# with and without the check share the compiler cache (which shows a cached warning again).
if [ "$rc" -eq 0 ] && [ "${ORDANIX_WARNINGS_AS_ERRORS:-0}" = 1 ] \
  && grep -qE ': warning: ' "$LOG"; then
  echo "The build gave compiler warnings; mend them:" >&2
  grep -E ': warning: ' "$LOG" | sed 's/\x1b\[[0-9;]*[mK]//g' | sort -u >&2
  rc=1
fi
exit "$rc"
