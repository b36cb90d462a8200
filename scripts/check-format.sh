#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it, and names
# the files. ./scripts/check-format.sh --fix formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t FILES < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${FILES[@]}"
  exit 0
fi
if ! out=$(clang-format --dry-run --Werror "${FILES[@]}" 2>&1); then
  echo "These files are not formatted (run ./scripts/check-format.sh --fix):" >&2
  grep -o '^[^:]*' <<<"$out" | sort -u >&2
  exit 1
fi
