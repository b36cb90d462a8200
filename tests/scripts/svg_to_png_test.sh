#!/usr/bin/env bash
# The symbol library's renderer tells how far it is while it renders: run.sh would otherwise be
# silent for minutes. svg_to_png_test.sh TOOL
set -uo pipefail
TOOL=${1:?usage: svg_to_png_test.sh TOOL}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Forty small pictures, and one job whose picture cannot be read.
for i in $(seq 1 40); do
  printf '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="%d" height="5"/></svg>\n' \
    $((i % 10 + 1)) >"$WORK/s$i.svg"
  printf '%s\t%s\n' "$WORK/s$i.svg" "$WORK/png/p$i.png" >>"$WORK/jobs.txt"
done
"$TOOL" 16 "$WORK/jobs.txt" >"$WORK/out" 2>"$WORK/err"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$WORK/err")"
[ "$(cat "$WORK/out")" = 40 ] || fail "written: $(cat "$WORK/out")"
[ "$(ls "$WORK/png" | wc -l)" -eq 40 ] || fail "pictures: $(ls "$WORK/png" | wc -l)"
expected=$(for n in 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40; do
  echo "Rendering pictures: $n of 40"
done)
[ "$(grep '^Rendering pictures' "$WORK/err")" = "$expected" ] || fail "progress: $(cat "$WORK/err")"

# A second run finds every picture made and still counts to the end.
"$TOOL" 16 "$WORK/jobs.txt" >"$WORK/out" 2>"$WORK/err"
[ "$(cat "$WORK/out")" = 0 ] || fail "second run wrote $(cat "$WORK/out")"
[ "$(tail -n 1 "$WORK/err")" = "Rendering pictures: 40 of 40" ] || fail "second run: $(cat "$WORK/err")"

# A broken picture is told among the progress and fails the run.
echo "not svg" >"$WORK/bad.svg"
printf '%s\t%s\n' "$WORK/bad.svg" "$WORK/png/bad.png" >"$WORK/bad.txt"
"$TOOL" 16 "$WORK/bad.txt" >"$WORK/out" 2>"$WORK/err"
rc=$?
[ "$rc" -eq 1 ] || fail "a broken picture gave exit code $rc"
grep -q "cannot read $WORK/bad.svg" "$WORK/err" || fail "broken picture not told: $(cat "$WORK/err")"
grep -q "Rendering pictures: 1 of 1" "$WORK/err" || fail "no progress: $(cat "$WORK/err")"

if [ "$failures" -eq 0 ]; then
  echo "svg_to_png: all cases passed"
fi
exit $((failures > 0))
