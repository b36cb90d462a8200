# The script tests' cases: each is counted, a failed one is told with what it did and said.
passed=0
failed=0

# verdict NAME OK(yes/no) OUTPUT-FILE LINES...: counts the case; for a failed one, prints the
# lines that tell what was wanted and the output of the script under test.
verdict() {
  local name=$1 ok=$2 out=$3
  shift 3
  if [ "$ok" = yes ]; then
    passed=$((passed + 1))
    return
  fi
  failed=$((failed + 1))
  echo "FAILED: $name" >&2
  printf '  %s\n' "$@" >&2
  sed 's/^/  said: /' "$out" >&2
}

# finish: the closing count; fails when a case failed.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
